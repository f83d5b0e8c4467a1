# The program under test as an unattended spooler: its own APPDATA, working
# folder, spool, archive and log folders under $E2E_ROOT, and a solvanta.ini in
# the working folder that points the spooler at them.

SPOOLER_RUNNER=()

# spooler_setup PRINTER SAVEJOBS [STOPONERROR]: folders and configuration.
spooler_setup() {
    export APPDATA=$E2E_ROOT/appdata
    export HOME=$E2E_ROOT/home
    unset XDG_DATA_HOME DISPLAY WAYLAND_DISPLAY
    WORK=$E2E_ROOT/work
    SPOOL=$E2E_ROOT/spool
    ARCHIVE=$E2E_ROOT/archive
    LOGS=$E2E_ROOT/logs
    TREE=$APPDATA/Solvanta
    SPOOL_LOG=$LOGS/vimoprn.log
    mkdir -p "$APPDATA" "$HOME" "$WORK" "$SPOOL" "$ARCHIVE" "$LOGS"
    {
        printf '%s\r\n' "[STANDARD]" "LogToFile=1" "" "[PRINTSERVER]" \
            "Spool_Printer=$1" "Spool_Queue=$SPOOL/" "Spool_Jobs=$ARCHIVE/" \
            "LogFiles=$LOGS/" "Spool_Timer=1" "SaveJobs=$2" "StopOnError=${3:-0}" \
            "Retry_Interval=${E2E_RETRY_INTERVAL:-2}"
    } >"$WORK/solvanta.ini"
}

# spooler_as_ordinary_user: later starts run the program as the user nobody
# when the suite runs as root (an ordinary user whose file modes hold); the
# suite's folders become that user's.
spooler_as_ordinary_user() {
    SPOOLER_RUNNER=()
    if (($(id -u) == 0)); then
        chown -R nobody:nogroup "$APPDATA" "$HOME" "$WORK" "$SPOOL" "$ARCHIVE" "$LOGS"
        SPOOLER_RUNNER=(setpriv --reuid nobody --regid nogroup --clear-groups)
        echo "# the spooler runs as the user nobody"
    fi
}

# spooler_start [--on-display]: runs the program in the background, headless
# unless it is to use the display.
spooler_start() {
    SPOOLER_OUT=$E2E_ROOT/spooler.out
    local options=(--headless)
    [[ ${1:-} == --on-display ]] && options=()
    (cd "$WORK" && exec "${SPOOLER_RUNNER[@]}" "$E2E_PROGRAM" "${options[@]}") >>"$SPOOLER_OUT" 2>&1 &
    SPOOLER_PID=$!
    e2e_on_exit spooler_kill
    echo "# spooler $SPOOLER_PID started"
}

spooler_running() {
    [[ -n ${SPOOLER_PID:-} ]] && kill -0 "$SPOOLER_PID" 2>/dev/null
}

# spooler_stop: SIGTERM, then waits for the program's end. Leaves its exit
# status in SPOOLER_STATUS; 124 when it did not end.
spooler_stop() {
    SPOOLER_STATUS=124
    [[ -n ${SPOOLER_PID:-} ]] || return 0
    kill -TERM "$SPOOLER_PID" 2>/dev/null
    if wait_until 30 spooler_ended; then
        wait "$SPOOLER_PID" 2>/dev/null
        SPOOLER_STATUS=$?
        SPOOLER_PID=
        return 0
    fi
    return 1
}

spooler_ended() { ! kill -0 "$SPOOLER_PID" 2>/dev/null; }

# spooler_kill: the clean-up's last resort; shows the program's output when the
# suite failed.
spooler_kill() {
    if spooler_running; then
        kill -TERM "$SPOOLER_PID" 2>/dev/null
        wait_until 10 spooler_ended || kill -KILL "$SPOOLER_PID" 2>/dev/null
        wait "$SPOOLER_PID" 2>/dev/null
    fi
    if ((E2E_FAILURES > 0)); then
        echo "# --- last lines of the spooler log ---"
        tail -n 40 "$SPOOL_LOG" 2>/dev/null | sed 's/^/#   /'
        echo "# --- last lines of the program's output ---"
        tail -n 20 "$SPOOLER_OUT" 2>/dev/null | sed 's/^/#   /'
    fi
}

# drop_job SOURCE NAME: puts a job into the spool folder the way a design
# system's copy does: written beside it, then renamed in.
drop_job() {
    cp "$1" "$SPOOL/.$2.incoming" && mv "$SPOOL/.$2.incoming" "$SPOOL/$2"
}

# Number of lines in the spooler log that hold TEXT.
log_count() {
    grep -c -F -- "$1" "$SPOOL_LOG" 2>/dev/null || true
}

# log_has_after LINE TEXT: a line after line number LINE of the spooler log
# holds TEXT.
log_has_after() {
    tail -n +"$(($1 + 1))" "$SPOOL_LOG" 2>/dev/null | grep -q -F -- "$2"
}

log_lines() {
    if [[ -f $SPOOL_LOG ]]; then wc -l <"$SPOOL_LOG"; else echo 0; fi
}

# A job's cycle has ended once the spooler log says it is ready again after
# having found it.
cycle_done_after() {
    log_has_after "$1" "READY FOR NEW JOBS"
}

# spool_holds_only NAME...: the spool folder holds exactly these files (and
# a running spooler's heartbeat).
spool_holds_only() {
    local want have
    want=$(printf '%s\n' "$@" | sort)
    have=$(cd "$SPOOL" && find . -mindepth 1 -maxdepth 1 ! -name '.vimoprn-*.alive' -printf '%f\n' | sort)
    [[ $want == "$have" ]]
}

# spool_is_empty: nothing in the spool folder but a running spooler's heartbeat.
spool_is_empty() {
    [[ -z $(find "$SPOOL" -mindepth 1 -maxdepth 1 ! -name '.vimoprn-*.alive' 2>/dev/null) ]]
}

# no_converted_sheet_left: no converted sheet (hidden, or an earlier version's
# temp.ppv) stands in the spool folder.
no_converted_sheet_left() {
    [[ -z $(find "$SPOOL" -maxdepth 1 \( -name '.*.ppv' -o -name temp.ppv \) 2>/dev/null) ]]
}

# log_names NAME...: the spooler log mentions every NAME.
log_names() {
    local name
    for name in "$@"; do
        file_contains "$SPOOL_LOG" "$name" || return 1
    done
}

# run_job FILE NAME: drops the job and waits until its cycle has ended, that
# is until the spool folder no longer holds it and the log says READY again.
run_job() {
    local start
    start=$(log_lines)
    drop_job "$1" "$2"
    wait_until 90 job_cycle_ended "$start" "$2"
}
job_cycle_ended() {
    job_gone "$2" && cycle_done_after "$1"
}

# job_back NAME SOURCE: the job stands in the spool folder under its own name,
# as it was dropped. A failed job that is tried again is under a spooler's
# claim for the moment of each try, so this waits for it to be back.
job_back() { wait_until 30 same_bytes "$SPOOL/$1" "$2"; }

# remove_job NAME: takes a job out of the spool folder as an operator would,
# at a moment when no spooler holds it under its claim.
remove_job() { wait_until 30 remove_own_name "$1"; }
remove_own_name() { rm "$SPOOL/$1" 2>/dev/null; }

# job_gone NAME: the job has left the spool folder: neither under its own name
# nor under a spooler's claim (while it is worked on).
job_gone() {
    [[ ! -e $SPOOL/$1 && -z $(find "$SPOOL" -maxdepth 1 -name ".$1.claim-*" 2>/dev/null) ]]
}

# archive_holds_only NAME...: the archive folder holds exactly these files.
archive_holds_only() {
    local want have
    want=$(printf '%s\n' "$@" | sed '/^$/d' | sort)
    have=$(cd "$ARCHIVE" && find . -mindepth 1 -maxdepth 1 -printf '%f\n' | sort)
    [[ $want == "$have" ]]
}

# found_again LINE NAME: the spooler has found the job NAME in two cycles
# after line LINE of its log, so the first of them ended with the job left in
# the spool folder.
found_again() {
    [[ $(tail -n +"$(($1 + 1))" "$SPOOL_LOG" 2>/dev/null | grep -c -F -- "Found $SPOOL/$2") -ge 2 ]]
}

# log_reports_failure_after LINE: a line after LINE says that something failed.
log_reports_failure_after() {
    tail -n +"$(($1 + 1))" "$SPOOL_LOG" 2>/dev/null | grep -q -i -E 'error|feil|fail'
}
