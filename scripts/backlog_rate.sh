#!/bin/bash
# How fast a running spooler drains a backlog: for each count N, the spool
# folder is filled with N small PCFs (copies of examples/*.pcf under names of
# their own) before the spooler starts on the "PDF file" printer at the
# default interval of 10 s; from the first PDF on, the PDFs made within a
# window of seconds give the jobs per second with about N files waiting.
# Usage: scripts/backlog_rate.sh [PROGRAM [COUNTS [SECONDS [SPOOL_WATCH]]]]
#   PROGRAM      the spooler (default build/vimoprn)
#   COUNTS       the backlogs to try, blank-separated (default "500 5000 20000")
#   SECONDS      the window measured (default 20)
#   SPOOL_WATCH  1 (default) with the folder watched, 0 with the timer alone
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$HERE/../tests/e2e/lib/all.sh"

PROGRAM=${1:-$HERE/../build/vimoprn}
COUNTS=${2:-500 5000 20000}
WINDOW=${3:-20}
WATCH=${4:-1}
EXAMPLES=("$HERE"/../examples/*.pcf)
e2e_init "$PROGRAM"
export CUPS_SERVER=$E2E_ROOT/no-scheduler.sock

now_ms() { echo $(($(date +%s%N) / 1000000)); }
pdfs_made() { find "$EXPORT" -maxdepth 1 -name '*.pdf' 2>/dev/null | wc -l; }
# Processor time the spooler used, in clock ticks: less swayed by other work
# on the machine than the rate.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$SPOOLER_PID/stat"; }

# fill N: N PCFs written into the spool folder by the shell itself (no
# process per file), the examples in turn.
fill() {
    local contents=() i
    for i in "${!EXAMPLES[@]}"; do contents[i]=$(<"${EXAMPLES[i]}"); done
    for ((i = 0; i < $1; i++)); do
        printf '%s\n' "${contents[i % ${#contents[@]}]}" >"$SPOOL/backlog-$(printf '%06d' "$i").pcf"
    done
}

echo "# backlog rate: interval 10 s, Spool_Watch=$WATCH, window $WINDOW s"
status=0
for count in $COUNTS; do
    rm -rf "$E2E_ROOT/appdata" "$E2E_ROOT/home" "$E2E_ROOT/work" "$E2E_ROOT/spool" \
        "$E2E_ROOT/archive" "$E2E_ROOT/logs"
    spooler_setup "PDF file" 1
    sed -i -e 's/^Spool_Timer=1\r$/Spool_Timer=10\r/' \
        -e "s/^\\[PRINTSERVER\\]\r\$/&\nSpool_Watch=$WATCH\r/" "$WORK/solvanta.ini"
    EXPORT=$TREE/export/pdf
    fill "$count"
    spooler_start >/dev/null
    if ! wait_until 120 eval '(($(pdfs_made) > 0))'; then
        echo "no PDF within 120 s with $count waiting" >&2
        status=1
        spooler_stop
        continue
    fi
    first=$(pdfs_made)
    ticks=$(cpu_ticks)
    start=$(now_ms)
    sleep "$WINDOW"
    made=$(($(pdfs_made) - first))
    ticks=$(($(cpu_ticks) - ticks))
    took=$(($(now_ms) - start))
    spooler_stop
    ((made > 0)) || { echo "no PDF made in the window with $count waiting" >&2; status=1; continue; }
    printf '%6d waiting: %6.1f jobs/s, %5.1f ms of processor a job (%d PDFs in %d ms)\n' "$count" \
        "$(echo "$made * 1000 / $took" | bc -l)" \
        "$(echo "$ticks * 1000 / $(getconf CLK_TCK) / $made" | bc -l)" "$made" "$took"
done
exit $status
