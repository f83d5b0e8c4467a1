#!/bin/bash
# The spool folder is written by others, and the spooler (here the superuser,
# as a service started by hand often is) obeys nothing that lands there: links
# planted at the names it writes are never written through, a job that is a
# link to a file elsewhere is refused once and holds back nothing, and a file
# name with a line break prints under its name but writes no log line of its
# own. A file still being written is taken only once the spooler has seen it
# unchanged, whatever its time stamp says.
# Usage: drop_folder_test.sh /path/to/vimoprn
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$HERE/lib/all.sh"

e2e_init "$1"
export CUPS_SERVER=$E2E_ROOT/no-scheduler.sock
spooler_setup "PDF file" 1
EXPORT=$TREE/export/pdf
JOBS=$E2E_ROOT/jobs
mkdir -p "$JOBS"
TARGET=$E2E_ROOT/precious.txt
printf 'a file the spooler must never write\n' >"$TARGET"
cp "$TARGET" "$E2E_ROOT/precious.orig"

# A file still being written is judged here by the spooler's own looks, as in
# a folder the watch cannot see; the watch's quiet time has a suite of its own.
sed -i "s/^\\[PRINTSERVER\\]\r\$/&\nSpool_Watch=0\r/" "$WORK/solvanta.ini"
spooler_start
heartbeat() { find "$SPOOL" -maxdepth 1 -name '.vimoprn-*.alive' -printf '%f\n' 2>/dev/null; }
has_heartbeat() { [[ -n $(heartbeat) ]]; }
check "the spooler's heartbeat stands in the spool folder" wait_until 30 has_heartbeat
owner=$(heartbeat | sed -e 's/^\.vimoprn-//' -e 's/\.alive$//')

# --- links planted where the spooler writes --------------------------------
# The converted sheet's names of earlier versions: "temp.ppv", and a hidden
# name beside the claim that whoever may write here can work out. Nothing is
# written there any more; the links stay as planted.
ln -s "$TARGET" "$SPOOL/temp.ppv"
ln -s "$TARGET" "$SPOOL/.a.pcf.claim-$owner.ppv"
echo "# planted $SPOOL/.a.pcf.claim-$owner.ppv"
make_pcf "$JOBS/a.pcf" E2E-PLANTED-1 E2ESPEC1
drop_job "$JOBS/a.pcf" a.pcf
check "a PCF dropped after links were planted prints" wait_until 40 test -f "$EXPORT/a.pdf"
check "its PDF is its own sheet" pdf_text_has "$EXPORT/a.pdf" E2E-PLANTED-1
check "the links' target is unchanged" same_bytes "$TARGET" "$E2E_ROOT/precious.orig"
check "the job and its sheet are archived as plain files" \
    eval '[[ -f $ARCHIVE/a.pcf && ! -L $ARCHIVE/a.pcf && -f $ARCHIVE/a.ppv && ! -L $ARCHIVE/a.ppv ]]'

# --- a job that is a link to a file outside the spool folder ---------------
make_pcf "$E2E_ROOT/elsewhere/outside.pcf" E2E-OUTSIDE-1 E2ESPEC1
ln -s "$E2E_ROOT/elsewhere/outside.pcf" "$SPOOL/c.pcf"
make_pcf "$JOBS/d.pcf" E2E-BEHIND-1 E2ESPEC1
drop_job "$JOBS/d.pcf" d.pcf
check "the job behind the link prints" wait_until 40 test -f "$EXPORT/d.pdf"
sleep 3  # several more cycles
refused="*** ERROR: $SPOOL/c.pcf is a link; not taken"
check "the link is reported once" eval '[[ $(log_count "$refused") -eq 1 ]]'
check "the link is not printed" eval '[[ ! -e $EXPORT/c.pdf ]] &&
    ! grep -q E2E-OUTSIDE-1 < <(for f in "$EXPORT"/*.pdf; do pdftotext "$f" -; done)'
check "the link stays where it was, nothing of it archived" \
    eval '[[ -L $SPOOL/c.pcf && ! -e $ARCHIVE/c.pcf ]]'

# --- a PCF written part by part, its time stamp held 10 s old ---------------
# The writer (or a file server whose clock is behind) keeps the time stamp in
# the past: the spooler takes the file only once it has seen it unchanged.
make_pcf "$JOBS/slow.pcf" E2E-SLOW-1 E2ESPEC1
size=$(stat -c %s "$JOBS/slow.pcf")
: >"$SPOOL/slow.pcf"
for ((part = 1; part <= 6; part++)); do
    from=$((size * (part - 1) / 6)) to=$((size * part / 6))
    dd if="$JOBS/slow.pcf" bs=1 skip="$from" count=$((to - from)) status=none >>"$SPOOL/slow.pcf"
    touch -d '10 seconds ago' "$SPOOL/slow.pcf"
    sleep 1
done
check "a PCF written over 6 s with an old time stamp prints" wait_until 40 test -f "$EXPORT/slow.pdf"
check "it was taken once, whole" eval '[[ $(log_count "Found $SPOOL/slow.pcf") -eq 1 ]] &&
    wait_until 20 same_bytes "$JOBS/slow.pcf" "$ARCHIVE/slow.pcf"'
check "its PDF is its own sheet" pdf_text_has "$EXPORT/slow.pdf" E2E-SLOW-1

# --- a name with a line break ------------------------------------------------
name=$'b\nFAKE: ALL JOBS DELETED.pcf'
make_pcf "$JOBS/b.pcf" E2E-NEWLINE-1 E2ESPEC1
drop_job "$JOBS/b.pcf" "$name"
check "a PCF whose name holds a line break prints" wait_until 40 test -f "$EXPORT/${name%.pcf}.pdf"
check "its PDF is its own sheet" pdf_text_has "$EXPORT/${name%.pcf}.pdf" E2E-NEWLINE-1
check "it is archived under its own name" wait_until 20 test -f "$ARCHIVE/$name"
spooler_stop
check "SIGTERM ends the spooler with status 0" eval '[[ $SPOOLER_STATUS -eq 0 ]]'
for log in "$SPOOL_LOG" "$TREE/log/vimoprn.log" "$SPOOLER_OUT"; do
    [[ -f $log ]] || continue
    check "no line of ${log#"$E2E_ROOT"/} starts with the text after the break" \
        eval '! grep -a -q "^FAKE" "$log"'
done
check "the name is shown with a ? for its line break" \
    file_contains "$SPOOL_LOG" "Found $SPOOL/b?FAKE: ALL JOBS DELETED.pcf"
check "the spooler's heartbeat is gone after the stop" eval '[[ -z $(heartbeat) ]]'
check "the spool folder holds only what others planted" \
    spool_holds_only c.pcf temp.ppv ".a.pcf.claim-$owner.ppv"
e2e_finish
