#!/usr/bin/env bash
# Runs each fuzz target for a short while (FUZZ_SECONDS, default 20).
set -euo pipefail
build=${1:-build-fuzz}
seconds=${FUZZ_SECONDS:-20}
for f in "$build"/tests/fuzz/fuzz_*; do
  [ -x "$f" ] || continue
  echo "== $(basename "$f")"
  corpus="$build/corpus/$(basename "$f")"
  mkdir -p "$corpus"
  "$f" -max_total_time="$seconds" "$corpus"
done
