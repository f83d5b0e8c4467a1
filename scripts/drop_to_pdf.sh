#!/bin/bash
# Drop-to-PDF time of a running spooler on the "PDF file" printer at the
# default interval of 10 s: PCFs moved into the spool folder one after the
# other, then PCFs copied in, each dropped at a random moment after the last
# one printed; prints the median and the worst time from drop to PDF of each.
# Usage: scripts/drop_to_pdf.sh [PROGRAM [DROPS [SPOOL_WATCH]]]
#   PROGRAM      the spooler (default build/vimoprn)
#   DROPS        drops of each kind (default 10)
#   SPOOL_WATCH  1 (default) with the folder watched, 0 with the timer alone
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$HERE/../tests/e2e/lib/all.sh"

DROPS=${2:-10}
WATCH=${3:-1}
e2e_init "${1:-$HERE/../build/vimoprn}"
export CUPS_SERVER=$E2E_ROOT/no-scheduler.sock
spooler_setup "PDF file" 1
sed -i -e 's/^Spool_Timer=1\r$/Spool_Timer=10\r/' \
    -e "s/^\\[PRINTSERVER\\]\r\$/&\nSpool_Watch=$WATCH\r/" "$WORK/solvanta.ini"
EXPORT=$TREE/export/pdf
JOBS=$E2E_ROOT/jobs
mkdir -p "$JOBS"

now_ms() { echo $(($(date +%s%N) / 1000000)); }
# drop KIND N: one job moved or copied in; prints the milliseconds to its PDF.
drop() {
    local name=$1-$2.pcf start
    make_pcf "$JOBS/$name" "BENCH-$1-$2" E2ESPEC1
    start=$(now_ms)
    if [[ $1 == moved ]]; then mv "$JOBS/$name" "$SPOOL/$name"; else cp "$JOBS/$name" "$SPOOL/$name"; fi
    while [[ ! -f $EXPORT/${name%.pcf}.pdf ]]; do
        (($(now_ms) - start > 60000)) && { echo "no PDF of $name within 60 s" >&2; return 1; }
        sleep 0.01
    done
    echo $(($(now_ms) - start))
}

spooler_start
wait_until 30 eval '[[ -n $(find "$SPOOL" -maxdepth 1 -name ".vimoprn-*.alive") ]]' ||
    { echo "the spooler did not start" >&2; exit 1; }
sleep 2
echo "# watch: Spool_Watch=$WATCH, interval 10 s, $DROPS drops of each kind"
status=0
for kind in moved copied; do
    times=()
    for ((n = 1; n <= DROPS; n++)); do
        wait_until 30 job_gone "$kind-$((n - 1)).pcf" >/dev/null 2>&1
        sleep "0.$((RANDOM % 10))$((RANDOM % 10))"
        ms=$(drop "$kind" "$n") || { status=1; break; }
        times+=("$ms")
    done
    ((${#times[@]})) || continue
    sorted=($(printf '%s\n' "${times[@]}" | sort -n))
    count=${#sorted[@]}
    if ((count % 2)); then median=${sorted[count / 2]}
    else median=$(((sorted[count / 2 - 1] + sorted[count / 2]) / 2)); fi
    printf '%-7s median %5d ms, worst %5d ms (%d drops)\n' "$kind" "$median" "${sorted[count - 1]}" "$count"
done
spooler_stop
exit $status
