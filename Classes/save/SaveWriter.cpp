#include "save/SaveWriter.h"

#include <sys/stat.h>

#include <algorithm>
#include <utility>

#include "save/SaveStorage.h"

namespace common {

namespace {

bool describe(const std::string& path, int64_t (&fields)[5]) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return false;
    fields[0] = static_cast<int64_t>(info.st_dev);
    fields[1] = static_cast<int64_t>(info.st_ino);
    fields[2] = static_cast<int64_t>(info.st_size);
    fields[3] = static_cast<int64_t>(info.st_mtim.tv_sec);
    fields[4] = static_cast<int64_t>(info.st_mtim.tv_nsec);
    return true;
}

}  // namespace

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
    outcome_.path = done->path;
    outcome_.bytes = &done->bytes;
    if (reporter_) reporter_(outcome_);
    outcome_ = Outcome{};
}

void SaveWriter::write(const Batch& batch) {
    outcome_ = Outcome{};
    // The round result saves every frame: bytes already in that very file (same inode,
    // size and time stamp as this writer left it) are not written and synced again.
    int64_t now[5];
    if (last_.path == batch.path && last_.bytes == batch.bytes && describe(batch.path, now) &&
        now[0] == last_.device && now[1] == last_.inode && now[2] == last_.size &&
        now[3] == last_.modifiedSeconds && now[4] == last_.modifiedNanos) {
        outcome_.kind = Outcome::Kind::Unchanged;
        return;
    }
    last_ = LastWrite{};
    // Where the platform keeps the folder elsewhere (the browser's storage), the step that
    // copies a finished write there belongs right after this, on the writer (which runs
    // inline there, on the game's thread).
    const int error =
        replaceFile(batch.path, batch.bytes.data(), batch.bytes.size(), &outcome_.report);
    if (error) {
        outcome_.kind = Outcome::Kind::Failed;
        return;
    }
    outcome_.kind = Outcome::Kind::Written;
    int64_t after[5];
    if (!describe(batch.path, after)) return;
    last_ = LastWrite{batch.path, batch.bytes, after[0], after[1], after[2], after[3], after[4]};
}

}  // namespace common
