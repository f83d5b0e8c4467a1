#!/bin/bash
# Drawings through the headless spooler on the built-in "PDF file" printer:
# DXF drawings of this suite and of another CAD program, a PDF and a JPG each
# become one PDF in the export folder and are archived; a DXF that is no
# drawing and a DWG without a converter fail with their reason and stay; the
# operator's DwgConverter is run with its words and its PDF printed, and one
# that hangs is stopped at the time limit.
# Usage: drawings_test.sh /path/to/vimoprn
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$HERE/lib/all.sh"

e2e_init "$1"
cups_start # a scheduler without queues: "PDF file" is the only printer
spooler_setup "PDF file" 1
EXPORT=$TREE/export/pdf
JOBS=$E2E_ROOT/jobs
FIXTURES=$HERE/../fixtures/drawings
mkdir -p "$JOBS"

# exported NAME: the export folder holds NAME.
exported() { [[ -f $EXPORT/$1 ]]; }

# A drawing that prints becomes NAME.pdf in the export folder and is archived.
drawing_prints() {
    local source=$1 name=$2
    check "$name: its cycle ends" run_job "$source" "$name"
    check "$name: archived under its name, unchanged" same_bytes "$ARCHIVE/$name" "$source"
    check "$name: one PDF in the export folder" exported "${name%.*}.pdf"
}

# A CAD drawing's PDF shows it on one monochrome A4 landscape page.
cad_page() {
    local pdf=$EXPORT/$1 what=$2
    check "$what: one A4 landscape page" is_a4_landscape_pdf "$pdf"
    check "$what: the page shows the drawing, not a blank page" has_ink "$pdf" 100
    check "$what: black on white" is_monochrome_pdf "$pdf"
}

spooler_start

# --- drawings that print ------------------------------------------------------
cp "$FIXTURES/pipe-support-r12.dxf" "$JOBS/support-r12.dxf"
drawing_prints "$JOBS/support-r12.dxf" support-r12.dxf
cad_page support-r12.pdf "an R12 DXF with text and a hatch"

cp "$FIXTURES/flange-r2000.dxf" "$JOBS/flange-r2000.dxf"
drawing_prints "$JOBS/flange-r2000.dxf" flange-r2000.dxf
cad_page flange-r2000.pdf "an R2000 DXF with text and hatches"

OTHER=/usr/share/librecad/library/misc/a3.dxf
if [[ -f $OTHER ]]; then
    cp "$OTHER" "$JOBS/frame-a3.dxf"
    drawing_prints "$JOBS/frame-a3.dxf" frame-a3.dxf
    cad_page frame-a3.pdf "an R2000 DXF written by another CAD program"
else
    echo "# not tried: a DXF of another CAD program (package librecad-data is missing)"
fi

make_pdf "$JOBS/plan.pdf" "E2E PLAN 7"
drawing_prints "$JOBS/plan.pdf" plan.pdf
check "plan.pdf: the export is the PDF as it is" same_bytes "$EXPORT/plan.pdf" "$JOBS/plan.pdf"

make_jpg "$JOBS/photo.jpg" "E2E PHOTO"
drawing_prints "$JOBS/photo.jpg" photo.jpg
check "photo.jpg: one page showing the picture" \
    eval 'is_one_page_pdf "$EXPORT/photo.pdf" && has_ink "$EXPORT/photo.pdf"'
check "photo.jpg: an upright picture on an upright page" eval '! is_landscape_pdf "$EXPORT/photo.pdf"'
check "no renderer leaves a file in the temporary folder" \
    eval '[[ -z $(find "$TREE/tmp" -mindepth 1 -maxdepth 1 ! -name matplotlib) ]]'

# --- drawings that cannot print ----------------------------------------------
# pdf_behind_failures PDF NAME...: a pdf dropped after the failed drawings
# NAME... prints while they stay. Where a failed job still holds back the
# jobs behind it, the failed drawings are taken away instead, as an operator
# would, and the pdf must print then.
pdf_behind_failures() {
    local pdf=$1
    shift
    make_pdf "$JOBS/$pdf" "E2E BEHIND"
    drop_job "$JOBS/$pdf" "$pdf"
    if wait_until 15 exported "${pdf%.pdf}.pdf"; then
        check "$pdf behind the failed drawings prints while they stay" \
            wait_until 30 spool_holds_only "$@"
    else
        echo "# the failed drawings hold back the pdf behind them: taken away"
        local name
        for name in "$@"; do remove_job "$name"; done
        check "$pdf behind the failed drawings prints once they are taken away" \
            wait_until 60 exported "${pdf%.pdf}.pdf"
    fi
    check "$pdf is archived" wait_until 30 file_exists "$ARCHIVE/$pdf"
}

printf 'POS  PART          QTY\r\n1    FLANGE DN100  2\r\n' >"$JOBS/parts.dxf"
start=$(log_lines)
drop_job "$JOBS/parts.dxf" parts.dxf
check "a DXF that is no drawing fails with its reason" \
    wait_until 30 log_has_after "$start" "*** ERROR printing $SPOOL/parts.dxf: not a DXF drawing"

printf 'AC1032\0\0\0binary drawing' >"$JOBS/pump.dwg"
start=$(log_lines)
drop_job "$JOBS/pump.dwg" pump.dwg
check "a DWG without a converter fails with its reason" wait_until 30 log_has_after "$start" \
    "*** ERROR printing $SPOOL/pump.dwg: no DwgConverter set for DWG drawings"
check "both stay in the spool folder, unchanged" \
    eval 'job_back parts.dxf "$JOBS/parts.dxf" && job_back pump.dwg "$JOBS/pump.dwg"'
check "neither is archived" eval 'file_absent "$ARCHIVE/parts.dxf" && file_absent "$ARCHIVE/pump.dwg"'
check "neither is in the export folder" eval '! exported parts.pdf && ! exported pump.pdf'
pdf_behind_failures behind1.pdf parts.dxf pump.dwg
remove_job parts.dxf
remove_job pump.dwg
check "the spooler is still running" spooler_running
spooler_stop
check "SIGTERM ends the spooler with exit status 0" eval '[[ $SPOOLER_STATUS -eq 0 ]]'

# --- the operator's DWG converter ---------------------------------------------
# A converter in a folder with a blank in its name; it keeps its arguments
# and writes a drawing's PDF, or hangs for a drawing named "hang".
TOOLS="$E2E_ROOT/dwg tools"
mkdir -p "$TOOLS"
make_pdf "$TOOLS/converted.pdf" "E2E CONVERTED DWG" "4 w 100 100 m 500 100 l 500 400 l 100 400 l h S"
cat >"$TOOLS/convert.sh" <<SCRIPT
#!/bin/sh
printf '%s\n' "\$@" >"$TOOLS/args"
case "\$1" in
*hang*) echo \$\$ >"$TOOLS/pid"; sleep 60 ;;
esac
cp "$TOOLS/converted.pdf" "\$2"
SCRIPT
chmod 755 "$TOOLS/convert.sh"
# The settings go into PRINTSERVER, wherever the last run put that section.
settings=$(printf '%s\r\n' "DwgConverter=\"$TOOLS/convert.sh\" --source={in} \"{out}\"" \
    "Converter_Timeout=2")
awk -v add="$settings" '{ print } /^\[PRINTSERVER\]\r?$/ { print add }' "$WORK/solvanta.ini" \
    >"$WORK/solvanta.ini.new" && mv "$WORK/solvanta.ini.new" "$WORK/solvanta.ini"
spooler_start

cp "$JOBS/pump.dwg" "$JOBS/valve.dwg"
drawing_prints "$JOBS/valve.dwg" valve.dwg
# The converter reads a copy of the drawing under the drawing's own name.
check "valve.dwg: the converter got the drawing and the PDF to write" eval '
    [[ $(sed -n 1p "$TOOLS/args") == --source="$TREE"/tmp/*/valve.dwg ]] &&
    [[ $(sed -n 2p "$TOOLS/args") == "$TREE"/tmp/*/drawing.pdf ]] &&
    [[ $(wc -l <"$TOOLS/args") -eq 2 ]]'
cad_page valve.pdf "the converter's PDF"

start=$(log_lines)
cp "$JOBS/pump.dwg" "$JOBS/hang.dwg"
drop_job "$JOBS/hang.dwg" hang.dwg
check "a converter that hangs is stopped after the time limit" wait_until 60 log_has_after "$start" \
    "*** ERROR printing $SPOOL/hang.dwg: DwgConverter $TOOLS/convert.sh was stopped after 2 seconds"
check "the hung converter no longer runs" \
    eval '! kill -0 "$(cat "$TOOLS/pid")" 2>/dev/null'
check "the drawing stays in the spool folder" job_back hang.dwg "$JOBS/hang.dwg"
check "it is not archived" file_absent "$ARCHIVE/hang.dwg"
pdf_behind_failures behind2.pdf hang.dwg
remove_job hang.dwg

check "the spooler is still running" spooler_running
spooler_stop
check "SIGTERM ends the spooler with exit status 0" eval '[[ $SPOOLER_STATUS -eq 0 ]]'
check "the configuration keeps the operator's converter settings" \
    eval 'grep -q -F "Converter_Timeout=2" "$WORK/solvanta.ini"'
e2e_finish
