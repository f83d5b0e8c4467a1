#!/bin/bash
# The spooler as a service seen by the operator and the IT person, run as an
# ordinary user: one line per job on standard error (with syslog priorities
# when that is the journal) and the notify protocol; solvanta.ini kept as the
# administrator's; a log renamed under the running spooler; two revisions of
# one job in the archive; a printer that is not installed named; the status
# page, rendered in headless Chromium; a command line that says no; a start
# that cannot work.
# Usage: service_ops_test.sh /path/to/vimoprn
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$HERE/lib/all.sh"

e2e_init "$1"
cups_start
QUEUE=Shop
cups_add_queue "$QUEUE"
spooler_setup "$QUEUE" 1
INI=$WORK/solvanta.ini
# The administrator's own lines.
printf '%s\r\n' "; the print room's spooler, set up by IT" "Site_Note=hall 3" >>"$INI"
spooler_as_ordinary_user
JOBS=$E2E_ROOT/jobs
PAGE=$LOGS/vimoprn-status.html

# A listener on a notify socket, as systemd's: it keeps every message.
NOTIFY_DIR=$E2E_ROOT/notify
mkdir -p "$NOTIFY_DIR"
chmod 777 "$NOTIFY_DIR"
python3 - "$NOTIFY_DIR/socket" "$NOTIFY_DIR/messages" <<'PY' &
import os, socket, sys
s = socket.socket(socket.AF_UNIX, socket.SOCK_DGRAM)
s.bind(sys.argv[1])
os.chmod(sys.argv[1], 0o777)
s.settimeout(300)
with open(sys.argv[2], "a") as out:
    while True:
        try:
            data = s.recv(4096)
        except socket.timeout:
            break
        out.write(data.decode() + "\n--\n")
        out.flush()
PY
NOTIFY_PID=$!
e2e_on_exit "kill $NOTIFY_PID 2>/dev/null"
wait_until 10 test -S "$NOTIFY_DIR/socket"

export NOTIFY_SOCKET=$NOTIFY_DIR/socket
spooler_start
unset NOTIFY_SOCKET
out_has() { grep -q -F -- "$1" "$SPOOLER_OUT" 2>/dev/null; }
notified() { grep -q -F -- "$1" "$NOTIFY_DIR/messages" 2>/dev/null; }
check "the spooler tells the service manager it is up" wait_until 30 notified "READY=1"

# A printed and a failed job, each with its line.
make_pcf "$JOBS/a.pcf" E2E-FIRST E2ESPEC1
check "a job's cycle ends" run_job "$JOBS/a.pcf" a.pcf
check "the printed job's line names it, the printer and the CUPS job" \
    wait_until 10 out_has "vimoprn: printed $SPOOL/a.pcf on \"$QUEUE\" (CUPS job "
printf 'ISOGEN-FILES ISOGEN.FLS\r\nUNITS-BORE MM\r\n' >"$JOBS/empty.pcf"
drop_job "$JOBS/empty.pcf" empty.pcf
check "the failed job's line gives the reason" \
    wait_until 30 out_has "vimoprn: failed $SPOOL/empty.pcf: could not be converted: no parts"
check "the service's status counts the failure" wait_until 10 notified "1 failed"
check "every line on standard error is UTF-8" iconv -f UTF-8 -t UTF-8 "$SPOOLER_OUT" -o /dev/null

# edit_ini SED-SCRIPT: an edit by hand, in the file itself (its owner kept).
edit_ini() {
    sed "$1" "$INI" >"$E2E_ROOT/ini.edit" && cat "$E2E_ROOT/ini.edit" >"$INI"
}

# An edit made to solvanta.ini while the spooler runs.
edit_ini 's/^Retry_Interval=.*/Retry_Interval=3\r/'
printf '%s\r\n' "Edited_While_Running=yes" >>"$INI"

# The log renamed under the running spooler, as a log rotator does.
mv "$SPOOL_LOG" "$SPOOL_LOG.1"
make_pcf "$JOBS/a.pcf" E2E-SECOND E2ESPEC1  # the same name, a new revision
check "the second revision's cycle ends" run_job "$JOBS/a.pcf" a.pcf
check "both revisions are printed" eval '[[ $(count_holding "$QUEUE" E2E-SECOND) -eq 1 &&
    $(count_holding "$QUEUE" E2E-FIRST) -eq 1 ]]'
check "the archive keeps both revisions of a.pcf" eval \
    '[[ -f $ARCHIVE/a.pcf && -f $ARCHIVE/a.1.pcf ]] && grep -q E2E-FIRST "$ARCHIVE/a.pcf" &&
     grep -q E2E-SECOND "$ARCHIVE/a.1.pcf"'
check "and both converted sheets" eval '[[ -f $ARCHIVE/a.ppv && -f $ARCHIVE/a.1.ppv ]]'
check "a new log is started after the rename" file_exists "$SPOOL_LOG"

# The status page.
page_has() { grep -q -F -- "$1" "$PAGE" 2>/dev/null; }
printed_rows() { grep -o -F '<td class="file">a.pcf</td>' "$PAGE" 2>/dev/null | wc -l; }
check "the status page names the printed job, both times" \
    wait_until 20 eval '[[ $(printed_rows) -eq 2 ]]'
check "the status page names the failed job" page_has "empty.pcf"
check "the status page gives the failure's reason" page_has "could not be converted: no parts"
check "the status page reloads itself" page_has '<meta http-equiv="refresh"'
check "the status page loads nothing from elsewhere" eval '! grep -q -E "src=|href=|url\(" "$PAGE"'
check "the status page is the spooler's only other file in the log folder" eval \
    '[[ $(cd "$LOGS" && ls -A | grep -v "^vimoprn.log" | tr "\n" " ") == "vimoprn-status.html " ]]'

CHROME_HOME=$E2E_ROOT/chromium
mkdir -p "$CHROME_HOME"
chromium_page() {
    HOME=$CHROME_HOME timeout 120 chromium --headless --no-sandbox --disable-gpu --disable-quic \
        --no-first-run --disable-background-networking --disable-component-update --disable-sync \
        --user-data-dir="$CHROME_HOME/profile" --window-size=1280,1100 "$@" "file://$PAGE" \
        2>>"$CHROME_HOME/chromium.err"
}
if command -v chromium >/dev/null 2>&1; then
    cp "$PAGE" "$E2E_ROOT/page-as-rendered.html"
    chromium_page --dump-dom >"$E2E_ROOT/dom.html"
    check "headless Chromium renders the page with the printed job" \
        grep -q -F '<td class="file">a.pcf</td>' "$E2E_ROOT/dom.html"
    check "and with the failed job and its reason" \
        grep -q -F "could not be converted: no parts" "$E2E_ROOT/dom.html"
    chromium_page --screenshot="$E2E_ROOT/status.png" >/dev/null
    check "headless Chromium takes a screenshot of the page" \
        eval '[[ $(stat -c %s "$E2E_ROOT/status.png" 2>/dev/null || echo 0) -gt 20000 ]]'
    # Kept where a person can look at it after the run.
    cp "$E2E_ROOT/status.png" "${E2E_SCREENSHOT:-${TMPDIR:-/tmp}/vimoprn-status-e2e.png}" 2>/dev/null
else
    check "chromium is installed (scripts/install-deps.sh test)" false
fi

spooler_stop
check "SIGTERM ends the spooler with exit status 0" eval '[[ $SPOOLER_STATUS -eq 0 ]]'
check "the service manager was told of the stop" notified "STOPPING=1"
check "the administrator's comment is still in solvanta.ini" \
    grep -q -F "; the print room's spooler, set up by IT" "$INI"
check "so is the key the program does not know" grep -q -F "Site_Note=hall 3" "$INI"
check "and the edits made while it ran" eval \
    'grep -q "^Retry_Interval=3" "$INI" && grep -q "^Edited_While_Running=yes" "$INI"'
check "the renamed log got no old lines back" eval \
    '[[ $(grep -c -F "Found $SPOOL/a.pcf" "$SPOOL_LOG.1") -eq 1 ]]'
check "the new log holds only what came after the rename" eval \
    '! grep -q -F "CONVERTING $SPOOL/empty.pcf" "$SPOOL_LOG"'

# A Spool_Printer that is not installed, with standard error as the journal.
edit_ini 's/^Spool_Printer=.*/Spool_Printer=Nowhere\r/'
: >"$SPOOLER_OUT"
JOURNAL_STREAM=$(stat -c %d:%i "$SPOOLER_OUT")
export JOURNAL_STREAM
spooler_start
unset JOURNAL_STREAM
check "the printer that is not installed is a warning naming both printers" \
    wait_until 30 out_has "<4>printer \"Nowhere\" is not installed; printing on \"$QUEUE\" instead"
check "the spooler log has the warning" \
    wait_until 10 log_names "WARNING: printer \"Nowhere\" is not installed"
make_pcf "$JOBS/b.pcf" E2E-THIRD E2ESPEC1
check "a job's cycle ends" run_job "$JOBS/b.pcf" b.pcf
check "its line carries the warning, with the journal's priority" \
    wait_until 10 out_has "<4>printed $SPOOL/b.pcf on \"$QUEUE\""
check "the line names the printer asked for" out_has "printer \"Nowhere\" is not installed"
spooler_stop

# One sheet printed from the command line: on the printer the settings name
# (here Spool_Printer is the missing one: a warning, and the default queue),
# or on the one named with --printer; one that is not installed is an error.
edit_ini 's/^Spool_Printer=.*/Spool_Printer=Nowhere\r/'
make_pcf "$JOBS/desk.pcf" E2E-DESK E2ESPEC1
cp "$JOBS/desk.pcf" "$WORK/desk.pcf"
(cd "$WORK" && "${SPOOLER_RUNNER[@]}" "$E2E_PROGRAM" --headless "$WORK/desk.pcf" -print \
    >"$E2E_ROOT/print1.out" 2>&1)
check "-print with a Spool_Printer that is not installed prints on the default queue" \
    grep -q -F "printed desk.pcf on \"$QUEUE\", CUPS job " "$E2E_ROOT/print1.out"
check "and says which printer was asked for" \
    grep -q -F "printer \"Nowhere\" is not installed" "$E2E_ROOT/print1.out"
(cd "$WORK" && "${SPOOLER_RUNNER[@]}" "$E2E_PROGRAM" --headless --printer Nowhere \
    "$WORK/desk.pcf" -print >"$E2E_ROOT/print2.out" 2>&1)
status=$?
check "--printer naming a printer that is not installed is an error" eval "[[ $status -eq 1 ]]"
check "that says so" grep -q -F "not printed: printer \"Nowhere\" is not installed" \
    "$E2E_ROOT/print2.out"
check "the sheet printed once" wait_until 60 printed_text_once "$QUEUE" E2E-DESK

# A command line that says no, and a start that cannot work.
"$E2E_PROGRAM" --headles >"$E2E_ROOT/cl.out" 2>"$E2E_ROOT/cl.err"
status=$?
check "a misspelt option ends with status 64" eval "[[ $status -eq 64 ]]"
check "and the usage on standard error" grep -q -F "unknown option --headles" "$E2E_ROOT/cl.err"
check "nothing on standard output" eval '[[ ! -s $E2E_ROOT/cl.out ]]'
touch "$E2E_ROOT/not-a-folder"
(cd "$E2E_ROOT" && APPDATA=$E2E_ROOT/not-a-folder "${SPOOLER_RUNNER[@]}" "$E2E_PROGRAM" --headless \
    >"$E2E_ROOT/appdata.out" 2>"$E2E_ROOT/appdata.err")
status=$?
check "an unusable APPDATA ends the start with a non-zero status" eval "[[ $status -ne 0 ]]"
check "and says why on standard error" grep -q -F \
    "cannot create the settings file $E2E_ROOT/not-a-folder/Solvanta/etc/solvanta.ini" \
    "$E2E_ROOT/appdata.err"
e2e_finish
