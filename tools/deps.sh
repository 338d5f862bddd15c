#!/usr/bin/env bash
# Installs what the build needs when it is missing (as root, with apt-get),
# or names it in a clear error otherwise.
set -euo pipefail
need=()
command -v cmake >/dev/null || need+=(cmake)
command -v ninja >/dev/null || need+=(ninja-build)
command -v g++ >/dev/null || need+=(g++)
command -v tmux >/dev/null || need+=(tmux)
[ -f /usr/include/ncursesw/curses.h ] || need+=(libncurses-dev)
[ -f /usr/include/gtest/gtest.h ] || need+=(libgtest-dev libgmock-dev)
# Debian keeps sys/xattr.h under the multiarch include directory.
[ -f /usr/include/attr/attributes.h ] || [ -f /usr/include/sys/xattr.h ] ||
  compgen -G "/usr/include/*/sys/xattr.h" >/dev/null || need+=(libc6-dev)
if [ "${#need[@]}" -eq 0 ]; then exit 0; fi
if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null; then
  echo "Installing: ${need[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq >/dev/null || true
  apt-get install -y -qq "${need[@]}" >/dev/null
else
  echo "Missing build dependencies: ${need[*]} (install them with apt-get)" >&2
  exit 1
fi
