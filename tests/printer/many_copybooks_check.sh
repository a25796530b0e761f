#!/bin/bash
# A program with many more copybooks than the process may open files prints
# back from source byte for byte: the program and every copybook. The
# copybooks differ in their lines, line ends (LF, CR LF), tabs and comments,
# so that a reader opened again at the wrong place or with the wrong line
# ends shows; the program goes on between them and after them.
#   many_copybooks_check.sh TPLROUND
set -u
tool=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
members=300
mkdir -p "$tmp/lib"
{
    printf '       IDENTIFICATION DIVISION.\n       PROGRAM-ID. MANY.\n       DATA DIVISION.\n'
    printf '       WORKING-STORAGE SECTION.\n       01 W1 PIC X.\n       01 W2 PIC X.\n'
    printf '       PROCEDURE DIVISION.\n'
    for ((i = 0; i < members; i++)); do
        eol='\n'
        ((i % 3 == 1)) && eol='\r\n'
        lead='           '
        ((i % 5 == 2)) && lead='\t    '
        {
            printf "      * member $i$eol"
            for ((k = 0; k <= i % 4; k++)); do
                printf "${lead}MOVE W$((1 + k % 2)) TO W$((2 - k % 2))  $i-$k$eol"
            done
        } > "$tmp/lib/C$i.cpy"
        printf '           MOVE W1 TO W2\n           COPY C%d.\n' $i
        ((i % 7 == 0)) && printf '      * after %d\n' $i
    done
    printf '           STOP RUN.\n'
} > "$tmp/P.cbl"

# The limit is set in the subshell that runs the tool.
out=$(ulimit -Sn 64 && "$tool" -copylib-dir="$tmp/lib" -src -out="$tmp/out" "$tmp/P.cbl" 2>&1)
rc=$?
copies=$(find "$tmp/out/copies" -type f 2>/dev/null | wc -l)
if [ $rc -ne 0 ] || [[ "$out" != *"same bytes"* ]] || [ "$copies" -ne $members ]; then
    echo "FAIL: status $rc, $copies copybooks written, output:"
    echo "$out" | head -20
    exit 1
fi
exit 0
