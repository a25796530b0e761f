#!/bin/bash
# The token generator refuses token codes, families, name tables and
# keyword flags that do not fit the codes or the dialect fields, with a
# FILE:LINE message and status 1 (never an abort), and accepts the real
# files.
#   gen_tokens_check.sh GENERATOR TOKENS.def KEYWORDS.def
set -u
gen=$1 tokens=$2 keywords=$3
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail=0

"$gen" tables "$tokens" "$keywords" "$tmp" || { echo "FAIL: the real files are refused"; fail=1; }

# Each case: the file to edit (tokens or keywords), a sed edit and a text
# the message must hold.
check() {
    local tok=$tokens kw=$keywords
    if [ "$1" = tokens ]; then sed "$2" "$tokens" > "$tmp/bad.def"; tok=$tmp/bad.def
    else sed "$2" "$keywords" > "$tmp/bad.def"; kw=$tmp/bad.def; fi
    out=$("$gen" tables "$tok" "$kw" "$tmp" 2>&1)
    rc=$?
    if [ $rc -ne 1 ] || [[ "$out" != *"$3"* ]] || [[ "$out" != "$tmp/bad.def:"* ]]; then
        echo "FAIL: $1 edit '$2': status $rc, message '$out', expected '$3'"
        fail=1
    fi
}
# Token codes.
check tokens 's/^1734 UW_USER_FIG_CONST/1735 UW_USER_FIG_CONST/' 'code 1735 is outside 257..1734'
check tokens 's/^257 PRTY_LOW/9999999999 PRTY_LOW/' 'expected a token code'
check tokens 's/^1733 CTK_YYYYMMDD/1732 CTK_YYYYMMDD/' 'code 1732 is given twice'
check tokens 's/^family CTK_ .*/family CTK_ 1414..1732/' 'CTK_YYYYMMDD lies outside the ranges of family CTK_'
# Family and table ranges hold codes only; each is declared once.
check tokens 's/^family UW_ .*/family UW_ 422..424 1734..40000/' 'range 1734..40000 of family UW_ is outside 257..1734'
check tokens 's/^family CMB_ .*/family CMB_ 300..301 0/' 'range 0..0 of family CMB_ is outside'
check tokens 's/^family CMB_ .*/family CMB_ 301..300/' "bad range '301..300'"
check tokens 's/^family TK_ .*/family TK_ 299 414..421 963..967 300/' 'code 300 is in family TK_ and in family CMB_'
check tokens 's/^family CTK_ .*/&\nfamily CTK_ 1414/' 'family CTK_ is given twice'
check tokens 's/^table CICS CTK_ 1414..1733/table CICS CTK_ 1800..1900/' 'range 1800..1900 of table CICS is outside'
check tokens 's/^table CICS CTK_ 1414..1733/table CICS CTK_ 100..200/' 'range 100..200 of table CICS is outside'
check tokens 's/^table SQL  STK_ 1161..1413/&\ntable SQL STK_ 1161..1413/' 'table SQL is given twice'
check tokens 's/^table SQL  STK_ 1161..1413/table SQL STK_ 1161..1414/' 'CTK_ABCODE does not start with STK_'
# Keyword flags: the level of a dialect field fits its bits.
check keywords 's/^ADD                     STD74/ADD STD74 mf:8/' 'level 8 does not fit dialect mf'
check keywords 's/^ADD                     STD74/ADD STD74 saa:4/' 'level 4 does not fit dialect saa'
check keywords 's/^ADD                     STD74/ADD STD74 mf:0/' 'level 0 does not fit dialect mf'
check keywords 's/^ADD                     STD74/ADD STD74 mf:4294967297/' "bad level in 'mf:4294967297'"
check keywords 's/^ADD                     STD74/ADD -STD74/' 'ADD is reserved in no dialect'
check keywords 's/^ADD                     STD74/&\nADD STD74/' 'ADD is listed twice'
check keywords 's/^ADD                     STD74/ADD ansi86/' "unknown dialect or set 'ansi86'"
exit $fail
