#!/bin/sh
# Loads the library from the sqlite3 shell and checks a few results.
# Usage: sqlite3_shell_client.sh LIBRARY
set -eu
library="${1%.so}"
expected="bcd|abc|ef"
actual=$(sqlite3 :memory: ".load $library" \
  "SELECT MidVYX('abcdef', 2, 3) || '|' || LeftVYX('abcdef', 3) || '|' || RightVYX('abcdef', 2)")
if [ "$actual" != "$expected" ]; then
  echo "sqlite3 shell: expected $expected, got $actual"
  exit 1
fi
echo "sqlite3 shell: $actual"
