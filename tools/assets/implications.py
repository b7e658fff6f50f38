"""The categories a player takes to follow from others: a man is a person, a fan is an
appliance, fire gives light. The content check holds the item data to this table, and
the assets' README prints it with the rest of the rules the kinds are reviewed by.

Each row is (narrower, wider, exceptions): a kind that carries the narrower category
carries the wider one too, unless the row names the kind (by its name in items.tsv)
with the reason a player would not take it so. A row is checked one step at a time,
so chains follow on their own: a mobile phone is a telephone, and a telephone an
appliance. Standard library only: the content check imports it.
"""

IMPLICATIONS = [
    ("男人", "人", {}),
    ("女人", "人", {}),
    ("兔子", "动物", {}),
    ("兔子", "耳朵", {}),
    ("鱼", "动物", {}),
    ("昆虫", "动物", {}),
    ("翅膀", "会飞的东西", {
        "公鸡": "a rooster keeps to the ground",
        "企鹅": "a penguin's wings do not make it fly",
    }),
    ("水果", "食物", {}),
    ("蔬菜", "食物", {}),
    ("糕点", "食物", {}),
    ("奶酪", "食物", {}),
    ("甜的东西", "食物", {
        "奶茶": "a drink; drinks are not food here",
        "可乐": "a drink; drinks are not food here",
    }),
    ("树", "植物", {}),
    ("花", "植物", {
        "白花": "a flower-shaped stamp, not a growing flower",
        "花饰": "a rosette, a decoration",
        "草帽": "the flower is the hat's decoration",
    }),
    ("叶子", "植物", {
        "青菜": "a vegetable on the table reads as food",
        "沙拉": "a salad in its bowl reads as food",
    }),
    ("锅", "厨具", {}),
    ("水壶", "厨具", {}),
    ("盘子", "餐具", {}),
    ("勺子", "餐具", {}),
    ("刀", "尖的东西", {
        "剃刀": "a safety razor has an edge but no point",
    }),
    ("戒指", "首饰", {}),
    ("汽车", "交通工具", {}),
    ("船", "交通工具", {}),
    ("裤子", "衣服", {}),
    ("裙子", "衣服", {
        "跳舞的女人": "a dancer in a dress: the dress shows, the picture is a person",
    }),
    ("袜子", "衣服", {}),
    ("手套", "衣服", {
        "拳击手套": "boxing gloves are sports gear",
        "红拳套": "boxing gloves are sports gear",
    }),
    ("手机", "电话", {}),
    ("电话", "电器", {}),
    ("电扇", "电器", {}),
    ("耳机", "电器", {}),
    ("灯", "发光的东西", {}),
    ("火", "发光的东西", {}),
    ("笔", "文具", {}),
    ("书", "文具", {}),
    ("扫把", "工具", {}),
    ("球", "运动器材", {
        "水晶球": "a fortune teller's crystal ball",
        "镜面球": "a disco ball hangs over a dance floor",
        "毛线球": "a ball of yarn is for knitting",
    }),
]
