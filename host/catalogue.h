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
    {"SoundExVYX",         1, SQLITE_UTF16, SQLITE_UTF16, SoundExFunction<Host>, nullptr, nullptr},
    {"LeftVYX",            2, SQLITE_UTF16, SQLITE_UTF16, LeftFunction<Host>, nullptr, nullptr},
    {"MidVYX",             2, SQLITE_UTF16, SQLITE_UTF16, Mid2Function<Host>, nullptr, nullptr},
    {"MidVYX",             3, SQLITE_UTF16, SQLITE_UTF16, Mid3Function<Host>, nullptr, nullptr},
    {"RightVYX",           2, SQLITE_UTF16, SQLITE_UTF16, RightFunction<Host>, nullptr, nullptr},
    // The file functions read, write and delete files: under SQLite they may
    // be called from top-level SQL only, never from a view, trigger or other
    // schema object of a database that may not be trusted.
    {"ReadBlobVYX",        2, SQLITE_ANY | SQLITE_DIRECTONLY, SQLITE_ANY, ReadBlobFunction<Host>, nullptr, nullptr},
    {"ReadBlobPartVYX",    4, SQLITE_ANY | SQLITE_DIRECTONLY, SQLITE_ANY, ReadBlobPartFunction<Host>, nullptr, nullptr},
    {"WriteBlobVYX",       2, SQLITE_ANY | SQLITE_DIRECTONLY, SQLITE_ANY, WriteBlobFunction<Host>, nullptr, nullptr},
    {"WriteBlobPartVYX",   3, SQLITE_ANY | SQLITE_DIRECTONLY, SQLITE_ANY, WriteBlobPartFunction<Host>, nullptr, nullptr},
    {"SizeBlobVYX",        1, SQLITE_ANY | SQLITE_DIRECTONLY, SQLITE_ANY, SizeBlobFunction<Host>, nullptr, nullptr},
    {"DeleteBlobVYX",      1, SQLITE_UTF8 | SQLITE_DIRECTONLY, SQLITE_UTF8, DeleteBlobFunction<Host>, nullptr, nullptr},
    {"CreateDirectoryVYX", 1, SQLITE_UTF8 | SQLITE_DIRECTONLY, SQLITE_UTF8, CreateDirectoryFunction<Host>, nullptr, nullptr},
    {"RemoveAccentsVYX",   1, SQLITE_UTF16, SQLITE_UTF16, RemoveAccentsFunction<Host>, nullptr, nullptr},
    {"RemoveAccentsCaseInsensitiveVYX", 1, SQLITE_UTF16, SQLITE_UTF16, RemoveAccentsCaseInsensitiveFunction<Host>, nullptr, nullptr},
    {"CountFieldsVYX",     2, SQLITE_UTF8,  SQLITE_UTF8,  CountFields8Function<Host>, nullptr, nullptr},
    {"CountFieldsVYX",     2, SQLITE_UTF16, SQLITE_UTF16, CountFields16Function<Host>, nullptr, nullptr},
    {"NthFieldVYX",        3, SQLITE_UTF8,  SQLITE_UTF8,  NthFieldFunction<Host>, nullptr, nullptr},
    {"NthFieldRevVYX",     3, SQLITE_UTF8,  SQLITE_UTF8,  NthFieldRevFunction<Host>, nullptr, nullptr},
    {"InstrVYX",           2, SQLITE_UTF8,  SQLITE_UTF8,  InstrFunction<Host>, nullptr, nullptr},
    {"InstrRevVYX",        2, SQLITE_UTF8,  SQLITE_UTF8,  InstrRevFunction<Host>, nullptr, nullptr},
    {"JaroWinklerDistanceVYX", 2, SQLITE_UTF16, SQLITE_UTF16, JaroWinklerDistanceFunction<Host>, nullptr, nullptr},
    {"LevenshteinDistanceVYX", 2, SQLITE_UTF16, SQLITE_UTF16, LevenshteinDistanceFunction<Host>, nullptr, nullptr},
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
