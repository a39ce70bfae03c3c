// The function catalogue: every SQL function the library registers, one row
// per registration, in registration order. This table is the only list of
// them; each host's registration walk is a loop over it.
#pragma once

#include "functions/functions.h"
#include "host/hosts.h"

// One registration of one SQL function. A row is either scalar, with xFunc set and xStep and
// xFinal null, or aggregate, with xFunc null and both xStep and xFinal set; RegisterCatalogue
// tells the two apart by xFunc alone. Each row carries two text representations because SQLite
// rows may add flags that the server hosts are not given.
template <class Host>
struct CatalogueEntry {
  // The SQL name. Names may repeat: MidVYX appears with two and with three arguments, and
  // CountFieldsVYX appears twice with two arguments, once for UTF-8 and once for UTF-16. SQLite
  // keeps such rows apart by argument count and text encoding, so each pair must differ in at
  // least one of them.
  const char* name;
  // The exact argument count the function accepts; every row in the table gives a fixed count of
  // zero or more.
  int nArg;
  // May combine an encoding with SQLITE_DIRECTONLY, as the file rows do, e.g. SQLITE_UTF8 |
  // SQLITE_DIRECTONLY for DeleteBlobVYX.
  int sqliteTextRep;  // eTextRep passed to SQLite
  // An encoding alone, with no SQLite-only flag: DeleteBlobVYX gets plain SQLITE_UTF8 here. The
  // two columns can also differ in encoding, as ResetSumVYX does (SQLITE_ANY for SQLite,
  // SQLITE_UTF16LE for the servers).
  int serverTextRep;  // eTextRep passed to cubeSQL and rsql
  // Non-null makes the row scalar; xStep and xFinal are then null and never read.
  typename Host::Scalar xFunc;  // scalar rows
  // Called once per row of an aggregate group; read only when xFunc is null.
  typename Host::Scalar xStep;  // aggregate rows
  // Produces the aggregate's result after the last step; read only when xFunc is null.
  typename Host::Final xFinal;  // aggregate rows
};

// A constexpr variable template: each Host gets its own array, whose function pointers are that
// host's instantiations of the function templates. Rows are registered in array order, so an added
// function needs one row here and an instantiation for every host that walks the table.
template <class Host>
constexpr CatalogueEntry<Host> FunctionCatalogue[] = {
    // name               nArg  SQLite         servers        scalar / step             final
    {"UserNameVYX",        0, SQLITE_ANY,   SQLITE_ANY,   UserNameFunction<Host>, nullptr, nullptr},
    {"ComputerNameVYX",    0, SQLITE_ANY,   SQLITE_ANY,   ComputerNameFunction<Host>, nullptr, nullptr},
    {"VersionVYX",         0, SQLITE_ANY,   SQLITE_ANY,   VersionFunction<Host>, nullptr, nullptr},
    {"CRC32VYX",           1, SQLITE_ANY,   SQLITE_ANY,   CRC32Function<Host>, nullptr, nullptr},
    {"AggregateCRC32VYX",  1, SQLITE_ANY,   SQLITE_ANY,   nullptr, AggregateCRC32Step<Host>, AggregateCRC32Final<Host>},
    {"MD5VYX",             1, SQLITE_ANY,   SQLITE_ANY,   MD5Function<Host>, nullptr, nullptr},
    {"AggregateMD5VYX",    1, SQLITE_ANY,   SQLITE_ANY,   nullptr, AggregateMD5Step<Host>, AggregateMD5Final<Host>},
    {"SoundExVYX",         1, SQLITE_UTF16, SQLITE_UTF16, SoundExFunction<Host>, nullptr, nullptr},
    {"LeftVYX",            2, SQLITE_UTF16, SQLITE_UTF16, LeftFunction<Host>, nullptr, nullptr},
    {"MidVYX",             2, SQLITE_UTF16, SQLITE_UTF16, Mid2Function<Host>, nullptr, nullptr},
    {"MidVYX",             3, SQLITE_UTF16, SQLITE_UTF16, Mid3Function<Host>, nullptr, nullptr},
    {"RightVYX",           2, SQLITE_UTF16, SQLITE_UTF16, RightFunction<Host>, nullptr, nullptr},
    // The file functions read, write and delete files: under SQLite they may
    // be called from top-level SQL only, never from a view, trigger or other
    // schema object of a database that may not be trusted. A SQLite too old
    // to honour the flag gets none of them (SqliteHost::CanRegister).
    {"ReadBlobVYX",        2, SQLITE_ANY | SQLITE_DIRECTONLY, SQLITE_ANY, ReadBlobFunction<Host>, nullptr, nullptr},
    {"ReadBlobPartVYX",    4, SQLITE_ANY | SQLITE_DIRECTONLY, SQLITE_ANY, ReadBlobPartFunction<Host>, nullptr, nullptr},
    {"WriteBlobVYX",       2, SQLITE_ANY | SQLITE_DIRECTONLY, SQLITE_ANY, WriteBlobFunction<Host>, nullptr, nullptr},
    {"WriteBlobPartVYX",   3, SQLITE_ANY | SQLITE_DIRECTONLY, SQLITE_ANY, WriteBlobPartFunction<Host>, nullptr, nullptr},
    {"SizeBlobVYX",        1, SQLITE_ANY | SQLITE_DIRECTONLY, SQLITE_ANY, SizeBlobFunction<Host>, nullptr, nullptr},
    {"DeleteBlobVYX",      1, SQLITE_UTF8 | SQLITE_DIRECTONLY, SQLITE_UTF8, DeleteBlobFunction<Host>, nullptr, nullptr},
    {"CreateDirectoryVYX", 1, SQLITE_UTF8 | SQLITE_DIRECTONLY, SQLITE_UTF8, CreateDirectoryFunction<Host>, nullptr, nullptr},
    {"EncodeHexVYX",       1, SQLITE_ANY,   SQLITE_ANY,   EncodeHexFunction<Host>, nullptr, nullptr},
    {"DecodeHexVYX",       1, SQLITE_UTF8,  SQLITE_UTF8,  DecodeHexFunction<Host>, nullptr, nullptr},
    {"RemoveAccentsVYX",   1, SQLITE_UTF16, SQLITE_UTF16, RemoveAccentsFunction<Host>, nullptr, nullptr},
    {"RemoveAccentsCaseInsensitiveVYX", 1, SQLITE_UTF16, SQLITE_UTF16, RemoveAccentsCaseInsensitiveFunction<Host>, nullptr, nullptr},
    {"GeoDistanceVYX",     4, SQLITE_UTF16LE, SQLITE_UTF16LE, GeoDistanceFunction<Host>, nullptr, nullptr},
    {"LogVYX",             1, SQLITE_UTF16LE, SQLITE_UTF16LE, LogFunction<Host>, nullptr, nullptr},
    {"Log10VYX",           1, SQLITE_UTF16LE, SQLITE_UTF16LE, Log10Function<Host>, nullptr, nullptr},
    {"SqrtVYX",            1, SQLITE_UTF16LE, SQLITE_UTF16LE, SqrtFunction<Host>, nullptr, nullptr},
    {"PowVYX",             2, SQLITE_UTF16LE, SQLITE_UTF16LE, PowFunction<Host>, nullptr, nullptr},
    {"ExpVYX",             1, SQLITE_UTF16LE, SQLITE_UTF16LE, ExpFunction<Host>, nullptr, nullptr},
    {"TruncVYX",           1, SQLITE_UTF16LE, SQLITE_UTF16LE, TruncFunction<Host>, nullptr, nullptr},
    {"RoundVYX",           1, SQLITE_UTF16LE, SQLITE_UTF16LE, RoundFunction<Host>, nullptr, nullptr},
    {"FloorVYX",           1, SQLITE_UTF16LE, SQLITE_UTF16LE, FloorFunction<Host>, nullptr, nullptr},
    {"CeilVYX",            1, SQLITE_UTF16LE, SQLITE_UTF16LE, CeilFunction<Host>, nullptr, nullptr},
    {"regexp",             2, SQLITE_UTF8,  SQLITE_UTF8,  RegexpFunction<Host>, nullptr, nullptr},
    {"SetRegExCompileOptionsVYX", 1, SQLITE_UTF8, SQLITE_UTF8, SetRegExCompileOptionsFunction<Host>, nullptr, nullptr},
    {"SetRegExExecuteOptionsVYX", 1, SQLITE_UTF8, SQLITE_UTF8, SetRegExExecuteOptionsFunction<Host>, nullptr, nullptr},
    {"CountFieldsVYX",     2, SQLITE_UTF8,  SQLITE_UTF8,  CountFields8Function<Host>, nullptr, nullptr},
    {"CountFieldsVYX",     2, SQLITE_UTF16, SQLITE_UTF16, CountFields16Function<Host>, nullptr, nullptr},
    {"NthFieldVYX",        3, SQLITE_UTF8,  SQLITE_UTF8,  NthFieldFunction<Host>, nullptr, nullptr},
    {"NthFieldRevVYX",     3, SQLITE_UTF8,  SQLITE_UTF8,  NthFieldRevFunction<Host>, nullptr, nullptr},
    {"InstrVYX",           2, SQLITE_UTF8,  SQLITE_UTF8,  InstrFunction<Host>, nullptr, nullptr},
    {"InstrRevVYX",        2, SQLITE_UTF8,  SQLITE_UTF8,  InstrRevFunction<Host>, nullptr, nullptr},
    {"SinVYX",             1, SQLITE_UTF16LE, SQLITE_UTF16LE, SinFunction<Host>, nullptr, nullptr},
    {"ASinVYX",            1, SQLITE_UTF16LE, SQLITE_UTF16LE, ASinFunction<Host>, nullptr, nullptr},
    {"SinHVYX",            1, SQLITE_UTF16LE, SQLITE_UTF16LE, SinHFunction<Host>, nullptr, nullptr},
    {"TanVYX",             1, SQLITE_UTF16LE, SQLITE_UTF16LE, TanFunction<Host>, nullptr, nullptr},
    {"ATanVYX",            1, SQLITE_UTF16LE, SQLITE_UTF16LE, ATanFunction<Host>, nullptr, nullptr},
    {"ATan2VYX",           2, SQLITE_UTF16LE, SQLITE_UTF16LE, ATan2Function<Host>, nullptr, nullptr},
    {"TanHVYX",            1, SQLITE_UTF16LE, SQLITE_UTF16LE, TanHFunction<Host>, nullptr, nullptr},
    {"CosVYX",             1, SQLITE_UTF16LE, SQLITE_UTF16LE, CosFunction<Host>, nullptr, nullptr},
    {"ACosVYX",            1, SQLITE_UTF16LE, SQLITE_UTF16LE, ACosFunction<Host>, nullptr, nullptr},
    {"CosHVYX",            1, SQLITE_UTF16LE, SQLITE_UTF16LE, CosHFunction<Host>, nullptr, nullptr},
    {"SumVYX",             1, SQLITE_UTF16LE, SQLITE_UTF16LE, SumFunction<Host>, nullptr, nullptr},
    {"ResetSumVYX",        0, SQLITE_ANY,     SQLITE_UTF16LE, ResetSumFunction<Host>, nullptr, nullptr},
    {"ProductVYX",         1, SQLITE_UTF16LE, SQLITE_UTF16LE, ProductFunction<Host>, nullptr, nullptr},
    {"ResetProductVYX",    0, SQLITE_ANY,     SQLITE_UTF16LE, ResetProductFunction<Host>, nullptr, nullptr},
    {"UUIDFormattedVYX",   0, SQLITE_ANY,   SQLITE_ANY,   UUIDFormattedFunction<Host>, nullptr, nullptr},
    {"UUIDHexVYX",         0, SQLITE_ANY,   SQLITE_ANY,   UUIDHexFunction<Host>, nullptr, nullptr},
    {"UUIDRawVYX",         0, SQLITE_ANY,   SQLITE_ANY,   UUIDRawFunction<Host>, nullptr, nullptr},
    {"JaroWinklerDistanceVYX", 2, SQLITE_UTF16, SQLITE_UTF16, JaroWinklerDistanceFunction<Host>, nullptr, nullptr},
    {"LevenshteinDistanceVYX", 2, SQLITE_UTF16, SQLITE_UTF16, LevenshteinDistanceFunction<Host>, nullptr, nullptr},
};

// Registers every row on db through Host. Results of the create calls are
// not looked at: a refused row is simply missing on that connection.
template <class Host>
void RegisterCatalogue(typename Host::Connection* db) {
  // Walks the array by reference, in table order, so create calls follow row order on every host.
  for (const CatalogueEntry<Host>& row : FunctionCatalogue<Host>) {
    // Host::kIsSqlite picks the column. Under SQLite, ReadBlobVYX is registered with SQLITE_ANY |
    // SQLITE_DIRECTONLY; under a server host, with SQLITE_ANY alone.
    const int textRep = Host::kIsSqlite ? row.sqliteTextRep : row.serverTextRep;
    // The only test between the two registration paths: any row with xFunc null is registered as
    // an aggregate, so such a row must supply both xStep and xFinal.
    if (row.xFunc != nullptr) {
      // A scalar row passes only xFunc; the row's step and final pointers are left out.
      Host::CreateScalar(db, row.name, row.nArg, textRep, row.xFunc);
    } else {
      // The aggregate path, given the row's step and final callbacks together with the same name,
      // argument count and text representation as a scalar row would get.
      Host::CreateAggregate(db, row.name, row.nArg, textRep, row.xStep, row.xFinal);
    }
  }
}
