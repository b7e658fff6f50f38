#!/usr/bin/python3
"""The content check's table of categories that follow from others, run on a small
table of kinds of its own: a break not excepted is a problem, and so is a stale exception.
"""

import os
import sys
import unittest

sys.dont_write_bytecode = True  # the suite runs it in the source tree
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools", "assets"))
import check_content  # noqa: E402
import itemtable  # noqa: E402

# Category indices by name ("衣服" is 6 and 60).
C = {n: i for i, n in reversed(list(enumerate(itemtable.CATEGORIES)))}
CLOTHES = [6, 60]

TABLE = [
    ("电扇", "电器", {}),
    ("手机", "电话", {}),
    ("电话", "电器", {}),
    ("裤子", "衣服", {}),
    ("翅膀", "会飞的东西", {"企鹅": "a penguin's wings do not make it fly"}),
]


def problems(kinds, table=TABLE):
    """The implication check's problems on kinds [(name, [category names])], after which
    comes the penguin the table's exception names, with no wings."""
    kinds = kinds + [("企鹅", ["动物"])]
    rep = check_content.Report()
    cats = []
    for _, names in kinds:
        idx = []
        for n in names:  # a name, or an index
            idx += CLOTHES if n == "衣服" else [n] if isinstance(n, int) else [C[n]]
        cats.append((0, idx))
    names = ["%d %s" % (101 + j, name) for j, (name, _) in enumerate(kinds)]
    check_content.check_implications(cats, names, rep, table)
    return rep.problems


class Implications(unittest.TestCase):
    def test_cases(self):
        cases = [
            ("a kind with both categories", [("电扇", ["电扇", "电器"])], []),
            ("the narrower alone", [("电扇", ["电扇"])], ["101 电扇 carries 电扇 but not 电器"]),
            ("an excepted kind", [("企鹅", ["动物", "翅膀"])], []),
            ("the same categories on a kind the row does not name",
             [("鸡", ["翅膀", "动物"])], ["101 鸡 carries 翅膀 but not 会飞的东西"]),
            ("a chain is followed one step at a time",
             [("手机", ["手机", "电话"])], ["101 手机 carries 电话 but not 电器"]),
            ("a chain broken at its first step is told there",
             [("手机", ["手机", "电器"])], ["101 手机 carries 手机 but not 电话"]),
            ("a category of two indices needs both",
             [("短裤", ["裤子", "衣服"]), ("长裤", ["裤子"])],
             ["102 长裤 carries 裤子 but not 衣服"]),
            ("one index of the two is not enough: a target may ask for the other",
             [("长裤", ["裤子", 6])], ["101 长裤 carries 裤子 but not 衣服"]),
            ("an exception that is not needed",
             [("企鹅", ["翅膀", "会飞的东西"])],
             ["implication 翅膀 -> 会飞的东西: 101 企鹅 carries 会飞的东西, its exception is "
              "not needed"]),
        ]
        for label, kinds, expected in cases:
            with self.subTest(label):
                self.assertEqual(problems(kinds), expected)

    def test_an_exception_that_names_no_kind_is_a_problem(self):
        table = [("翅膀", "会飞的东西", {"鸵鸟": "an ostrich runs"})]
        self.assertEqual(problems([("鸡", ["翅膀", "会飞的东西"])], table),
                         ["implication 翅膀 -> 会飞的东西: the exception 鸵鸟 is no kind"])

    def test_a_row_naming_an_unknown_category_is_a_problem(self):
        self.assertEqual(problems([("电扇", ["电扇"])], [("电扇", "电气", {})]),
                         ["implication 电扇 -> 电气 names an unknown category"])

    def test_the_games_table_names_only_known_categories_and_kinds(self):
        kinds = itemtable.load_kinds()
        rep = check_content.Report()
        check_content.check_implications(
            [(k.slot, [c - 101 for c in k.cats]) for k in kinds],
            ["%d %s" % (k.frame, k.name) for k in kinds], rep)
        self.assertEqual(rep.problems, [])


if __name__ == "__main__":
    unittest.main()
