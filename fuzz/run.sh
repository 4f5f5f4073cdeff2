#!/usr/bin/env bash
# Fuzzes the targets built by `make fuzz`, all at once, each for SECONDS (default 600):
#   fuzz/run.sh [SECONDS] [TARGET...]      targets: record_reader input_line music tile_sheet
#   fuzz/run.sh merge [TARGET...]          adds to fuzz/corpus/ the fewest new inputs that reach
#                                          every branch the new ones reach (counts of loop
#                                          passes aside, which would add hundreds of files)
# New inputs collect in build-fuzz/corpus/TARGET, faults in build-fuzz/faults/, logs in
# build-fuzz/logs/TARGET.log (the last line holds the executions and their rate).
set -euo pipefail
cd "$(dirname "$0")/.."
all=(record_reader input_line music tile_sheet)
mode=run seconds=600
if [ "${1:-}" = merge ]; then mode=merge; shift; elif [[ "${1:-}" =~ ^[0-9]+$ ]]; then seconds=$1; shift; fi
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=("${all[@]}")
mkdir -p build-fuzz/logs build-fuzz/faults
pids=()
for t in "${targets[@]}"; do
  bin=build-fuzz/fuzz/fuzz_$t
  [ -x "$bin" ] || { echo "no $bin: run make fuzz first" >&2; exit 1; }
  mkdir -p "build-fuzz/corpus/$t"
  if [ $mode = merge ]; then
    "$bin" -merge=1 -use_counters=0 -rss_limit_mb=2048 -timeout=10 "fuzz/corpus/$t" "build-fuzz/corpus/$t" \
      > "build-fuzz/logs/$t.merge.log" 2>&1
    echo "$t: $(ls "fuzz/corpus/$t" | wc -l) files in fuzz/corpus/$t"
  else
    "$bin" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 \
      -artifact_prefix="build-fuzz/faults/$t-" "build-fuzz/corpus/$t" "fuzz/corpus/$t" \
      > "build-fuzz/logs/$t.log" 2>&1 &
    pids+=($!)
  fi
done
[ $mode = merge ] && exit 0
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
for t in "${targets[@]}"; do
  echo "$t: $(grep -E '^stat::number_of_executed_units' "build-fuzz/logs/$t.log" | awk '{print $2}') executions" \
       "in $seconds s; $(grep -E '^SUMMARY' "build-fuzz/logs/$t.log" || echo "no fault")"
done
ls -A build-fuzz/faults
exit $status
