#include "save/SaveWriter.h"

#include <algorithm>
#include <utility>

#include "save/SaveStorage.h"
#include "stage/platform.h"

namespace common {

SaveWriter::SaveWriter(stage::BackgroundWorker::Mode mode, Reporter reporter)
    : reporter_(std::move(reporter)), worker_(mode) {}

SaveWriter::~SaveWriter() {
    flush();
}

void SaveWriter::submit(const std::string& path, std::vector<char> bytes, uint64_t step,
                        SaveUrgency urgency) {
    if (waiting_) {
        waiting_->path = path;
        waiting_->bytes = std::move(bytes);
        waiting_->urgency = std::max(waiting_->urgency, urgency);
        return;
    }
    if (inHand_) {
        // The write in hand puts these very bytes there already.
        if (inHand_->path == path && inHand_->bytes == bytes) return;
        waiting_ = Batch{path, std::move(bytes), urgency};
        return;
    }
    handOver(Batch{path, std::move(bytes), urgency}, step);
}

void SaveWriter::poll(uint64_t step) {
    if (!inHand_ || step < reportAt_) return;
    // Where the file's lasting copy is made after it (a browser's storage), the save is
    // told once that copy is made.
    if (stage::platform::writableFolderPersisted() == stage::platform::Persisted::Pending) return;
    reportInHand();
    if (waiting_) {
        Batch next = std::move(*waiting_);
        waiting_.reset();
        handOver(std::move(next), step);
    }
}

void SaveWriter::flush() {
    while (inHand_ || waiting_) {
        if (inHand_) reportInHand();
        if (waiting_) {
            Batch next = std::move(*waiting_);
            waiting_.reset();
            handOver(std::move(next), reportAt_);
        }
    }
}

void SaveWriter::handOver(Batch batch, uint64_t step) {
    inHand_ = std::make_shared<const Batch>(std::move(batch));
    reportAt_ = step + kReportDelaySteps;
    std::shared_ptr<const Batch> job = inHand_;
    worker_.post([this, job] { write(*job); });
}

void SaveWriter::reportInHand() {
    worker_.wait();
    const std::shared_ptr<const Batch> done = std::move(inHand_);
    inHand_.reset();
    if (outcome_.kind == Outcome::Kind::Written &&
        stage::platform::writableFolderPersisted() == stage::platform::Persisted::Failed) {
        // In the folder but not in its lasting copy: the next save writes it again.
        outcome_.kind = Outcome::Kind::Failed;
        outcome_.report = "writeFileData(" + done->path + ") error: not kept by the storage \n ";
        last_ = LastWrite{};
    }
    outcome_.path = done->path;
    outcome_.bytes = &done->bytes;
    if (reporter_) reporter_(outcome_);
    outcome_ = Outcome{};
}

void SaveWriter::write(const Batch& batch) {
    outcome_ = Outcome{};
    // The round result saves every frame: bytes already in that very file (same inode,
    // size and time stamp as this writer left it) are not written and synced again.
    if (last_.path == batch.path && last_.bytes == batch.bytes &&
        stage::identityOf(batch.path) == last_.identity) {
        outcome_.kind = Outcome::Kind::Unchanged;
        return;
    }
    last_ = LastWrite{};
    // Where the platform keeps the folder elsewhere (the browser's storage), the
    // replacement also copies the finished file there, on the writer (which runs inline
    // there, on the game's thread).
    const int error =
        replaceSaveFile(batch.path, batch.bytes.data(), batch.bytes.size(), &outcome_.report);
    if (error) {
        outcome_.kind = Outcome::Kind::Failed;
        return;
    }
    outcome_.kind = Outcome::Kind::Written;
    const std::optional<stage::FileIdentity> after = stage::identityOf(batch.path);
    if (!after) return;
    last_ = LastWrite{batch.path, batch.bytes, *after};
}

}  // namespace common
