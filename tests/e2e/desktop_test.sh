#!/bin/bash
# The spooler on a display (a private Xvfb), run as an ordinary user: a print
# that fails opens no window besides the program's own (the spooler window
# and its message window), is logged, and SIGTERM then ends the program at
# once with status 0. Needs Xvfb and xwininfo (packages xvfb, x11-utils).
# Usage: desktop_test.sh /path/to/vimoprn
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$HERE/lib/all.sh"

e2e_init "$1"
for tool in Xvfb xwininfo; do
    if ! command -v "$tool" >/dev/null; then
        echo "FAILED - '$tool' is not installed (packages xvfb, x11-utils)" >&2
        exit 1
    fi
done
export CUPS_SERVER=$E2E_ROOT/no-scheduler.sock
spooler_setup "PDF file" 1
EXPORT=$TREE/export/pdf
mkdir -p "$EXPORT"
printf '%s\r\n' "[FOLDERS]" "export\\pdf=$EXPORT/" >>"$WORK/solvanta.ini"

# A display of the suite's own; any client may use it.
Xvfb -displayfd 3 -nolisten tcp -ac -screen 0 1024x768x24 3>"$E2E_ROOT/display" \
    >"$E2E_ROOT/xvfb.out" 2>&1 &
XVFB_PID=$!
e2e_on_exit "kill $XVFB_PID 2>/dev/null; wait $XVFB_PID 2>/dev/null"
wait_until 30 test -s "$E2E_ROOT/display" || { echo "FAILED - Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(cat "$E2E_ROOT/display")
# On that display, not on Qt's offscreen platform that the other suites use.
unset QT_QPA_PLATFORM
# Under the sanitizers, two reports of the display's own libraries are not
# ours to mend: the keyboard library copies names of a known length with
# strndup, which the strict string checks take for an overflow; and the D-Bus
# library, loaded and unloaded by Qt, leaves a block whose stack can no longer
# be named at the end, so that no suppression holds for it. The program's own
# leaks are looked for by every other suite.
if [[ -n ${ASAN_OPTIONS:-} ]]; then
    ASAN_OPTIONS=${ASAN_OPTIONS//strict_string_checks=1/strict_string_checks=0}
    export ASAN_OPTIONS=${ASAN_OPTIONS//detect_leaks=1/detect_leaks=0}
fi
echo "# private display $DISPLAY"

spooler_as_ordinary_user
spooler_start --on-display
# The windows the program shows: the names of the top-level windows that are
# mapped (Qt keeps a few unmapped helper windows of its own).
shown_windows() {
    local id
    xwininfo -root -children 2>/dev/null | awk '$1 ~ /^0x/ { print $1 }' | while read -r id; do
        if xwininfo -id "$id" 2>/dev/null | grep -q "Map State: IsViewable"; then
            xwininfo -id "$id" | sed -n 's/^xwininfo: Window id: 0x[0-9a-f]* "\(.*\)"$/\1/p'
        fi
    done | sort -u
}
check "the spooler window is shown" \
    wait_until 30 eval 'shown_windows | grep -q -F "Solvanta PrintSpooler"'
# A read-only folder for the "PDF file" printer: its print fails.
chmod 555 "$EXPORT"
make_ppv "$E2E_ROOT/jobs/sheet.ppv" E2E-PROSJEKT SFI-1 E2E-DESKTOP
drop_job "$E2E_ROOT/jobs/sheet.ppv" sheet.ppv
check "the failed print is logged" \
    wait_until 60 file_contains "$SPOOL_LOG" "*** ERROR printing $SPOOL/sheet.ppv"
sleep 2
windows=$(shown_windows | tr '\n' '|')
echo "# windows: $windows"
check "no window but the spooler's own and its message window" \
    eval '[[ -z $(shown_windows | grep -v -x -e "Solvanta PrintSpooler 1.08   ( Includes Vimo Preview 1.5 )" -e "Meldinger") ]]'
check "the job stays in the spool folder" job_back sheet.ppv "$E2E_ROOT/jobs/sheet.ppv"
kill -TERM "$SPOOLER_PID"
check "SIGTERM ends the program at once" wait_until 10 spooler_ended
wait "$SPOOLER_PID"
SPOOLER_STATUS=$?
SPOOLER_PID=
check "with status 0" eval '[[ $SPOOLER_STATUS -eq 0 ]]'
chmod 755 "$EXPORT"

# A start that meets a problem on a desktop shows its box (the program log's
# file is a folder, so its lines cannot be appended; a log folder that cannot
# be written at all would end the start); a stop asked meanwhile closes it
# and ends the program at once with status 0, its end steps run, no box
# waiting either.
rm -f "$TREE/log/vimoprn.log"
mkdir "$TREE/log/vimoprn.log"
chown -R "$(stat -c %u:%g "$TREE")" "$TREE/log"
spooler_start --on-display
check "the start shows its box" wait_until 30 eval 'shown_windows | grep -q -x FEIL'
kill -TERM "$SPOOLER_PID"
check "SIGTERM during the start's box ends the program at once" wait_until 10 spooler_ended
wait "$SPOOLER_PID"
SPOOLER_STATUS=$?
SPOOLER_PID=
check "with status 0" eval '[[ $SPOOLER_STATUS -eq 0 ]]'
rmdir "$TREE/log/vimoprn.log"
e2e_finish
