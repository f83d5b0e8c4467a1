#!/bin/bash
# Two spoolers, each with its own settings tree and "PDF file" printer, serve
# one spool and archive folder: every job prints exactly once and shows its
# own pipeline; a job that fails on both is reported once by each and stays
# under its own name; a spooler that is killed in the middle of a job keeps
# its claim only until the claim timeout, after which the other prints it,
# once; a spooler that works on a long job keeps its claim meanwhile.
# Usage: several_spoolers_test.sh /path/to/vimoprn
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$HERE/lib/all.sh"

e2e_init "$1"
FACTOR=${E2E_TIME_FACTOR:-1}
export CUPS_SERVER=$E2E_ROOT/no-scheduler.sock
unset XDG_DATA_HOME DISPLAY WAYLAND_DISPLAY
SPOOL=$E2E_ROOT/spool
ARCHIVE=$E2E_ROOT/archive
JOBS=$E2E_ROOT/jobs
TOOLS=$E2E_ROOT/tools
mkdir -p "$SPOOL" "$ARCHIVE" "$JOBS" "$TOOLS"
declare -A PIDS=()

# Converters for DWG drawings that copy a ready PDF: one at once, one after
# working for a long while (it writes its process id).
make_pdf "$TOOLS/converted.pdf" "E2E CONVERTED DRAWING" "0 0 m 500 700 l S"
printf '#!/bin/sh\ncp "%s" "$2"\n' "$TOOLS/converted.pdf" >"$TOOLS/quick.sh"
printf '#!/bin/sh\necho $$ >>"%s"\nsleep 40\ncp "%s" "$2"\n' "$TOOLS/slow-pids" \
    "$TOOLS/converted.pdf" >"$TOOLS/slow.sh"
chmod 755 "$TOOLS/quick.sh" "$TOOLS/slow.sh"

# setup NAME CLAIM_TIMEOUT [CONVERTER]: the settings tree and log folder of
# one spooler.
setup() {
    local root=$E2E_ROOT/$1
    mkdir -p "$root/appdata" "$root/home" "$root/work" "$root/logs"
    printf '%s\r\n' "[STANDARD]" "LogToFile=1" "" "[PRINTSERVER]" "Spool_Printer=PDF file" \
        "Spool_Queue=$SPOOL/" "Spool_Jobs=$ARCHIVE/" "LogFiles=$root/logs/" "Spool_Timer=1" \
        "SaveJobs=1" "StopOnError=0" "Retry_Interval=300" "Claim_Timeout=$2" \
        "DwgConverter=$TOOLS/${3:-quick}.sh {in} {out}" >"$root/work/solvanta.ini"
}
export_of() { echo "$E2E_ROOT/$1/appdata/Solvanta/export/pdf"; }
log_of() { echo "$E2E_ROOT/$1/logs/vimoprn.log"; }

start() {
    local root=$E2E_ROOT/$1
    (cd "$root/work" && APPDATA=$root/appdata HOME=$root/home exec "$E2E_PROGRAM" --headless) \
        >>"$root/out" 2>&1 &
    PIDS[$1]=$!
    echo "# spooler $1 started: ${PIDS[$1]}"
}
stop() {
    local pid=${PIDS[$1]}
    kill -TERM "$pid" 2>/dev/null
    wait_until 30 eval "! kill -0 $pid 2>/dev/null"
    wait "$pid" 2>/dev/null
    STATUS=$?
    PIDS[$1]=
}
cleanup() {
    local name
    for name in "${!PIDS[@]}"; do
        [[ -n ${PIDS[$name]} ]] && kill -KILL "${PIDS[$name]}" 2>/dev/null
    done
    [[ -f $TOOLS/slow-pids ]] && xargs kill -KILL <"$TOOLS/slow-pids" 2>/dev/null
    if ((E2E_FAILURES > 0)); then
        for name in a b; do
            echo "# --- last lines of spooler $name's log ---"
            tail -n 30 "$(log_of $name)" 2>/dev/null | sed 's/^/#   /'
        done
    fi
}
e2e_on_exit cleanup

pdfs_in_exports() { find "$(export_of a)" "$(export_of b)" -maxdepth 1 -name '*.pdf' 2>/dev/null; }
claims_left() { find "$SPOOL" -maxdepth 1 -name '.*.claim-*' 2>/dev/null | grep -q .; }

# --- 16 jobs, two spoolers ---------------------------------------------------
setup a 120
setup b 120
for n in $(seq -w 1 16); do make_pcf "$JOBS/job-$n.pcf" "E2E-SHARED-$n" E2ESPEC1; done
start a
start b
sleep 2
mkdir -p "$E2E_ROOT/batch"
cp "$JOBS"/job-*.pcf "$E2E_ROOT/batch/"
for n in $(seq -w 1 16); do mv "$E2E_ROOT/batch/job-$n.pcf" "$SPOOL/job-$n.pcf"; done
all_archived() {
    (($(find "$ARCHIVE" -maxdepth 1 -name 'job-*.pcf' | wc -l) == 16)) && ! claims_left
}
check "the 16 jobs are all archived" wait_until $((60 * FACTOR)) all_archived
sleep 2  # a job printed twice would have had the time to show
check "exactly 16 sheets are printed" eval '[[ $(pdfs_in_exports | wc -l) -eq 16 ]]'
echo "# spooler a printed $(find "$(export_of a)" -name '*.pdf' | wc -l), b $(find "$(export_of b)" -name '*.pdf' | wc -l)"
own_pipelines() {
    local pdf n
    for pdf in $(pdfs_in_exports); do
        n=$(basename "$pdf" .pdf)
        n=${n#job-}
        pdftotext "$pdf" - | grep -q -F "E2E-SHARED-$n" || { echo "# $pdf is not its job's sheet"; return 1; }
    done
}
check "each sheet shows its own job's pipeline" own_pipelines
check "every job is archived once, with its converted sheet" \
    eval '[[ $(find "$ARCHIVE" -maxdepth 1 -type f | wc -l) -eq 32 &&
             $(find "$ARCHIVE" -maxdepth 1 -name "job-*.ppv" | wc -l) -eq 16 ]]'
archived_unchanged() {
    local n
    for n in $(seq -w 1 16); do cmp -s "$ARCHIVE/job-$n.pcf" "$JOBS/job-$n.pcf" || return 1; done
}
check "the archived jobs are the jobs as dropped" archived_unchanged
check "nothing but the heartbeats is left in the spool folder" spool_is_empty

# --- a job that fails on both --------------------------------------------------
printf 'ISOGEN-FILES ISOGEN.FLS\r\nHEADER END\r\n' >"$JOBS/bad.pcf"
drop_job "$JOBS/bad.pcf" bad.pcf
failure="*** ERROR converting $SPOOL/bad.pcf: no parts"
reported_by_both() { file_contains "$(log_of a)" "$failure" && file_contains "$(log_of b)" "$failure"; }
check "a job that fails is tried by both spoolers" wait_until $((30 * FACTOR)) reported_by_both
sleep 4  # several more cycles of each
check "each spooler reports it once" \
    eval '[[ $(grep -c -F -- "$failure" "$(log_of a)") -eq 1 && $(grep -c -F -- "$failure" "$(log_of b)") -eq 1 ]]'
check "it stays in the spool folder under its own name" job_back bad.pcf "$JOBS/bad.pcf"
check "and under no other" spool_holds_only bad.pcf
stop a
check "spooler a ends with status 0 on SIGTERM" eval '[[ $STATUS -eq 0 ]]'
stop b
check "spooler b ends with status 0 on SIGTERM" eval '[[ $STATUS -eq 0 ]]'
check "neither leaves its heartbeat behind" \
    eval '[[ -z $(find "$SPOOL" -maxdepth 1 -name ".vimoprn-*") ]]'
rm -f "$SPOOL/bad.pcf"

# --- a spooler killed in the middle of a job ------------------------------------
setup a 120 slow
setup b 5
start a
make_pdf "$JOBS/slow.dwg" "E2E SLOW DWG"  # the converter does not read it
drop_job "$JOBS/slow.dwg" slow.dwg
claimed_by_a() { [[ -n $(find "$SPOOL" -maxdepth 1 -name ".slow.dwg.claim-*-${PIDS[a]}-*") ]]; }
check "spooler a claims the drawing and works on it" wait_until $((30 * FACTOR)) claimed_by_a
start b
sleep 8  # more than b's claim timeout, while a's converter runs
check "a spooler at work keeps its claim: b leaves it alone" \
    eval 'claimed_by_a && ! file_contains "$(log_of b)" "released the stale claim"'
kill -KILL "${PIDS[a]}"
wait "${PIDS[a]}" 2>/dev/null
PIDS[a]=
slow_printed() { [[ -f $(export_of b)/slow.pdf && -f $ARCHIVE/slow.dwg ]]; }
check "after the claim timeout the other spooler prints the job" \
    wait_until $((40 * FACTOR)) slow_printed
check "and says that it released the stale claim" \
    file_contains "$(log_of b)" "WARNING: released the stale claim $SPOOL/.slow.dwg.claim-"
sleep 2
check "the job is printed once" \
    eval '[[ $(pdfs_in_exports | grep -c "/slow.pdf$") -eq 1 && $(grep -c -F -- "FOUND AUTOCAD FILE: $SPOOL/slow.dwg" "$(log_of b)") -eq 1 ]]'
check "the killed spooler's heartbeat is removed with its claim" \
    eval '[[ $(find "$SPOOL" -maxdepth 1 -name ".vimoprn-*.alive" | wc -l) -eq 1 ]]'
stop b
check "spooler b ends with status 0" eval '[[ $STATUS -eq 0 ]]'
check "the spool folder is empty at the end" spool_is_empty
e2e_finish
