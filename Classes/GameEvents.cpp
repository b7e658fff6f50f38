#include "GameEvents.h"

#include <cstdarg>
#include <cstdio>

namespace {
// A function-local static is built on first use, so a listener can be set even while other globals
// are still being initialised.
GameEvents::Listener& listener() {
    static GameEvents::Listener l;
    return l;
}
}  // namespace

namespace GameEvents {

void setListener(Listener l) {
    listener() = std::move(l);
}

bool isListening() {
    return static_cast<bool>(listener());
}

void report(const char* format, ...) {
    if (!listener()) return;
    // vsnprintf cuts a longer line to 511 characters plus the terminator.
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    listener()(line);
}

}  // namespace GameEvents
