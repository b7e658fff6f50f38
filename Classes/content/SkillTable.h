#pragma once
// The eleven skills as the skills screen shows them: names, two description lines (read as one
// sentence) and the price of each level. What a skill does is applied where its event happens,
// from its value jn_level[k] × jn_xs[k].

namespace SkillTable {

constexpr int kSkillCount = 11;
constexpr int kMaxLevel = 5;
extern const char* const kName[kSkillCount];
extern const char* const kLine1[kSkillCount];
extern const char* const kLine2[kSkillCount];
extern const char* const kPriceCaption;  // "needed to upgrade:"

// Gold to raise a skill from level n − 1 to level n.
constexpr int upgradePrice(int n) {
    return 100 * n * n * n;
}

}  // namespace SkillTable
