#!/usr/bin/env python3
"""read_back.py FORMAT FILE: reads FILE as a program that takes FORMAT reads
it and prints each record on a line of its own, each field as the hex of
its UTF-8 bytes (bytes that are not UTF-8 kept as they were), fields
separated by one blank.

FORMAT: csv (Python's csv module, as a spreadsheet reads it), json (one
array of strings, Python's json module), html (each line of the file
unescaped by Python's html module)."""
import csv
import html
import json
import sys


def hex_of(text):
    return text.encode("utf-8", "surrogateescape").hex()


def main():
    kind, path = sys.argv[1], sys.argv[2]
    if kind == "csv":
        with open(path, newline="", encoding="utf-8", errors="surrogateescape") as f:
            records = list(csv.reader(f))
    elif kind == "json":
        with open(path, "rb") as f:
            records = [[item] for item in json.loads(f.read().decode("utf-8"))]
    elif kind == "html":
        with open(path, "rb") as f:
            lines = f.read().decode("utf-8", "surrogateescape").split("\n")
        if lines and lines[-1] == "":
            lines.pop()
        records = [[html.unescape(line)] for line in lines]
    else:
        sys.exit("read_back.py: unknown format " + kind)
    for record in records:
        print(" ".join(hex_of(field) for field in record))


main()
