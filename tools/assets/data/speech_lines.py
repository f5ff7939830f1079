"""Prints one line per item of the category list: the speech file's path under
Audio_algebra (without extension), a tab, and the equation in words."""
import re
import sys
import xml.etree.ElementTree as ET

WORDS = [("√x", "the square root of x"), ("²", " squared"), ("³", " cubed"), ("⁴", " to the fourth"),
         ("+", " plus "), ("-", " minus "), ("*", " times "), ("/", " divided by "), ("=", " equals ")]


def spoken(equation):
    text = equation
    for sign, words in WORDS:
        text = text.replace(sign, words)
    return re.sub(r"\s+", " ", text).strip()


root = ET.parse(sys.argv[1]).getroot()
for category in root:
    for item in category:
        print(f"{category.get('id')}/{item.get('mp3')}\t{spoken(item.get('translatedLanguage'))}")
