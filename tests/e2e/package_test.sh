#!/bin/bash
# The Debian package: built from the build folder with CPack, installed, and
# its program run. Installing needs root (as in CI); elsewhere the package is
# only built and looked into.
# Usage: package_test.sh /path/to/vimoprn
HERE=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$HERE/lib/all.sh"

e2e_init "$1"
BUILD=$(dirname "$E2E_PROGRAM")
VERSION=$("$E2E_PROGRAM" --version | awk '{print $2}')
ARCH=$(dpkg --print-architecture)
DEB=$E2E_ROOT/vimoprn_${VERSION}_${ARCH}.deb

# The package is made in a folder of the suite's own.
(cd "$BUILD" && cpack -G DEB -B "$E2E_ROOT/cpack" >"$E2E_ROOT/cpack.out" 2>&1)
cp "$E2E_ROOT/cpack/vimoprn_${VERSION}_${ARCH}.deb" "$DEB" 2>/dev/null
check "building makes vimoprn_${VERSION}_${ARCH}.deb" file_exists "$DEB"
if [[ ! -f $DEB ]]; then
    sed 's/^/#   /' "$E2E_ROOT/cpack.out"
    e2e_finish
    exit
fi

field() { dpkg-deb -f "$DEB" "$1"; }
contents() { dpkg-deb -c "$DEB" | awk '{print $6}'; }
check "it holds the program" eval 'contents | grep -q -x "./usr/bin/vimoprn"'
check "it holds the README" eval 'contents | grep -q -x "./usr/share/doc/vimoprn/README.md"'
check "it holds the system unit" eval 'contents | grep -q -x "./usr/lib/systemd/system/vimoprn.service"'
check "it holds the logrotate snippet" eval 'contents | grep -q -x "./etc/logrotate.d/vimoprn"'
check "it depends on the Qt 6 widget and print-support libraries" \
    eval 'field Depends | grep -q libqt6widgets6 && field Depends | grep -q libqt6printsupport6'
check "on Poppler's Qt 6 library, libcups2 and the fonts" \
    eval 'field Depends | grep -q libpoppler-qt6 && field Depends | grep -q libcups2 &&
          field Depends | grep -q fonts-liberation'
check "on no build or test package" \
    eval '! field Depends | grep -q -E -- "-dev|cups[,( ]|cupsd|gtest|googletest|cmake"'
check "the DXF renderer is recommended" \
    eval 'field Recommends | grep -q python3-ezdxf && field Recommends | grep -q python3-matplotlib'
dpkg-deb -e "$DEB" "$E2E_ROOT/control"
check "the unit runs the spooler as its own user" \
    eval 'dpkg-deb --fsys-tarfile "$DEB" | tar -xO ./usr/lib/systemd/system/vimoprn.service |
          grep -q -x "User=vimoprn"'
check "the logrotate snippet names the log, not the folder" \
    eval 'dpkg-deb --fsys-tarfile "$DEB" | tar -xO ./etc/logrotate.d/vimoprn |
          grep -q -x "/var/lib/vimoprn/Solvanta/log/vimoprn.log {"'

if (($(id -u) != 0)); then
    echo "# not root: the package is not installed here"
    e2e_finish
    exit
fi
if dpkg -s vimoprn >/dev/null 2>&1; then
    echo "# a vimoprn package is installed already: left as it is"
    e2e_finish
    exit
fi
e2e_on_exit "dpkg --purge vimoprn >/dev/null 2>&1"
# As in a container or CI: no systemd runs here, and the scripts must not fail.
dpkg -i "$DEB" >"$E2E_ROOT/dpkg.out" 2>&1
status=$?
check "the package installs" eval "[[ $status -eq 0 ]]"
[[ $status -eq 0 ]] || sed 's/^/#   /' "$E2E_ROOT/dpkg.out"
check "its program runs" eval '[[ $(/usr/bin/vimoprn --version) == "vimoprn $VERSION" ]]'
check "its user vimoprn was made" eval 'id vimoprn >/dev/null'
check "its tree /var/lib/vimoprn belongs to that user" \
    eval '[[ $(stat -c %U "/var/lib/vimoprn") == vimoprn ]]'
if command -v logrotate >/dev/null 2>&1; then
    check "logrotate takes the snippet" eval 'logrotate -d /etc/logrotate.d/vimoprn 2>/dev/null'
fi
# The installed program, as the service would run it: it starts, and a
# SIGTERM ends it with status 0.
export APPDATA=/var/lib/vimoprn
unset DISPLAY WAYLAND_DISPLAY
(cd /var/lib/vimoprn && exec setpriv --reuid vimoprn --regid vimoprn --clear-groups \
    /usr/bin/vimoprn --headless) >"$E2E_ROOT/service.out" 2>&1 &
SERVICE_PID=$!
e2e_on_exit "kill $SERVICE_PID 2>/dev/null"
check "the installed spooler makes its settings under /var/lib/vimoprn" \
    wait_until 30 test -f /var/lib/vimoprn/Solvanta/etc/solvanta.ini
check "and its status page" wait_until 30 test -f /var/lib/vimoprn/Solvanta/log/vimoprn-status.html
kill -TERM "$SERVICE_PID"
wait "$SERVICE_PID"
status=$?
check "SIGTERM ends it with status 0" eval "[[ $status -eq 0 ]]"
dpkg -r vimoprn >"$E2E_ROOT/dpkg-r.out" 2>&1
check "the package is removed again" eval '! [[ -e /usr/bin/vimoprn ]]'
check "removing keeps the spooler's tree" test -d /var/lib/vimoprn/Solvanta
rm -rf /var/lib/vimoprn
userdel vimoprn 2>/dev/null
e2e_finish
