#pragma once
// XML property lists (dict, array, string, integer, real, true/false, data, date), as
// written by sprite-sheet packers and particle designers.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "stage/geometry.h"

namespace stage {

class PlistValue {
  public:
    enum class Kind { None, Dict, Array, String, Integer, Real, Bool, Data };

    Kind kind() const { return kind_; }
    bool isDict() const { return kind_ == Kind::Dict; }

    // Lookups that give a default when the key is missing or of another kind; numbers
    // convert between integer, real and numeric strings.
    const PlistValue* find(const std::string& key) const;
    std::string getString(const std::string& key, const std::string& def = "") const;
    double getNumber(const std::string& key, double def = 0) const;
    // A whole number in lo..hi: a value outside the range is brought into it, one that is
    // not a finite number gives the default (a list may say anything).
    int64_t getInteger(const std::string& key, int64_t def, int64_t lo, int64_t hi) const;
    bool getBool(const std::string& key, bool def = false) const;

    std::string asString() const;
    double asNumber() const;
    bool asBool() const;
    const std::map<std::string, PlistValue>& dict() const { return dict_; }
    const std::vector<PlistValue>& array() const { return array_; }
    // Data values are base64-decoded.
    const std::vector<uint8_t>& data() const { return data_; }

    // Parses an XML property list; Kind::None on failure, with the reason in `error`
    // when given (not XML, no plist element, nested too deep). Lists nested deeper than
    // 256 levels are refused: no real sheet or particle list comes near that.
    static PlistValue parse(const std::vector<uint8_t>& xml, std::string* error = nullptr);
    static PlistValue parseFile(const std::string& assetName, std::string* error = nullptr);

    // Internal construction.
    Kind kind_ = Kind::None;
    std::string text_;
    double number_ = 0;
    bool bool_ = false;
    std::map<std::string, PlistValue> dict_;
    std::vector<PlistValue> array_;
    std::vector<uint8_t> data_;
};

// "{x,y}" and "{{x,y},{w,h}}" as written in sheets; zero when malformed.
Vec2 parsePointString(const std::string& s);
Size parseSizeString(const std::string& s);
Rect parseRectString(const std::string& s);
// The same, false when the text does not hold exactly the four numbers of a rectangle.
bool parseRectString(const std::string& s, Rect& out);

}  // namespace stage
