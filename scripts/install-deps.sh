#!/bin/sh
# Installs the Debian packages the suite builds, tests and runs with.
# As root it installs what is missing with apt-get; otherwise it prints the
# apt-get line to run and fails.
set -e
PACKAGES="g++ cmake make libgtest-dev libbenchmark-dev \
libfreetype-dev libpng-dev libx11-dev fonts-dejavu-core \
clang-14 clang-format-14 libclang-rt-14-dev python3 xvfb xdotool"

missing=""
for p in $PACKAGES; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" = "0" ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends $missing
else
  echo "solidspec needs these Debian packages:$missing" >&2
  echo "Run as root:  apt-get install -y$missing" >&2
  exit 1
fi
