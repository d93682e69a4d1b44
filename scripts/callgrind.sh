#!/usr/bin/env bash
# Counts the instructions of each benchmarked path with callgrind, which gives the same figure on
# every run however busy the machine is.
#
#   scripts/callgrind.sh                  every operation, then the load of libHwMox
#   scripts/callgrind.sh notify/4 doMask  only these operations (no load figures)
#
# An operation's figure is the instructions of COUNT2 rounds less those of COUNT1 rounds, divided by
# the difference, less the same figure for an empty round: what one call costs, start-up, first
# calls and the loop itself taken out. The load figures are the instructions inside dlopen in a
# fresh process, with and without the registration of the types, and of the libraries libHwMox
# builds on alone.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
build=build-release
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DHWMOX_TESTS=OFF -DHWMOX_BENCH=ON >/dev/null
cmake --build "$build" -j"${JOBS:-8}" --target hwmox-opcount hwmox-load-probe >/dev/null

opcount="$build/bench/hwmox-opcount"
probe="$build/bench/hwmox-load-probe"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# The instructions callgrind counted inside the function named $1 (and what it calls).
counted() {
  local fn=$1
  shift
  valgrind --tool=callgrind --toggle-collect="$fn" --callgrind-out-file="$out/cg" "$@" >/dev/null 2>&1
  awk '/^summary:|^totals:/ { print $2; exit }' "$out/cg"
}

count1=1000
count2=11000
perRound() {
  local a b
  a=$(counted 'void HwMoxOpCount::measured*' "$opcount" "$1" "$count1")
  b=$(counted 'void HwMoxOpCount::measured*' "$opcount" "$1" "$count2")
  echo $(((b - a) / (count2 - count1)))
}

empty=$(perRound empty)
if [ $# -gt 0 ]; then
  ops=("$@")
else
  mapfile -t ops < <("$opcount" list | grep -v '^empty$')
fi
printf '%-28s %s\n' "operation" "instructions"
for op in "${ops[@]}"; do
  printf '%-28s %d\n' "$op" $(($(perRound "$op") - empty))
done

if [ $# -eq 0 ]; then
  lib="$build/model/libHwMox.so"
  base="$build/platform/neighbours/libNeighbours.so"
  echo
  printf '%-28s %s\n' "load (inside dlopen)" "instructions"
  printf '%-28s %d\n' "libHwMox, registering" "$(counted 'dlopen@@GLIBC_2.34' "$probe" "$lib" time)"
  printf '%-28s %d\n' "libHwMox, not registering" "$(counted 'dlopen@@GLIBC_2.34' "$probe" "$lib" time-unready)"
  printf '%-28s %d\n' "the libraries below it" "$(counted 'dlopen@@GLIBC_2.34' "$probe" "$base" time)"
fi
