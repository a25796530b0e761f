#!/bin/bash
# Programs whose members the round-trip tool has to write as they are:
# a member named by an absolute path, written in the copy folder under the
# path's last part (a second path of that last part but another text is
# refused, naming both files, not written over the first); an empty member, and one of blank
# lines, copied before the period of a paragraph, which stays in the
# program. Printed from source each comes back byte for byte; printed
# through the templates each parses again to an equal tree.
#   tplround_members_check.sh TPLROUND
set -u
tool=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0

mkdir -p "$tmp/lib/a" "$tmp/lib/b" "$tmp/copy"
printf '       01  X PIC X.\n' > "$tmp/lib/a/Y.cpy"
printf '       01  Z PIC X.\n' > "$tmp/lib/b/Y.cpy"
: > "$tmp/copy/MEMPTY.cpy"
printf '\n   \n\n' > "$tmp/copy/MBLANK.cpy"
head='       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n'
tail='       PROCEDURE DIVISION.\n           STOP RUN.\n'
data="       DATA DIVISION.\n       WORKING-STORAGE SECTION.\n       COPY \"$tmp/lib/a/Y.cpy\".\n"
printf "$head$data$tail" > "$tmp/abs.cbl"
printf "$head$data       COPY \"$tmp/lib/b/Y.cpy\".\n$tail" > "$tmp/abs2.cbl"
special='       ENVIRONMENT DIVISION.\n       CONFIGURATION SECTION.\n       SPECIAL-NAMES.\n'\
'           DECIMAL-POINT IS COMMA\n'
printf "$head$special           COPY MEMPTY.\n           .\n$tail" > "$tmp/empty.cbl"
printf "$head$special           COPY MBLANK.\n           COPY MBLANK.\n           .\n$tail" > "$tmp/blank.cbl"

run() {
    local file=$1 expect=$2 status=$3
    shift 3
    out=$("$tool" -lang=mf "-copylib-dir=$tmp/copy" "$@" -out="$tmp/out" "$tmp/$file" 2>&1)
    rc=$?
    if [ $rc -ne "$status" ] || [[ "$out" != *"$expect"* ]]; then
        echo "FAIL: $file $*: status $rc, output:"
        echo "$out"
        fail=1
    fi
}
for how in -src -lang=mf; do
    expect="equal trees"
    [ "$how" = -src ] && expect="same bytes"
    run abs.cbl "$expect" 0 "$how"
    if ! grep -q "01 *X *PIC X" "$tmp/out/copies/Y.cpy" 2>/dev/null; then
        echo "FAIL: abs.cbl $how: the member is not written under its file name"
        fail=1
    fi
    run abs2.cbl "SourcePrint: copybooks '$tmp/lib/a/Y.cpy' and '$tmp/lib/b/Y.cpy' are two files that would both be written to '$tmp/out/copies/Y.cpy'" 1 "$how"
    if ! grep -q "01 *X *PIC X" "$tmp/out/copies/Y.cpy" || grep -q Z "$tmp/out/copies/Y.cpy"; then
        echo "FAIL: abs2.cbl $how: the first member was written over"
        fail=1
    fi
    run empty.cbl "$expect" 0 "$how"
    run blank.cbl "$expect" 0 "$how"
done
exit $fail
