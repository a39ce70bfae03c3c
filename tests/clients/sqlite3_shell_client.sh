#!/bin/sh
# Loads the library from the sqlite3 shell and checks a few results.
# Usage: sqlite3_shell_client.sh LIBRARY
set -eu
library="${1%.so}"
expected="bcd|abc|ef|900150983CD24FB0D6963F7D28E17F72|3421780262|Elephant a Noel|1|0"
actual=$(sqlite3 :memory: ".load $library" \
  "SELECT MidVYX('abcdef', 2, 3) || '|' || LeftVYX('abcdef', 3) || '|' || RightVYX('abcdef', 2) || '|' ||
     MD5VYX('abc') || '|' || CRC32VYX('123456789') || '|' || RemoveAccentsVYX('Éléphant à Noël') || '|' ||
     ('abc' REGEXP 'b') || '|' || ('abc' REGEXP '^b')")
if [ "$actual" != "$expected" ]; then
  echo "sqlite3 shell: expected $expected, got $actual"
  exit 1
fi
echo "sqlite3 shell: $actual"
