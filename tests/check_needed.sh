#!/bin/sh
# Fails when the library names zlib, OpenSSL or a shared PCRE among the
# libraries it needs, or calls any of them: the reference implementations
# are the tests' alone, and PCRE is compiled into the library.
set -eu
needed=$(readelf -d "$1" | awk '/NEEDED/ {print $NF}')
if echo "$needed" | grep -Eq 'libz\.|libcrypto|libssl|libpcre'; then
  echo "$1 links zlib, OpenSSL or PCRE:"
  echo "$needed"
  exit 1
fi
if nm -D --undefined-only "$1" | grep -Ew 'crc32|crc32_z|MD5_[A-Za-z]+|EVP_[A-Za-z_]+|pcre_[A-Za-z_]+'; then
  echo "$1 calls zlib, OpenSSL or a shared PCRE"
  exit 1
fi
echo "needed: $(echo ${needed:-none})"
