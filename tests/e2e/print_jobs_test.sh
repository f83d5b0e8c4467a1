#!/bin/bash
# Each kind of job through the headless spooler into a real CUPS queue, with
# archiving on: PCF and PPV jobs arrive as one landscape page holding the
# sheet's title block; a PDF drawing reaches the queue unchanged, a JPG as one
# page, a DXF as one page of the rendered drawing, each archived once it
# printed; the table of what stays where holds.
# Usage: print_jobs_test.sh /path/to/vimoprn
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$HERE/lib/all.sh"

e2e_init "$1"
cups_start
QUEUE=vimo_e2e
cups_add_queue "$QUEUE"
spooler_setup "$QUEUE" 1
spooler_start
JOBS=$E2E_ROOT/jobs

# --- a PCF job --------------------------------------------------------------
make_pcf "$JOBS/line4711.pcf" E2E-LINE-4711 E2ESPEC9
check "the spooler is running headless" spooler_running
check "the PCF job's cycle ends" run_job "$JOBS/line4711.pcf" line4711.pcf
check "the PCF job reaches the queue once" printed_text_once "$QUEUE" E2E-LINE-4711
page=$(printed_holding "$QUEUE" E2E-LINE-4711 | head -n 1)
check "the PCF job is one page" is_one_page_pdf "$page"
check "the PCF job's page is landscape" is_landscape_pdf "$page"
check "the PCF job's title block holds project, pipe, source and piping spec" \
    pdf_text_has "$page" "PROSJEKT:" "System/SFI:" "E2E-LINE-4711" "SOURCE:" "line4711" \
    "PIPING SPEC:" "E2ESPEC9" "DATE:"
check "the PCF job's print job is named after its file" \
    grep -q -F line4711 <<<"$(job_title "$page")"
check "the PCF is archived unchanged" same_bytes "$ARCHIVE/line4711.pcf" "$JOBS/line4711.pcf"
check "the converted sheet is archived beside it under the PCF's name" \
    file_contains "$ARCHIVE/line4711.ppv" "E2E-LINE-4711"
check "no converted sheet is left in the spool folder" no_converted_sheet_left
check "the spool folder is empty after the PCF job" spool_is_empty

# --- a PCF job from another design system ----------------------------------
CORPUS=$HERE/../../../shared/pcf-corpus/glbconv__RHBG.pcf
if [[ -f $CORPUS ]]; then
    cp "$CORPUS" "$JOBS/rhbg.pcf"
    check "a real PCF job's cycle ends" run_job "$JOBS/rhbg.pcf" rhbg.pcf
    page=$(printed_holding "$QUEUE" /RBB1 | head -n 1)
    # A long pipeline: one job, one document of all its pages, numbered.
    check "a real PCF job arrives as one document of several landscape pages" \
        eval '(( $(pdf_pages "$page") > 1 )) && is_landscape_pdf "$page"'
    check "the long pipeline is one print job" printed_text_once "$QUEUE" /RBB1
    check "its pages are numbered" \
        eval 'pdftotext "$page" - | grep -q -F "ARK 2 AV $(pdf_pages "$page")"'
    check "a real PCF is archived unchanged" same_bytes "$ARCHIVE/rhbg.pcf" "$CORPUS"
else
    echo "# skipped: no PCF corpus at $CORPUS"
fi

# --- a PPV job --------------------------------------------------------------
make_ppv "$JOBS/sheet7.ppv" E2E-PROSJEKT-3 SFI-712.34 E2E-PPV-PIPE
check "the PPV job's cycle ends" run_job "$JOBS/sheet7.ppv" sheet7.ppv
check "the PPV job reaches the queue once" printed_text_once "$QUEUE" E2E-PPV-PIPE
page=$(printed_holding "$QUEUE" E2E-PPV-PIPE | head -n 1)
check "the PPV job is one page" is_one_page_pdf "$page"
check "the PPV job's page is landscape" is_landscape_pdf "$page"
check "the PPV job's title block holds its project, SFI code and pipe" \
    pdf_text_has "$page" "E2E-PROSJEKT-3" "SFI-712.34" "E2E-PPV-PIPE" "E2E-SPEC"
check "the PPV is archived unchanged" same_bytes "$ARCHIVE/sheet7.ppv" "$JOBS/sheet7.ppv"
check "the spool folder is empty after the PPV job" spool_is_empty

# --- a PDF, a JPG and a DXF drawing ------------------------------------------
make_pdf "$JOBS/drawing.pdf" "E2E DRAWING 12"
check "the PDF drawing's cycle ends" run_job "$JOBS/drawing.pdf" drawing.pdf
check "the PDF drawing is archived under its name, unchanged" \
    same_bytes "$ARCHIVE/drawing.pdf" "$JOBS/drawing.pdf"
check "the PDF drawing reaches the queue unchanged, as one job" \
    wait_until 30 printed_file_once "$QUEUE" "$JOBS/drawing.pdf"
job=$(printed_same "$QUEUE" "$JOBS/drawing.pdf" | head -n 1)
check "the PDF drawing's print job is named after its file" \
    grep -q -x -F drawing.pdf <<<"$(job_title "$job")"
check "the PDF drawing is fitted to the queue's paper by the print system" \
    grep -q -w -F fit-to-page <<<"$(job_options "$job")"

make_jpg "$JOBS/photo.jpg" "E2E PHOTO"
check "the JPG drawing's cycle ends" run_job "$JOBS/photo.jpg" photo.jpg
check "the JPG drawing is archived under its name, unchanged" \
    same_bytes "$ARCHIVE/photo.jpg" "$JOBS/photo.jpg"
check "the JPG drawing reaches the queue as one job named after its file" \
    wait_until 30 eval '[[ $(printed_titled "$QUEUE" photo.jpg | wc -l) -eq 1 ]]'
job=$(printed_titled "$QUEUE" photo.jpg | head -n 1)
check "the JPG drawing arrives as one page showing the picture" \
    eval 'is_one_page_pdf "$job" && has_ink "$job"'

cp "$HERE/../fixtures/drawings/pipe-support-r12.dxf" "$JOBS/support.dxf"
check "the DXF drawing's cycle ends" run_job "$JOBS/support.dxf" support.dxf
check "the DXF drawing is archived under its name, unchanged" \
    same_bytes "$ARCHIVE/support.dxf" "$JOBS/support.dxf"
check "the DXF drawing reaches the queue as one job named after its file" \
    wait_until 30 eval '[[ $(printed_titled "$QUEUE" support.dxf | wc -l) -eq 1 ]]'
job=$(printed_titled "$QUEUE" support.dxf | head -n 1)
check "the DXF drawing arrives as one landscape page of the drawing, black on white" \
    eval 'is_one_page_pdf "$job" && is_landscape_pdf "$job" && has_ink "$job" 100 && is_monochrome_pdf "$job"'
check "the spool folder is empty after the drawings" spool_is_empty

# --- the whole run ----------------------------------------------------------
expected=5
[[ -f $CORPUS ]] && expected=6
check "each job was printed exactly once ($expected in all)" \
    eval '[[ $(printed_count "$QUEUE") -eq $expected ]]'
check "the queue has no job left waiting" queue_has_no_active_jobs "$QUEUE"
check "the spooler log names each job it found" \
    log_names line4711.pcf sheet7.ppv drawing.pdf photo.jpg support.dxf
check "the spooler is still running" spooler_running
spooler_stop
check "SIGTERM ends the spooler with exit status 0" eval '[[ $SPOOLER_STATUS -eq 0 ]]'
e2e_finish
