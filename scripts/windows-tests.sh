#!/usr/bin/env bash
# The Windows stage of the test command. Builds the whole calculator with its
# tests as Windows executables (preset windows-cross: MinGW-w64, a static Qt
# for Windows from scripts/qt-windows.sh, static runtime), runs the tests under
# Wine without a display (Qt's offscreen platform) in a throw-away prefix,
# which is stopped and removed however the run ends, compares the buttons'
# faces with the Linux build's, and then installs, uses and uninstalls the
# program from its installer on a private X display (e2e/windows), its
# window's faces held against the Linux window's. Extra
# arguments go to ctest, e.g. -R Money, and then only those tests run.
set -euo pipefail
cd "$(dirname "$0")/.."

# The throw-away prefix and the folder for everything Wine leaves in
# temporary folders, removed however the stage ends.
source scripts/wine-scratch.sh

jobs=$(nproc)
qt=$(scripts/qt-windows.sh | tail -n 1)
cmake --preset windows-cross -DNEWSPAPER_QT_WINDOWS="$qt" >/dev/null
cmake --build --preset windows-cross -j "$jobs"
# The prefix is set up once, here, so that no test program's listing or run
# pays for it.
build/windows-cross/wine-run cmd.exe /c exit 0
export NEWSPAPER_WINE_STARTS_LOG=$wine_scratch/wine-starts.log
: >"$NEWSPAPER_WINE_STARTS_LOG"
status=0
ctest --preset windows-cross -j "$jobs" "$@" || status=$?
echo "windows: $(wc -l <"$NEWSPAPER_WINE_STARTS_LOG") test processes that Wine ended before they printed anything were started once more"
[ "$status" -eq 0 ] || exit "$status"

# With a subset of the tests chosen (ctest arguments) only those run.
[ $# -eq 0 ] || exit 0

# The buttons' faces drawn under Wine against the Linux build's
# (widgets.Looks.* writes both); the test command's release stage has made
# the Linux ones, else they are made here. The Linux program, whose window the
# end-to-end test holds the Windows window's faces against, likewise.
linux_looks=build/release/widgets/tests/looks
linux_program=build/release/ui/newspaper-cost
if [ ! -d "$linux_looks" ] || [ ! -x "$linux_program" ]; then
  cmake --preset release >/dev/null
  cmake --build --preset release -j "$jobs" --target widgets_tests newspaper-cost
  QT_QPA_PLATFORM=offscreen build/release/widgets/tests/widgets_tests --gtest_filter='Looks.*' >/dev/null
fi
scripts/compare-button-faces.sh "$linux_looks" build/windows-cross/widgets/tests/looks

# The installed program end to end (e2e/windows): the installer is made from
# the program built above, then installed, used and uninstalled under Wine on
# a private X display, in a prefix and on a display of the test's own, which
# it stops and removes however it ends.
cmake --build --preset windows-cross --target windows-installer >/dev/null
python3 e2e/windows/install_and_calculate.py --installer "$(cat build/windows-cross/windows-installer.txt)" \
  --linux-program "$linux_program" --artifacts build/windows-cross/e2e
