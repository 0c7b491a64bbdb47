#!/usr/bin/env bash
# Lays out the C++ sources with clang-format (the .clang-format at the root).
#
#   scripts/format.sh           rewrite every source file in place
#   scripts/format.sh --check   change nothing; fail and list the files that differ
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files -- 'apps/*.cpp' 'apps/*.hpp' 'tools/*.cpp' 'tools/*.hpp' 'fuzz/*.cpp' 'fuzz/*.hpp')
if [[ "${1:-}" == "--check" ]]; then
  clang-format --dry-run -Werror "${files[@]}"
else
  clang-format -i "${files[@]}"
fi
