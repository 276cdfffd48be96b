#!/bin/sh
# Lays out every tracked C++ source with .clang-format, in place, and says
# how many lines changed. CLANG_FORMAT names another binary of the same
# version.
set -e
cd "$(dirname "$0")/.."
CLANG_FORMAT=${CLANG_FORMAT:-clang-format-14}
git ls-files '*.cpp' '*.h' | xargs "$CLANG_FORMAT" -i --style=file
git diff --numstat -- '*.cpp' '*.h' | awk '{ n += $2 } END { print n + 0 " lines changed" }'
