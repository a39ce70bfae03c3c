#!/bin/sh
# Sets up, builds, and shows the library at work in the sqlite3 shell.
set -eu
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh build
sqlite3 -header -column :memory: <<'SQL'
.load ./build/libvyx
SELECT LeftVYX('Hello, world', 5)      AS "LeftVYX('Hello, world', 5)",
       MidVYX('abcdef', 2, 3)         AS "MidVYX('abcdef', 2, 3)",
       RightVYX('Zürich', 3)          AS "RightVYX('Zürich', 3)";
SQL
