#pragma once
// Every text shown in a system-font label passes through here; texts are UTF-8 already.
#include <string>

std::string a2u(const char* text);
