#!/usr/bin/env bash
# Runs each fuzz target for a short while (FUZZ_SECONDS each, default 20) on
# its corpus in the build directory, seeded from what the build made. Exits
# non-zero when any target found a crash, a leak, a hang or undefined
# behaviour; the input that did it is kept under <build>/artifacts/.
set -uo pipefail
build=${1:-build-fuzz}
seconds=${FUZZ_SECONDS:-20}
failed=()
ran=0
mkdir -p "$build/artifacts"
for f in "$build"/tests/fuzz/fuzz_*; do
  [ -x "$f" ] || continue
  name=$(basename "$f")
  corpus="$build/corpus/$name"
  mkdir -p "$corpus"
  # The help reader starts from the real help file the build compiled.
  if [ "$name" = fuzz_help ] && [ -f "$build/zl.hlp" ]; then
    cp "$build/zl.hlp" "$corpus/zl.hlp"
  fi
  # The tree data file reader starts from a small tree: ALPHA with BETA, GAMMA.
  if [ "$name" = fuzz_tree_file ]; then
    printf 'ZLDIRTREE\x1a\x01ALPHA\0\0\0\0\0\0\0\0\x02BETA\0\0\0\0\0\0\0\0\0\x01GAMMA\0\0\0\0\0\0\0\0\0' \
      >"$corpus/alpha.dir"
  fi
  echo "== $name (${seconds}s)"
  log="$build/artifacts/$name.log"
  "$f" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$build/artifacts/$name-" "$corpus" >"$log" 2>&1
  status=$?
  ran=$((ran + 1))
  grep -E '^#[0-9]+[[:space:]]+DONE|^stat::number_of_executed_units|^stat::new_units_added' "$log"
  if [ $status -ne 0 ]; then
    failed+=("$name")
    echo "$name FAILED (exit $status); its log: $log"
    grep -E 'ERROR|SUMMARY|runtime error|Test unit written' "$log" | head -20
  fi
done
if [ $ran -eq 0 ]; then
  echo "no fuzz targets under $build/tests/fuzz" >&2
  exit 1
fi
echo "$((ran - ${#failed[@]})) passed, ${#failed[@]} failed"
[ ${#failed[@]} -eq 0 ]
