#!/bin/sh
# Sets up, builds, and shows the library at work in the sqlite3 shell.
set -eu
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh build > /dev/null
echo "== libvyx loaded into the sqlite3 shell"
sqlite3 -box :memory: <<'SQL'
.load ./build/libvyx
SELECT 'MidVYX(''abcdef'', 2, 3)' AS call, MidVYX('abcdef', 2, 3) AS result
UNION ALL SELECT 'NthFieldVYX(''a,b,c'', '','', 2)', NthFieldVYX('a,b,c', ',', 2)
UNION ALL SELECT 'InstrVYX(''😀abc'', ''b'')', InstrVYX('😀abc', 'b')
UNION ALL SELECT '''Crème Brûlée'' REGEXP ''^Cr.me''', 'Crème Brûlée' REGEXP '^Cr.me'
UNION ALL SELECT 'RemoveAccentsVYX(''Crème Brûlée'')', RemoveAccentsVYX('Crème Brûlée')
UNION ALL SELECT 'SoundExVYX(''Robert'')', SoundExVYX('Robert')
UNION ALL SELECT 'JaroWinklerDistanceVYX(''MARTHA'', ''MARHTA'')', round(JaroWinklerDistanceVYX('MARTHA', 'MARHTA'), 4)
UNION ALL SELECT 'GeoDistanceVYX(48.8566, 2.3522, 51.5074, -0.1278)', round(GeoDistanceVYX(48.8566, 2.3522, 51.5074, -0.1278), 1)
UNION ALL SELECT 'CRC32VYX(''123456789'')', CRC32VYX('123456789')
UNION ALL SELECT 'MD5VYX(''abc'')', MD5VYX('abc')
UNION ALL SELECT 'EncodeHexVYX(''VYX'')', EncodeHexVYX('VYX')
UNION ALL SELECT 'VersionVYX()', VersionVYX();
SQL
