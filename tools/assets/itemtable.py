"""The item table (items.tsv) and the facts about item pictures that the
item sheet, the layouts and the checks share.

Slot types are size classes: every kind of one slot type is drawn inside a
square box of SLOT_BOX[t] points, so a layout can place any kind of that type
at a slot without knowing which one will be drawn. Type 4 holds medium items
and is the type whose slots may turn into magic lamps or gold coins.
"""

import os

HERE = os.path.dirname(os.path.abspath(__file__))
TABLE = os.path.join(HERE, "items.tsv")
TWEMOJI = os.path.join(HERE, "node_modules", "@twemoji", "svg")

# Box edge (points) of each slot type, 0..14.
SLOT_BOX = [40, 44, 48, 52, 60, 56, 64, 68, 72, 76, 80, 84, 88, 94, 100]
LAMP_SLOT = 4

# The magic lamp and the gold coin: frame name -> twemoji file stem.
LAMP = ("800.png", "1fa94")
COIN = ("900.png", "1fa99")

# The 86 category names, index = category, file code = index + 101.
CATEGORIES = (
    "人 男人 头发 眼睛 耳朵 牙齿 衣服 领带 尖的东西 女人 首饰 植物 水果 食物 甜的东西 "
    "叶子 昆虫 花 厨具 锅 电话 糕点 餐具 瓶子 饮料 盘子 音符 雪花 奶酪 运动器材 动物 "
    "鱼 尾巴 兔子 腿 蔬菜 会飞的东西 翅膀 乐器 电器 发光的东西 袋子 胡须 水壶 鞋子 帽子 "
    "交通工具 工具 包 杯子 树 数字 刀 灯 汽车 家具 医疗用品 文具 箱子 星星 衣服 火 戒指 "
    "裤子 裙子 伞 手机 手表 纸 扫把 勺子 手套 笔 袜子 电扇 云 耳机 眼镜 铃铛 球 武器 "
    "心形 字母 鬼 书 船").split()
assert len(CATEGORIES) == 86


def category_codes(name):
    """Codes (index + 101) a table name stands for. "衣服" is two categories
    with the same name; an item of clothing belongs to both, so a target
    shown as "衣服" accepts every piece of clothing whichever of the two it is."""
    idx = [i for i, n in enumerate(CATEGORIES) if n == name]
    if not idx:
        raise ValueError("unknown category %r" % name)
    return [i + 101 for i in idx]


class Kind:
    def __init__(self, frame, stem, emoji, name, slot, cats):
        self.frame, self.stem, self.emoji, self.name = frame, stem, emoji, name
        self.slot, self.cats = slot, cats  # cats: category codes in order

    @property
    def svg(self):
        # "svg/NAME" is a picture of our own (tools/assets/svg/) for a thing
        # the emoji set lacks; anything else is a Twemoji file name.
        if "/" in self.stem:
            return os.path.join(HERE, self.stem + ".svg")
        return os.path.join(TWEMOJI, self.stem + ".svg")


def load_kinds():
    """Kinds in table order; kind j shows frame j + 101."""
    kinds = []
    with open(TABLE, encoding="utf-8") as f:
        header = f.readline()
        assert header.startswith("frame\t")
        for line in f:
            line = line.rstrip("\n")
            if not line:
                continue
            frame, stem, emoji, name, slot, cats = line.split("\t")
            codes = []
            for c in cats.split():
                codes += category_codes(c)
            k = Kind(int(frame), stem, emoji, name, int(slot), codes)
            if k.frame != 101 + len(kinds):
                raise ValueError("items.tsv: frame %d out of order" % k.frame)
            kinds.append(k)
    return kinds
