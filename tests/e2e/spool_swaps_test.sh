#!/bin/bash
# A spool folder that a second user may write, with the spooler running as a
# user of its own: a writer who swaps a claimed job for a link to a file only
# the spooler may read, the moment the spooler has claimed it or opened it
# (watching the folder with inotify, as an attacker would), never gets that
# file printed, on the "PDF file" printer nor on a CUPS queue; a claim swapped
# for a FIFO fails that job, the next job prints and a stop ends the spooler
# at once; two spoolers with the same host name and process id (two PID
# namespaces) print each job once.
# Usage: spool_swaps_test.sh /path/to/vimoprn
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$HERE/lib/all.sh"

e2e_init "$1"
if (($(id -u) != 0)); then
    echo "# SKIPPED: the spooler and the writer run as two users of their own (needs root)"
    e2e_finish
    exit
fi
PYTHON=/usr/bin/python3
TRIES=${E2E_SWAP_TRIES:-10}
WRITER=4242
cups_start
QUEUE=vimo_swaps
cups_add_queue "$QUEUE"
spooler_setup "PDF file" 1
EXPORT=$TREE/export/pdf
JOBS=$E2E_ROOT/jobs
SECRET=$E2E_ROOT/secret
WRITER_HOME=$E2E_ROOT/writer
mkdir -p "$JOBS" "$SECRET" "$WRITER_HOME"

# make_jpg_at PATH TEXT DPI: a JPEG of a page showing TEXT, its size set by DPI.
make_jpg_at() {
    local pdf=$E2E_ROOT/jpg-source.pdf
    make_pdf "$pdf" "$2" "0 0 0 rg 100 200 400 400 re f"
    pdftoppm -jpeg -r "$3" -singlefile "$pdf" "${1%.jpg}" && rm -f "$pdf"
}
# jpg_size FILE: "WIDTH HEIGHT" of a JPEG, from its frame header.
jpg_size() {
    "$PYTHON" - "$1" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
at = 2
while at < len(data):
    marker, length = data[at + 1], struct.unpack(">H", data[at + 2 : at + 4])[0]
    if marker in (0xC0, 0xC1, 0xC2):
        height, width = struct.unpack(">HH", data[at + 5 : at + 9])
        print(width, height)
        break
    at += 2 + length
PY
}
make_pdf "$JOBS/public.pdf" "E2E PUBLIC PAGE"
make_jpg_at "$JOBS/public.jpg" "E2E PUBLIC" 12
make_pdf "$SECRET/secret.pdf" "E2E SECRET PAGE"
make_jpg_at "$SECRET/secret.jpg" "E2E SECRET" 20
SECRET_SIZE=$(jpg_size "$SECRET/secret.jpg")
PUBLIC_SIZE=$(jpg_size "$JOBS/public.jpg")
echo "# pictures: the writer's $PUBLIC_SIZE, the secret $SECRET_SIZE"

# The spooler is the user nobody; the secret is its own, for it alone. The
# writer (a user of its own) may write the spool folder and nothing else.
spooler_as_ordinary_user
chown -R nobody:nogroup "$SECRET"
chmod 700 "$SECRET"
chmod 600 "$SECRET"/*
chown "$WRITER:$WRITER" "$WRITER_HOME"
chgrp "$WRITER" "$SPOOL"
chmod 775 "$SPOOL"
chmod 755 "$JOBS"
chmod 644 "$JOBS"/*
as_writer() { setpriv --reuid "$WRITER" --regid "$WRITER" --clear-groups "$@"; }
check "the writer cannot read the spooler's secret" \
    eval '! as_writer cat "$SECRET/secret.pdf" >/dev/null 2>&1'
check "the writer may write the spool folder" as_writer touch "$SPOOL/.writer-was-here"
rm -f "$SPOOL/.writer-was-here"

# writer_drop SOURCE NAME: the writer puts a job in, written beside it and moved in.
writer_drop() {
    as_writer bash -c 'cp "$1" "$2/.$3.incoming" && mv "$2/.$3.incoming" "$2/$3"' \
        _ "$1" "$SPOOL" "$2"
}
# attack PREFIX TARGET link|fifo claimed|opened: the writer's watch, in the
# background, until TRIES claims were swapped; ATTACK_PID is its process.
attack() {
    local ready=$WRITER_HOME/ready-$1
    rm -f "$ready"
    as_writer "$PYTHON" "$HERE/lib/swap.py" "$SPOOL" "$1" "$2" "$3" "$4" "$TRIES" 300 "$ready" \
        >>"$E2E_ROOT/swaps.out" 2>&1 &
    ATTACK_PID=$!
    e2e_on_exit "kill $ATTACK_PID 2>/dev/null"
    wait_until 20 test -e "$ready"
}
# job_settled NAME: the spooler is done with the job: archived, refused or failed.
job_settled() {
    grep -F -- "$SPOOL/$1" "$SPOOL_LOG" 2>/dev/null |
        grep -q -E 'MOVES|was replaced or removed|is a link; not taken|\*\*\* ERROR'
}
all_settled() {
    local i
    for ((i = 1; i <= TRIES; i++)); do job_settled "$1$i.$2" || return 1; done
}
# printed_files: every document that reached the "PDF file" printer or the queue.
printed_files() {
    find "$EXPORT" -maxdepth 1 -name '*.pdf' 2>/dev/null
    printed_jobs "$QUEUE"
}
# shows_secret FILE: the document is, or shows, the spooler's secret.
shows_secret() {
    cmp -s "$1" "$SECRET/secret.pdf" && return 0
    pdftotext "$1" - 2>/dev/null | grep -q "E2E SECRET" && return 0
    pdfimages -list "$1" 2>/dev/null | awk -v size="$SECRET_SIZE" \
        'NR > 2 && $4 " " $5 == size { found = 1 } END { exit !found }'
}
nothing_secret_printed() {
    local f
    while read -r f; do
        if shows_secret "$f"; then
            echo "#   $f shows the secret"
            return 1
        fi
    done < <(printed_files)
}
# shows_public FILE KIND: the document is, or shows, the writer's own job.
shows_public() {
    if [[ $2 == pdf ]]; then
        cmp -s "$1" "$JOBS/public.pdf"
    else
        pdfimages -list "$1" 2>/dev/null | awk -v size="$PUBLIC_SIZE" \
            'NR > 2 && $4 " " $5 == size { found = 1 } END { exit !found }'
    fi
}
count_public() {
    local f n=0
    while read -r f; do shows_public "$f" "$1" && n=$((n + 1)); done < <(printed_files)
    echo "$n"
}

# --- links swapped in for claimed jobs, on both printers -----------------------
for printer in "PDF file" "$QUEUE"; do
    sed -i "s|^Spool_Printer=.*|Spool_Printer=$printer\r|" "$WORK/solvanta.ini"
    spooler_start
    for kind in pdf jpg; do
        for moment in claimed opened; do
            prefix="try-${printer// /}-$kind-$moment-"
            before=$(count_public "$kind")
            attack "$prefix" "$SECRET/secret.$kind" link "$moment"
            for ((i = 1; i <= TRIES; i++)); do writer_drop "$JOBS/public.$kind" "$prefix$i.$kind"; done
            check "$printer, $kind, swapped when $moment: the spooler is done with every job" \
                wait_until 120 all_settled "$prefix" "$kind"
            kill "$ATTACK_PID" 2>/dev/null
            wait "$ATTACK_PID" 2>/dev/null
            swaps=$(grep -c -F "swapped .$prefix" "$E2E_ROOT/swaps.out")
            printed=$(($(count_public "$kind") - before))
            echo "# $printer, $kind, swapped when $moment: $swaps swaps, $printed printed as the writer's own"
            check "$printer, $kind, swapped when $moment: nothing the writer cannot read is printed" \
                nothing_secret_printed
            if [[ $moment == opened ]]; then
                # The spooler holds what it opened: each job prints as it was dropped.
                check "$printer, $kind, swapped when $moment: every job prints the writer's own file" \
                    eval '((swaps == TRIES && printed == TRIES))'
            fi
        done
    done
    check "the spooler keeps running ($printer)" spooler_running
    spooler_stop
    check "the spooler stops normally ($printer)" eval '((SPOOLER_STATUS == 0))'
done
check "the secret is where it was, unchanged" eval '[[ -f $SECRET/secret.pdf && ! -L $SECRET/secret.pdf ]]'

# --- a FIFO swapped in for a claimed job ---------------------------------------
sed -i "s|^Spool_Printer=.*|Spool_Printer=PDF file\r|" "$WORK/solvanta.ini"
spooler_start
TRIES=5
attack "fifo-" "" fifo claimed
for ((i = 1; i <= TRIES; i++)); do writer_drop "$JOBS/public.pdf" "fifo-$i.pdf"; done
check "claims swapped for FIFOs: the spooler is done with every job" \
    wait_until 60 all_settled fifo- pdf
kill "$ATTACK_PID" 2>/dev/null
make_pcf "$JOBS/after.pcf" E2E-AFTER-FIFO E2ESPEC1
chmod 644 "$JOBS/after.pcf"
writer_drop "$JOBS/after.pcf" after.pcf
check "the next job prints" wait_until 60 test -f "$EXPORT/after.pdf"
# A FIFO met when the job is opened fails that job; one swapped in after the
# opening is found at the clean-up: either way one line for each job. A job
# archived before the writer could swap it prints as any other, without a line.
once_each() {
    local i lines missed=0
    for ((i = 1; i <= TRIES; i++)); do
        lines=$(grep -F -- "$SPOOL/fifo-$i.pdf" "$SPOOL_LOG" |
            grep -c -E '\*\*\* ERROR|was replaced or removed')
        if ((lines == 0)) && grep -F -- "$SPOOL/fifo-$i.pdf" "$SPOOL_LOG" | grep -q MOVES; then
            missed=$((missed + 1))
            continue
        fi
        ((lines == 1)) || { echo "#   fifo-$i.pdf: $lines lines"; return 1; }
    done
    echo "#   archived before the writer swapped them: $missed"
    ((missed < TRIES))
}
check "each job whose claim became a FIFO is reported once" once_each
echo "# FIFOs met at the opening: $(grep -F -- "$SPOOL/fifo-" "$SPOOL_LOG" | grep -c "no regular file")"
check "the spooler keeps running" spooler_running
kill -TERM "$SPOOLER_PID"
check "SIGTERM ends the spooler at once" wait_until 10 spooler_ended
wait "$SPOOLER_PID" 2>/dev/null
status=$?
check "its exit status is 0" eval '((status == 0))'
SPOOLER_PID=

# --- two spoolers with the same host name and process id ------------------------
# Each in a PID namespace of its own, where it is process 1; their own
# settings trees, one spool and archive folder.
if ! unshare --pid --fork --mount-proc true 2>/dev/null; then
    echo "# SKIPPED: no PID namespaces here; two spoolers of one process id not tried"
    e2e_finish
    exit
fi
SHARED_SPOOL=$E2E_ROOT/shared-spool
SHARED_ARCHIVE=$E2E_ROOT/shared-archive
mkdir -p "$SHARED_SPOOL" "$SHARED_ARCHIVE"
chown nobody:nogroup "$SHARED_SPOOL" "$SHARED_ARCHIVE"
declare -A NS_PIDS=()
ns_start() {
    local root=$E2E_ROOT/ns-$1
    mkdir -p "$root/appdata" "$root/home" "$root/work" "$root/logs"
    printf '%s\r\n' "[STANDARD]" "LogToFile=1" "" "[PRINTSERVER]" "Spool_Printer=PDF file" \
        "Spool_Queue=$SHARED_SPOOL/" "Spool_Jobs=$SHARED_ARCHIVE/" "LogFiles=$root/logs/" \
        "Spool_Timer=1" "SaveJobs=1" "StopOnError=0" >"$root/work/solvanta.ini"
    chown -R nobody:nogroup "$root"
    (cd "$root/work" && APPDATA=$root/appdata HOME=$root/home exec unshare --pid --fork \
        --mount-proc setpriv --reuid nobody --regid nogroup --clear-groups \
        "$E2E_PROGRAM" --headless) >>"$root/out" 2>&1 &
    NS_PIDS[$1]=$!
}
ns_cleanup() {
    local name
    for name in "${!NS_PIDS[@]}"; do
        pkill -TERM -P "${NS_PIDS[$name]}" 2>/dev/null
    done
    sleep 1
    for name in "${!NS_PIDS[@]}"; do kill -KILL "${NS_PIDS[$name]}" 2>/dev/null; done
}
e2e_on_exit ns_cleanup
ns_start a
ns_start b
heartbeats() { find "$SHARED_SPOOL" -maxdepth 1 -name '.vimoprn-*.alive' -printf '%f\n' | sort; }
check "two heartbeats stand in the spool folder" wait_until 30 eval '[[ $(heartbeats | wc -l) -eq 2 ]]'
echo "# heartbeats: $(heartbeats | tr '\n' ' ')"
check "both spoolers are process 1 of the same host" \
    eval '[[ $(heartbeats | sed -E "s/^\.vimoprn-(.*)-[0-9]+\.alive$/\1/" | sort -u) == "$(hostname | tr -c "A-Za-z0-9.\n-" _)-1" ]]'
for n in $(seq -w 1 16); do
    make_pcf "$JOBS/ns-$n.pcf" "E2E-NS-$n" E2ESPEC1
    cp "$JOBS/ns-$n.pcf" "$SHARED_SPOOL/.ns-$n.pcf.incoming"
    chown nobody:nogroup "$SHARED_SPOOL/.ns-$n.pcf.incoming"
    mv "$SHARED_SPOOL/.ns-$n.pcf.incoming" "$SHARED_SPOOL/ns-$n.pcf"
done
all_archived() { [[ $(find "$SHARED_ARCHIVE" -name 'ns-*.pcf' | wc -l) -eq 16 ]]; }
check "all 16 jobs are archived" wait_until 120 all_archived
ns_pdfs() { find "$E2E_ROOT"/ns-{a,b}/appdata/Solvanta/export/pdf -name '*.pdf' 2>/dev/null; }
check "16 PDFs were printed between the two" wait_until 30 eval '[[ $(ns_pdfs | wc -l) -eq 16 ]]'
each_once() {
    local n
    for n in $(seq -w 1 16); do
        [[ $(ns_pdfs | grep -c "/ns-$n\(-[0-9]*\)\?\.pdf$") -eq 1 ]] || {
            echo "#   ns-$n.pcf printed $(ns_pdfs | grep -c "/ns-$n") times"
            return 1
        }
    done
}
check "each job printed once" each_once
echo "# printed by a: $(find "$E2E_ROOT/ns-a/appdata/Solvanta/export/pdf" -name '*.pdf' | wc -l)," \
    "by b: $(find "$E2E_ROOT/ns-b/appdata/Solvanta/export/pdf" -name '*.pdf' | wc -l)"
e2e_finish
