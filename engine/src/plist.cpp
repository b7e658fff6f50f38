// XML property lists, read with pugixml.
#include "stage/plist.h"

#include <cmath>
#include <cstdlib>
#include <pugixml.hpp>
#include <string>
#include <utility>

#include "base64.h"
#include "stage/files.h"

namespace stage {

namespace {

// The reader calls itself once per level, so a list nested without end would run the
// stack out. Real sheets and particle lists are four or five levels deep.
constexpr int kDeepestLevel = 256;

// Reads one value and everything inside it; false (and `v` unfinished) when a dictionary
// or array in it is nested deeper than kDeepestLevel (the outermost one is level 1).
bool readValue(const pugi::xml_node& node, int depth, PlistValue& v) {
    const std::string name = node.name();
    // The check comes before any recursion. A dictionary at depth 257 is refused, while a string
    // at that depth still passes, because only containers call the reader again.
    if ((name == "dict" || name == "array") && depth > kDeepestLevel) return false;
    if (name == "dict") {
        v.kind_ = PlistValue::Kind::Dict;
        std::string key;
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element) continue;
            if (std::string(child.name()) == "key") {
                key = child.child_value();
            } else {
                PlistValue& slot = v.dict_[key];
                // The reset also matters for the kind: the call below only sets or adds the fields
                // its own kind uses, so entries of an earlier dictionary would otherwise mix with
                // the new ones.
                slot = PlistValue();  // a key given twice keeps its last value
                if (!readValue(child, depth + 1, slot)) return false;
                // Each key serves one value; without this a value lacking its own key would
                // overwrite the one before it.
                key.clear();
            }
        }
    } else if (name == "array") {
        v.kind_ = PlistValue::Kind::Array;
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element) continue;
            // The element is appended first and then filled in place. On failure it stays half
            // filled, which does no harm as parse drops the whole tree.
            if (!readValue(child, depth + 1, v.array_.emplace_back())) return false;
        }
    } else if (name == "string" || name == "date") {
        v.kind_ = PlistValue::Kind::String;
        v.text_ = node.child_value();
    } else if (name == "integer") {
        v.kind_ = PlistValue::Kind::Integer;
        v.text_ = node.child_value();
        // The text is kept beside the number, so asString gives back "1.50" as it was written.
        // Text that does not start with a number counts as 0.
        v.number_ = std::strtod(v.text_.c_str(), nullptr);
    } else if (name == "real") {
        v.kind_ = PlistValue::Kind::Real;
        v.text_ = node.child_value();
        v.number_ = std::strtod(v.text_.c_str(), nullptr);
    } else if (name == "true" || name == "false") {
        v.kind_ = PlistValue::Kind::Bool;
        v.bool_ = name == "true";
    } else if (name == "data") {
        v.kind_ = PlistValue::Kind::Data;
        v.data_ = decodeBase64(node.child_value());
    }
    // An element of any other name is not a failure: `v` keeps the state it came in with and
    // reading goes on.
    return true;
}

PlistValue failed(std::string* error, std::string reason) {
    if (error) *error = std::move(reason);
    return {};
}

}  // namespace

const PlistValue* PlistValue::find(const std::string& key) const {
    // Every getter with a default looks its key up here, so asking a value that is no dictionary
    // gives the default. The pointer leads into this value and must not outlive it.
    if (kind_ != Kind::Dict) return nullptr;
    auto it = dict_.find(key);
    return it == dict_.end() ? nullptr : &it->second;
}

std::string PlistValue::getString(const std::string& key, const std::string& def) const {
    const PlistValue* v = find(key);
    return v && v->kind_ != Kind::Dict && v->kind_ != Kind::Array && v->kind_ != Kind::None
               ? v->asString()
               : def;
}

double PlistValue::getNumber(const std::string& key, double def) const {
    const PlistValue* v = find(key);
    if (!v) return def;
    switch (v->kind_) {
        case Kind::Integer:
        case Kind::Real:
        case Kind::Bool:
            return v->asNumber();
        case Kind::String: {
            char* end = nullptr;
            double d = std::strtod(v->text_.c_str(), &end);
            // `end` moves only if something was converted: "12px" gives 12, "abc" gives `def`,
            // where asNumber would give 0.
            return end != v->text_.c_str() ? d : def;
        }
        default:
            return def;
    }
}

// The default passes through the same limits: with `lo` 0, a missing key and `def` -1 give 0. With
// limits 0 and 100, 250.7 gives 100 and 7.9 gives 7. Only NaN and infinity return `def` unclamped.
int64_t PlistValue::getInteger(const std::string& key, int64_t def, int64_t lo, int64_t hi) const {
    const double v = getNumber(key, static_cast<double>(def));
    if (!std::isfinite(v)) return def;
    if (v <= static_cast<double>(lo)) return lo;
    // Limiting must come before the cast, which is undefined for a double outside the int64_t
    // range. The largest int64_t rounds up to 2^63 as a double, so equality has to return `hi`
    // too.
    if (v >= static_cast<double>(hi)) return hi;
    return static_cast<int64_t>(v);
}

bool PlistValue::getBool(const std::string& key, bool def) const {
    const PlistValue* v = find(key);
    if (!v) return def;
    switch (v->kind_) {
        case Kind::Bool:
        case Kind::Integer:
        case Kind::Real:
            return v->asBool();
        case Kind::String:
            // A string that is present never yields `def`: "1" is true, while "no" converts to 0
            // and is false.
            return v->text_ == "true" || v->text_ == "YES" || v->text_ == "yes" ||
                   std::strtod(v->text_.c_str(), nullptr) != 0;
        default:
            return def;
    }
}

std::string PlistValue::asString() const {
    switch (kind_) {
        case Kind::Bool:
            return bool_ ? "true" : "false";
        default:
            return text_;
    }
}

double PlistValue::asNumber() const {
    switch (kind_) {
        case Kind::Integer:
        case Kind::Real:
            return number_;
        case Kind::Bool:
            return bool_ ? 1 : 0;
        case Kind::String:
            return std::strtod(text_.c_str(), nullptr);
        default:
            return 0;
    }
}

bool PlistValue::asBool() const {
    switch (kind_) {
        case Kind::Bool:
            return bool_;
        case Kind::Integer:
        case Kind::Real:
            return number_ != 0;
        case Kind::String:
            return text_ == "true" || text_ == "YES" || std::strtod(text_.c_str(), nullptr) != 0;
        default:
            return false;
    }
}

// `error` may be null and is written only on failure, so a string used again keeps its old text
// after a success.
PlistValue PlistValue::parse(const std::vector<uint8_t>& xml, std::string* error) {
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size());
    if (!parsed)
        return failed(error, std::string("not XML (") + parsed.description() + " at byte " +
                                 std::to_string(parsed.offset) + ")");
    pugi::xml_node root = doc.child("plist");
    if (!root) return failed(error, "no <plist> element");
    for (pugi::xml_node child = root.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        PlistValue v;
        if (!readValue(child, 1, v))
            return failed(error, "nested deeper than " + std::to_string(kDeepestLevel) + " levels");
        // Only the first element under the root is read; later ones are ignored.
        return v;
    }
    return failed(error, "an empty <plist>");
}

PlistValue PlistValue::parseFile(const std::string& assetName, std::string* error) {
    std::vector<uint8_t> bytes;
    if (!Files::instance().readWhole(assetName, bytes)) return failed(error, "file not found");
    return parse(bytes, error);
}

namespace {
// The numbers of a string such as "{{1,2},{3,4}}", in order.
std::vector<float> numbersIn(const std::string& s) {
    std::vector<float> out;
    const char* p = s.c_str();
    while (*p) {
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.') {
            char* end = nullptr;
            double d = std::strtod(p, &end);
            // A lone sign or dot converts nothing, and without this step the loop would never move
            // on.
            if (end == p) {
                ++p;
                continue;
            }
            out.push_back(float(d));
            p = end;
        } else {
            ++p;
        }
    }
    return out;
}
}  // namespace

Vec2 parsePointString(const std::string& s) {
    auto n = numbersIn(s);
    // The count must match exactly: "{1,2,3}" gives the default point, not its first two numbers.
    return n.size() == 2 ? Vec2(n[0], n[1]) : Vec2();
}

Size parseSizeString(const std::string& s) {
    auto n = numbersIn(s);
    return n.size() == 2 ? Size(n[0], n[1]) : Size();
}

Rect parseRectString(const std::string& s) {
    Rect r;
    return parseRectString(s, r) ? r : Rect();
}

// `out` is untouched on failure, so a caller can tell a malformed string from a rectangle of
// zeros. Braces are not checked: "1,2,3,4" reads like "{{1,2},{3,4}}".
bool parseRectString(const std::string& s, Rect& out) {
    auto n = numbersIn(s);
    if (n.size() != 4) return false;
    out = Rect(n[0], n[1], n[2], n[3]);
    return true;
}

}  // namespace stage
