// The folding tables before and after start-up. One test only: it needs a
// process in which nothing has started the library up yet.
#include "functions/fold_tables.h"
#include "harness/test_host.h"

namespace {

// The zero tables: every unit that is not dropped folds to U+0000, and
// Soundex finds no letter.
const SqlCase kBeforeInit[] = {
    {"hex(RemoveAccentsVYX('aé'))", "'0000'"},
    {"hex(RemoveAccentsVYX('e' || char(769)))", "'00'"},
    {"hex(RemoveAccentsCaseInsensitiveVYX('Ab'))", "'0000'"},
    {"SoundExVYX('Robert')", "'0000'"},
    {"RemoveAccentsVYX('')", "''"},
};
const SqlCase kAfterInit[] = {
    {"RemoveAccentsVYX('aé')", "'ae'"},
    {"RemoveAccentsVYX('e' || char(769))", "'e'"},
    {"RemoveAccentsCaseInsensitiveVYX('Ab')", "'AB'"},
    {"SoundExVYX('Robert')", "'R163'"},
    {"RemoveAccentsVYX('')", "''"},
};

void Expect(sqlite3* db, const SqlCase* begin, const SqlCase* end, const char* when) {
  for (const SqlCase* c = begin; c != end; ++c) {
    EXPECT_EQ(EvalOn(db, c->expression), c->expected) << when << ": SELECT " << c->expression;
  }
}

TEST(FoldTablesStartUp, TablesAreZeroUntilTheFirstInit) {
  // The tables as compiled into this test.
  EXPECT_EQ(int(AccentFoldTable[0x41]), 0);
  EXPECT_EQ(int(CaseInsensitiveFoldTable[0x41]), 0);
  InitFoldTables();
  EXPECT_EQ(int(AccentFoldTable[0x41]), 0x41);
  EXPECT_EQ(int(CaseInsensitiveFoldTable[0x41]), 0x41);
  InitFoldTables();
  EXPECT_EQ(int(CaseInsensitiveFoldTable[0x61]), 0x41);

  // The library's: both servers register and call before any init.
  sqlite3* cubeDb = OpenDatabase(Encoding::kUtf8);
  sqlite3* rsqlDb = OpenDatabase(Encoding::kUtf8);
  EmulatedServer cube(ServerKind::kCubeSql, cubeDb);
  EmulatedServer rsql(ServerKind::kRsql, rsqlDb);
  for (EmulatedServer* server : {&cube, &rsql}) {
    Exports(server->kind()).main(PrimaryTable(server->kind()).slots);
    server->Register();
    Expect(server->db(), std::begin(kBeforeInit), std::end(kBeforeInit), "before init");
  }
  // One server's init fills the process's tables for both.
  Exports(ServerKind::kCubeSql).init();
  Expect(cubeDb, std::begin(kAfterInit), std::end(kAfterInit), "after cubeSQL init");
  Expect(rsqlDb, std::begin(kAfterInit), std::end(kAfterInit), "after cubeSQL init");
  Exports(ServerKind::kRsql).init();
  Expect(rsqlDb, std::begin(kAfterInit), std::end(kAfterInit), "after rsql init");
  sqlite3_close(cubeDb);
  sqlite3_close(rsqlDb);
}

}  // namespace
