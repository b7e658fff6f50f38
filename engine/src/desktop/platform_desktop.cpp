// The platform seam on the desktop: a loop of our own, a window that can close, the disk.
#include <SDL.h>

#include "sdl/sdl_display.h"
#include "stage/platform.h"

namespace stage::platform {

bool canExit() {
    return true;
}

bool hasThreads() {
    return true;
}

void runFrameLoop(std::function<int()> frame) {
    for (;;) {
        const int wait = frame();
        if (wait < 0) return;
        if (wait > 0) SDL_Delay(Uint32(wait));
    }
}

void watchVisibility(std::function<void(bool hidden)>) {
    // The window events (minimised, restored) and the phone's background notices say it.
}

std::string defaultWritableFolder() {
    return {};
}

FolderClaim claimWritableFolder() {
    return FolderClaim::Taken;
}

void persistWritableFolder() {}

Persisted writableFolderPersisted() {
    return Persisted::Done;
}

std::string saveTroubleWords(SaveTrouble) {
    return {};
}

bool showMessage(const std::string& title, const std::string& text) {
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(),
                                    sdl::window()) == 0;
}

}  // namespace stage::platform
