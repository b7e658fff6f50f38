#pragma once
// The writer of the save file. The game's thread makes a save's bytes and hands them
// over at once; replacing the file (a temporary, its sync, the rename, the folder's sync)
// runs on the writer, one write at a time and always with the newest bytes: saves made
// while a write is in hand wait, and only the last of them is written after it, so a
// burst of saves is one or two writes. Where the platform has no threads the writer runs
// inline, behind the same interface.
//
// What became of a write is reported on the game's thread at a fixed step: the step its
// bytes were handed over plus kReportDelaySteps, waiting there for the writer only if it
// is slower than that. The reports (the log's save lines, the messages said once) so come
// out at the same steps however fast the disk is, thread or no thread. Where the platform
// copies the folder to its lasting storage after the file is replaced (a browser's
// IndexedDB), a write counts as made once that copy is: the report waits for it too, and
// a copy that failed is a failed write (a flush, which cannot wait for the browser,
// reports what the folder holds).
//
// The delay is also how long newer bytes may wait for the write in hand. Two seconds make
// a gold round's coins (a tap every few frames) one or two writes rather than one every
// half second, on a phone's flash or the browser's storage as on a disk; a headless run,
// whose steps take microseconds, then rarely waits for a sync. The flushes at exit and on
// going to the background write what waits at once.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "save/common.h"
#include "stage/background_worker.h"
#include "stage/disk.h"

namespace common {

class SaveWriter {
  public:
    static constexpr uint64_t kReportDelaySteps = 120;  // two seconds at 60 steps a second

    struct Outcome {
        enum class Kind {
            Written,    // the bytes are on the disk
            Unchanged,  // the file already held exactly these bytes: nothing was written
            Failed,     // the old file is as it was; `report` says why
        };
        Kind kind = Kind::Written;
        std::string path;
        const std::vector<char>* bytes = nullptr;  // valid during the report only
        std::string report;
    };
    using Reporter = std::function<void(const Outcome&)>;

    SaveWriter(stage::BackgroundWorker::Mode mode, Reporter reporter);
    ~SaveWriter();  // flushes
    SaveWriter(const SaveWriter&) = delete;
    SaveWriter& operator=(const SaveWriter&) = delete;

    // The newest bytes for the file at `path`; `step` is the game's step now. Bytes that
    // replace waiting ones keep the greater urgency: they hold that progress too.
    void submit(const std::string& path, std::vector<char> bytes, uint64_t step,
                SaveUrgency urgency = SaveUrgency::Soon);
    // Once a step: reports the write due by this step, then hands over what waited for it.
    void poll(uint64_t step);
    // Until every save submitted so far is written or has failed, each one reported.
    void flush();
    bool threaded() const { return worker_.threaded(); }

  private:
    struct Batch {
        std::string path;
        std::vector<char> bytes;
        // Where the platform copies the folder to lasting storage after a write (the
        // browser), an AtOnce batch's copy starts with its write.
        SaveUrgency urgency = SaveUrgency::Soon;
    };
    // What the writer knows of the file it wrote last, to leave an unchanged save alone.
    struct LastWrite {
        std::string path;
        std::vector<char> bytes;
        stage::FileIdentity identity;
    };

    void handOver(Batch batch, uint64_t step);
    void reportInHand();
    // The writer's job: runs on its thread (or inline), touching only its own members.
    void write(const Batch& batch);

    Reporter reporter_;
    // The game's thread only.
    std::optional<Batch> waiting_;         // newer bytes, waiting for the write in hand
    std::shared_ptr<const Batch> inHand_;  // with the writer, reported at reportAt_
    uint64_t reportAt_ = 0;
    // The job's own while it runs; the game's thread reads them once the worker is idle.
    Outcome outcome_;
    LastWrite last_;
    stage::BackgroundWorker worker_;  // last: its thread ends before the rest goes
};

}  // namespace common
