#!/usr/bin/env bash
# Counts the instructions of each benchmarked path with callgrind, which gives the same figure on
# every run however busy the machine is.
#
#   scripts/callgrind.sh                  every operation and pair, then the load of libHwMox
#   scripts/callgrind.sh notify/4 doMask  only these operations (no load figures)
#   scripts/callgrind.sh mirror.protobuf  only this pair
#
# An operation's figure is the instructions of COUNT2 rounds less those of COUNT1 rounds, divided by
# the difference, less the same figure for an empty round: what one call costs, start-up, first
# calls and the loop itself taken out. The load figures are the instructions inside dlopen in a
# fresh process, with and without the registration of the types, and of the libraries libHwMox
# builds on alone.
#
# A pair (hwmox-opcount pairs) is a sender and its mirror in a second process (forked; callgrind
# follows it into a file of its own). The sender is counted inside measured(), the mirror inside
# mirrored() (the reads, the decoding and the applying), each as the difference of two runs:
# mirror.* send COUNT1 and COUNT2 changes of one rate, figures per change (the sender's less the
# empty round); resync.* resend a configuration tree of ten devices with RESYNC1 and RESYNC2
# members in each of the fifteen collections, statusResync.* a status tree of ten devices with as
# many in each of its seven collections (and its references' targets), figures per member.
#
#   scripts/callgrind.sh flat             the cost of a member as the collections grow
#
# flat: a tree of one device, resent whole into an empty mirror (flat.resync) and resent whole
# again into a mirror that holds it (flat.resend), with M and 2M members in each collection: the
# figure is the difference a member, for M of FLAT_SIZES (10 100 1000 10000 unless set). Flat is
# the same figure at every M.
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

# The instructions counted inside the function named $1 in every process of the run.
pairCounted() {
  local fn=$1 total=0 v f
  shift
  rm -f "$out"/pair.*
  if ! valgrind --tool=callgrind --toggle-collect="$fn" --callgrind-out-file="$out/pair.%p" "$@" >/dev/null 2>&1; then
    echo "failed: $*" >&2
    exit 1
  fi
  for f in "$out"/pair.*; do
    v=$(awk '/^summary:|^totals:/ { print $2; exit }' "$f")
    total=$((total + v))
  done
  echo "$total"
}

resync1=20
resync2=120
resyncDevices=10
collections=15
statusCollections=7
# Per change (mirror.*) or per member (resync.*) of one side ($2: measured or mirrored) of pair $1.
perUnit() {
  local op=$1 side=$2 n1 n2 units a b
  if [[ $op == resync.* ]]; then
    n1=$resync1 n2=$resync2 units=$((resyncDevices * collections))
  elif [[ $op == statusResync.* ]]; then
    n1=$resync1 n2=$resync2 units=$((resyncDevices * statusCollections))
  elif [[ $op == flat.* ]]; then
    n1=$resync1 n2=$resync2 units=$collections
  else
    n1=$count1 n2=$count2 units=1
  fi
  a=$(pairCounted "void HwMoxOpCount::$side*" "$opcount" "$op" "$n1")
  b=$(pairCounted "void HwMoxOpCount::$side*" "$opcount" "$op" "$n2")
  echo $(((b - a) / ((n2 - n1) * units)))
}

if [ "${1:-}" = flat ]; then
  printf '%-14s %-8s %-12s %s\n' "pair" "members" "sender" "mirror (instructions a member, M to 2M)"
  for op in flat.resync flat.resend; do
    for m in ${FLAT_SIZES:-10 100 1000 10000}; do
      line=""
      for side in measured mirrored; do
        a=$(pairCounted "void HwMoxOpCount::$side*" "$opcount" "$op" "$m")
        b=$(pairCounted "void HwMoxOpCount::$side*" "$opcount" "$op" $((2 * m)))
        line="$line $(((b - a) / (m * collections)))"
      done
      read -r s r <<<"$line"
      printf '%-14s %-8d %-12d %d\n' "$op" "$m" "$s" "$r"
    done
  done
  exit 0
fi

mapfile -t knownPairs < <("$opcount" pairs)
isPair() {
  local p
  for p in "${knownPairs[@]}"; do [ "$p" = "$1" ] && return 0; done
  return 1
}

ops=()
pairOps=()
if [ $# -gt 0 ]; then
  for op in "$@"; do
    if isPair "$op"; then pairOps+=("$op"); else ops+=("$op"); fi
  done
else
  mapfile -t ops < <("$opcount" list | grep -v '^empty$')
  # The flat.* pairs are the `flat` mode's.
  mapfile -t pairOps < <(printf '%s\n' "${knownPairs[@]}" | grep -v '^flat\.')
fi
empty=$(perRound empty)
if [ ${#ops[@]} -gt 0 ]; then
  printf '%-28s %s\n' "operation" "instructions"
  for op in "${ops[@]}"; do
    printf '%-28s %d\n' "$op" $(($(perRound "$op") - empty))
  done
fi
if [ ${#pairOps[@]} -gt 0 ]; then
  echo
  printf '%-28s %-12s %s\n' "pair" "sender" "mirror (instructions per change; resync: per member)"
  for op in "${pairOps[@]}"; do
    sender=$(perUnit "$op" measured)
    [[ $op == resync.* || $op == statusResync.* || $op == flat.* ]] || sender=$((sender - empty))
    printf '%-28s %-12d %d\n' "$op" "$sender" "$(perUnit "$op" mirrored)"
  done
fi

if [ $# -eq 0 ]; then
  lib="$build/model/libHwMox.so"
  base="$build/platform/neighbours/libNeighbours.so"
  echo
  printf '%-28s %s\n' "load (inside dlopen)" "instructions"
  printf '%-28s %d\n' "libHwMox, registering" "$(counted 'dlopen@@GLIBC_2.34' "$probe" "$lib" time)"
  printf '%-28s %d\n' "libHwMox, not registering" "$(counted 'dlopen@@GLIBC_2.34' "$probe" "$lib" time-unready)"
  printf '%-28s %d\n' "the libraries below it" "$(counted 'dlopen@@GLIBC_2.34' "$probe" "$base" time)"
fi
