#!/bin/bash
# The "PDF file" printer out of the box: a fresh APPDATA without PRINTSERVER
# settings serves $APPDATA/Solvanta/spool/ppv/ and writes complete PDFs with
# ordinary file modes; an export folder too small for the page is a failed
# print that leaves no file of the job's name; a long pipeline is one PDF of
# all its pages; "-print" says whether it printed.
# No print queue exists here: the program sees no scheduler at all.
# Usage: pdf_file_test.sh /path/to/vimoprn
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$HERE/lib/all.sh"

e2e_init "$1"
export CUPS_SERVER=$E2E_ROOT/no-scheduler.sock
export APPDATA=$E2E_ROOT/appdata HOME=$E2E_ROOT/home
unset XDG_DATA_HOME DISPLAY WAYLAND_DISPLAY
WORK=$E2E_ROOT/work
TREE=$APPDATA/Solvanta
SPOOL=$TREE/spool/ppv
ARCHIVE=$TREE/data/docs
LOGS=$TREE/log
SPOOL_LOG=$LOGS/vimoprn.log
EXPORT=$TREE/export/pdf
JOBS=$E2E_ROOT/jobs
mkdir -p "$WORK" "$HOME"
umask 022

# --- a fresh start ----------------------------------------------------------
spooler_start
check "a fresh start creates the default spool folder" wait_until 30 test -d "$SPOOL"
make_pcf "$JOBS/fresh.pcf" E2E-FRESH-1 E2ESPEC1
cp "$JOBS/fresh.pcf" "$SPOOL/fresh.pcf"
# A long real pipeline goes in the same cycle.
CORPUS=$HERE/../../../shared/pcf-corpus/glbconv__RHBG.pcf
[[ -f $CORPUS ]] && cp "$CORPUS" "$SPOOL/rhbg.pcf"
# One interval of 10 s and the settle time of 2 s, with room for a busy machine.
check "a PCF dropped there becomes a PDF on the \"PDF file\" printer" \
    wait_until 40 test -f "$EXPORT/fresh.pdf"
check "the PDF is the job's sheet" pdf_text_has "$EXPORT/fresh.pdf" E2E-FRESH-1
check "the PDF has an ordinary file mode (the umask)" \
    eval '[[ $(stat -c %a "$EXPORT/fresh.pdf") == 644 ]]'
check "the job's cycle ends and the PCF leaves the spool folder" \
    wait_until 20 job_gone fresh.pcf

# --- a long real pipeline ---------------------------------------------------
if [[ -f $CORPUS ]]; then
    check "a long pipeline becomes one PDF on the \"PDF file\" printer" \
        wait_until 40 test -f "$EXPORT/rhbg.pdf"
    check "the job's cycle ends" wait_until 20 job_gone rhbg.pcf
    pages=$(pdf_pages "$EXPORT/rhbg.pdf")
    check "that one PDF holds all its pages" eval '(( pages > 1 ))'
    check "its first and last page are numbered of all" \
        eval 'pdftotext -f 1 -l 1 "$EXPORT/rhbg.pdf" - | grep -q -F "ARK 1 AV $pages" &&
              pdftotext -f $pages -l $pages "$EXPORT/rhbg.pdf" - | grep -q -F "ARK $pages AV $pages"'
    check "and no other PDF is written for it" \
        eval '[[ -z $(find "$EXPORT" -name "rhbg-*") ]]'
else
    echo "# SKIPPED: no PCF corpus at $CORPUS; the long pipeline is not printed"
fi

# Both jobs are done.
check "no temporary file is left in the export folder" \
    eval '[[ -z $(find "$EXPORT" -name ".*") ]]'

# --- an export folder too small for the page --------------------------------
if mount -t tmpfs -o size=16k,mode=0755 tmpfs "$EXPORT" 2>/dev/null; then
    e2e_on_exit "umount -l '$EXPORT'"
    make_pcf "$JOBS/full.pcf" E2E-FULL-1 E2ESPEC1
    start=$(log_lines)
    cp "$JOBS/full.pcf" "$SPOOL/full.pcf"
    check "(e) a page the export folder cannot hold is a failed print" \
        wait_until 40 log_has_after "$start" "*** ERROR printing $SPOOL/full.pcf"
    check "(e) the job stays in the spool folder" job_back full.pcf "$JOBS/full.pcf"
    check "(e) no file of the job's name, and no temporary file, is left" \
        eval '[[ -z $(ls -A "$EXPORT") ]]'
    check "(e) nothing is archived" file_absent "$ARCHIVE/full.pcf"
    umount -l "$EXPORT"
else
    echo "# SKIPPED (e): cannot mount a tmpfs here (needs root); the full export folder is not tested"
fi
check "the spooler keeps running" spooler_running
spooler_stop
check "SIGTERM ends the spooler with status 0" eval '[[ $SPOOLER_STATUS -eq 0 ]]'
rm -f "$SPOOL/full.pcf"

# --- "-print" says whether it printed ---------------------------------------
# print_status FILE: runs "-print" and leaves its exit status in PRINT_STATUS.
print_status() {
    (cd "$WORK" && "${SPOOLER_RUNNER[@]}" "$E2E_PROGRAM" --headless "$1" -print) \
        >"$E2E_ROOT/print.out" 2>&1
    PRINT_STATUS=$?
}
make_pcf "$WORK/one.pcf" E2E-ONE-1 E2ESPEC1
printf 'Vimo Preview 1.2\r\nsource\r\n' >"$WORK/old.ppv"
spooler_as_ordinary_user
print_status one.pcf
check "-print of a good PCF ends with 0" eval '[[ $PRINT_STATUS -eq 0 ]]'
check "and its PDF is there" test -f "$EXPORT/one.pdf"
print_status old.ppv
check "-print of a sheet of a wrong version ends with 1" eval '[[ $PRINT_STATUS -eq 1 ]]'
check "and says why on standard error" file_contains "$E2E_ROOT/print.out" "not printed: kan ikke lese arket"
print_status missing.pcf
check "-print of a missing PCF ends with its error number 2" eval '[[ $PRINT_STATUS -eq 2 ]]'
if ((${#SPOOLER_RUNNER[@]})); then
    chmod 555 "$EXPORT"
    print_status one.pcf
    check "-print to a read-only export folder ends with 1" eval '[[ $PRINT_STATUS -eq 1 ]]'
    check "and says why on standard error" file_contains "$E2E_ROOT/print.out" "not printed: "
    chmod 755 "$EXPORT"
else
    echo "# SKIPPED: -print to a read-only folder needs an ordinary user (run as root)"
fi
e2e_finish
