#!/bin/bash
# The spooler follows its own print job by its id, whatever the queue's
# history holds, and uses a stopped queue as soon as it is back.
# Usage: queue_follow_test.sh /path/to/vimoprn
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$HERE/lib/all.sh"

e2e_init "$1"
cups_start
QUEUE=Shop
cups_add_queue "$QUEUE"
# A long history: more jobs than CUPS gives in one list (500).
HISTORY=520
printf 'history\n' >"$E2E_ROOT/history.txt"
for ((i = 0; i < HISTORY; i++)); do
    lp -d "$QUEUE" -t "history-$i" "$E2E_ROOT/history.txt" >/dev/null || break
done
check "the queue has $HISTORY jobs in its history" \
    wait_until 400 eval '[[ $(printed_count "$QUEUE") -ge $HISTORY ]]'
check "and none waits" wait_until 60 queue_has_no_active_jobs "$QUEUE"

E2E_RETRY_INTERVAL=300 spooler_setup "$QUEUE" 1
spooler_as_ordinary_user
spooler_start
JOBS=$E2E_ROOT/jobs

# The device is busy: the spooler's job stays in the queue until it is free.
touch "$CUPS_OUT/$QUEUE/.busy"
make_pcf "$JOBS/held.pcf" E2E-HELD E2ESPEC1
start=$(log_lines)
drop_job "$JOBS/held.pcf" held.pcf
check "the spooler waits for its print job" \
    wait_until 60 log_has_after "$start" "Waiting for print job to end"
sleep 3
check "while CUPS holds the job, it is not archived" file_absent "$ARCHIVE/held.pcf"
check "and it is not taken for printed" eval '! log_has_after "$start" "MOVES"'
rm -f "$CUPS_OUT/$QUEUE/.busy"
check "once the device is free the job is followed to its end and archived" \
    wait_until 90 file_exists "$ARCHIVE/held.pcf"
check "it printed once" printed_text_once "$QUEUE" E2E-HELD

# A stopped queue, enabled again: the held job prints within a cycle, not
# after Retry_Interval (300 s here).
cupsdisable "$QUEUE"
make_pcf "$JOBS/stopped.pcf" E2E-STOPPED E2ESPEC1
start=$(log_lines)
drop_job "$JOBS/stopped.pcf" stopped.pcf
check "the job fails while the queue is stopped" \
    wait_until 60 log_has_after "$start" "*** ERROR printing $SPOOL/stopped.pcf"
check "it stays in the spool folder" job_back stopped.pcf "$JOBS/stopped.pcf"
sleep 2
cupsenable "$QUEUE"
check "after cupsenable the job prints within a few cycles" \
    wait_until 15 file_exists "$ARCHIVE/stopped.pcf"
check "once" wait_until 60 printed_text_once "$QUEUE" E2E-STOPPED
spooler_stop
check "SIGTERM ends the spooler with exit status 0" eval '[[ $SPOOLER_STATUS -eq 0 ]]'
e2e_finish
