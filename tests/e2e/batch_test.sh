#!/bin/bash
# A batch of jobs prints at the speed of the work, not of the timer: with the
# inspection interval at 10 s, 20 PCF jobs dropped at once are all printed
# well within 25 s (the first look may come up to one interval after the drop);
# a lone job dropped into the idle folder afterwards prints within one interval
# and the settle time; each job is found once.
# Usage: batch_test.sh /path/to/vimoprn
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$HERE/lib/all.sh"

e2e_init "$1"
# A sanitized program works several times slower; its limits grow with it.
FACTOR=${E2E_TIME_FACTOR:-1}
export CUPS_SERVER=$E2E_ROOT/no-scheduler.sock
spooler_setup "PDF file" 1
sed -i 's/^Spool_Timer=1\r$/Spool_Timer=10\r/' "$WORK/solvanta.ini"
EXPORT=$TREE/export/pdf
JOBS=$E2E_ROOT/jobs
for n in $(seq -w 1 20); do
    make_pcf "$JOBS/batch-$n.pcf" "E2E-BATCH-$n" E2ESPEC1
done
make_pcf "$JOBS/lone.pcf" E2E-LONE-1 E2ESPEC1

spooler_start
# Renamed in from the same file system, all within a moment.
mkdir -p "$E2E_ROOT/batch"
cp "$JOBS"/batch-*.pcf "$E2E_ROOT/batch/"
for n in $(seq -w 1 20); do mv "$E2E_ROOT/batch/batch-$n.pcf" "$SPOOL/batch-$n.pcf"; done
batch_printed() { (($(find "$EXPORT" -maxdepth 1 -name 'batch-*.pdf' 2>/dev/null | wc -l) == 20)); }
check "20 jobs dropped at once are all printed within 25 s" wait_until $((25 * FACTOR)) batch_printed
each_pdf_its_own_sheet() {
    local n
    for n in $(seq -w 1 20); do pdf_text_has "$EXPORT/batch-$n.pdf" "E2E-BATCH-$n" || return 1; done
}
check "each PDF is its own job's sheet" each_pdf_its_own_sheet
check "every job is archived" \
    wait_until 10 eval '(($(find "$ARCHIVE" -name "batch-*.pcf" | wc -l) == 20))'
check "the spool folder is empty" wait_until 10 spool_is_empty

# The folder is idle now: the next look comes after the interval.
drop_job "$JOBS/lone.pcf" lone.pcf
check "a lone job in the idle folder prints within one interval and the settle time" \
    wait_until $((14 * FACTOR)) file_exists "$EXPORT/lone.pdf"
check "the log holds one \"Found\" line for each job" \
    eval '(($(grep -c "Found $SPOOL/batch-" "$SPOOL_LOG") == 20 && $(log_count "Found $SPOOL/lone.pcf") == 1))'
check "the spooler keeps running" spooler_running
spooler_stop
check "SIGTERM ends it with status 0" eval '[[ $SPOOLER_STATUS -eq 0 ]]'
e2e_finish
