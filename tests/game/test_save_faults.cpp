// The save under faults: a save that exists but cannot be read is never written over,
// a save that cannot be written is not silent and is tried again, and a finished save
// is made durable by syncing its folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "save/SaveStorage.h"
#include "save/common.h"
#include "stage/files.h"
#include "stage/message_box.h"
#include "state/GameState.h"
#include "test_save_fixture.h"

namespace {

using namespace save_test;

const std::string kUnreadableText = "无法读取游戏进度，本次也不会保存：";
const std::string kFailedText = "游戏进度保存失败，稍后会再试：";

class SaveFaults : public testing::Test {
  protected:
    void SetUp() override {
        dir_ = makeTestFolder("save-faults");
        useFolder(dir_);
        common::beginSaveRun(kSave);
        stage::setMessageBoxHeadless(true);
        stage::clearMessageBoxRecord();
        restoreStartValues();
        common::saveListener = [this](const std::string& path, bool written) {
            heard_.emplace_back(path, written);
        };
    }
    void TearDown() override {
        stage::diskFaultHook = nullptr;
        common::saveListener = nullptr;
        common::endSaveRun();
        stage::clearMessageBoxRecord();
        fs::remove_all(dir_);
    }

    void useFolder(const fs::path& folder) {
        folder_ = folder;
        stage::Files::instance().setWritablePath(folder.string() + "/");
    }
    fs::path save() const { return folder_ / kSave; }

    // Progress a player would not want to lose, saved the ordinary way.
    Bytes saveProgress() {
        m_lgold = 4321;
        roundstar[0] = 3;
        RoundMax[0] = 2;
        common::saveGameData(kSave);
        common::flushSaves();
        heard_.clear();
        return readBytes(save());
    }

    // What the saves so far were told, once the writer has finished them.
    std::vector<bool> writtenFlags() {
        common::flushSaves();
        std::vector<bool> flags;
        for (const auto& [path, written] : heard_) {
            EXPECT_EQ(path, save().string());
            flags.push_back(written);
        }
        return flags;
    }

    fs::path dir_;
    fs::path folder_;
    std::vector<std::pair<std::string, bool>> heard_;
};

// A fault in the way of reading the save, and what clears it again.
struct ReadFault {
    const char* name;
    std::function<void(const fs::path& save)> before;  // the file holds the progress
    std::function<void(const fs::path& save)> load;    // loads with the fault in place
    std::function<void(const fs::path& save)> after;   // the fault is gone
};

void PrintTo(const ReadFault& f, std::ostream* os) {
    *os << f.name;
}

void plainLoad(const fs::path&) {
    common::loadGameData(kSave);
}
void nothing(const fs::path&) {}

// An error that comes only from a failing disk, on the n-th read of the file (counted
// from 1), and none after the load.
std::function<void(const fs::path&)> readErrorOnRead(int n, int error) {
    return [n, error](const fs::path&) {
        int reads = 0;
        stage::diskFaultHook = [&reads, n, error](stage::DiskStep step, const std::string&) {
            return step == stage::DiskStep::Read && ++reads == n ? error : 0;
        };
        common::loadGameData(kSave);
        stage::diskFaultHook = nullptr;
    };
}

const ReadFault kReadFaults[] = {
    {"AFolderInItsPlace",
     [](const fs::path& save) {
         fs::rename(save, save.string() + ".kept");
         fs::create_directory(save);
     },
     plainLoad,
     [](const fs::path& save) {
         fs::remove(save);
         fs::rename(save.string() + ".kept", save);
     }},
    {"TooManyOpenFiles", nothing,
     [](const fs::path&) {
         NoMoreFiles limit;
         common::loadGameData(kSave);
     },
     nothing},
    {"NoPermission", nothing,
     [](const fs::path&) {
         // Root reads any file, so the refusal is injected.
         stage::diskFaultHook = [](stage::DiskStep step, const std::string&) {
             return step == stage::DiskStep::Open ? EACCES : 0;
         };
         common::loadGameData(kSave);
         stage::diskFaultHook = nullptr;
     },
     nothing},
    {"AnIOErrorOnTheFirstRead", nothing, readErrorOnRead(1, EIO), nothing},
    // The bytes came in whole and then the disk failed: a failure, not a complete file.
    {"AnIOErrorAfterTheBytes", nothing, readErrorOnRead(2, EIO), nothing},
};

class UnreadableSave : public SaveFaults, public testing::WithParamInterface<ReadFault> {};

TEST_P(UnreadableSave, IsNeverWrittenOverAndThePlayerIsToldOnce) {
    const ReadFault& fault = GetParam();
    const Bytes progress = saveProgress();
    ASSERT_EQ(progress.size(), 682u);
    restoreStartValues();  // what a menu scene has before it loads
    fault.before(save());
    fault.load(save());
    fault.after(save());

    EXPECT_EQ(m_lgold, 500) << "the run goes on with the state it has";
    EXPECT_FALSE(common::savingEnabled());
    EXPECT_EQ(messages(), std::vector<std::string>{"提示: " + kUnreadableText + save().string()});

    // The fault is gone, yet nothing this run does writes over the player's progress.
    m_lgold = 600;
    common::saveGameData(kSave);
    common::saveGameData(kSave);  // nothing new: not told again
    m_lgold = 601;
    common::saveGameData(kSave);
    EXPECT_EQ(writtenFlags(), (std::vector<bool>{false, false}));
    EXPECT_EQ(readBytes(save()), progress);
    EXPECT_FALSE(fs::exists(save().string() + ".bad"));

    // The next menu scene goes on from where the run is, not from the file.
    m_lgold = 500;
    common::loadGameData(kSave);
    EXPECT_EQ(m_lgold, 601);
    EXPECT_EQ(roundstar[0], 0);
    EXPECT_EQ(messages().size(), 1u) << "told once";

    // The next run reads the progress again.
    common::beginSaveRun(kSave);
    common::loadGameData(kSave);
    EXPECT_EQ(m_lgold, 4321);
    EXPECT_EQ(roundstar[0], 3);
    EXPECT_TRUE(common::savingEnabled());
}

INSTANTIATE_TEST_SUITE_P(SaveFaults, UnreadableSave, testing::ValuesIn(kReadFaults),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveFaults, OnlyAMissingFileStartsAFreshGame) {
    common::loadGameData(kSave);
    EXPECT_EQ(writtenFlags(), std::vector<bool>{true});
    EXPECT_EQ(readBytes(save()).size(), 682u);
    EXPECT_TRUE(common::savingEnabled());
    EXPECT_TRUE(messages().empty());
}

// A fault in the way of writing the save, and what clears it again.
struct WriteFault {
    const char* name;
    std::function<void()> inject;
    std::function<void()> clear;
};

void PrintTo(const WriteFault& f, std::ostream* os) {
    *os << f.name;
}

std::function<void()> injectAt(stage::DiskStep at, int error) {
    return [at, error] {
        stage::diskFaultHook = [at, error](stage::DiskStep step, const std::string&) {
            return step == at ? error : 0;
        };
    };
}
void clearHook() {
    stage::diskFaultHook = nullptr;
}

std::unique_ptr<FileSizeLimit> g_sizeLimit;

const WriteFault kWriteFaults[] = {
    {"DiskFull", injectAt(stage::DiskStep::Write, ENOSPC), clearHook},
    // The kernel itself refuses the bytes past the limit, as a full disk does.
    {"FileSizeLimit", [] { g_sizeLimit = std::make_unique<FileSizeLimit>(100); },
     [] { g_sizeLimit.reset(); }},
    {"IOErrorOnWrite", injectAt(stage::DiskStep::Write, EIO), clearHook},
    {"IOErrorOnSync", injectAt(stage::DiskStep::Sync, EIO), clearHook},
    {"IOErrorOnClose", injectAt(stage::DiskStep::Close, EIO), clearHook},
    // Root writes into any folder, so the refusal of a read-only one is injected.
    {"ReadOnlyFolder", injectAt(stage::DiskStep::CreateTemporary, EROFS), clearHook},
    {"RenameFails", injectAt(stage::DiskStep::Rename, EIO), clearHook},
    // The new file is in place but not known to survive a power cut.
    {"FolderSyncFails", injectAt(stage::DiskStep::SyncFolder, EIO), clearHook},
};

class FailedSave : public SaveFaults, public testing::WithParamInterface<WriteFault> {};

TEST_P(FailedSave, IsToldOnceLoggedEveryTimeAndTriedAgain) {
    const WriteFault& fault = GetParam();
    const Bytes progress = saveProgress();
    fault.inject();

    m_lgold = 5000;
    common::saveGameData(kSave);
    m_lgold = 5001;
    common::saveGameData(kSave);
    EXPECT_EQ(writtenFlags(), (std::vector<bool>{false, false})) << "every failure is heard";
    EXPECT_EQ(messages(), std::vector<std::string>{"提示: " + kFailedText + save().string()});
    if (std::string(fault.name) != "FolderSyncFails") {
        EXPECT_EQ(readBytes(save()), progress) << "the old save is whole";
    }
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder_))
        left.push_back(entry.path().filename());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{kSave, std::string(kSave) + ".lock"}))
        << "no temporary is left behind";
    EXPECT_TRUE(common::savingEnabled()) << "a failed write does not stop later saves";

    // A menu scene built now goes on with the progress that could not be written.
    m_lgold = 500;
    common::loadGameData(kSave);
    EXPECT_EQ(m_lgold, 5001);

    fault.clear();
    heard_.clear();
    common::saveGameData(kSave);
    EXPECT_EQ(writtenFlags(), std::vector<bool>{true});
    m_lgold = 0;
    common::loadGameData(kSave);
    EXPECT_EQ(m_lgold, 5001);
    EXPECT_EQ(messages().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(SaveFaults, FailedSave, testing::ValuesIn(kWriteFaults),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveFaults, APathTooLongForTheTemporaryIsAFailedSave) {
    const fs::path deep = folderTooLongForTheTemporary(dir_);
    useFolder(deep);  // the run keeps the lock it took in the test's own folder
    writeBytes(save(), {9, 9, 9});
    common::saveGameData(kSave);
    m_lgold += 1;
    common::saveGameData(kSave);
    EXPECT_EQ(writtenFlags(), (std::vector<bool>{false, false}));
    EXPECT_EQ(readBytes(save()), (Bytes{9, 9, 9}));
    EXPECT_EQ(messages(), std::vector<std::string>{"提示: " + kFailedText + save().string()});
}

TEST_F(SaveFaults, AFolderInTheSavesPlaceFailsEverySave) {
    fs::create_directory(save());
    common::saveGameData(kSave);
    m_lgold += 1;
    common::saveGameData(kSave);
    EXPECT_EQ(writtenFlags(), (std::vector<bool>{false, false}));
    EXPECT_TRUE(fs::is_directory(save()));
    EXPECT_EQ(messages().size(), 1u);
}

TEST_F(SaveFaults, TheFolderIsSyncedAfterTheRename) {
    std::vector<std::pair<stage::DiskStep, std::string>> steps;
    stage::diskFaultHook = [&steps](stage::DiskStep step, const std::string& path) {
        steps.emplace_back(step, path);
        return 0;
    };
    common::saveGameData(kSave);
    common::flushSaves();
    ASSERT_GE(steps.size(), 3u);
    const auto rename = std::find_if(steps.begin(), steps.end(), [](const auto& s) {
        return s.first == stage::DiskStep::Rename;
    });
    ASSERT_NE(rename, steps.end());
    EXPECT_EQ(rename->second.rfind(save().string() + ".tmp.", 0), 0u)
        << "the temporary lies beside the save: " << rename->second;
    // Opening the folder and syncing it, both after the rename.
    ASSERT_EQ(steps.end() - rename, 3);
    for (auto it = rename + 1; it != steps.end(); ++it) {
        EXPECT_EQ(it->first, stage::DiskStep::SyncFolder);
        EXPECT_EQ(it->second, folder_.string());
    }
}

}  // namespace
