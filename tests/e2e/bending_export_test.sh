#!/bin/bash
# Bending sheets drawn unattended with -export: a sheet without a usable
# bender ends with a non-zero status, writes no output and says why on
# standard error; the same sheet naming a bender of the catalogue with a row
# for its pipe size is drawn for that bender.
# Usage: bending_export_test.sh /path/to/vimoprn
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$HERE/lib/all.sh"

e2e_init "$1"
WORK=$E2E_ROOT/work
mkdir -p "$WORK"
export APPDATA=$E2E_ROOT/appdata
cp "$HERE/../../examples/cooling-sw205-sp03.pcf" "$WORK/line.pcf"   # 88.9 mm pipe

# export FILE OUT: runs the export in the work folder; status, stderr in $WORK/err.txt.
export_sheet() {
    (cd "$WORK" && "$E2E_PROGRAM" "$1" -export "$2" 2>"$WORK/err.txt" >/dev/null)
}

check "a part-building sheet exports (and makes the folder tree)" export_sheet line.pcf plain.pdf
check "its PDF is written" file_exists "$WORK/plain.pdf"

ini=$APPDATA/Solvanta/etc/solvanta.ini
printf '[TEKNISK]\r\nBendPipe=1\r\n' >>"$ini"
printf '%s\r\n' '<?xml version="1.0" encoding="iso-8859-1"?>' '<benders title="Benders">' \
    '  <bender>' '    <shortname longname="Small">B1</shortname>' \
    '    <pipe nd="50" diameter="60.3" grip="120" gripcc="35" radius="80" mins="2" maxs="4" strekk="1.2">60.3</pipe>' \
    '  </bender>' '  <bender>' '    <shortname longname="Large">B2</shortname>' \
    '    <pipe nd="80" diameter="88.9" grip="160" gripcc="44" radius="110" mins="2" maxs="4" strekk="1.6">88.9</pipe>' \
    '  </bender>' '</benders>' >"$APPDATA/Solvanta/xml/benders.xml"

# sheet_naming NAME FILE: the converted sheet with line 10 (the bender) replaced.
sheet_naming() {
    awk -v name="$1" 'NR == 10 { printf "%s\r\n", name; next } { print }' "$WORK/line.ppv" >"$WORK/$2"
}

for case in "line.pcf|no bender named and none in force" \
            "b9.ppv|bender B9 is not in the bender catalogue" \
            "b1.ppv|bender B1 has no row for pipe size 88.9"; do
    file=${case%%|*}
    reason=${case#*|}
    case $file in
        b9.ppv) sheet_naming B9 b9.ppv ;;
        b1.ppv) sheet_naming B1 b1.ppv ;;
    esac
    export_sheet "$file" "$file.pdf"
    status=$?
    check "$file: a non-zero status (got $status)" test "$status" -ne 0
    check "$file: no PDF written" file_absent "$WORK/$file.pdf"
    check "$file: standard error says why" \
        file_contains "$WORK/err.txt" "FEIL: Ingen bøyemaskin for $file (SW205-SP03): $reason"
done

sheet_naming B2 b2.ppv
check "a sheet naming a bender with its size exports" export_sheet b2.ppv b2.pdf
check "and is drawn for that bender" \
    bash -c "pdftotext '$WORK/b2.pdf' - | grep -q 'BENDER: B2'"
check "with its grip" bash -c "pdftotext '$WORK/b2.pdf' - | grep -q 'Grip: 160.0'"

e2e_finish
