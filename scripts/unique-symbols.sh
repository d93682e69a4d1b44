#!/usr/bin/env bash
# Writes a linker dynamic list of the vague-linkage variables the object files define: inline
# variables, static members of templates, the statics of inline functions and their guards, which
# C++ gives one address in the whole process. Type information and vtables, whose address nobody
# compares, are left out. A library that binds its own symbols at link time (-Bsymbolic) lists them
# so that they stay shared with every other object that defines them.
# Usage: scripts/unique-symbols.sh OUTPUT OBJECT...
set -euo pipefail
out=$1
shift
{
  echo "{"
  # g++ marks them unique (u), clang weak objects (V); _ZTV, _ZTI, _ZTS, _ZTT, _ZTC name vtables
  # and type information.
  nm --defined-only -P "$@" | awk '$2 ~ /^[uVv]$/ && $1 !~ /^_ZT[VISTC]/ { print "  " $1 ";" }' | sort -u
  # A list must name something; this name is no symbol of ours.
  echo "  hwmox_no_such_symbol;"
  echo "};"
} >"$out.tmp"
mv "$out.tmp" "$out"
