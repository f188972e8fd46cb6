#!/usr/bin/env bash
# Builds the release configuration, starts the drive simulator on a
# pseudo-terminal registered as a COM port, sets KivoStudio to that port and
# starts KivoStudio, with a project file given as the argument opened; the
# simulator ends with it. The terminal's Ctrl+C and its close reach
# KivoStudio alone, as its close with its questions: the simulator and the
# filters of the programs' output keep out of their way, and a Cancel
# keeps KivoStudio on line. KivoStudio registers the
# translation control beside it by itself when it starts. The middleware
# server of this build is installed for the user (its clients start it when
# they need it), the network tool QF-Net registers its file types and its
# automation object, and KivoStudio's gateway PLC, which QF-Net opens, is a
# virtual PLC of the middleware with the simulated drive's line behind its
# serial unit unless its user set another port. KivoStudio starts in the
# user's folder.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/deps.sh"

# An absolute path: the programs start from the user's folder.
build=$(realpath -m "${KIVO_RUN_BUILD:-$top/build/release}")
# Configured once: afterwards the build configures itself again when a
# CMakeLists.txt changes, and a build that is current costs a glance. The
# configure step's report (packages it looks for that are not needed here,
# such as XKB) goes to a log, not to the screen.
if [[ ! -f $build/build.ninja ]]; then
    echo "run.sh: configuring the build in $build (the report is in $build/configure.log)" >&2
    mkdir -p "$build"
    if ! cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKIVO_BUILD_TESTS=OFF \
        >"$build/configure.log" 2>&1; then
        cat "$build/configure.log" >&2
        exit 1
    fi
fi
# KIVO_JOBS sets the number of build jobs, as for scripts/test.sh; every
# core by default.
cmake --build "$build" -j "${KIVO_JOBS:-$(nproc)}"

# Without a session's runtime folder Qt says so on every start, which reads
# like a fault; it uses a folder of its own and nothing is amiss. The filter
# that leaves that line out of a program's standard error ignores the
# terminal's signals, which are the program's, and ends when the program
# and what it started with that standard error have closed it; once it
# cannot write (its terminal gone) it reads on without writing, so that the
# program's standard error keeps its reader.
without_qt_notice() {
    trap '' INT QUIT HUP
    grep -v --line-buffered '^QStandardPaths: XDG_RUNTIME_DIR not set' >&2 || :
    exec cat >/dev/null
}
quiet_qt() { "$@" 2> >(without_qt_notice); }

quiet_qt "$build/bin/kivo-middleware" -RegServer || echo "run.sh: the middleware could not be installed" >&2
QT_QPA_PLATFORM=offscreen quiet_qt "$build/bin/qfnet" -regserver || echo "run.sh: QF-Net could not be registered" >&2

# KivoStudio's writable program folder, found the way the program finds it.
if [[ -n ${KIVO_HOME:-} ]]; then home=$KIVO_HOME
elif [[ -n ${KIVO_ROOT:-} ]]; then home=$KIVO_ROOT/home
else home=${XDG_DATA_HOME:-$HOME/.local/share}/KivoStudio
fi

# Sets [LineSetting] Port=$1 in KDR.INI as the program's own settings code
# writes it: names match without regard to case, the first match wins, a new
# key goes after the section's last line that is not blank, every other line
# stays, lines end in CR LF, and the file is replaced in one rename.
set_port() {
    local ini=$home/KDR.INI
    mkdir -p "$home" && touch "$ini"
    awk -v port="$1" '
        function name(s) { gsub(/^[ \t]+|[ \t]+$/, "", s); return tolower(s) }
        function put() { print "Port=" port; done = 1 }
        BEGIN { ORS = "\r\n" }
        { sub(/\r$/, "") }
        inside && !done && /^[ \t]*$/ { blanks++; next }
        /^[ \t]*\[.*\]/ {
            if (inside && !done) put()
            header = $0; sub(/^[ \t]*\[/, "", header); sub(/\].*/, "", header)
            inside = !seen && name(header) == "linesetting"; seen = seen || inside
        }
        { for (; blanks > 0; blanks--) print "" }
        inside && !done && index($0, "=") && name(substr($0, 1, index($0, "=") - 1)) == "port" { put(); next }
        { print }
        END {
            if (!seen) print "[LineSetting]"
            if (!done) put()
            for (; blanks > 0; blanks--) print ""
        }' "$ini" >"$ini.new" && mv "$ini.new" "$ini"
}

# The simulator has a session of its own, away from the terminal's signals.
# It ends with this script: the script ends it as it ends, and when the
# script ends otherwise (killed) the simulator's standard input, a pipe
# that only the script holds, ends, which ends the simulator. It prints
# "COMn /dev/pts/N" once it answers; reading that line is the wait.
coproc simulator { exec setsid "$build/bin/kivo-drivesim" --end-with-fd 0; }
simulator_pid=${simulator_PID:-}
trap '[[ -z $simulator_pid ]] || { kill "$simulator_pid" 2>/dev/null && wait "$simulator_pid" 2>/dev/null; }' EXIT
trap 'exit 130' INT TERM
port=
if ! read -r port device 2>/dev/null <&"${simulator[0]:-}"; then
    echo "run.sh: the drive simulator did not start; KivoStudio keeps its port setting" >&2
elif set_port "${port#COM}"; then
    echo "run.sh: the simulated drive is on $port ($device); KivoStudio is set to it" >&2
else
    echo "run.sh: cannot write $home/KDR.INI; KivoStudio keeps its port setting" >&2
fi

# QF-Net, started from KivoStudio, works on a fresh copy of KivoStudio's
# remote project (KDREMOTE.rly), whose gateway PLC "Default" is set here to
# the first virtual PLC, so that QF-Net connects to it. Behind that virtual
# PLC's serial unit at address 128 (KivoStudio's remote link sends there
# unless its user chose another unit) lies the simulated drive's line, so
# that KivoStudio's remote link (Remote(VIA PLC)) reaches the drive through
# it. A port the user gave that PLC (KivoStudio's remote settings) stays,
# and so does the PLC as it is.
unit=128
line=()
[[ -z $port ]] || line=("$unit" "$port,9600,Even,7,1")
if gateway=$("$build/bin/kivo-virtualplc-setup" KDREMOTE.rly Default VIRTUAL1 "${line[@]}"); then
    behind=
    [[ -z $port ]] || behind=", with the simulated drive's line behind its unit $unit"
    echo "run.sh: KivoStudio's gateway PLC Default, which QF-Net opens, is the virtual PLC on $gateway$behind" >&2
elif [[ -n $gateway ]]; then
    echo "run.sh: KivoStudio's gateway PLC Default keeps its port $gateway" >&2
fi

# The programs start in the user's folder (under KIVO_ROOT, the program
# folder there), where their file dialogs open first, so that files saved
# there do not land in this clone. A project named on the command line is
# found from where run.sh was started, else in that folder, where it was
# saved; one found in neither is named from where run.sh was started.
if [[ -n ${KIVO_ROOT:-} ]]; then start=$home; else start=$HOME; fi
arguments=()
for argument in "$@"; do
    if [[ $argument != [-/]* ]]; then
        if [[ ! -e $argument && -e $start/$argument ]]; then argument=$start/$argument
        else argument=$PWD/$argument
        fi
    fi
    arguments+=("$argument")
done
mkdir -p "$start" && cd "$start"
# From now on the terminal's signals are KivoStudio's (Ctrl+C, Ctrl+\ and the
# terminal's close, which also sends its shell's SIGHUP to this script):
# the script only waits for KivoStudio, however long its user keeps it,
# and then ends the simulator.
trap : INT QUIT HUP TERM
quiet_qt "$build/bin/kivostudio" "${arguments[@]}"
