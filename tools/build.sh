#!/usr/bin/env bash
# Installs what is missing, then configures and builds the game and its tests in
# build/ (or BUILD_DIR); extra arguments go to the build step (e.g. --target NAME
# builds that target and what it needs, nothing else). The build's progress shows
# as it goes, with any warning; its whole output is kept in <dir>.log, shown in
# part when the build fails and removed when it succeeds.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
dir="${BUILD_DIR:-build}"
log="$dir.log"
# Rebuilds after a merge reuse earlier compilations when ccache is installed, and so does a build
# in another clone of the project (CI's fresh clone, a second work tree): paths inside the project
# are hashed relative to it.
launcher=""
command -v ccache > /dev/null && launcher="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
echo "Configuring $dir/"
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" $launcher ${CMAKE_EXTRA_ARGS:-} > "$log" 2>&1 || { cat "$log"; exit 1; }
echo "Building in $dir/ with $(nproc) jobs${*:+: $*}"
started=$(date +%s)
# Of make's lines, every step as it begins (a file compiled, a target linked), its path shortened, and
# every warning. The first step at each new percentage alone left a busy machine's build a minute
# without a line. sed -u takes each line as it comes: Debian's awk (mawk) reads on until its 4 KiB
# buffer is full, which held the lines back and let them out some fifty at a time.
set +e
cmake --build "$dir" -j "$(nproc)" "$@" 2>&1 | tee -a "$log" | sed -u -n -E '
  /^\[ *[0-9]+%\] Built target /d
  /^\[ *[0-9]+%\]/ { s#CMakeFiles/[^ ]*\.dir/##g; p; d; }
  /warning:/p'
status=${PIPESTATUS[0]}
set -e
if [ "$status" -ne 0 ]; then
  tail -60 "$log"
  exit "$status"
fi
echo "Built in $(( $(date +%s) - started )) s"
rm -f "$log"
