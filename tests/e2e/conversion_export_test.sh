#!/bin/bash
# PCF files exported from the command line: the conversion's warnings reach
# standard error whatever the log settings say, each line beginning with its
# severity word; a PCF of points only is drawn with a warning; a PCF in a unit
# the program does not know is refused with the unit named.
# Usage: conversion_export_test.sh /path/to/vimoprn
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$HERE/lib/all.sh"

e2e_init "$1"
WORK=$E2E_ROOT/work
mkdir -p "$WORK"
export APPDATA=$E2E_ROOT/appdata

# export FILE OUT: runs the export in the work folder; status, stderr in $WORK/err.txt.
export_sheet() {
    (cd "$WORK" && "$E2E_PROGRAM" "$1" -export "$2" 2>"$WORK/err.txt" >/dev/null)
}

printf 'PIPELINE-REFERENCE W-1\nPIPE\n    END-POINT 0 0 0 94.5\n    END-POINT 0 0 900 94.5\n' \
    >"$WORK/odd.pcf"
check "a PCF with a bore of no size exports" export_sheet odd.pcf odd.pdf
check "its PDF is written" file_exists "$WORK/odd.pdf"
check "the warning is on standard error, beginning with its severity word" \
    grep -q "^ADVARSEL: Rørdimensjon 94.5 finnes ikke i rørtabellen" "$WORK/err.txt"
check "the bore is printed as written" bash -c "pdftotext '$WORK/odd.pdf' - | grep -q '94.5'"

printf 'PIPE\n    END-POINT 0 0 0 50\n    END-POINT 0 0 0 50\n' >"$WORK/points.pcf"
check "a PCF of points only is still drawn" export_sheet points.pcf points.pdf
check "with a warning on standard error" \
    grep -q "^ADVARSEL: .*points.pcf har ingen deler med lengde; arket blir tomt" "$WORK/err.txt"

printf 'UNITS-BORE CM\nPIPE\n    END-POINT 0 0 0 5\n    END-POINT 0 0 90 5\n' >"$WORK/cm.pcf"
export_sheet cm.pcf cm.pdf
status=$?
check "a PCF in an unknown unit fails (status $status)" test "$status" -ne 0
check "and writes nothing" file_absent "$WORK/cm.pdf"
check "standard error names the unit" \
    grep -q 'feilet med feil 99005: "UNITS-BORE CM" names a unit this program does not know' \
    "$WORK/err.txt"

e2e_finish
