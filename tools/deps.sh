#!/usr/bin/env bash
# Installs what the build needs when it is missing (as root, with apt-get),
# or names it in a clear error otherwise. `tools/deps.sh fuzz` also wants
# clang++ with its libFuzzer and sanitizer runtimes.
set -euo pipefail
need=()
if [ "${1:-}" = fuzz ]; then
  command -v clang++ >/dev/null || need+=(clang)
  # The runtimes come apart from the compiler: try to link a fuzz target.
  probe=$(mktemp -d)
  echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' \
    >"$probe/probe.cpp"
  command -v clang++ >/dev/null &&
    clang++ -fsanitize=fuzzer,address,undefined "$probe/probe.cpp" -o "$probe/probe" 2>/dev/null ||
    need+=(libclang-rt-dev)
  rm -rf "$probe"
fi
command -v cmake >/dev/null || need+=(cmake)
command -v ninja >/dev/null || need+=(ninja-build)
command -v g++ >/dev/null || need+=(g++)
command -v tmux >/dev/null || need+=(tmux)
[ -f /usr/include/ncursesw/curses.h ] || need+=(libncurses-dev)
[ -f /usr/include/gtest/gtest.h ] || need+=(libgtest-dev libgmock-dev)
# sys/xattr.h lies under the multiarch include directory on Debian.
echo '#include <sys/xattr.h>' | cpp -x c++ - >/dev/null 2>&1 || need+=(libc6-dev)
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
