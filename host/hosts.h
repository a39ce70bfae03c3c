// The three host bindings and the macros that declare a SQL function once and
// instantiate it for each of them.
#pragma once

#include "host/server_host.h"
#include "host/sqlite_host.h"

// Text encoding and value type codes are SQLite's, on every host.
#include <sqlite3.h>

// Declares a scalar or step callback written once against a host policy.
#define VYX_DECLARE_SCALAR(name) \
  template <class Host>          \
  void name(typename Host::Context* context, int argc, typename Host::Value** argv)

#define VYX_DECLARE_FINAL(name) \
  template <class Host>         \
  void name(typename Host::Context* context)

// Placed in the family's source after the definition.
#define VYX_INSTANTIATE_SCALAR(name)                                                         \
  template void name<SqliteHost>(SqliteHost::Context*, int, SqliteHost::Value**);           \
  template void name<CubeSqlHost>(CubeSqlHost::Context*, int, CubeSqlHost::Value**);        \
  template void name<RsqlHost>(RsqlHost::Context*, int, RsqlHost::Value**)

#define VYX_INSTANTIATE_FINAL(name)                       \
  template void name<SqliteHost>(SqliteHost::Context*);   \
  template void name<CubeSqlHost>(CubeSqlHost::Context*); \
  template void name<RsqlHost>(RsqlHost::Context*)
