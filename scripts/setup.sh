#!/bin/sh
# Installs the Debian packages the build and the tests need, only those that
# are missing, and fetches the PCRE source the build compiles into the
# library. Runs as root, or through sudo when there is one.
set -eu

PACKAGES="
  cmake g++ make pkg-config binutils python3
  apt dpkg-dev patch
  libsqlite3-dev sqlite3
  libpcre3-dev
  libgtest-dev libgmock-dev
  clang-14 libclang-rt-14-dev
  libicu-dev
  uuid-dev
  zlib1g-dev libssl-dev
"

missing=""
for package in $PACKAGES; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $package"
  fi
done

if [ -n "$missing" ]; then
  as_root=""
  if [ "$(id -u)" != 0 ]; then as_root="sudo"; fi
  echo "installing:$missing"
  $as_root apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $as_root apt-get install -y -qq $missing
fi

# libpcre3-dev is only for a test of a host that uses the system's PCRE
# beside the library's own copy, which comes from Debian's source package.
"$(dirname "$0")/fetch_pcre.sh"

# Node and the better-sqlite3 module for the Node client test.
if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
  as_root=""
  if [ "$(id -u)" != 0 ]; then as_root="sudo"; fi
  $as_root apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $as_root apt-get install -y -qq nodejs npm
fi
node_client="$(dirname "$0")/../tests/clients/node"
if [ ! -d "$node_client/node_modules/better-sqlite3" ]; then
  echo "installing better-sqlite3 for the Node client test"
  (cd "$node_client" && npm install --no-audit --no-fund --loglevel=error)
fi
