#!/usr/bin/env python3
# Prints the rows of the demo quota library as calvex-cli type input (ROW<TAB>COL<TAB>TEXT).
# The catalogue is invented: codes, names, units and prices are generated, not taken from any book.
#   python3 scripts/demo_quota_rows.py | build/src/cli/calvex-cli type -o data/demo/demo-quota.DEK
import random

random.seed(20261212)
books = [("演示建筑工程定额", ["土石方工程", "砌筑工程", "混凝土工程", "屋面及防水工程"]),
         ("演示装饰工程定额", ["楼地面工程", "墙柱面工程", "天棚工程", "油漆涂料工程"])]
verbs = ["人工", "机械", "现浇", "预制", "铺设", "安装", "砌筑", "抹灰"]
objs = ["基础", "垫层", "墙体", "柱", "梁", "板", "楼梯", "台阶", "面层", "找平层"]
specs = ["厚20mm", "厚50mm", "C20", "C25", "M5.0", "M7.5", "深2m内", "深4m内", "综合"]
units = ["m3", "m2", "m", "t", "个"]
row = 1
out = []


def put(c1, c2, c3="", c4=""):
    global row
    for col, text in ((1, c1), (2, c2), (3, c3), (4, c4)):
        if text:
            out.append(f"{row}\t{col}\t{text}")
    row += 1


for b, (book, chapters) in enumerate(books):
    put("#", book)
    for c, chapter in enumerate(chapters):
        put("*", f"第{c + 1}章 {chapter}")
        for s in range(3):
            put("**", f"第{s + 1}节 {chapter}{['一般项目', '常用做法', '其他项目'][s]}")
            for i in range(12):
                code = f"{b + 1}{c + 1}-{s * 12 + i + 1}"
                name = random.choice(verbs) + random.choice(objs) + " " + random.choice(specs)
                price = f"{random.uniform(5, 900):.2f}"  # always with a decimal point
                put(code, name, random.choice(units), price)
print("\n".join(out))
