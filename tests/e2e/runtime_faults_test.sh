#!/bin/bash
# The runtime as a service sees it, run as an ordinary user: a program log
# folder of mode 000, a spooler log folder inside another user's private
# folder, and a log folder path that is a symbolic-link loop. A spooler that
# cannot keep its log cannot work unattended: in each case the program ends
# at once with status 73, names the folder and the reason on standard error,
# and leaves the job in the spool folder. A read-only solvanta.ini keeps its
# bytes and mode and the log says so; a solvanta.ini that is a link stays a
# link and its target is stamped; both print their job and end with status 0
# on SIGTERM.
# Usage: runtime_faults_test.sh /path/to/vimoprn
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$HERE/lib/all.sh"

e2e_init "$1"
# No print system is asked: no queue exists, so the "PDF file" printer is the
# current one, and the machine's own scheduler is never reached.
export CUPS_SERVER=$E2E_ROOT/no-scheduler.sock
unset DISPLAY WAYLAND_DISPLAY XDG_DATA_HOME

if ((EUID == 0)); then
    AS_USER=(setpriv --reuid nobody --regid nogroup --clear-groups --)
    USER_ID=nobody:nogroup
else
    echo "# not run by the superuser: the cases run as $(id -un), the folders are its own"
    AS_USER=()
    USER_ID=
fi

# case_setup NAME [LOGFILES]: the folders, configuration and one PCF job of
# one run under $E2E_ROOT/NAME, owned by the user that runs it. LOGFILES is
# the spooler's log folder (default: the case's own).
case_setup() {
    local dir=$E2E_ROOT/$1
    mkdir -p "$dir"/{appdata,home,cache,runtime,work,spool,archive,logs,jobs}
    chmod 700 "$dir/runtime"
    {
        printf '%s\r\n' "[STANDARD]" "LogToFile=1" "VerboseLogging=1" "" "[PRINTSERVER]" \
            "Spool_Printer=PDF file" "Spool_Queue=$dir/spool/" "Spool_Jobs=$dir/archive/" \
            "LogFiles=${2:-$dir/logs/}" "Spool_Timer=1" "SaveJobs=1" "StopOnError=0"
    } >"$dir/work/solvanta.ini"
    make_pcf "$dir/jobs/$1.pcf" "E2E-${1^^}" E2ESPEC13
    [[ -n $USER_ID ]] && chown -R "$USER_ID" "$dir"
    cp -p "$dir/jobs/$1.pcf" "$dir/spool/$1.pcf"
}

# case_start NAME: the spooler of the case, headless, as the ordinary user.
case_start() {
    local dir=$E2E_ROOT/$1
    (cd "$dir/work" && exec env APPDATA="$dir/appdata" HOME="$dir/home" \
        XDG_CACHE_HOME="$dir/cache" XDG_RUNTIME_DIR="$dir/runtime" "${AS_USER[@]}" "$E2E_PROGRAM" --headless) \
        >"$dir/out.txt" 2>&1 &
    eval "PID_$1=$!"
    e2e_on_exit "kill -KILL $! 2>/dev/null"
}

# case_printed NAME: the case's job has reached its "PDF file" printer.
case_printed() {
    compgen -G "$E2E_ROOT/$1/appdata/Solvanta/export/pdf/*.pdf" >/dev/null
}

# case_stop NAME: SIGTERM; leaves the exit status in STATUS (124: no end).
case_stop() {
    local pid_name=PID_$1
    local pid=${!pid_name}
    STATUS=124
    kill -TERM "$pid" 2>/dev/null
    if wait_until 30 eval "! kill -0 $pid 2>/dev/null"; then
        wait "$pid" 2>/dev/null
        STATUS=$?
    fi
}

# case_says NAME TEXT: the program log or the program's output holds TEXT.
case_says() {
    local dir=$E2E_ROOT/$1
    file_contains "$dir/out.txt" "$2" || file_contains "$dir/appdata/Solvanta/log/vimoprn.log" "$2"
}

# The program log folder may not be entered.
case_setup logfolder
mkdir -p "$E2E_ROOT/logfolder/appdata/Solvanta/log"
[[ -n $USER_ID ]] && chown -R "$USER_ID" "$E2E_ROOT/logfolder/appdata"
chmod 000 "$E2E_ROOT/logfolder/appdata/Solvanta/log"

# The spooler's log folder lies in a private folder of another user (or, for
# an ordinary user running the suite, one it shut for itself).
PRIVATE=$E2E_ROOT/private
mkdir -p "$PRIVATE/logs"
case_setup privatelog "$PRIVATE/logs/"
if [[ -n $USER_ID ]]; then chmod 700 "$PRIVATE"; else chmod 000 "$PRIVATE"; fi

# The log folder path is a link loop: the program log's folder, which is
# also the spooler's log folder.
LOOP=$E2E_ROOT/linkloop/appdata/Solvanta/log
case_setup linkloop "$LOOP/"
mkdir -p "$(dirname "$LOOP")"
ln -s log "$LOOP"
[[ -n $USER_ID ]] && chown -h "$USER_ID" "$(dirname "$LOOP")" "$LOOP"

# A solvanta.ini made read-only by the operator.
case_setup readonly
READONLY_INI=$E2E_ROOT/readonly/work/solvanta.ini
chmod 444 "$READONLY_INI"
cp -p "$READONLY_INI" "$E2E_ROOT/readonly.before"

# A solvanta.ini that is a link to a shared file.
case_setup linkedini
SHARED_INI=$E2E_ROOT/linkedini/shared/solvanta.ini
mkdir -p "$(dirname "$SHARED_INI")"
mv "$E2E_ROOT/linkedini/work/solvanta.ini" "$SHARED_INI"
ln -s "$SHARED_INI" "$E2E_ROOT/linkedini/work/solvanta.ini"
[[ -n $USER_ID ]] && chown -R "$USER_ID" "$(dirname "$SHARED_INI")" &&
    chown -h "$USER_ID" "$E2E_ROOT/linkedini/work/solvanta.ini"

CASES=(logfolder privatelog linkloop readonly linkedini)
for name in "${CASES[@]}"; do case_start "$name"; done

# case_ended NAME: the case's program has ended; its status in STATUS.
case_ended() {
    local pid_name=PID_$1
    local pid=${!pid_name}
    STATUS=124
    if wait_until 30 eval "! kill -0 $pid 2>/dev/null"; then
        wait "$pid" 2>/dev/null
        STATUS=$?
    fi
}
for name in logfolder privatelog linkloop; do
    case_ended "$name"
    check "$name: the start ends with status 73 (was $STATUS)" eval '[[ $STATUS -eq 73 ]]'
    check "$name: no abort" eval "! grep -q 'terminate called' '$E2E_ROOT/$name/out.txt'"
    check "$name: the job stays in the spool folder" \
        file_exists "$E2E_ROOT/$name/spool/$name.pcf"
done
check "logfolder: the program log folder it cannot write is named, and why" \
    file_contains "$E2E_ROOT/logfolder/out.txt" \
    "vimoprn: cannot write the log folder $E2E_ROOT/logfolder/appdata/Solvanta/log/: "
check "privatelog: the spooler log folder it cannot write is named, and why" \
    file_contains "$E2E_ROOT/privatelog/out.txt" \
    "vimoprn: cannot write the spooler's log folder $PRIVATE/logs/: Permission denied"
check "linkloop: the log folder's link loop is named" \
    file_contains "$E2E_ROOT/linkloop/out.txt" \
    "appdata/Solvanta/log/: Too many levels of symbolic links"

for name in readonly linkedini; do
    check "$name: the job prints on the \"PDF file\" printer" wait_until 60 case_printed "$name"
done
sleep 2 # two more ticks of the one-second timer
for name in readonly linkedini; do
    case_stop "$name"
    check "$name: exit status 0 after SIGTERM (was $STATUS)" eval '[[ $STATUS -eq 0 ]]'
    check "$name: no abort" eval "! grep -q 'terminate called' '$E2E_ROOT/$name/out.txt'"
done

check "readonly: solvanta.ini keeps its bytes" same_bytes "$READONLY_INI" "$E2E_ROOT/readonly.before"
check "readonly: solvanta.ini keeps mode 444" eval "[[ \$(stat -c %a '$READONLY_INI') == 444 ]]"
check "readonly: the log says it is write-protected" file_contains \
    "$E2E_ROOT/readonly/appdata/Solvanta/log/vimoprn.log" \
    "ADVARSEL: $READONLY_INI er skrivebeskyttet og vil ikke bli lagret."

check "linkedini: solvanta.ini is still a link" test -L "$E2E_ROOT/linkedini/work/solvanta.ini"
check "linkedini: the shared file holds the MODIFIED_ keys" \
    grep -q "^MODIFIED_NAME=$E2E_ROOT/linkedini/work/solvanta.ini"$'\r$' "$SHARED_INI"
check "linkedini: the shared file keeps the PRINTSERVER settings" \
    grep -q "^Spool_Printer=PDF file"$'\r$' "$SHARED_INI"

if ((E2E_FAILURES > 0)); then
    for name in "${CASES[@]}"; do
        echo "# --- $name: last lines of the program's output ---"
        tail -n 15 "$E2E_ROOT/$name/out.txt" 2>/dev/null | sed 's/^/#   /'
    done
fi
e2e_finish
