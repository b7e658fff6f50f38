#pragma once
// What the game reports as it happens (a round built, an item placed, a find, a screen
// opened, a purchase): one line of text per event, for the automation log, the
// self-playing mode and the tests. Nobody listens by default, and then a report costs
// one test and formats nothing.
#include <functional>
#include <string>

namespace GameEvents {

using Listener = std::function<void(const std::string& line)>;

// Adds a listener; the number it returns removes it again.
int addListener(Listener listener);
void removeListener(int id);
// The one listener of the automation log (an empty function stops it).
void setListener(Listener listener);
bool isListening();

// printf-style; the line is formatted only while someone listens.
void report(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace GameEvents
