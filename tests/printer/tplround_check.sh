#!/bin/bash
# The round-trip tool finds the copybooks of a program as the parser finds
# them: through a folder list whose first folder is empty, a suffix list
# with an empty suffix, a copybook file without an extension, one found by
# the lower-case retry, one whose name has an extension and is found by the
# retry, and a -INC member. Printed from source the program and its
# copybooks come back byte for byte; printed through the templates they
# parse again to an equal tree; each copybook is written once, under the
# name of the file read (never under a name made of the suffix list, nor in
# the letter case of the COPY statement). An output folder that cannot be
# made is refused, as is one that would overwrite the program or empty a
# copybook folder read; a program read from a pipe prints back from source.
#   tplround_check.sh TPLROUND
set -u
tool=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0

mkdir -p "$tmp/empty" "$tmp/lib"
printf '       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n       DATA DIVISION.\n'\
'       WORKING-STORAGE SECTION.\n       COPY NOEXT.\n       COPY LOWCASE.\n       COPY "hrk.Wrk".\n'\
'-INC MEMBR\n       COPY MixedRec.\n       PROCEDURE DIVISION.\n           COPY para.\n'\
'           COPY PARA.\n           STOP RUN.\n' > "$tmp/T.cbl"
printf '      * NO EXTENSION\n       01  A PIC X.\n' > "$tmp/lib/NOEXT"
printf '      * LOWER CASE\n       01  B PIC X.\n' > "$tmp/lib/lowcase.cbl"
printf '      * EXTENSION IN THE NAME\n       01  C PIC X.\n' > "$tmp/lib/hrk.wrk"
printf '      * -INC MEMBER\n       01  D PIC X.\n' > "$tmp/lib/MEMBR.cpy"
printf '      * MIXED CASE\n       01  E PIC X.\n' > "$tmp/lib/MixedRec.cpy"
printf '      * COPIED TWICE\n           DISPLAY E.\n' > "$tmp/lib/para.cpy"
opts=(-lang=ansi85 "-copylib-dir=$tmp/empty,$tmp/lib" "-copylib-sfx=.cpy,,.cbl")

run() {
    local what=$1 expect=$2
    shift 2
    out=$("$tool" "${opts[@]}" "$@" -out="$tmp/out" "$tmp/T.cbl" 2>&1)
    rc=$?
    if [ $rc -ne 0 ] || [[ "$out" != *"$expect"* ]]; then
        echo "FAIL: $what: status $rc, output:"
        echo "$out"
        fail=1
    fi
    written=$(cd "$tmp/out/copies" && ls | LC_ALL=C sort | tr '\n' ' ')
    if [ "$written" != "MEMBR.cpy MixedRec.cpy NOEXT hrk.wrk lowcase.cbl para.cpy " ]; then
        echo "FAIL: $what: copybooks written: $written"
        fail=1
    fi
}
run "printed from source" "same bytes" -src
run "printed through the templates" "equal trees"

# An output folder that cannot be made (-out names a file) is refused with
# a message and status 2; a program read from a pipe prints back from
# source as the text the parse read.
out=$("$tool" "${opts[@]}" -out="$tmp/T.cbl" "$tmp/T.cbl" 2>&1)
rc=$?
if [ $rc -ne 2 ] || [[ "$out" != *"tplround: cannot make the folder '$tmp/T.cbl/copies'"* ]]; then
    echo "FAIL: -out naming a file: status $rc, output:"
    echo "$out"
    fail=1
fi
out=$("$tool" "${opts[@]}" -src -out="$tmp/piped" <(cat "$tmp/T.cbl") 2>&1)
rc=$?
if [ $rc -ne 0 ] || [[ "$out" != *"same bytes"* ]]; then
    echo "FAIL: printed from source from a pipe: status $rc, output:"
    echo "$out"
    fail=1
fi

# An output that would destroy what the run reads is refused before
# anything is written or removed, with a message and status 2: the printed
# file in the place of the program (the output folder is the program's),
# or a copybook folder inside the folder of the printed copybooks, which is
# emptied first.
mkdir -p "$tmp/again/copies"
cp "$tmp/T.cbl" "$tmp/again/T.cbl"
cp "$tmp/lib/"* "$tmp/again/copies/"
refused() {
    local what=$1 expect=$2
    shift 2
    out=$("$tool" "$@" 2>&1)
    rc=$?
    if [ $rc -ne 2 ] || [[ "$out" != *"$expect"* ]] || ! cmp -s "$tmp/T.cbl" "$tmp/again/T.cbl" ||
        ! diff -r "$tmp/lib" "$tmp/again/copies" > /dev/null; then
        echo "FAIL: $what: status $rc, output:"
        echo "$out"
        fail=1
    fi
}
refused "the output folder holds the program" "would overwrite the input file" \
    -lang=ansi85 "-copylib-dir=$tmp/again/copies" -src -out="$tmp/again" "$tmp/again/T.cbl"
refused "the copybook folder is the one read" "emptied for the printed copybooks, holds '$tmp/again/copies'" \
    -lang=ansi85 "-copylib-dir=$tmp/empty;$tmp/again/copies" -out="$tmp/again" "$tmp/T.cbl"
# The printed file is read back: a FIFO or a device at its place is refused
# with a message and status 2 (a FIFO waited for a reader for ever).
mkdir -p "$tmp/special"
mkfifo "$tmp/special/T.cbl"
out=$(timeout 120 "$tool" "${opts[@]}" -out="$tmp/special" "$tmp/T.cbl" 2>&1)
rc=$?
if [ $rc -ne 2 ] || [[ "$out" != *"tplround: the printed file '$tmp/special/T.cbl' would be no regular file"* ]]; then
    echo "FAIL: a FIFO as the printed file: status $rc, output:"
    echo "$out"
    fail=1
fi
rm "$tmp/special/T.cbl"
ln -s /dev/null "$tmp/special/T.cbl"
out=$(timeout 120 "$tool" "${opts[@]}" -src -out="$tmp/special" "$tmp/T.cbl" 2>&1)
rc=$?
if [ $rc -ne 2 ] || [[ "$out" != *"would be no regular file"* ]]; then
    echo "FAIL: a device as the printed file: status $rc, output:"
    echo "$out"
    fail=1
fi
# A word naming its file with the extension (COPY Sfx.cpy, read back as
# SFX.CPY would find sfx.cpy first) is printed as the file's name; a
# member named with its folder (sub/para.cpy, opened from the current
# folder) and one of the same name in the copybook folder (para.cpy) are
# each written and compared with their own source.
mkdir -p "$tmp/sfx/lib" "$tmp/sfx/sub"
printf '       IDENTIFICATION DIVISION.\n       PROGRAM-ID. S.\n       DATA DIVISION.\n'\
'       WORKING-STORAGE SECTION.\n       COPY Sfx.cpy.\n       COPY "sub/para.cpy".\n'\
'       COPY para.\n       PROCEDURE DIVISION.\n           STOP RUN.\n' > "$tmp/sfx/S.cbl"
printf '       01  S1 PIC X.\n' > "$tmp/sfx/lib/Sfx.cpy"
printf '       01  S2 PIC X.\n' > "$tmp/sfx/lib/sfx.cpy"
printf '       01  S3 PIC X.\n' > "$tmp/sfx/sub/para.cpy"
printf '       01  S4 PIC X.\n' > "$tmp/sfx/lib/para.cpy"
for mode in -src -tpl; do
    out=$(cd "$tmp/sfx" && "$tool" -lang=ansi85 -copylib-dir=lib ${mode/-tpl/} -out=out S.cbl 2>&1)
    rc=$?
    written=$(cd "$tmp/sfx/out/copies" && find . -type f | LC_ALL=C sort | tr '\n' ' ')
    if [ $rc -ne 0 ] || [[ "$out" != *"$([ $mode = -src ] && echo same bytes || echo equal trees)"* ]] ||
        [ "$written" != "./Sfx.cpy ./para.cpy ./sub/para.cpy " ]; then
        echo "FAIL: suffix and folder names $mode: status $rc, written: $written, output:"
        echo "$out"
        fail=1
    fi
done
# The printed text must read back with the errors the program read with:
# a stray continuation line in front of the program (an error the printed
# text no longer reads with) is a difference though the trees are equal,
# status 1, each error lost or added shown; a program with a syntax error
# that the printed text reads with again (UNDELETE is no statement of ANSI
# 85; a COPY statement of an empty member stands before RECORD) gives equal
# trees, status 0.
mkdir -p "$tmp/err"
printf '      -\n       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n       PROCEDURE DIVISION.\n'\
'           STOP RUN.\n' > "$tmp/err/C.cbl"
printf '       IDENTIFICATION DIVISION.\n       PROGRAM-ID. T.\n       ENVIRONMENT DIVISION.\n'\
'       INPUT-OUTPUT SECTION.\n       FILE-CONTROL.\n           SELECT IXF ASSIGN TO "I"\n'\
'             ORGANIZATION IS INDEXED ACCESS MODE IS DYNAMIC\n             RECORD KEY IS IXK.\n'\
'       DATA DIVISION.\n       FILE SECTION.\n       FD  IXF.\n       01  IXR.\n           05  IXK PIC X(8).\n'\
'       PROCEDURE DIVISION.\n       P1.\n           UNDELETE IXF COPY KM. RECORD\n           STOP RUN.\n'\
'       P2.\n           EXIT.\n' > "$tmp/err/U.cbl"
: > "$tmp/err/KM.cpy"
out=$(cd "$tmp/err" && "$tool" -lang=ansi85 -out=out C.cbl 2>&1)
rc=$?
if [ $rc -ne 1 ] || [[ "$out" == *"equal trees"* ]] ||
    [[ "$out" != *$'errors differ (1 read first, 0 read back):\n- ERROR: There is no line to be continued'* ]]; then
    echo "FAIL: an error the printed text no longer reads with: status $rc, output:"
    echo "$out"
    fail=1
fi
out=$(cd "$tmp/err" && "$tool" -lang=ansi85 -copylib-dir=. -out=out U.cbl 2>&1)
rc=$?
if [ $rc -ne 0 ] || [[ "$out" != *"syntax error. at token: user-word IXF"*"equal trees"* ]]; then
    echo "FAIL: a syntax error read again: status $rc, output:"
    echo "$out"
    fail=1
fi
exit $fail
