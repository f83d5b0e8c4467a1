#!/bin/bash
# The spooler run unattended by an ordinary user: a job that fails stays, is
# reported once and holds back nothing; a job cancelled in the queue counts as
# done; the spooler's log, kept in the program log's own file, keeps every
# line; a restart tries each failed file once more.
# Usage: unattended_test.sh /path/to/vimoprn
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$HERE/lib/all.sh"

e2e_init "$1"
cups_start
QUEUE=vimo_e2e
cups_add_queue "$QUEUE"
spooler_setup "$QUEUE" 1
# The spooler log in the program log's folder: one file for both.
LOGS=$TREE/log
SPOOL_LOG=$LOGS/vimoprn.log
mkdir -p "$LOGS"
sed -i "s|^LogFiles=.*|LogFiles=$LOGS/\r|" "$WORK/solvanta.ini"
JOBS=$E2E_ROOT/jobs

# Before the start: an unreadable PCF and one of binary garbage ahead of a
# readable one; a sheet of a wrong version ahead of a good sheet and a pdf.
make_pcf "$JOBS/b-open.pcf" E2E-OPEN-1 E2ESPEC1
make_pcf "$SPOOL/a-locked.pcf" E2E-LOCKED-1 E2ESPEC1
head -c 3000 /dev/urandom >"$SPOOL/a-noise.pcf"
drop_job "$JOBS/b-open.pcf" b-open.pcf
printf 'Vimo Preview 1.2\r\nsource\r\n' >"$SPOOL/a-old.ppv"
make_ppv "$JOBS/b-good.ppv" E2E-PROSJEKT SFI-1 E2E-GOOD-SHEET
drop_job "$JOBS/b-good.ppv" b-good.ppv
make_pdf "$JOBS/c.pdf" "E2E DRAWING C"
drop_job "$JOBS/c.pdf" c.pdf
spooler_as_ordinary_user
chmod 000 "$SPOOL/a-locked.pcf"
touch -d '-1 minute' "$SPOOL"/*
spooler_start

check "(a) the readable PCF behind the failed ones prints" \
    wait_until 90 has_printed_text "$QUEUE" E2E-OPEN-1
check "(b) the good sheet and the pdf behind the wrong version print" \
    wait_until 90 eval 'has_printed_text "$QUEUE" E2E-GOOD-SHEET && has_printed_file "$QUEUE" "$JOBS/c.pdf"'
# Some more ticks, in which nothing may be reported again.
sleep 4
check "the spooler keeps running" spooler_running
check "(a) the unreadable PCF stays, reported once" \
    eval '[[ -e $SPOOL/a-locked.pcf && $(log_count "*** ERROR converting $SPOOL/a-locked.pcf (13)") -eq 1 ]]'
check "(a) the garbage PCF stays, reported once as a conversion without parts" \
    eval '[[ -f $SPOOL/a-noise.pcf && $(log_count "*** ERROR converting $SPOOL/a-noise.pcf: no parts") -eq 1 ]]'
check "(b) the wrong version stays, reported once" \
    eval '[[ -f $SPOOL/a-old.ppv && $(log_count "*** WRONG VERSION: $SPOOL/a-old.ppv") -eq 1 ]]'
# Each tick takes one job: the three jobs of the sheet and drawing kinds
# were taken one after the other, with no tick between for the failed one.
found=$(grep -E -- "- (NEW FILE FOUND|FOUND PDF FILE): " "$SPOOL_LOG" | sed 's/.*: //' | tr -d '\r' | head -n 3 | tr '\n' ' ')
check "(b) the three jobs were taken in three ticks: $found" \
    eval '[[ $found == "$SPOOL/a-old.ppv $SPOOL/b-good.ppv $SPOOL/c.pdf " ]]'
check "each job printed once" eval '[[ $(printed_count "$QUEUE") -eq 3 ]]'
# The spooler opens a job once, before anything reads it: a job it may not
# read is its failed job, with no box of the converter that nobody answers.
check "the unreadable PCF gives no box" \
    eval '[[ $(grep -a -c "FEIL: Feil under åpning av $SPOOL/a-locked.pcf" "$SPOOLER_OUT") -eq 0 ]]'

# (d) a job cancelled in the queue while it prints is done, not printed again.
touch "$CUPS_OUT/$QUEUE/.busy"
make_ppv "$JOBS/d-cancel.ppv" E2E-PROSJEKT SFI-2 E2E-CANCELLED-SHEET
drop_job "$JOBS/d-cancel.ppv" d-cancel.ppv
check "(d) the job reaches the queue" wait_until 60 eval '[[ -n $(queue_active_job "$QUEUE") ]]'
cancel "$QUEUE-$(queue_active_job "$QUEUE")"
rm -f "$CUPS_OUT/$QUEUE/.busy"
check "(d) the cancelled job is archived" wait_until 60 same_bytes "$ARCHIVE/d-cancel.ppv" "$JOBS/d-cancel.ppv"
check "(d) the spooler log says it was cancelled in the print system" \
    file_contains "$SPOOL_LOG" "of $SPOOL/d-cancel.ppv was cancelled in the print system"
sleep 3
check "(d) it is not printed again" eval '[[ $(count_holding "$QUEUE" E2E-CANCELLED-SHEET) -eq 0 && $(log_count "NEW FILE FOUND: $SPOOL/d-cancel.ppv") -eq 1 ]]'

spooler_stop
check "SIGTERM ends the spooler with status 0" eval '[[ $SPOOLER_STATUS -eq 0 ]]'
# (f) the one log file holds the program's start lines and the run's spooler lines.
check "(f) the log keeps the program's start lines" file_contains "$SPOOL_LOG" " START: "
check "(f) the log keeps the spooler's Found lines" file_contains "$SPOOL_LOG" "Found $SPOOL/b-open.pcf"
check "(f) the log keeps the spooler's CLEANING UP lines" file_contains "$SPOOL_LOG" "CLEANING UP"
check "(f) the log keeps the closing summary" file_contains "$SPOOL_LOG" "SHUTDOWN !!"

# A restart tries each failed file once more, and reports it once more.
spooler_start
check "after a restart the unreadable PCF is reported a second time" \
    wait_until 60 eval '[[ $(log_count "*** ERROR converting $SPOOL/a-locked.pcf (13)") -eq 2 ]]'
sleep 3
check "and only once in that run" \
    eval '[[ $(log_count "*** ERROR converting $SPOOL/a-locked.pcf (13)") -eq 2 ]]'
spooler_stop
check "the second run ends with status 0" eval '[[ $SPOOLER_STATUS -eq 0 ]]'
chmod 644 "$SPOOL/a-locked.pcf"
e2e_finish
