#include "state/GameEvents.h"

#include <cstdarg>
#include <cstdio>
#include <map>

namespace {

// Id 0 is the automation log's slot (setListener); addListener hands out 1, 2, ...
std::map<int, GameEvents::Listener>& listeners() {
    static std::map<int, GameEvents::Listener> all;
    return all;
}
int nextId = 1;

}  // namespace

namespace GameEvents {

int addListener(Listener listener) {
    const int id = nextId++;
    listeners()[id] = std::move(listener);
    return id;
}

void removeListener(int id) {
    listeners().erase(id);
}

void setListener(Listener listener) {
    if (listener) {
        listeners()[0] = std::move(listener);
    } else {
        listeners().erase(0);
    }
}

bool isListening() {
    return !listeners().empty();
}

void report(const char* format, ...) {
    if (listeners().empty()) return;
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    // A listener may remove itself while it hears the line.
    const std::map<int, Listener> now = listeners();
    for (const auto& [id, listener] : now) listener(line);
}

}  // namespace GameEvents
