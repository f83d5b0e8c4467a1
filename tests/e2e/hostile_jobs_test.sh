#!/bin/bash
# Jobs that cannot print, or that would cost the spooler without end, run as
# an ordinary user on the built-in "PDF file" printer. A file that is no PDF
# is reported once, not at every retry. A JPEG whose header claims 5 000 x
# 60 000 pixels, a sheet file of 2 000 rows of 1 000 cells and a DXF whose
# blocks multiply it without end each fail within seconds with their reason;
# a SIGTERM while one of them is worked on ends the spooler at once and gives
# the job back. A spooler killed while it writes a PDF leaves no partial file
# under a PDF's name, and the next start clears its hidden remains and prints
# the job once, whole.
# Usage: hostile_jobs_test.sh /path/to/vimoprn
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$HERE/lib/all.sh"

e2e_init "$1"
FACTOR=${E2E_TIME_FACTOR:-1}
# No print system is asked: "PDF file" is the only printer.
export CUPS_SERVER=$E2E_ROOT/no-scheduler.sock
E2E_RETRY_INTERVAL=2 spooler_setup "PDF file" 1
printf '%s\r\n' "Claim_Timeout=5" >>"$WORK/solvanta.ini"
spooler_as_ordinary_user
EXPORT=$TREE/export/pdf
JOBS=$E2E_ROOT/jobs
mkdir -p "$JOBS"

# fails_soon NAME REASON: the job dropped as NAME fails with REASON within
# seconds, and stays in the spool folder under its name, unchanged.
fails_soon() {
    local start
    start=$(log_lines)
    drop_job "$JOBS/$1" "$1"
    check "$1 fails within seconds with its reason" \
        wait_until $((8 * FACTOR)) log_has_after "$start" "$2"
    check "$1 stays in the spool folder, unchanged" job_back "$1" "$JOBS/$1"
    check "$1 is neither archived nor exported" \
        eval 'file_absent "$ARCHIVE/$1" && [[ -z $(find "$EXPORT" -name "${1%.*}*.pdf" 2>/dev/null) ]]'
}

# nested_blocks_dxf PATH LEVELS COPIES: an R12 DXF whose model space holds one
# block of LEVELS levels; the lowest holds a line, each other COPIES inserts of
# the one below: COPIES^(LEVELS-1) lines in a file of a few kilobytes.
nested_blocks_dxf() {
    local level copy
    {
        printf '  0\nSECTION\n  2\nBLOCKS\n'
        for ((level = 0; level < $2; level++)); do
            printf '  0\nBLOCK\n  8\n0\n  2\nB%d\n 70\n0\n 10\n0.0\n 20\n0.0\n 30\n0.0\n' "$level"
            ((level == 0)) &&
                printf '  0\nLINE\n  8\n0\n 10\n0.0\n 20\n0.0\n 30\n0.0\n 11\n1.0\n 21\n1.0\n 31\n0.0\n'
            for ((copy = 0; level > 0 && copy < $3; copy++)); do
                printf '  0\nINSERT\n  8\n0\n  2\nB%d\n 10\n%d.0\n 20\n0.0\n 30\n0.0\n' \
                    $((level - 1)) $((copy * 2 * (level + 1)))
            done
            printf '  0\nENDBLK\n  8\n0\n'
        done
        printf '  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n'
        printf '  0\nINSERT\n  8\n0\n  2\nB%d\n 10\n0.0\n 20\n0.0\n 30\n0.0\n' $(($2 - 1))
        printf '  0\nENDSEC\n  0\nEOF\n'
    } >"$1"
}

# long_pcf PATH PIPELINE SEGMENTS: a pipeline of SEGMENTS pipes of 1 m, each
# turned by an elbow from the one before, as long sheets of many pages are.
long_pcf() {
    awk -v pipeline="$2" -v segments="$3" 'BEGIN {
        printf "ISOGEN-FILES ISOGEN.FLS\r\nUNITS-BORE MM\r\nUNITS-CO-ORDS MM\r\n"
        printf "PIPELINE-REFERENCE %s\r\nPIPING-SPEC E2ESPEC\r\n", pipeline
        x = 0; y = 0
        for (i = 0; i < segments; i++) {
            dx = (i % 2 == 0); dy = 1 - dx
            printf "PIPE\r\n    END-POINT %.1f %.1f 0.0 50\r\n", x, y
            x += 1000 * dx; y += 1000 * dy
            printf "    END-POINT %.1f %.1f 0.0 50\r\n", x, y
            # The elbow turns from this direction to the other one.
            cx = x + 100 * dx; cy = y + 100 * dy
            printf "ELBOW\r\n    END-POINT %.1f %.1f 0.0 50\r\n", x, y
            printf "    END-POINT %.1f %.1f 0.0 50\r\n", cx + 100 * dy, cy + 100 * dx
            printf "    CENTRE-POINT %.1f %.1f 0.0 50\r\n    ANGLE 9000\r\n", cx, cy
            x = cx + 100 * dy; y = cy + 100 * dx
        }
    }' >"$1"
}

spooler_start

# --- a file that is no PDF, with Retry_Interval=2 ------------------------------
printf 'Quotation for 14 flanges DN100 PN16\r\n' >"$JOBS/offer.pdf"
fails_soon offer.pdf "*** ERROR printing $SPOOL/offer.pdf: not a PDF file that opens"
# It stays while the next cases run, and is counted once 12 s have passed.
REPORTED=$SECONDS

# --- a JPEG whose header claims 5 000 x 60 000 pixels --------------------------
make_jpg "$JOBS/survey.jpg" "E2E SURVEY"
python3 - "$JOBS/survey.jpg" <<'PY'
import struct, sys
path = sys.argv[1]
data = bytearray(open(path, "rb").read())
frame = data.index(b"\xff\xc0")  # the frame header: length, precision, height, width
data[frame + 5:frame + 9] = struct.pack(">HH", 60000, 5000)
open(path, "wb").write(data)
PY
fails_soon survey.jpg "*** ERROR printing $SPOOL/survey.jpg: the picture has 5000 x 60000 pixels"
remove_job survey.jpg

# --- a sheet file of 2 000 rows of 1 000 cells ---------------------------------
{
    printf '%s\r\n' "Vimo Preview 1.5" "E2E-WIDE.PCF" "E2E-SPEC" "PARTS" "Prosjekt" "SFI" \
        "P-WIDE" 1 1 "NO BENDER SELECTED" " 0.00000000000000E+0000" 10 8 0 \
        " 0.00000000000000E+0000" " 0.00000000000000E+0000" " 0.00000000000000E+0000" \
        1000 2000 "BEGIN TABLE"
    awk 'BEGIN { for (r = 0; r <= 2000; r++) { printf "BEGIN ROW %d\r\n", r
                 for (c = 0; c < 1000; c++) printf "c%d\r\n", c
                 printf "END ROW\r\n" } printf "END TABLE\r\n" }'
} >"$JOBS/wide.ppv"
fails_soon wide.ppv "har en rad med flere enn 100 celler"
remove_job wide.ppv

# --- a DXF whose blocks multiply it: 10^11 lines in 29 kB ----------------------
nested_blocks_dxf "$JOBS/plant.dxf" 12 10
fails_soon plant.dxf \
    "*** ERROR printing $SPOOL/plant.dxf: the DXF renderer failed (exit status 4): the drawing is too large to draw"
remove_job plant.dxf

sleep $((REPORTED + 12 * FACTOR > SECONDS ? REPORTED + 12 * FACTOR - SECONDS : 0))
check "a file that is no PDF is reported once in 12 s with Retry_Interval=2" \
    eval '[[ $(log_count "ERROR printing $SPOOL/offer.pdf") -eq 1 ]]'
remove_job offer.pdf

# --- SIGTERM while such a job is worked on -------------------------------------
cp "$JOBS/plant.dxf" "$JOBS/plant-2.dxf"
start=$(log_lines)
drop_job "$JOBS/plant-2.dxf" plant-2.dxf
check "the spooler takes the DXF" wait_until $((8 * FACTOR)) log_has_after "$start" "FOUND CAD FILE: $SPOOL/plant-2.dxf"
kill -TERM "$SPOOLER_PID"
check "SIGTERM meanwhile ends the spooler at once" wait_until $((3 * FACTOR)) spooler_ended
wait "$SPOOLER_PID" 2>/dev/null
STATUS=$?
SPOOLER_PID=
check "with exit status 0" eval '[[ $STATUS -eq 0 ]]'
check "the job is back under its own name, unchanged" job_back plant-2.dxf "$JOBS/plant-2.dxf"
check "no renderer is left running" eval '! pgrep -f "plant-2.dxf" >/dev/null'
start=$(log_lines)
spooler_start
check "after the start the DXF fails with its reason" wait_until $((15 * FACTOR)) log_has_after \
    "$start" "*** ERROR printing $SPOOL/plant-2.dxf: the DXF renderer failed (exit status 4)"
remove_job plant-2.dxf

# --- a kill while a PDF is written, then a start --------------------------------
long_pcf "$JOBS/long.pcf" E2E-LONG 600
writing() { compgen -G "$EXPORT/.*.part" >/dev/null; }
drop_job "$JOBS/long.pcf" long.pcf
if wait_until $((60 * FACTOR)) writing; then
    kill -KILL "$SPOOLER_PID"
    wait "$SPOOLER_PID" 2>/dev/null
    SPOOLER_PID=
    check "the kill leaves no file under a PDF's name" \
        eval '[[ -z $(find "$EXPORT" -maxdepth 1 -name "*.pdf" ! -name ".*") ]]'
    echo "# killed while $(find "$EXPORT" -maxdepth 1 -name '.*.part' -printf '%f %s bytes') was written"
    spooler_start
    check "the next start prints the job" wait_until $((90 * FACTOR)) file_exists "$ARCHIVE/long.pcf"
    check "the export folder holds its one PDF and nothing else" \
        eval '[[ $(find "$EXPORT" -mindepth 1 -maxdepth 1 -printf "%f\n") == long.pdf ]]'
    check "the PDF is whole" eval '(($(pdf_pages "$EXPORT/long.pdf") > 1))'
else
    check "the spooler writes the long sheet's PDF" false
fi

check "the spooler is still running" spooler_running
spooler_stop
check "SIGTERM ends the spooler with exit status 0" eval '[[ $SPOOLER_STATUS -eq 0 ]]'
e2e_finish
