// Titled messages: recorded, printed when headless, otherwise shown by the platform.
#include "stage/message_box.h"

#include <cstdio>

#include "stage/platform.h"

namespace stage {

namespace {
// One instance serves the whole program. The record grows with each message until
// clearMessageBoxRecord empties it.
struct MessageState {
    std::vector<MessageRecord> record;
    bool headless = false;
    std::function<void(const MessageRecord&)> listener;
};
MessageState& state() {
    static MessageState s;
    return s;
}
}  // namespace

void showMessageBox(const std::string& text, const std::string& title) {
    auto& s = state();
    s.record.push_back({title, text});
    // The message is recorded first, so the listener already finds it in the record. Its argument
    // points into that vector and holds only until the record grows or is cleared.
    if (s.listener) s.listener(s.record.back());
    if (s.headless) {
        std::printf("[message] %s: %s\n", title.c_str(), text.c_str());
        std::fflush(stdout);
        return;
    }
    // Printing is the fallback when the platform reports that it could not show the message.
    if (!platform::showMessage(title, text))
        std::printf("[message] %s: %s\n", title.c_str(), text.c_str());
}

// This is the live list, not a copy: later messages and clearing show through it.
const std::vector<MessageRecord>& messageBoxRecord() {
    return state().record;
}

void clearMessageBoxRecord() {
    state().record.clear();
}

void setMessageBoxHeadless(bool headless) {
    state().headless = headless;
}

void setMessageBoxListener(std::function<void(const MessageRecord&)> fn) {
    state().listener = std::move(fn);
}

}  // namespace stage
