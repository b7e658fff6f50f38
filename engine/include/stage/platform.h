#pragma once
// The few things that differ between a desktop program and a browser page, behind one
// seam: src/desktop/ implements it for the desktop, src/web/ for the browser, and the
// build compiles one of them. Everything else in the engine and the game is the same on
// both; the game asks only the questions below, never which platform it runs on.
#include <functional>
#include <string>

namespace stage::platform {

// Whether the program can end itself. A desktop window can close; a browser tab has
// nothing to exit to, so a screen leaves out its exit button.
bool canExit();

// Whether the program may start threads of its own. The browser build has none: work that
// would run on a thread (the save writer) runs inline there.
bool hasThreads();

// Runs `frame` once per display frame until it returns a negative number. The number is
// how many milliseconds the frame may wait before the next one (the desktop sleeps that
// long; the browser's own display refresh paces its frames instead). On the desktop this
// returns when the loop ends. In the browser the page drives the frames: this returns
// never, and whatever must happen after the loop belongs in the last call of `frame`.
void runFrameLoop(std::function<int()> frame);

// Called with true when the page or window is hidden and false when it is shown again
// (the browser's visibility; the desktop reports it through its window events instead).
void watchVisibility(std::function<void(bool hidden)> changed);

// Where the writable folder is when nothing else says: empty on the desktop (SDL's
// per-user preference folder); in the browser the folder that the page keeps in its
// lasting storage.
std::string defaultWritableFolder();

// Whether this copy of the program may write into the writable folder.
enum class FolderClaim {
    Taken,           // yes (the desktop's lock file does the rest)
    TakenByAnother,  // another copy (another tab of the same page) writes into it
    Unavailable,     // the folder's storage cannot be opened at all (printed)
};
FolderClaim claimWritableFolder();

// Called once a file in the writable folder has been replaced. On the desktop the file
// is on the disk already; the browser starts copying the folder back to its lasting
// storage at once, in this call.
void persistWritableFolder();

// Whether the copies persistWritableFolder started have all been made: a save counts as
// kept once they are. The desktop's files are lasting as they are written: always Done.
enum class Persisted {
    Done,
    Pending,  // a copy is under way
    Failed,   // the last copy could not be made (the next one tries again)
};
Persisted writableFolderPersisted();

// What the player is told when the save cannot be kept, in the platform's own words where
// it has them (a browser speaks of its pages and its storage, not of lock files and
// paths); empty where the game's own words fit (the desktop's, which name the file).
enum class SaveTrouble {
    TakenByAnother,  // FolderClaim::TakenByAnother
    Unavailable,     // FolderClaim::Unavailable
    WriteFailed,     // a save could not be kept
};
std::string saveTroubleWords(SaveTrouble trouble);

// Shows a titled message to the player: a message box on the desktop, drawn in the page
// in a browser (never the browser's blocking alert). False when it could not be shown.
bool showMessage(const std::string& title, const std::string& text);

}  // namespace stage::platform
