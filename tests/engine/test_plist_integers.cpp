// Whole numbers read from a property list are brought into range before they become
// integers: a list may say anything (a hand-edited or damaged file), and a number outside
// an integer's range does not convert.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "stage/plist.h"

namespace {

stage::PlistValue listWith(const std::string& valueXml) {
    const std::string xml = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>n</key>" +
                            valueXml + "</dict></plist>";
    return stage::PlistValue::parse(std::vector<uint8_t>(xml.begin(), xml.end()));
}

}  // namespace

TEST(PlistIntegers, AreBroughtIntoTheirRange) {
    struct Case {
        const char* value;
        int64_t want;
    };
    const Case cases[] = {
        {"<integer>770</integer>", 770}, {"<real>3.9</real>", 3},
        {"<real>-2.5</real>", 0},        {"<real>1e300</real>", 1000},
        {"<real>-1e300</real>", 0},      {"<string>inf</string>", 7},
        {"<string>nan</string>", 7},     {"<string>12abc</string>", 12},
        {"<string>1e40</string>", 1000}, {"<true/>", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(listWith(c.value).getInteger("n", 7, 0, 1000), c.want) << c.value;
    }
    EXPECT_EQ(listWith("<integer>5</integer>").getInteger("missing", 7, 0, 1000), 7);
}
