#!/bin/sh
# Fails when the library's dynamic symbol table defines anything but the
# eleven entry points.
set -eu
expected=$(printf '%s\n' cubesql_plugin_exit cubesql_plugin_info cubesql_plugin_init cubesql_plugin_main \
  cubesql_plugin_register rsql_plugin_exit rsql_plugin_info rsql_plugin_init rsql_plugin_main \
  rsql_plugin_register sqlite3_extension_init)
actual=$(nm -D --defined-only "$1" | awk '{print $3}' | LC_ALL=C sort)
if [ "$actual" != "$expected" ]; then
  echo "exports of $1 differ from the eleven entry points:"
  echo "$actual"
  exit 1
fi
echo "exports: the eleven entry points only"
