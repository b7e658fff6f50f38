#include "save/SaveWriter.h"

#include <algorithm>
#include <utility>

#include "save/SaveStorage.h"
#include "stage/platform.h"

namespace common {

SaveWriter::SaveWriter(stage::BackgroundWorker::Mode mode, Reporter reporter, WriteCheck mayWrite)
    : reporter_(std::move(reporter)), mayWrite_(std::move(mayWrite)), worker_(mode) {}

SaveWriter::~SaveWriter() {
    flush();
}

void SaveWriter::submit(const std::string& path, std::vector<char> bytes, uint64_t step,
                        SaveUrgency urgency) {
    auto batch = std::make_shared<Batch>(Batch{++lastSequence_, path, std::move(bytes), urgency});
    // The writer takes the newest bytes as soon as it is free.
    bool start = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (pending_) batch->urgency = std::max(batch->urgency, pending_->urgency);
        pending_ = batch;
        // The writes a save still to be told may need: from the oldest such save on.
        const uint64_t needed = telling_ ? telling_->sequence : batch->sequence;
        while (!done_.empty() && done_.front().batch->sequence < needed) done_.pop_front();
        start = !writing_;
        writing_ = true;
    }
    if (start) worker_.post([this] { writeWhatIsPending(); });

    // When it is told follows from the steps alone.
    if (next_) {
        const SaveUrgency kept = std::max(next_->urgency, urgency);
        next_ = *batch;
        next_->urgency = kept;
        return;
    }
    if (telling_) {
        // The save being told puts these very bytes there already.
        if (telling_->path == batch->path && telling_->bytes == batch->bytes) return;
        next_ = *batch;
        return;
    }
    startTelling(batch, step);
}

void SaveWriter::startTelling(BatchRef batch, uint64_t step) {
    // The round result saves every frame: bytes that the last save told put there already
    // are nothing new to tell (the writer leaves the file alone too).
    if (toldAny_ && batch->bytes == lastTold_) return;
    telling_ = std::move(batch);
    tellAt_ = step + kReportDelaySteps;
}

void SaveWriter::poll(uint64_t step) {
    if (!telling_ || step < tellAt_) return;
    // Where the file's lasting copy is made after it (a browser's storage), the save is
    // told once that copy is made.
    if (stage::platform::writableFolderPersisted() == stage::platform::Persisted::Pending) return;
    tellInHand();
    if (next_) {
        auto next = std::make_shared<const Batch>(std::move(*next_));
        next_.reset();
        startTelling(std::move(next), step);
    }
}

void SaveWriter::flush() {
    while (telling_ || next_) {
        if (telling_) tellInHand();
        if (next_) {
            auto next = std::make_shared<const Batch>(std::move(*next_));
            next_.reset();
            startTelling(std::move(next), tellAt_);
        }
    }
    // A save that had nothing new to tell may still be written (its file went away).
    worker_.wait();
}

void SaveWriter::tellInHand() {
    const BatchRef told = std::move(telling_);
    telling_.reset();
    Done covering;
    bool writerIdle = false;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        wrote_.wait(lock, [&] { return doneUpTo_ >= told->sequence; });
        // The first write of these bytes or newer ones; those before it cover no save
        // still to be told.
        while (done_.front().batch->sequence < told->sequence) done_.pop_front();
        covering = done_.front();
        writerIdle = !writing_;
    }
    Outcome outcome = covering.outcome;
    // The file holds these bytes or newer ones, whether or not that write found them there.
    if (outcome.kind == Outcome::Kind::Unchanged) outcome.kind = Outcome::Kind::Written;
    if (outcome.kind == Outcome::Kind::Written &&
        stage::platform::writableFolderPersisted() == stage::platform::Persisted::Failed) {
        // In the folder but not in its lasting copy: the next save writes it again.
        outcome.kind = Outcome::Kind::Failed;
        outcome.report = "writeFileData(" + told->path + ") error: not kept by the storage\n";
        if (writerIdle) last_ = LastWrite{};  // the writer runs inline where this happens
    }
    if (outcome.kind == Outcome::Kind::Written) {
        lastTold_ = told->bytes;
        toldAny_ = true;
    }
    outcome.path = told->path;
    outcome.bytes = &covering.batch->bytes;
    if (reporter_) reporter_(outcome);
}

void SaveWriter::writeWhatIsPending() {
    for (;;) {
        BatchRef batch;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!pending_) {
                writing_ = false;
                return;
            }
            batch = std::move(pending_);
            pending_.reset();
        }
        Outcome outcome = write(*batch);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_.push_back(Done{batch, std::move(outcome)});
            doneUpTo_ = batch->sequence;
        }
        wrote_.notify_all();
    }
}

SaveWriter::Outcome SaveWriter::write(const Batch& batch) {
    Outcome outcome;
    if (mayWrite_ && !mayWrite_()) {
        outcome.kind = Outcome::Kind::FolderGone;
        return outcome;
    }
    // The round result saves every frame: bytes already in that very file (same inode,
    // size and time stamp as this writer left it) are not written and synced again.
    if (last_.path == batch.path && last_.bytes == batch.bytes &&
        stage::identityOf(batch.path) == last_.identity) {
        outcome.kind = Outcome::Kind::Unchanged;
        return outcome;
    }
    last_ = LastWrite{};
    // Where the platform keeps the folder elsewhere (the browser's storage), the
    // replacement also copies the finished file there, on the writer (which runs inline
    // there, on the game's thread).
    const int error =
        replaceSaveFile(batch.path, batch.bytes.data(), batch.bytes.size(), &outcome.report);
    if (error) {
        outcome.kind = Outcome::Kind::Failed;
        return outcome;
    }
    outcome.kind = Outcome::Kind::Written;
    const std::optional<stage::FileIdentity> after = stage::identityOf(batch.path);
    if (after) last_ = LastWrite{batch.path, batch.bytes, *after};
    return outcome;
}

}  // namespace common
