// The engine's disk: a file replaced durably or not at all, whatever step fails, and the
// lock on a folder, taken by one process at a time and known to be still in its place.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "headless_stage.h"
#include "other_copy.h"
#include "stage/disk.h"

namespace {

namespace fs = std::filesystem;

std::string readText(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeText(const std::string& file, const std::string& text) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// Whether a process-id file names this process: its id, a space, a mark, a line feed.
bool namesThisProcess(const std::string& text) {
    const std::string id = std::to_string(getpid()) + " ";
    return text.rfind(id, 0) == 0 && text.size() > id.size() + 1 && text.back() == '\n';
}

std::vector<std::string> namesIn(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

class DiskTest : public testing::Test {
  protected:
    void SetUp() override { dir_ = test_support::makeTempDir("disk"); }
    void TearDown() override {
        stage::diskFaultHook = nullptr;
        fs::remove_all(dir_);
    }
    std::string dir_;
};

// Makes the lock step fail as a file system without flock answers.
void noFlockHere() {
    stage::diskFaultHook = [](stage::DiskStep step, const std::string&) {
        return step == stage::DiskStep::Lock ? ENOLCK : 0;
    };
}

// What the lock does when opening or locking its file fails.
struct LockFault {
    const char* name;
    stage::DiskStep step;
    int error;
    stage::FolderLock::Result result;
};

void PrintTo(const LockFault& f, std::ostream* os) {
    *os << f.name;
}

class LockFailure : public DiskTest, public testing::WithParamInterface<LockFault> {};

TEST_P(LockFailure, FailsClosedOrTakesTheLockAnotherWay) {
    const LockFault& fault = GetParam();
    const std::string lockPath = dir_ + "/duv_data.bin.lock";
    stage::diskFaultHook = [fault](stage::DiskStep step, const std::string&) {
        return step == fault.step ? fault.error : 0;
    };
    stage::FolderLock lock;
    EXPECT_EQ(lock.acquire(lockPath), fault.result);
    const bool held = fault.result == stage::FolderLock::Result::Held;
    EXPECT_EQ(lock.held(), held);
    EXPECT_EQ(fs::exists(lockPath + ".pid"), held) << "the process-id file stands in for flock";
    if (held) {
        EXPECT_TRUE(namesThisProcess(readText(lockPath + ".pid"))) << readText(lockPath + ".pid");
    } else {
        EXPECT_EQ(lock.failure().path, lockPath)
            << "what could not be locked, for the caller to say";
        EXPECT_EQ(lock.failure().error, fault.error);
    }
    lock.release();
    EXPECT_FALSE(fs::exists(lockPath + ".pid"));
}

INSTANTIATE_TEST_SUITE_P(FolderLock, LockFailure,
                         testing::Values(LockFault{"LockFileRefused", stage::DiskStep::OpenLock,
                                                   EACCES, stage::FolderLock::Result::Unavailable},
                                         LockFault{"LockError", stage::DiskStep::Lock, EIO,
                                                   stage::FolderLock::Result::Unavailable},
                                         LockFault{"NoLocksOnThisFileSystem", stage::DiskStep::Lock,
                                                   ENOLCK, stage::FolderLock::Result::Held},
                                         LockFault{"FlockNotSupported", stage::DiskStep::Lock,
                                                   EOPNOTSUPP, stage::FolderLock::Result::Held}),
                         [](const auto& info) { return std::string(info.param.name); });

// Where flock does not work, the process-id file is the lock: a live holder keeps it, a
// holder that is gone loses it, and a file that is not this process's own is never
// removed by it.
TEST_F(DiskTest, TheProcessIdFileIsTakenOverOnlyFromAHolderThatIsGone) {
    const std::string lockPath = dir_ + "/duv_data.bin.lock";
    const std::string pidFile = lockPath + ".pid";
    noFlockHere();
    stage::FolderLock lock;
    {
        OtherCopy other(lockPath);  // takes it the same way: the hook goes with the fork
        EXPECT_EQ(lock.acquire(lockPath), stage::FolderLock::Result::HeldByAnother);
        EXPECT_FALSE(lock.held());
    }
    // It ended without letting go, as a killed copy does: its file names a process that
    // is gone.
    ASSERT_TRUE(fs::exists(pidFile));
    EXPECT_EQ(lock.acquire(lockPath), stage::FolderLock::Result::Held);
    EXPECT_TRUE(namesThisProcess(readText(pidFile))) << readText(pidFile);
    stage::FolderLock second;
    EXPECT_EQ(second.acquire(lockPath), stage::FolderLock::Result::HeldByAnother)
        << "held by this process already";
    lock.release();

    // A file still without its process id: fresh, its maker is writing it; old, its maker
    // died before it wrote it.
    writeText(pidFile, "");
    EXPECT_EQ(lock.acquire(lockPath), stage::FolderLock::Result::HeldByAnother);
    fs::last_write_time(pidFile, fs::file_time_type::clock::now() - std::chrono::minutes(5));
    EXPECT_EQ(lock.acquire(lockPath), stage::FolderLock::Result::Held);

    // An id in use by a process that is not the holder (its mark differs: the id came
    // round again, for a program that is not the game, or for this very process) names
    // a holder that is gone. A file without a mark, as an older game wrote, is judged by
    // the id alone.
    const std::string parent = std::to_string(getppid());
    for (const std::string& reused :
         {parent + " 17@another-boot\n", std::to_string(getpid()) + " 17@another-boot\n"}) {
        writeText(pidFile, reused);
        EXPECT_EQ(lock.acquire(lockPath), stage::FolderLock::Result::Held) << reused;
        lock.release();
    }
    writeText(pidFile, parent + "\n");
    EXPECT_EQ(lock.acquire(lockPath), stage::FolderLock::Result::HeldByAnother);
    fs::remove(pidFile);
    {
        // A live holder's file, its mark included, keeps the lock from this process.
        OtherCopy other(lockPath);
        EXPECT_EQ(lock.acquire(lockPath), stage::FolderLock::Result::HeldByAnother);
    }

    // Someone else's file in its place by now is left to them.
    writeText(pidFile, "1\n");
    lock.release();
    EXPECT_EQ(readText(pidFile), "1\n");
}

// A replacement that fails at any step leaves the old file and no temporary behind, and
// says which step failed and how much reached the temporary; only a failed folder sync
// comes after the new bytes took the old ones' place.
struct ReplacementFault {
    const char* name;
    stage::DiskStep step;
    bool newBytesInPlace;
    bool allWritten;
};

void PrintTo(const ReplacementFault& f, std::ostream* os) {
    *os << f.name;
}

class ReplacementFailure : public DiskTest, public testing::WithParamInterface<ReplacementFault> {};

TEST_P(ReplacementFailure, LeavesTheOldFileAndSaysWhichStepFailed) {
    const ReplacementFault& fault = GetParam();
    const std::string file = dir_ + "/duv_data.bin";
    writeText(file, "old bytes");
    const std::string fresh = "the new bytes, longer than the old";
    stage::diskFaultHook = [&fault](stage::DiskStep step, const std::string&) {
        return step == fault.step ? EIO : 0;
    };
    const stage::Replacement done = stage::replaceFileDurably(file, fresh.data(), fresh.size());
    stage::diskFaultHook = nullptr;
    EXPECT_EQ(done.error, EIO);
    EXPECT_EQ(done.failedStep, fault.step);
    EXPECT_EQ(done.written, fault.allWritten ? fresh.size() : 0u);
    EXPECT_EQ(readText(file), fault.newBytesInPlace ? fresh : "old bytes");
    EXPECT_EQ(namesIn(dir_), std::vector<std::string>{"duv_data.bin"}) << "no temporary left";
}

INSTANTIATE_TEST_SUITE_P(
    Disk, ReplacementFailure,
    testing::Values(ReplacementFault{"CreateTemporary", stage::DiskStep::CreateTemporary, false,
                                     false},
                    ReplacementFault{"Write", stage::DiskStep::Write, false, false},
                    ReplacementFault{"Sync", stage::DiskStep::Sync, false, true},
                    ReplacementFault{"Close", stage::DiskStep::Close, false, true},
                    ReplacementFault{"Rename", stage::DiskStep::Rename, false, true},
                    ReplacementFault{"SyncFolder", stage::DiskStep::SyncFolder, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DiskTest, AReplacementPutsANewFileInTheOldOnesPlace) {
    const std::string file = dir_ + "/duv_data.bin";
    writeText(file, "old bytes");
    const auto before = stage::identityOf(file);
    ASSERT_TRUE(before);
    EXPECT_EQ(stage::identityOf(file), before) << "an unchanged file looks the same";
    const std::string fresh = "new";
    const stage::Replacement done = stage::replaceFileDurably(file, fresh.data(), fresh.size());
    EXPECT_EQ(done.error, 0);
    EXPECT_EQ(readText(file), fresh);
    const auto after = stage::identityOf(file);
    ASSERT_TRUE(after);
    EXPECT_FALSE(after->sameFile(*before)) << "renamed over it, never written into it";
    EXPECT_EQ(after->size, 3);
    EXPECT_EQ(namesIn(dir_), std::vector<std::string>{"duv_data.bin"});
    EXPECT_FALSE(stage::identityOf(dir_ + "/missing"));
}

// Whether a held lock is still the lock of its folder, after what may happen to the
// folder behind the holder's back; with flock and with the process-id file alike.
struct LockMove {
    const char* name;
    void (*happen)(const std::string& dir, const std::string& lockFile);
    bool stillInPlace;
};

void PrintTo(const LockMove& m, std::ostream* os) {
    *os << m.name;
}

class LockInPlace : public DiskTest,
                    public testing::WithParamInterface<std::tuple<LockMove, bool>> {};

TEST_P(LockInPlace, IsToldWhenTheLockFileIsNoLongerTheFoldersOwn) {
    const auto& [move, withFlock] = GetParam();
    if (!withFlock) noFlockHere();
    const std::string lockPath = dir_ + "/save/duv_data.bin.lock";
    fs::create_directories(dir_ + "/save");
    stage::FolderLock lock;
    ASSERT_EQ(lock.acquire(lockPath), stage::FolderLock::Result::Held);
    stage::diskFaultHook = nullptr;
    EXPECT_TRUE(lock.stillInPlace());
    move.happen(dir_ + "/save", withFlock ? lockPath : lockPath + ".pid");
    EXPECT_EQ(lock.stillInPlace(), move.stillInPlace);
    lock.release();
    EXPECT_FALSE(lock.stillInPlace()) << "a released lock holds nothing";
}

const LockMove kLockMoves[] = {
    {"Untouched", [](const std::string&, const std::string&) {}, true},
    {"LockFileRewritten", [](const std::string&, const std::string& file) { writeText(file, "x"); },
     true},
    {"LockFileRemoved", [](const std::string&, const std::string& file) { fs::remove(file); },
     false},
    {"LockFileReplaced",
     [](const std::string&, const std::string& file) {
         fs::rename(file, file + ".old");
         writeText(file, "");
     },
     false},
    {"FolderReplaced",
     [](const std::string& dir, const std::string& file) {
         fs::rename(dir, dir + ".old");
         fs::create_directories(dir);
         writeText(file, "");
     },
     false},
};

INSTANTIATE_TEST_SUITE_P(FolderLock, LockInPlace,
                         testing::Combine(testing::ValuesIn(kLockMoves), testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "WithFlock" : "WithPidFile");
                         });

}  // namespace
