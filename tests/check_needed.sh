#!/bin/sh
# Fails when the library names zlib or OpenSSL among the shared libraries it
# needs, or among its undefined symbols.
set -eu
needed=$(readelf -d "$1" | awk '/NEEDED/ {print $NF}')
if echo "$needed" | grep -Eq 'libz\.|libcrypto|libssl'; then
  echo "$1 links zlib or OpenSSL:"
  echo "$needed"
  exit 1
fi
if nm -D --undefined-only "$1" | grep -Ew 'crc32|crc32_z|MD5_[A-Za-z]+|EVP_[A-Za-z_]+'; then
  echo "$1 calls zlib or OpenSSL"
  exit 1
fi
echo "needed: $(echo ${needed:-none})"
