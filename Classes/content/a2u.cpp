#include "content/a2u.h"

// The game's texts are stored as UTF-8 already: shown as they are.
std::string a2u(const char* text) {
    return text ? std::string(text) : std::string();
}
