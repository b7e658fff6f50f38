#include "save/common.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include "content/WuPin.h"
#include "save/ByteBuffer.h"
#include "save/SaveStorage.h"
#include "save/SaveWriter.h"
#include "stage/files.h"
#include "stage/message_box.h"
#include "stage/platform.h"
#include "stage/stage.h"
#include "state/GameState.h"

namespace common {

int m_iGameTime = 0;
std::vector<AllWuPin*> m_vAllWuPin;
std::vector<WuPinObject*> m_vWuPin;
std::vector<std::string> m_vInfoName;
std::vector<int> m_vTypeNum;
std::vector<int> m_vTypeToPic[15];
std::vector<int> shuju[3];
std::vector<int> m_vfind[3];

namespace {
// The records the item containers still hold when the program ends go with them.
struct ReleaseItemsAtExit {
    ~ReleaseItemsAtExit() {
        releasePlacedItems();
        releaseItemKinds();
    }
} g_releaseItemsAtExit;
}  // namespace

std::function<void(const std::string& fullPath, bool written)> saveListener;
std::function<void(SaveUrgency urgency)> saveRequestListener;

namespace {

// Added to the stored gold and prop counts so the raw file does not show them plainly.
constexpr uint32_t kGoldOffset = 0x2B1E;
constexpr uint32_t kPropOffset = 0x35;

// The ranges every loaded value is brought into: the screens index arrays and add
// prices with these values and trust them.
constexpr int kMaxFindRecord = 999999;
constexpr int kMaxProps = 99;
constexpr int kMaxSkillLevel = 5;
constexpr int kMaxStars = 3;
constexpr int kMaxDailyGold = 499;
constexpr int kMaxYear = 9999;

const char* const kBadCopySuffix = ".bad";
const char* const kLockSuffix = ".lock";

// Reads the fields of the layout in order. A field that the file does not hold in full
// keeps the value it has (the fresh-game value); a value outside its range is brought
// into it. Either way the file counts as mended.
class SaveReader {
  public:
    explicit SaveReader(ByteBuffer& buffer) : buffer_(buffer) {}

    bool mended() const { return mended_; }

    void readInt(int& field, int lo, int hi) {
        if (!holds(4)) return;
        field = clamped(buffer_.getInt(), lo, hi);
    }
    void readOffsetInt(int& field, uint32_t offset, int lo, int hi) {
        if (!holds(4)) return;
        field = clamped(unoffset(static_cast<uint32_t>(buffer_.getInt()), offset), lo, hi);
    }
    void readGold(int& field) {
        if (!holds(8)) return;
        const auto low32 = static_cast<uint32_t>(static_cast<uint64_t>(buffer_.getLong()));
        field = clamped(unoffset(low32, kGoldOffset), 0, kMaxGold);
    }
    void readBool(bool& field) {
        if (!holds(1)) return;
        const char raw = buffer_.getByte();
        if (raw != 0 && raw != 1) mended_ = true;
        field = raw != 0;
    }
    void readStamp(int64_t& field, bool goldRound) {
        if (!holds(8)) return;
        const long long v = buffer_.getLong();
        // A gold round holds 0 or a time stamp; every other round holds -1.
        const long long want = goldRound ? std::max(v, 0LL) : -1;
        if (want != v) mended_ = true;
        field = want;
    }
    void skip(int bytes) {
        if (holds(bytes)) buffer_.setPosition(buffer_.getPosition() + bytes);
    }

  private:
    bool holds(int bytes) {
        if (buffer_.remaining() >= bytes) return true;
        mended_ = true;
        buffer_.setPosition(buffer_.getLimit());
        return false;
    }
    int clamped(long long v, int lo, int hi) {
        const long long c = std::clamp<long long>(v, lo, hi);
        if (c != v) mended_ = true;
        return static_cast<int>(c);
    }
    static int unoffset(uint32_t stored, uint32_t offset) {
        return static_cast<int>(stored - offset);  // modular, as it was added
    }

    ByteBuffer& buffer_;
    bool mended_ = false;
};

void readFields(SaveReader& in) {
    in.readGold(m_lgold);
    in.readInt(MaxFindNum, 0, kMaxFindRecord);
    in.readInt(RoundIDMax, 1, 4);
    in.readInt(dl_date, 1, 7);
    in.readInt(dl_year, 0, kMaxYear);
    in.readInt(dl_month, 0, 12);
    in.readInt(dl_day, 0, 31);
    in.readBool(fristdl);
    in.readBool(xinshou);
    for (int& m : RoundMax) in.readInt(m, 1, 16);
    for (int& p : prop_num) in.readOffsetInt(p, kPropOffset, 0, kMaxProps);
    for (int& level : jn_level) in.readInt(level, 0, kMaxSkillLevel);
    for (int& stars : roundstar) in.readInt(stars, 0, kMaxStars);
    for (int& gold : dl_gold) in.readInt(gold, 0, kMaxDailyGold);
    for (int n = 0; n < 45; ++n) in.readStamp(m_lTime[n], isGoldRoundIndex(n));
    in.skip(2);  // reserved
    in.readBool(gkxiao);
    in.readBool(gkzhong);
}

void writeFields(ByteBuffer& out) {
    // 32-bit sums, computed modulo 2^32 so that no value can overflow.
    const auto gold = static_cast<int32_t>(static_cast<uint32_t>(m_lgold) + kGoldOffset);
    out.putLong(gold);
    out.putInt(MaxFindNum);
    out.putInt(RoundIDMax);
    out.putInt(dl_date);
    out.putInt(dl_year);
    out.putInt(dl_month);
    out.putInt(dl_day);
    out.putBoolean(fristdl);
    out.putBoolean(xinshou);
    for (int m : RoundMax) out.putInt(m);
    for (int p : prop_num) out.putInt(static_cast<int32_t>(static_cast<uint32_t>(p) + kPropOffset));
    for (int level : jn_level) out.putInt(level);
    for (int stars : roundstar) out.putInt(stars);
    for (int gold : dl_gold) out.putInt(gold);
    for (int64_t stamp : m_lTime) out.putLong(stamp);
    out.putByte(0);  // reserved
    out.putByte(0);  // reserved
    out.putBoolean(gkxiao);
    out.putBoolean(gkzhong);
}

// What one run knows about its save file.
struct SaveRun {
    stage::FolderLock lock;
    bool savingOff = false;  // the file is left alone for the rest of the run
    // Each message is shown once per run.
    bool toldUnreadable = false;
    bool toldLocked = false;
    bool toldNoLock = false;
    bool toldFailure = false;
    bool toldRepaired = false;
    bool toldFolderGone = false;
    // The data folder as it was when the run locked it: a folder of that name that is
    // another (removed and made again) is not the run's to write into.
    std::string folder;
    std::optional<stage::FileIdentity> folderIdentity;
    // The newest progress while the file is not known to hold it (saving is off, the
    // writer has not reported it written yet, or the last save failed): the next menu
    // scene loads this instead of the older file.
    bool hasUnsaved = false;
    std::vector<char> unsaved;
    // While the run holds the folder: the writer, and the step hook that collects what
    // became of its writes.
    std::unique_ptr<SaveWriter> writer;
    int stepHook = -1;
};
SaveRun g_run;
stage::BackgroundWorker::Mode g_writerMode = stage::BackgroundWorker::Mode::Platform;

// The messages are one short line each: the automation log writes one line per event.
const char* const kMessageTitle = "提示";

void tellOnce(bool& told, const std::string& text) {
    if (told) return;
    told = true;
    stage::showMessageBox(text, kMessageTitle);
}

// The platform's own words for a trouble with the save where it has them, else the game's.
std::string inPlayersWords(stage::platform::SaveTrouble trouble, const std::string& ours) {
    const std::string theirs = stage::platform::saveTroubleWords(trouble);
    return theirs.empty() ? ours : theirs;
}

void keepUnsaved(const char* data, int length) {
    g_run.hasUnsaved = true;
    g_run.unsaved.assign(data, data + length);
}

// On the game's thread, at the step the writer's outcome is due.
void reportWrite(const SaveWriter::Outcome& outcome) {
    using Kind = SaveWriter::Outcome::Kind;
    if (outcome.kind != Kind::Failed && g_run.hasUnsaved && *outcome.bytes == g_run.unsaved) {
        g_run.hasUnsaved = false;  // the file holds the newest progress
        g_run.unsaved.clear();
    }
    if (outcome.kind == Kind::Unchanged) return;  // nothing reached the disk
    if (outcome.kind == Kind::FolderGone) {
        // Another copy may hold the folder by now: the run writes nothing more and plays
        // on with its progress in memory.
        std::printf("writeFileData(%s) error: the data folder or its lock was moved \n ",
                    outcome.path.c_str());
        g_run.savingOff = true;
        if (saveListener) saveListener(outcome.path, false);
        tellOnce(g_run.toldFolderGone, "存档文件夹已被移走，本次不会保存进度。");
        return;
    }
    if (outcome.kind == Kind::Failed) std::fputs(outcome.report.c_str(), stdout);
    if (saveListener) saveListener(outcome.path, outcome.kind == Kind::Written);
    if (outcome.kind == Kind::Failed && savingEnabled())
        tellOnce(g_run.toldFailure,
                 inPlayersWords(stage::platform::SaveTrouble::WriteFailed,
                                "游戏进度保存失败，稍后会再试：" + outcome.path));
}

// The state in memory as the run's newest progress, as a save would write it.
void keepCurrentState() {
    ByteBuffer buffer(10240);
    writeFields(buffer);
    keepUnsaved(buffer.getBuffer(), buffer.getPosition());
}

// Reads the fields from the first `length` bytes of a save; true when a value had to be
// mended.
bool readFieldsFrom(std::vector<char>& bytes, size_t length) {
    ByteBuffer buffer(bytes.data(), 0, static_cast<int>(std::min(length, bytes.size())));
    SaveReader reader(buffer);
    readFields(reader);
    return reader.mended();
}

bool readFieldsFrom(std::vector<char>& bytes) {
    return readFieldsFrom(bytes, bytes.size());
}

// A save longer than the layout is damaged: something wrote past its end, or another
// file took its name. Its first kSaveFileSize bytes are loaded if they are a clean save,
// else the game in memory (the fresh game the menu scene set) stays. Always true: the
// file is to be kept and told as a mended one.
bool readOverLongSave(std::vector<char>& bytes) {
    ByteBuffer before(10240);
    writeFields(before);
    if (readFieldsFrom(bytes, kSaveFileSize)) {
        std::vector<char> fresh(before.getBuffer(), before.getBuffer() + before.getPosition());
        readFieldsFrom(fresh);
    }
    return true;
}

}  // namespace

std::string getWriteableFullPath(const char* name) {
    std::string n = name ? name : "";
    if (!n.empty() && n[0] == '/') n.erase(0, 1);
    return stage::Files::instance().getWritablePath() + n;
}

ByteBuffer* readSaveData(const char* name) {
    std::vector<char> bytes;
    if (stage::readWholeFile(getWriteableFullPath(name), bytes) != 0) return nullptr;
    return new ByteBuffer(bytes.data(), 0, static_cast<int>(bytes.size()));
}

bool writeSaveData(const char* name, char* data, int length) {
    if (g_run.savingOff || length < 0) return false;
    return replaceSaveFile(getWriteableFullPath(name), data, static_cast<size_t>(length)) == 0;
}

void removeSaveData(const char* name) {
    const std::string path = getWriteableFullPath(name);
    if (std::remove(path.c_str()) == 0) {
        std::printf("Removed   %s.\n ", path.c_str());
    } else {
        std::perror("remove ");
    }
}

void loadGameData(std::string name) {
    if (g_run.hasUnsaved) {
        // The file is older than what this run played: go on from where the run is.
        readFieldsFrom(g_run.unsaved);
        return;
    }
    const std::string path = getWriteableFullPath(name.c_str());
    std::vector<char> bytes;
    const int error = stage::readWholeFile(path, bytes);
    if (error == ENOENT) {
        saveGameData(name);  // the first launch: the fresh game becomes the save
        return;
    }
    if (error != 0) {
        // The player's progress is there but out of reach: writing now would replace it
        // with a fresh game. Play on with what is in memory and never touch the file.
        std::printf("readFileData(%s) error: %s \n ", path.c_str(), std::strerror(error));
        g_run.savingOff = true;
        keepCurrentState();
        tellOnce(g_run.toldUnreadable, "无法读取游戏进度，本次也不会保存：" + path);
        return;
    }
    const bool mended = bytes.size() > static_cast<size_t>(kSaveFileSize) ? readOverLongSave(bytes)
                                                                          : readFieldsFrom(bytes);
    if (mended && savingEnabled()) {
        // Keep what was there, so a damaged or hand-edited save can still be looked at
        // after the next save replaces it, and tell the player where.
        const std::string bad = name + kBadCopySuffix;
        if (writeSaveData(bad.c_str(), bytes.data(), static_cast<int>(bytes.size()))) {
            tellOnce(g_run.toldRepaired, "游戏进度文件已损坏并已修复，原文件保存在：" +
                                             getWriteableFullPath(bad.c_str()));
        } else {
            tellOnce(g_run.toldRepaired, "游戏进度文件已损坏并已修复：" + path);
        }
    }
}

void saveGameData(std::string name, SaveUrgency urgency) {
    if (saveRequestListener) saveRequestListener(urgency);
    ByteBuffer buffer(10240);
    writeFields(buffer);
    const std::string path = getWriteableFullPath(name.c_str());
    std::vector<char> bytes(buffer.getBuffer(), buffer.getBuffer() + buffer.getPosition());
    if (!savingEnabled()) {
        // Kept in memory only; said as a failed save when the progress changed.
        const bool changed = !g_run.hasUnsaved || g_run.unsaved != bytes;
        keepUnsaved(bytes.data(), static_cast<int>(bytes.size()));
        if (changed && saveListener) saveListener(path, false);
        return;
    }
    keepUnsaved(bytes.data(), static_cast<int>(bytes.size()));  // until it is reported written
    g_run.writer->submit(path, std::move(bytes), stage::Stage::instance().getStepCount(), urgency);
}

void saveGame(SaveUrgency urgency) {
    saveGameData(kSaveFile, urgency);
}

void flushSaves() {
    if (g_run.writer) g_run.writer->flush();
}

void useSaveWriterMode(stage::BackgroundWorker::Mode mode) {
    g_writerMode = mode;
}

void beginSaveRun(const char* name) {
    endSaveRun();
    const std::string path = getWriteableFullPath(name);
    switch (lockSaveFolder(g_run.lock, path + kLockSuffix)) {
        case stage::FolderLock::Result::Held:
            stage::removeStaleTemporaries(path);
            g_run.folder = stage::Files::instance().getWritablePath();
            g_run.folderIdentity = stage::identityOf(g_run.folder);
            g_run.writer = std::make_unique<SaveWriter>(g_writerMode, reportWrite, [] {
                // Asked on the writer: the lock and the folder stay as they are while the
                // run holds them.
                const std::optional<stage::FileIdentity> now = stage::identityOf(g_run.folder);
                return g_run.lock.stillInPlace() && now && g_run.folderIdentity &&
                       now->sameFile(*g_run.folderIdentity);
            });
            g_run.stepHook = stage::Stage::instance().addStepHook([] {
                if (g_run.writer) g_run.writer->poll(stage::Stage::instance().getStepCount());
            });
            break;
        case stage::FolderLock::Result::HeldByAnother:
            g_run.savingOff = true;
            tellOnce(g_run.toldLocked,
                     inPlayersWords(stage::platform::SaveTrouble::TakenByAnother,
                                    "火眼金睛已在使用此存档，本次不会保存进度：" + path));
            break;
        case stage::FolderLock::Result::Unavailable:
            // Saving unlocked would let two copies take turns writing, each over the
            // other's progress: run as a second copy does.
            g_run.savingOff = true;
            tellOnce(g_run.toldNoLock,
                     inPlayersWords(stage::platform::SaveTrouble::Unavailable,
                                    "无法锁定存档，本次不会保存进度：" + path + kLockSuffix));
            break;
    }
}

void endSaveRun() {
    // What the writer has in hand reaches the disk while the lock is still held.
    if (g_run.writer) {
        g_run.writer->flush();
        g_run.writer.reset();
    }
    if (g_run.stepHook >= 0) stage::Stage::instance().removeStepHook(g_run.stepHook);
    g_run.stepHook = -1;
    g_run.lock.release();
    g_run.savingOff = false;
    g_run.toldUnreadable = g_run.toldLocked = g_run.toldNoLock = false;
    g_run.toldFailure = g_run.toldRepaired = g_run.toldFolderGone = false;
    g_run.folder.clear();
    g_run.folderIdentity.reset();
    g_run.hasUnsaved = false;
    g_run.unsaved.clear();
}

bool savingEnabled() {
    return g_run.lock.held() && !g_run.savingOff;
}

}  // namespace common
