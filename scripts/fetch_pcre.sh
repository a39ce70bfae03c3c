#!/bin/sh
# Fetches Debian's source of PCRE 8.x (source package pcre3, Debian's patches
# applied) into .deps/pcre-source, where the build compiles its own copy.
# apt's lists and cache for it live in .deps/apt: the source entries are
# derived from the Debian entries this machine already has, and the system's
# own apt configuration and state are left untouched. apt checks the
# archive's signatures and the files' hashes as for any package.
# Does nothing when the source is already there.
set -eu
deps="$(cd "$(dirname "$0")/.." && pwd)/.deps"
source_dir="$deps/pcre-source"
[ -f "$source_dir/pcre.h.in" ] && exit 0

apt_dir="$deps/apt"
mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"

# deb822 stanzas signed by Debian's archive key, and one-line entries of a
# Debian archive path, each turned into the matching deb-src entry.
entries="$apt_dir/sources.list.d/debian-source.sources"
: > "$entries"
for file in /etc/apt/sources.list.d/*.sources; do
  [ -f "$file" ] || continue
  awk 'BEGIN { RS = ""; ORS = "\n\n" }
       /debian-archive-keyring/ && /(^|\n)Types:[^\n]*deb/ {
         sub(/(^|\n)Types:[^\n]*/, "\nTypes: deb-src"); print
       }' "$file" >> "$entries"
done
lines="$apt_dir/sources.list.d/debian-source.list"
cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
  awk '$1 == "deb" && ($0 ~ /\/debian(-security)?\/? / || $0 ~ /debian-archive-keyring/) { $1 = "deb-src"; print }' \
    > "$lines"
if [ ! -s "$entries" ] && [ ! -s "$lines" ]; then
  echo "fetch_pcre: no Debian archive among this machine's apt sources" >&2
  exit 1
fi

apt_local() {
  apt-get -q \
    -o Dir::Etc::sourcelist=/dev/null \
    -o Dir::Etc::sourceparts="$apt_dir/sources.list.d" \
    -o Dir::State::Lists="$apt_dir/lists" \
    -o Dir::Cache="$apt_dir/cache" \
    "$@"
}
apt_local update >/dev/null

# Unpacked beside the target first, then moved, so that an interrupted fetch
# never leaves a half source where the build looks.
work="$deps/pcre-fetch"
rm -rf "$work"
mkdir -p "$work"
# apt downloads as its own unprivileged user where it can write.
if [ "$(id -u)" = 0 ] && id _apt >/dev/null 2>&1; then chown _apt "$work"; fi
(cd "$work" && apt_local source pcre3 >/dev/null)
unpacked=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'pcre3-*' | head -n 1)
if [ -z "$unpacked" ] || [ ! -f "$unpacked/pcre.h.in" ]; then
  echo "fetch_pcre: apt-get source pcre3 gave no PCRE source" >&2
  exit 1
fi
if ! grep -q 'm4_define(pcre_major, \[8\])' "$unpacked/configure.ac"; then
  echo "fetch_pcre: $unpacked is not PCRE 8.x" >&2
  exit 1
fi
mv "$unpacked" "$source_dir"
rm -rf "$work"
echo "fetch_pcre: $(basename "$unpacked") in $source_dir"
