// Loads the library from Node with better-sqlite3 and checks a few results.
'use strict';
const Database = require('better-sqlite3');

const cases = [
  ["SELECT MidVYX('abcdef', 2, 3) AS r", 'bcd'],
  ["SELECT LeftVYX('Zürich', 2) AS r", 'Zü'],
  ["SELECT RightVYX('abc', 10) AS r", 'abc'],
  ["SELECT MD5VYX('abc') AS r", '900150983CD24FB0D6963F7D28E17F72'],
  ["SELECT CRC32VYX('123456789') AS r", 0xCBF43926],
  ["SELECT RemoveAccentsVYX('Éléphant à Noël') AS r", 'Elephant a Noel'],
  ["SELECT 'abc' REGEXP 'b' AS r", 1],
  ["SELECT 'abc' REGEXP '^b' AS r", 0],
];

const db = new Database(':memory:');
db.loadExtension(process.argv[2]);
let failures = 0;
for (const [sql, expected] of cases) {
  const actual = db.prepare(sql).get().r;
  if (actual !== expected) {
    console.log(`node: ${sql}: expected ${JSON.stringify(expected)}, got ${JSON.stringify(actual)}`);
    failures += 1;
  }
}
console.log(`node: ${cases.length - failures} of ${cases.length} results as expected`);
process.exit(failures ? 1 : 0);
