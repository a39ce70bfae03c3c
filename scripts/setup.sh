#!/bin/sh
# Installs the Debian packages the build and the tests need, only those that
# are missing. Runs as root, or through sudo when there is one.
set -eu

PACKAGES="
  cmake g++ make pkg-config binutils python3
  libsqlite3-dev sqlite3
  libgtest-dev libgmock-dev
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
