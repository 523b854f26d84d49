# Sourced first, with the script's own arguments PROGRAM REQUEST-CLOSE WORK-DIRECTORY, by the
# end-to-end scripts that drive the program on an X server: brings in the shared steps, names
# the arguments and ends the test unless an X server is there.
source "$(dirname "${BASH_SOURCE[0]}")/screen_checks.sh"
source "$(dirname "${BASH_SOURCE[0]}")/private_home.sh"

program=$1
request_close=$2
work=$3

require_x_display
