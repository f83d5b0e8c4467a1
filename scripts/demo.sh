#!/usr/bin/env bash
# A quick demo: installs what the program needs to run and to be built (no
# test tools), builds the program alone (no tests, no benchmarks), and runs
# the spooler on a ready demo setup: its own APPDATA, spool, archive and log
# folders in demo/ inside the checkout, made on the first run.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
bash scripts/install-deps.sh build
build=${BUILD_DIR:-$top/build-demo}
launcher=()
if command -v ccache >/dev/null 2>&1; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBUILD_TESTING=OFF -DVIMO_BENCH=OFF "${launcher[@]}" >/dev/null
ninja -C "$build" -j"${JOBS:-2}" vimoprn

demo=$top/demo
mkdir -p "$demo/appdata/Solvanta/etc" "$demo/spool" "$demo/archive" "$demo/log" "$demo/examples"
ini=$demo/appdata/Solvanta/etc/solvanta.ini
if [ ! -f "$ini" ]; then
  printf '; solvanta.ini of the demo: edit it while the spooler is stopped, or at\r\n; any time: edits are kept and take effect at the next start.\r\n[STANDARD]\r\nLogToFile=1\r\nFirma_Navn=Demo Rørverksted AS\r\nFirma_PostAdresse=Verkstedveien 1\r\nFirma_PostNr=5000\r\nFirma_PostSted=Bergen\r\n\r\n[PRINTSERVER]\r\nSpool_Queue=%s/spool/\r\nSpool_Jobs=%s/archive/\r\nLogFiles=%s/log/\r\nSpool_Timer=2\r\nSaveJobs=1\r\n\r\n' \
    "$demo" "$demo" "$demo" | iconv -f UTF-8 -t WINDOWS-1252 > "$ini"
fi
cp -n examples/*.pcf "$demo/examples/" 2>/dev/null || true
first=$(cd examples && ls ./*.pcf | head -n 1)
cat <<TEXT

The demo spooler is starting.
  Drop jobs into:     $demo/spool/
                      for example: cp $demo/examples/${first#./} $demo/spool/
  Sheets appear in:   $demo/appdata/Solvanta/export/pdf/   (the "PDF file" printer,
                      when no print queue is installed; else on the default queue)
  Printed jobs go to: $demo/archive/
  Status page:        $demo/log/vimoprn-status.html   (open it in a browser)
  Log:                $demo/log/vimoprn.log
Stop with Ctrl+C (or close the window).

TEXT
headless=()
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then headless=(--headless); fi
cd "$demo"
exec env APPDATA="$demo/appdata" "$build/vimoprn" "${headless[@]}"
