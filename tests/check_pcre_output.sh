#!/bin/sh
# Fails where pcretest built from the library's patched PCRE and pcretest
# built from the fetched source differ on a test input that PCRE's source
# ships (testdata/testinput*), or on the library's own inputs named after it:
# the patch must change no match, no error, no compiled code and no pattern
# information. Each input runs as PCRE's RunTest runs it, plain and studied
# (with -dfa for the DFA inputs 8, 9, 10 and 20), and once more with -d, which
# shows every pattern's compiled code and information. Each run leaves
# INPUT-OPTIONS.output (pcretest's output file, such as testinput2-s.output)
# and INPUT-OPTIONS.console (what it printed, and its exit status); a
# difference names the file.
# Usage: check_pcre_output.sh UNPATCHED_PCRETEST PATCHED_PCRETEST TESTDATA_DIR
#          [OWN_INPUT...]
set -eu
unpatched="$1"
patched="$2"
testdata="$3"
shift 3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# run PCRETEST DIR INPUT...: the output of every input and mode, one file
# each, in DIR.
run() {
  pcretest="$1"
  mkdir "$2"
  cd "$2"
  shift 2
  # Some inputs reload compiled patterns from the current folder.
  for saved in "$testdata"/saved*; do cp "$saved" "test${saved##*/}"; done
  for input in "$@"; do
    name=${input##*/}
    case $name in
      testinput8 | testinput9 | testinput10 | testinput20) dfa=-dfa ;;
      *) dfa= ;;
    esac
    for options in "$dfa" "-s $dfa" -d; do
      out="$name$(echo "$options" | tr -d ' ')"
      status=0
      # $options unquoted: none, one or two words.
      "$pcretest" -q $options "$input" "$out.output" >"$out.console" 2>&1 || status=$?
      echo "exit status $status" >>"$out.console"
    done
  done
  cd "$work"
}

run "$unpatched" "$work/unpatched" "$testdata"/testinput* "$@"
run "$patched" "$work/patched" "$testdata"/testinput* "$@"

runs=0
differing=0
for expected in "$work"/unpatched/*.output; do
  out=${expected##*/}
  out=${out%.output}
  runs=$((runs + 1))
  for file in "$out.output" "$out.console"; do
    if ! cmp -s "$work/unpatched/$file" "$work/patched/$file"; then
      differing=$((differing + 1))
      echo "differs: $file"
      diff "$work/unpatched/$file" "$work/patched/$file" | head -20 || true
    fi
  done
done
if [ "$differing" != 0 ]; then
  echo "$differing files of $runs runs differ"
  exit 1
fi
echo "$runs runs, all the same"
