# Every helper of the end-to-end suites: a suite sources this file first, then
# calls e2e_init with the program path.
E2E_LIB=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$E2E_LIB/common.sh"
source "$E2E_LIB/cups.sh"
source "$E2E_LIB/files.sh"
source "$E2E_LIB/spooler.sh"
