#!/usr/bin/env bash
# Installs the libraries from a build directory into a temporary prefix, checks what was installed,
# then builds and runs the program in tests/install/ outside the tree, against that prefix: once
# through find_package(HwMox) and once through pkg-config. Fails when any step fails.
# Usage: scripts/install-test.sh [build-dir]
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
root="$PWD"
dir="${1:-build}"
[ -f "$dir/CMakeCache.txt" ] || cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$dir" -j8 --target Kiv Fru Neighbours HwMox
build="$(cd "$dir" && pwd)"

tmp="$(mktemp -d /tmp/hwmox-install-XXXXXX)"
trap 'rm -rf "$tmp"' EXIT
prefix="$tmp/prefix"
fail() { echo "install test: $*" >&2; exit 1; }

cmake --install "$dir" --prefix "$prefix" >/dev/null

# What was installed: the four libraries, the headers of the library folders and those generated from the schemas, the CMake package
# and the pkg-config file; nothing else.
pcfile="$(find "$prefix" -name hwmox.pc)"
[ -n "$pcfile" ] || fail "no hwmox.pc installed"
libdir="$(dirname "$(dirname "$pcfile")")"
for lib in Kiv Fru Neighbours HwMox; do
  real="$(readlink -f "$libdir/lib$lib.so")"
  [ -f "$real" ] || fail "lib$lib.so is missing or dangling"
  soname="$(readelf -d "$real" | sed -n 's/.*Library soname: \[\(.*\)\]/\1/p')"
  [ "$soname" = "lib$lib.so.1" ] || fail "lib$lib has SONAME '$soname'"
  [ "$(readlink -f "$libdir/$soname")" = "$real" ] || fail "$soname does not lead to $(basename "$real")"
  runpath="$(readelf -d "$real" | sed -n 's/.*R\(UN\)\{0,1\}PATH.*\[\(.*\)\]/\2/p')"
  [ "$runpath" = '$ORIGIN' ] || fail "lib$lib has run path '$runpath', not its own directory"
done
expected_headers="$( (for d in platform/kiv platform/fru platform/neighbours model hardware registration reflection serialization; do
  if [ -d "$d" ]; then find "$d" -name '*.h'; fi; done
  (cd "$build/generated/hwmox" && find . -name '*.h' | sed 's|^\./||')) | sort)"
installed_headers="$(cd "$prefix/include/hwmox" && find . -type f | sed 's|^\./||' | sort)"
[ "$expected_headers" = "$installed_headers" ] ||
  fail "installed headers differ from the library folders' headers: $(diff <(echo "$expected_headers") <(echo "$installed_headers") || true)"
unexpected="$(cd "$prefix" && find . -type f ! -path './include/hwmox/*' | sed 's|^\./||' |
  grep -vxE "${libdir#"$prefix"/}/(lib(Kiv|Fru|Neighbours|HwMox)\.so\.[0-9.]+|pkgconfig/hwmox\.pc|cmake/HwMox/HwMox[A-Za-z-]*\.cmake)" || true)"
[ -z "$unexpected" ] || fail "unexpected files installed: $unexpected"
# (The libraries' debug information names their sources, as any unstripped build does.)
! grep -rlIF -e "$build" -e "$root" "$prefix" || fail "installed text files name the build or source tree"

# The outside program, copied out of the tree so nothing of the tree is found beside it.
mkdir "$tmp/src"
cp tests/install/main.cpp tests/install/CMakeLists.txt "$tmp/src/"
unset LD_LIBRARY_PATH
uses_prefix() {  # every HwMox library the program loads comes from the prefix
  local loaded
  loaded="$(LD_LIBRARY_PATH="${2:-}" ldd "$1" | grep -E 'lib(Kiv|Fru|Neighbours|HwMox)\.so')"
  [ "$(echo "$loaded" | grep -c "=> $libdir/")" -eq 4 ] || fail "$1 does not load all four libraries from $libdir: $loaded"
}

echo "== outside program through find_package(HwMox)"
cmake -S "$tmp/src" -B "$tmp/fp" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$tmp/fp" -j8 >/dev/null
uses_prefix "$tmp/fp/install-check"
"$tmp/fp/install-check"
# The package promises the same major version only.
if cmake -S "$tmp/src" -B "$tmp/fp2" -DCMAKE_PREFIX_PATH="$prefix" -DHWMOX_VERSION=2.0 >/dev/null 2>&1; then
  fail "find_package(HwMox 2.0) accepted version 1"
fi

echo "== outside program through pkg-config"
export PKG_CONFIG_PATH="$libdir/pkgconfig"
[ "$(pkg-config --modversion hwmox)" = "1.0.0" ] || fail "pkg-config reports version $(pkg-config --modversion hwmox)"
# shellcheck disable=SC2046
g++ -std=c++20 -o "$tmp/pc-install-check" "$tmp/src/main.cpp" $(pkg-config --cflags --libs hwmox)
uses_prefix "$tmp/pc-install-check" "$(pkg-config --variable=libdir hwmox)"
LD_LIBRARY_PATH="$(pkg-config --variable=libdir hwmox)" "$tmp/pc-install-check"
echo "install test passed"
