#!/bin/bash
# A job starts the moment it lands: with the interval at a minute, a PCF moved
# or copied into the local spool folder becomes its PDF on the "PDF file"
# printer long before the timer would have looked; a PCF written in pieces,
# closed between them, is printed once and complete; with Spool_Watch=0 the
# timer alone finds jobs.
# Usage: instant_pickup_test.sh /path/to/vimoprn
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$HERE/lib/all.sh"

e2e_init "$1"
export CUPS_SERVER=$E2E_ROOT/no-scheduler.sock
spooler_setup "PDF file" 1
EXPORT=$TREE/export/pdf
JOBS=$E2E_ROOT/jobs
mkdir -p "$JOBS"
# The timer looks once a minute: a job taken sooner was heard.
sed -i 's/^Spool_Timer=1\r$/Spool_Timer=60\r/' "$WORK/solvanta.ini"
grep -q '^Spool_Timer=60' "$WORK/solvanta.ini" || echo "# the interval could not be set"

heartbeat() { find "$SPOOL" -maxdepth 1 -name '.vimoprn-*.alive' -printf '%f\n' 2>/dev/null; }
has_heartbeat() { [[ -n $(heartbeat) ]]; }
now() { date +%s.%N; }
# Seconds since START, for the log of the suite (nothing is concluded from it).
took() { echo "# $1: $(echo "$(now) - $2" | bc) s"; }

spooler_start
check "the spooler is up" wait_until 30 has_heartbeat
sleep 1

# --- moved in ---------------------------------------------------------------
make_pcf "$JOBS/moved.pcf" E2E-MOVED-1 E2ESPEC1
start=$(now)
mv "$JOBS/moved.pcf" "$SPOOL/moved.pcf"
check "a PCF moved in becomes its PDF well before the minute's look" \
    wait_until 15 test -f "$EXPORT/moved.pdf"
took "moved in to PDF" "$start"
check "it is the job's sheet" pdf_text_has "$EXPORT/moved.pdf" E2E-MOVED-1

# --- copied in --------------------------------------------------------------
make_pcf "$JOBS/copied.pcf" E2E-COPIED-1 E2ESPEC1
start=$(now)
cp "$JOBS/copied.pcf" "$SPOOL/copied.pcf"
check "a PCF copied in becomes its PDF well before the minute's look" \
    wait_until 15 test -f "$EXPORT/copied.pdf"
took "copied in to PDF" "$start"
check "it is the job's sheet" pdf_text_has "$EXPORT/copied.pdf" E2E-COPIED-1

# --- written in pieces ------------------------------------------------------
# Closed after each piece, as a file server closes after each request; the
# pauses stay below the quiet time, and one writer holds the file open across
# a longer pause.
make_pcf "$JOBS/pieces.pcf" E2E-PIECES-1 E2ESPEC1
lines=$(wc -l <"$JOBS/pieces.pcf")
for ((at = 1; at <= lines; at += 4)); do
    sed -n "${at},$((at + 3))p" "$JOBS/pieces.pcf" >>"$SPOOL/pieces.pcf"
    sleep 0.4
done
check "a PCF closed between its pieces is printed" wait_until 15 test -f "$EXPORT/pieces.pdf"
check "it was taken complete" same_bytes "$ARCHIVE/pieces.pcf" "$JOBS/pieces.pcf"

make_pcf "$JOBS/held.pcf" E2E-HELD-1 E2ESPEC1
exec 3>"$SPOOL/held.pcf"
head -n 6 "$JOBS/held.pcf" >&3
sleep 3
tail -n +7 "$JOBS/held.pcf" >&3
exec 3>&-
check "a PCF its writer held open across a pause is printed" \
    wait_until 15 test -f "$EXPORT/held.pdf"
check "it was taken complete" same_bytes "$ARCHIVE/held.pcf" "$JOBS/held.pcf"
check "each was printed once" \
    eval '[[ -z $(find "$EXPORT" -name "pieces-*" -o -name "held-*") ]] &&
          [[ $(log_count "pieces.pcf") -ge 1 && $(grep -c "ERROR" "$SPOOL_LOG") -eq 0 ]]'
check "hidden files and the spooler's own files stay as they are" \
    eval '[[ -z $(find "$SPOOL" -maxdepth 1 ! -name ".vimoprn-*.alive" -mindepth 1) ]]'

# --- idle means idle --------------------------------------------------------
# Processor time in clock ticks the spooler used while nothing landed: its
# heartbeat every two seconds only, no polling in between.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$SPOOLER_PID/stat"; }
before=$(cpu_ticks)
sleep 5
used=$(($(cpu_ticks) - before))
echo "# processor time while idle for 5 s: $used ticks of $(getconf CLK_TCK) a second"
check "idle, the spooler uses next to no processor time" eval '(( used <= 10 ))'

# --- the watch turned off ---------------------------------------------------
spooler_stop
sed -i "s/^\\[PRINTSERVER\\]\r\$/&\nSpool_Watch=0\r/" "$WORK/solvanta.ini"
check "the watch is turned off in the settings" grep -q "^Spool_Watch=0" "$WORK/solvanta.ini"
spooler_start
check "the spooler is up again" wait_until 30 has_heartbeat
sleep 1
make_pcf "$JOBS/unwatched.pcf" E2E-UNWATCHED-1 E2ESPEC1
mv "$JOBS/unwatched.pcf" "$SPOOL/unwatched.pcf"
sleep 6
check "with Spool_Watch=0 a job waits for the timer's look" \
    eval '[[ -f $SPOOL/unwatched.pcf && ! -f $EXPORT/unwatched.pdf ]]'
check "the spooler keeps running" spooler_running
e2e_finish
