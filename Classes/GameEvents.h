#pragma once
// What the game reports as it happens (a round built, an item placed, a find, a screen
// opened, a purchase): one line of text per event, for the automation log and the tests.
// Nobody listens by default, and then a report costs one test and formats nothing.
#include <functional>
#include <string>

namespace GameEvents {

using Listener = std::function<void(const std::string& line)>;

// One listener at a time; an empty function stops listening.
void setListener(Listener listener);
bool isListening();

// printf-style; the line is formatted only while someone listens.
void report(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace GameEvents
