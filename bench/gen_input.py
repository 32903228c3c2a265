#!/usr/bin/env python3
"""Writes a deterministic text file for the plaitwork-cli benchmark.

Every line has between --min-length and --max-length characters (letters,
digits, blanks and punctuation) and ends with a newline.  The same seed gives
the same bytes with any Python 3: only random.random() is used, whose
sequence for a given integer seed Python keeps stable across releases.
"""

import argparse
import random
import sys

ALPHABET = (
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
    "          .,;:-_()[]"
)
POOL_SIZE = 1 << 20
CHUNK_LINES = 65536


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("output", help="file to write")
    parser.add_argument("--lines", type=int, default=2_000_000)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--min-length", type=int, default=10)
    parser.add_argument("--max-length", type=int, default=60)
    args = parser.parse_args()
    if not 0 <= args.min_length <= args.max_length or args.lines < 0:
        parser.error("need 0 <= --min-length <= --max-length and --lines >= 0")

    rng = random.Random(args.seed)
    draw = rng.random
    pool = "".join(ALPHABET[int(draw() * len(ALPHABET))] for _ in range(POOL_SIZE))
    span = args.max_length - args.min_length + 1
    last_start = POOL_SIZE - args.max_length

    with open(args.output, "w", encoding="ascii", newline="\n") as out:
        remaining = args.lines
        while remaining:
            count = min(remaining, CHUNK_LINES)
            lines = []
            for _ in range(count):
                length = args.min_length + int(draw() * span)
                start = int(draw() * last_start)
                lines.append(pool[start:start + length])
            out.write("\n".join(lines))
            out.write("\n")
            remaining -= count
    return 0


if __name__ == "__main__":
    sys.exit(main())
