#pragma once
// The writer of the save file. The game's thread makes a save's bytes and hands them
// over at once; replacing the file (a temporary, its sync, the rename, the folder's sync)
// runs on the writer, one write at a time and always with the newest bytes: the writer
// takes the newest bytes handed over as soon as the write in hand is done, without a
// further wait, so a kill loses at most the write in hand and what came during it, and a
// burst of saves (gold coins tapped frame after frame) goes in as few writes as the disk's
// speed makes. Where the platform has no threads the writer runs inline, behind the same
// interface.
//
// What became of the writes is told on the game's thread at fixed steps, whatever the
// disk's speed, so that a seeded run logs the same lines every time: a save is told
// kReportDelaySteps after it was made, or, when one was being told then, that many steps
// after the one before it, and a save that a newer one replaced before its turn is not
// told. At its step the writer has written those bytes or newer ones (the report waits
// for it there only if the disk is slower than that), and what it tells is what became
// of the write that put them on the disk. Where the platform copies the folder to its
// lasting storage after the file is replaced (a browser's IndexedDB), a write counts as
// made once that copy is: the report waits for it too, and a copy that failed is a failed
// write (a flush, which cannot wait for the browser, reports what the folder holds).
//
// Before each write the writer asks whether it may still write into the folder (the run
// still holds the folder's lock, and the folder is the one it locked); where not, nothing
// is written and the outcome says so.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "save/common.h"
#include "stage/background_worker.h"
#include "stage/disk.h"

namespace common {

class SaveWriter {
  public:
    static constexpr uint64_t kReportDelaySteps = 30;  // half a second at 60 steps a second

    struct Outcome {
        enum class Kind {
            Written,     // the bytes (or newer ones) are on the disk
            Unchanged,   // nothing new to write: the file already held these bytes
            Failed,      // the old file is as it was; `report` says why
            FolderGone,  // not written: the folder or its lock is no longer the run's
        };
        Kind kind = Kind::Written;
        std::string path;
        const std::vector<char>* bytes = nullptr;  // on the disk now; valid during the report
        std::string report;
    };
    using Reporter = std::function<void(const Outcome&)>;
    // Asked on the writer before each write: whether it may write into the folder.
    using WriteCheck = std::function<bool()>;

    SaveWriter(stage::BackgroundWorker::Mode mode, Reporter reporter, WriteCheck mayWrite = {});
    ~SaveWriter();  // flushes
    SaveWriter(const SaveWriter&) = delete;
    SaveWriter& operator=(const SaveWriter&) = delete;

    // The newest bytes for the file at `path`; `step` is the game's step now. Bytes that
    // replace waiting ones keep the greater urgency: they hold that progress too.
    void submit(const std::string& path, std::vector<char> bytes, uint64_t step,
                SaveUrgency urgency = SaveUrgency::Soon);
    // Once a step: tells the save due by this step, and starts the next one's wait.
    void poll(uint64_t step);
    // Until every save submitted so far is written or has failed, each one told.
    void flush();
    bool threaded() const { return worker_.threaded(); }

  private:
    struct Batch {
        uint64_t sequence = 0;  // the order the saves were submitted in, from 1
        std::string path;
        std::vector<char> bytes;
        // Where the platform copies the folder to lasting storage after a write (the
        // browser), an AtOnce batch's copy starts with its write.
        SaveUrgency urgency = SaveUrgency::Soon;
    };
    using BatchRef = std::shared_ptr<const Batch>;
    // A write the writer finished, until the save it covers is told.
    struct Done {
        BatchRef batch;
        Outcome outcome;
    };
    // What the writer knows of the file it wrote last, to leave an unchanged save alone.
    struct LastWrite {
        std::string path;
        std::vector<char> bytes;
        stage::FileIdentity identity;
    };

    // The saves' fixed steps, on the game's thread.
    void startTelling(BatchRef batch, uint64_t step);
    void tellInHand();
    // The writer's side: runs on its thread (or inline).
    void writeWhatIsPending();
    Outcome write(const Batch& batch);

    Reporter reporter_;
    WriteCheck mayWrite_;
    // The game's thread only.
    uint64_t lastSequence_ = 0;
    BatchRef telling_;            // the save told at tellAt_
    std::optional<Batch> next_;   // the newest save made since, told after it
    std::vector<char> lastTold_;  // the bytes of the last save told as written
    bool toldAny_ = false;
    uint64_t tellAt_ = 0;
    // Shared with the writer, under mutex_.
    std::mutex mutex_;
    std::condition_variable wrote_;
    BatchRef pending_;       // the newest bytes not yet taken by the writer
    bool writing_ = false;   // a job takes and writes what is pending
    std::deque<Done> done_;  // finished writes, oldest first
    uint64_t doneUpTo_ = 0;  // the newest sequence the writer finished
    // The writer's own.
    LastWrite last_;
    stage::BackgroundWorker worker_;  // last: its thread ends before the rest goes
};

}  // namespace common
