#include "content/ItemData.h"

#include <cctype>
#include <string>

#include "content/WuPin.h"
#include "save/common.h"

namespace {

constexpr int kFirstCategoryCode = 101;
constexpr size_t kFieldChars = 9;

// The text between two separators. A longer field keeps its first nine characters, so
// no field can overflow an int.
class Field {
  public:
    void add(char c) {
        if (text_.size() < kFieldChars) {
            text_.push_back(c);
        } else {
            overLong_ = true;
        }
    }
    void clear() {
        text_.clear();
        overLong_ = false;
    }
    // Whether the field is a decimal number and nothing else (blanks around it, a sign),
    // short enough to be read whole.
    bool isNumber() const {
        if (overLong_) return false;
        size_t i = 0;
        const size_t length = text_.size();
        while (i < length && std::isspace(static_cast<unsigned char>(text_[i]))) ++i;
        if (i < length && (text_[i] == '-' || text_[i] == '+')) ++i;
        const size_t digits = i;
        while (i < length && std::isdigit(static_cast<unsigned char>(text_[i]))) ++i;
        if (i == digits) return false;
        while (i < length && std::isspace(static_cast<unsigned char>(text_[i]))) ++i;
        return i == length;
    }
    // What is wrong with a field that is not a number.
    std::string whyNotANumber() const {
        if (overLong_) return "a field longer than " + std::to_string(kFieldChars) + " characters";
        return "\"" + text_ + "\" is not a number";
    }
    // As atoi reads it: leading white space, an optional sign, digits up to the first
    // other character; no digits read as 0.
    int value() const {
        const size_t length = text_.size();
        size_t i = 0;
        while (i < length && std::isspace(static_cast<unsigned char>(text_[i]))) ++i;
        bool negative = false;
        if (i < length && (text_[i] == '-' || text_[i] == '+')) negative = text_[i++] == '-';
        int v = 0;
        while (i < length && std::isdigit(static_cast<unsigned char>(text_[i]))) {
            v = v * 10 + (text_[i++] - '0');
        }
        return negative ? -v : v;
    }

  private:
    std::string text_;  // at most kFieldChars: held in the string object itself
    bool overLong_ = false;
};

}  // namespace

void readMasterTable(const char* data, size_t size) {
    size_t pos = 0;
    int kind = 0;  // the line number is the kind, whatever the line holds
    Field field;
    while (pos < size) {
        AllWuPin* record = AllWuPin::create();
        int fieldNumber = 0;
        // Text after the previous line's last comma (a carriage return, stray text) ends
        // with that line: it never becomes part of this line's slot type.
        field.clear();
        // One line: up to its line feed, or to the end of the data for a last line
        // without one.
        for (; pos < size && data[pos] != '\n'; ++pos) {
            if (data[pos] != ',') {
                field.add(data[pos]);
                continue;
            }
            const int v = field.value();
            field.clear();
            if (++fieldNumber == 1) {
                // A slot type the game does not know lists the kind nowhere.
                if (v >= 0 && v < kSlotTypeCount) common::m_vTypeToPic[v].push_back(kind);
            } else {
                const int category = v - kFirstCategoryCode;
                if (category >= 0 && category < kCategoryCount) {
                    record->m_vCategories.push_back(category);
                }
            }
        }
        if (pos < size) ++pos;  // past the line feed
        appendItemKind(record);
        ++kind;
    }
}

namespace {

// What is wrong with the value of a layout's column, or nothing.
std::string layoutValueProblem(int column, int v) {
    static const char* const kNames[3] = {"slot type", "x", "y"};
    const int highest[3] = {kSlotTypeCount - 1, kLayoutMaxX, kLayoutMaxY};
    if (v >= 0 && v <= highest[column]) return "";
    return std::string(kNames[column]) + " " + std::to_string(v) + " is outside 0.." +
           std::to_string(highest[column]);
}

}  // namespace

bool readLayout(const char* data, size_t size, LayoutProblem* problem) {
    int column = 0;
    int line = 1;
    size_t slots = 0;  // whole slots read
    Field field;
    const auto fail = [&](std::string what) {
        if (problem) *problem = LayoutProblem{line, std::move(what)};
        return false;
    };
    for (size_t pos = 0; pos < size; ++pos) {
        const char c = data[pos];
        if (c == '\n') {
            ++line;
            continue;
        }
        if (c != ',') {
            field.add(c);
            continue;
        }
        if (column == 0 && slots == kMaxLayoutSlots)
            return fail("more than " + std::to_string(kMaxLayoutSlots) + " slots in one panel");
        if (!field.isNumber()) return fail(field.whyNotANumber());
        const int v = field.value();
        if (std::string what = layoutValueProblem(column, v); !what.empty()) return fail(what);
        common::shuju[column].push_back(v);
        if (column == 2) ++slots;
        column = column == 2 ? 0 : column + 1;
        field.clear();
    }
    return true;
}
