#!/usr/bin/env bash
# Installs the Debian packages that vimoprn needs. Safe to run again: packages
# already there are left as they are.
#
#   bash scripts/install-deps.sh            # everything: run, build and test
#   bash scripts/install-deps.sh runtime    # what the program needs to run
#   bash scripts/install-deps.sh build      # runtime, and what building it needs
#   bash scripts/install-deps.sh test       # all, and what the tests need
set -euo pipefail

# What the installed program runs on (the .deb depends on these).
runtime=(
  libqt6widgets6 libqt6printsupport6 libpoppler-qt6-3 libcups2 fonts-liberation
  # The DXF renderer: ezdxf's drawing add-on with matplotlib.
  python3-ezdxf python3-matplotlib
)
# What building the program and its package needs.
build=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libgl-dev libcups2-dev libpoppler-qt6-dev
)
# What the tests need: GoogleTest, a private CUPS scheduler and its tools,
# PDF tools, an X server for the desktop suite, DXF drawings of another CAD
# program, clang for the sanitizers and fuzzers, a comma-decimal locale, a
# browser that renders the status page headless (chromium), and logrotate to
# check the package's snippet.
test=(
  libgtest-dev googletest
  cups cups-client cups-bsd cups-ipp-utils printer-driver-cups-pdf
  poppler-utils xvfb x11-utils librecad-data
  clang libclang-rt-14-dev locales
  chromium logrotate
)

case "${1:-all}" in
  runtime) packages=("${runtime[@]}") ;;
  build) packages=("${runtime[@]}" "${build[@]}") ;;
  test | all) packages=("${runtime[@]}" "${build[@]}" "${test[@]}") ;;
  *) echo "usage: install-deps.sh [runtime|build|test|all]" >&2; exit 64 ;;
esac

if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${packages[@]}" >/dev/null
if [ "${1:-all}" = test ] || [ "${1:-all}" = all ]; then
  # A comma-decimal locale, so that the tests can show that no number depends on it.
  if ! locale -a 2>/dev/null | grep -qi '^nb_NO\.utf-\?8$'; then
    "${sudo[@]}" localedef -i nb_NO -f UTF-8 nb_NO.UTF-8
  fi
fi
echo "install-deps: ${1:-all} packages present"
