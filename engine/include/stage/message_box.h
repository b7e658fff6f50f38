#pragma once
// A titled message. In a window it is SDL's message box; headless it is printed and
// recorded and never blocks. Every message is recorded either way.
#include <functional>
#include <string>
#include <vector>

namespace stage {

struct MessageRecord {
    std::string title;
    std::string text;
};

void showMessageBox(const std::string& text, const std::string& title);
const std::vector<MessageRecord>& messageBoxRecord();
void clearMessageBoxRecord();
// true: print instead of opening a window (set by headless runs and tests).
void setMessageBoxHeadless(bool headless);
// Called for every message shown (the automation log).
void setMessageBoxListener(std::function<void(const MessageRecord&)> fn);

}  // namespace stage
