/*
 * Holds the skills screen's texts in parallel arrays: one index means the same skill in each.
 */
#include "content/SkillTable.h"

namespace SkillTable {

const char* const kName[kSkillCount] = {
    "上自习", "幸运星", "记笔记", "偏理科",   "考霸", "学习计划",
    "大胆子", "好人缘", "小聪明", "积极份子", "学霸",
};
const char* const kLine1[kSkillCount] = {
    "增加大显身手模式的", "增加每颗星的奖", "增加神灯数量。", "目标完成额外奖",
    "找到每个物件额",     "减少错误点击所", "减少书本停留时", "减少道具冷却时",
    "提高神灯掉出金",     "完成目标后将奖", "增加关卡的整体",
};
// Index 2 is empty as its sentence ends in kLine1; it keeps later skills aligned.
const char* const kLine2[kSkillCount] = {
    "时间上限。", "励。", "",         "励时间。",     "外奖励时间。", "扣时间。",
    "间。",       "间。", "币几率。", "励额外金币。", "时间。",
};
const char* const kPriceCaption = "升级所需：";

}  // namespace SkillTable
