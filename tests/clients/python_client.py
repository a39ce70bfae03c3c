"""Loads the library from Python's sqlite3 module and checks a few results."""
import sqlite3
import sys

CASES = [
    ("SELECT MidVYX('abcdef', 2, 3)", "bcd"),
    ("SELECT LeftVYX('Zürich', 2)", "Zü"),
    ("SELECT RightVYX('abc', 10)", "abc"),
    ("SELECT MD5VYX('abc')", "900150983CD24FB0D6963F7D28E17F72"),
    ("SELECT CRC32VYX('123456789')", 0xCBF43926),
    ("SELECT RemoveAccentsVYX('Éléphant à Noël')", "Elephant a Noel"),
    ("SELECT 'abc' REGEXP 'b'", 1),
    ("SELECT 'abc' REGEXP '^b'", 0),
]


def main(library):
    db = sqlite3.connect(":memory:")
    db.enable_load_extension(True)
    db.load_extension(library)
    failures = 0
    for sql, expected in CASES:
        actual = db.execute(sql).fetchone()[0]
        if actual != expected:
            print(f"python: {sql}: expected {expected!r}, got {actual!r}")
            failures += 1
    print(f"python: {len(CASES) - failures} of {len(CASES)} results as expected")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
