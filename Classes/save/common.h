#pragma once
// The save file and the shared containers of the round (namespace common).
#include <functional>
#include <string>
#include <vector>

#include "stage/background_worker.h"

class ByteBuffer;
class AllWuPin;
class WuPinObject;

namespace common {

constexpr int kSaveFileSize = 682;
// The save file's name in the writable folder.
constexpr const char* kSaveFile = "duv_data.bin";

// How soon a save must reach lasting storage. Most saves may go with the next write
// (gold coins tapped frame after frame); the moments a player would be most upset to
// lose (a round's result, a purchase, a skill raised, the daily reward, a chapter
// opened) are AtOnce: the writer, and where the platform keeps the folder elsewhere its
// copy to lasting storage, start on them without waiting for anything but the write
// already in hand.
enum class SaveUrgency { Soon, AtOnce };

void loadGameData(std::string name);
void saveGameData(std::string name, SaveUrgency urgency = SaveUrgency::Soon);
// Saves the game to its save file: what every screen calls at the moments that must
// survive (see SaveUrgency for which of them cannot wait).
void saveGame(SaveUrgency urgency = SaveUrgency::Soon);
ByteBuffer* readSaveData(const char* name);
bool writeSaveData(const char* name, char* data, int length);
void removeSaveData(const char* name);
std::string getWriteableFullPath(const char* name);

// Told on the game's thread what became of each save that had something to write, with
// the full path and whether the file was written (the automation log and tests listen):
// a save the writer finished, at the step its outcome is due (see SaveWriter.h); a save
// while this run may not write, at once. A save whose bytes the file already holds, or
// that a newer save replaced before it was written, is not told. Empty by default;
// defined with the save functions.
extern std::function<void(const std::string& fullPath, bool written)> saveListener;

// Told of every save the game asks for, at once, with its urgency, whether or not it has
// anything new to write (tests of the moments the game saves). Empty by default.
extern std::function<void(SaveUrgency urgency)> saveRequestListener;

// One run of the game on its data folder, from the launch to the end of the program.
// beginSaveRun takes the folder's lock (held until endSaveRun), and the game writes the
// save only while it holds it: a second copy of the game started on the same folder
// finds it held, and a folder where no lock can be had at all (a lock file the player
// cannot open) is left alone too; either way the player is told once and nothing is
// written. Each begin also starts afresh what a run keeps: whether it may save, the
// messages it already showed and the progress that could not be written.
// saveGameData makes the bytes at once and hands them to the run's writer, which
// replaces the file away from the game's thread; endSaveRun first flushes it.
void beginSaveRun(const char* name);
void endSaveRun();

// Until every save made so far is written (or has failed) and told: at exit, when the
// application goes to the background, and in tests before they look at the file.
void flushSaves();

// How the writers of the runs begun from now on run: on a thread where the platform has
// threads (the default), or as the tests choose.
void useSaveWriterMode(stage::BackgroundWorker::Mode mode);

// False while this run must leave the save file alone: it does not hold the folder's
// lock (another copy of the game holds it, no lock can be had, or no run was begun), or
// the save exists but could not be read. Saves are then kept in memory, so the run goes
// on with its progress, and the file is never written.
bool savingEnabled();

extern int m_iGameTime;
extern std::vector<AllWuPin*> m_vAllWuPin;
extern std::vector<WuPinObject*> m_vWuPin;
extern std::vector<std::string> m_vInfoName;
extern std::vector<int> m_vTypeNum;
extern std::vector<int> m_vTypeToPic[15];
extern std::vector<int> shuju[3];
extern std::vector<int> m_vfind[3];

}  // namespace common
