// The function catalogue: every SQL function the library registers, one row
// per registration, in registration order. This table is the only list of
// them; each host's registration walk is a loop over it.
#pragma once

#include "functions/functions.h"
#include "host/hosts.h"

template <class Host>
struct CatalogueEntry {
  const char* name;
  int nArg;
  int sqliteTextRep;  // eTextRep passed to SQLite
  int serverTextRep;  // eTextRep passed to cubeSQL and rsql
  typename Host::Scalar xFunc;  // scalar rows
  typename Host::Scalar xStep;  // aggregate rows
  typename Host::Final xFinal;  // aggregate rows
};

template <class Host>
constexpr CatalogueEntry<Host> FunctionCatalogue[] = {
    // name               nArg  SQLite         servers        scalar / step             final
    {"CRC32VYX",           1, SQLITE_ANY,   SQLITE_ANY,   CRC32Function<Host>, nullptr, nullptr},
    {"AggregateCRC32VYX",  1, SQLITE_ANY,   SQLITE_ANY,   nullptr, AggregateCRC32Step<Host>, AggregateCRC32Final<Host>},
    {"MD5VYX",             1, SQLITE_ANY,   SQLITE_ANY,   MD5Function<Host>, nullptr, nullptr},
    {"AggregateMD5VYX",    1, SQLITE_ANY,   SQLITE_ANY,   nullptr, AggregateMD5Step<Host>, AggregateMD5Final<Host>},
    {"LeftVYX",            2, SQLITE_UTF16, SQLITE_UTF16, LeftFunction<Host>, nullptr, nullptr},
    {"MidVYX",             2, SQLITE_UTF16, SQLITE_UTF16, Mid2Function<Host>, nullptr, nullptr},
    {"MidVYX",             3, SQLITE_UTF16, SQLITE_UTF16, Mid3Function<Host>, nullptr, nullptr},
    {"RightVYX",           2, SQLITE_UTF16, SQLITE_UTF16, RightFunction<Host>, nullptr, nullptr},
    {"EncodeHexVYX",       1, SQLITE_ANY,   SQLITE_ANY,   EncodeHexFunction<Host>, nullptr, nullptr},
    {"DecodeHexVYX",       1, SQLITE_UTF8,  SQLITE_UTF8,  DecodeHexFunction<Host>, nullptr, nullptr},
};

// Registers every row on db through Host. Results of the create calls are
// not looked at: a refused row is simply missing on that connection.
template <class Host>
void RegisterCatalogue(typename Host::Connection* db) {
  for (const CatalogueEntry<Host>& row : FunctionCatalogue<Host>) {
    const int textRep = Host::kIsSqlite ? row.sqliteTextRep : row.serverTextRep;
    if (row.xFunc != nullptr) {
      Host::CreateScalar(db, row.name, row.nArg, textRep, row.xFunc);
    } else {
      Host::CreateAggregate(db, row.name, row.nArg, textRep, row.xStep, row.xFinal);
    }
  }
}
