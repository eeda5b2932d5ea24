#!/usr/bin/python3
"""Writes matching-blocks.txt: for pairs of id sequences (old, new), the matching blocks Python's
difflib finds and the row operations a table model makes when it walks them.

Usage: /usr/bin/python3 tests/data/store/make-matching-blocks.py > tests/data/store/matching-blocks.txt

One case per line, fields separated by " | ": a name, the old ids, the new ids, the blocks as
"a,b,k" triples (adjacent blocks merged, as difflib does), and the row operations: "-row,count" for a
removal and "+row,count" for an insertion, in the order the model performs them.
"""

import difflib
import random

CASES = [
    ("unchanged", [1, 2, 3], [1, 2, 3]),
    ("middle deleted", [1, 2, 3], [1, 3]),
    ("appended", [1, 2, 3], [1, 2, 3, 4]),
    ("moved to front", [1, 2, 3], [3, 1, 2]),
    ("all new", [1, 2], [3, 4]),
    ("emptied", [1, 2, 3], []),
    ("filled", [], [1, 2]),
    ("both empty", [], []),
    ("reversed", [1, 2, 3, 4, 5], [5, 4, 3, 2, 1]),
    ("swap pairs", [1, 2, 3, 4], [2, 1, 4, 3]),
    ("tie keeps first", [1, 2, 9, 3, 4], [3, 4, 1, 2]),
    ("inserted in between", [1, 2, 3, 4], [1, 7, 2, 3, 8, 4]),
    ("repeated ids", [1, 1, 2, 1], [1, 2, 1, 1]),
    ("replace middle", [1, 2, 3, 4, 5], [1, 2, 6, 7, 4, 5]),
    # One sequence in the order of the other with rows left out: the refreshes after deletions and
    # insertions, walked in one pass when the ids are unique.
    ("first and last deleted", [1, 2, 3, 4, 5], [2, 3, 4]),
    ("every other deleted", [1, 2, 3, 4, 5, 6, 7], [2, 4, 6]),
    ("inserted at both ends", [2, 3], [1, 2, 3, 4]),
    ("deleted among repeated ids", [1, 2, 1, 3, 1], [1, 1]),
    ("inserted among repeated ids", [1, 1], [1, 2, 1, 1, 3]),
    ("deleted with a repeated id kept", [4, 1, 2, 4, 3], [4, 2, 4]),
]


def random_case(seed):
    rng = random.Random(seed)
    old = rng.sample(range(1, 60), 30)
    new = [i for i in old if rng.random() > 0.2]
    for _ in range(8):
        new.insert(rng.randrange(len(new) + 1), rng.randrange(60, 120))
    if seed % 2:
        rng.shuffle(new[:10])
        a = new[:10]
        rng.shuffle(a)
        new = a + new[10:]
    return ("random %d" % seed, old, new)


def subsequence_case(seed, deleting):
    rng = random.Random(100 + seed)
    longer = rng.sample(range(1, 200), 60)
    shorter = [i for i in longer if rng.random() > 0.1 * seed]
    kind = "deleted" if deleting else "inserted"
    return ("%d0 percent %s" % (seed, kind),) + ((longer, shorter) if deleting else (shorter, longer))


def operations(blocks):
    ops = []
    old_reached = new_reached = row = 0
    for a, b, k in blocks:
        if a > old_reached:
            ops.append("-%d,%d" % (row, a - old_reached))
        inserted = 0
        if b > new_reached:
            inserted = b - new_reached
            ops.append("+%d,%d" % (row, inserted))
        row += inserted + k
        new_reached = b + k
        old_reached = a + k
    return ops


def ids(seq):
    return ",".join(str(i) for i in seq)


def main():
    for name, old, new in (CASES + [random_case(s) for s in range(1, 7)]
                           + [subsequence_case(s, d) for s in (1, 3) for d in (True, False)]):
        blocks = difflib.SequenceMatcher(None, old, new, autojunk=False).get_matching_blocks()
        print(" | ".join([name, ids(old), ids(new), " ".join("%d,%d,%d" % tuple(m) for m in blocks),
                          " ".join(operations(blocks))]))


if __name__ == "__main__":
    main()
