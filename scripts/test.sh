#!/usr/bin/env bash
# Sets up and builds the project, then runs every test: the suite, the same
# suite built with AddressSanitizer and UndefinedBehaviorSanitizer, a
# short fuzz run of picture taking and enemy file reading over their
# committed inputs, the Debian package, the house style (layout and
# names) of the project's own C++, and the web edition's node and page
# tests. Only the Windows stage is left to .ci/run: it needs the cross
# toolchain and Wine.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# Where the time goes, part by part, for the summary.
timings=()
started=$SECONDS
timed() {  # timed PART: the time since the last call, under PART's name
  timings+=("$1 $((SECONDS - started)) s")
  started=$SECONDS
}

"$root/scripts/setup.sh"
timed "build/"

# The web edition needs build/ (its command line is what the page is held
# to) and nothing else the native parts make, and its page tests leave a
# core idle much of the time, so it runs beside them; its output follows
# theirs. Both lanes hold on a loaded machine: the page's tests wait on
# signals, never on a time.
web_log=$(mktemp)
(
  started=$SECONDS
  status=0
  PALVORN_NATIVE_BUILT=1 "$root/scripts/web/test.sh" >"$web_log" 2>&1 || status=$?
  echo "$status $((SECONDS - started))" >"$web_log.status"
) &
web_lane=$!
export QT_QPA_PLATFORM=offscreen

failures=0  # parts of the run that failed
passed=0    # tests passed, over both suites, the fuzz run and the package checks
failed=0    # tests failed
closing=()

# count_closing LABEL LOG: LOG's last line "LABEL: N passed, M failed" into
# the closing lines and the totals; a part that printed none has failed.
count_closing() {
  local line
  line=$(grep -E "^$1: [0-9]+ passed, [0-9]+ failed" "$2" | tail -n 1 || true)
  if [ -z "$line" ]; then
    closing+=("$1: did not finish, see above")
    failures=$((failures + 1))
    failed=$((failed + 1))
    return
  fi
  closing+=("$line")
  passed=$((passed + $(sed -E 's/^[^:]*: ([0-9]+) passed.*/\1/' <<<"$line")))
  failed=$((failed + $(sed -E 's/^[^:]*: [0-9]+ passed, ([0-9]+) failed.*/\1/' <<<"$line")))
}

# junit_counts FILE: "PASSED FAILED SKIPPED FAILED_NAMES" from ctest's JUnit
# report. A test ctest could not start (its executable missing) is reported
# "notrun" there, as a skipped one is, but it has failed. Elements start
# their lines; a test's output inside has its "<" escaped.
junit_counts() {
  awk '
    function unescape(s) {
      gsub(/&lt;/, "<", s); gsub(/&gt;/, ">", s); gsub(/&quot;/, "\"", s); gsub(/&apos;/, "\047", s)
      gsub(/&amp;/, "\\&", s)
      return s
    }
    function attr(line, key,   v) {
      if (!match(line, " " key "=\"[^\"]*\"")) return ""
      v = substr(line, RSTART + length(key) + 3, RLENGTH - length(key) - 4)
      return unescape(v)
    }
    function judge() {
      if (status == "run") passed++
      else if (status == "notrun" && skip ~ /^SKIP_(RETURN_CODE|REGULAR_EXPRESSION)/) skipped++
      else if (status == "fail" || status == "notrun") { failed++; names = names (names == "" ? "" : ", ") name }
      status = ""
    }
    /^[ \t]*<testcase / { judge(); name = attr($0, "name"); status = attr($0, "status"); skip = "" }
    /^[ \t]*<skipped / { skip = attr($0, "message") }
    END { judge(); printf "%d %d %d %s\n", passed, failed, skipped, names }
  ' "$1"
}

# run_suite BUILD_DIR: ctest there; keeps a closing line and counts.
run_suite() {
  local report counts suite_passed suite_failed suite_skipped names line tree=${1#"$root"/}
  report=$(mktemp)
  echo "=== ctest in $1"
  # Three at a time on two cores: several window tests spend much of their
  # time waiting for a build they watch to end, and leave a core idle.
  if ! ctest --test-dir "$1" --output-on-failure --parallel 3 --output-junit "$report"; then
    failures=$((failures + 1))
  fi
  counts=$(junit_counts "$report" 2>/dev/null || true)
  rm -f "$report"
  read -r suite_passed suite_failed suite_skipped names <<<"$counts"
  if [ -z "$counts" ] || ((suite_passed + suite_failed == 0)); then  # a suite that ran nothing has failed
    closing+=("$tree: no tests ran")
    failures=$((failures + 1))
    return
  fi
  line="$tree: $suite_passed passed, $suite_failed failed"
  if ((suite_skipped)); then line+=", $suite_skipped skipped"; fi
  if [ -n "$names" ]; then line+=" ($names)"; fi
  closing+=("$line")
  passed=$((passed + suite_passed))
  failed=$((failed + suite_failed))
}

# Picture taking and enemy file reading fuzzed for a bounded time, split
# between the targets (any bytes from bitmap seeds, the PNG path, the GIF
# path, the JPEG path, the WebP path, the enemy file reader), each from its
# committed seeds and every past find; new inputs go to a scratch folder, a
# find to build-asan/. Each target is one process on one core, so two run at
# a time; their reports follow in this order.
# Each entry: target:seeds:dictionary:past finds.
fuzz_targets=(fuzz_picture:corpus::regressions fuzz_png:corpus-png:png.dict:regressions
  fuzz_gif:corpus-gif:gif.dict:regressions fuzz_jpeg:corpus-jpeg::regressions fuzz_webp:corpus-webp::regressions
  fuzz_reader:corpus-reader:reader.dict:regressions-reader)
fuzz_seconds=7  # each: 42 in all
fuzz_at_once=2

# fuzz_start ENTRY: starts one target in the background; its output goes to
# build-asan/TARGET.log, its exit status to build-asan/TARGET.status.
fuzz_start() {
  local target seeds dict finds options
  IFS=: read -r target seeds dict finds <<<"$1"
  # An input still running after a minute hangs; a slow one is the
  # benchmarks' business, and a shorter bound failed seeds on a loaded machine.
  options=("-max_total_time=$fuzz_seconds" -rss_limit_mb=300 -timeout=60 -print_final_stats=1
    -artifact_prefix="$root/build-asan/$target-")
  if [ -n "$dict" ]; then options+=(-dict="$root/fuzz/$dict"); fi
  echo "=== fuzz: $target for $fuzz_seconds seconds"
  (
    scratch=$(mktemp -d)
    status=0
    ASAN_OPTIONS=detect_leaks=1:quarantine_size_mb=32 "$root/build-asan/fuzz/$target" "${options[@]}" \
      "$scratch" "$root/fuzz/$seeds" "$root/fuzz/$finds" >"$root/build-asan/$target.log" 2>&1 || status=$?
    rm -rf "$scratch"
    echo "$status" >"$root/build-asan/$target.status"
  ) &
}

# fuzz_judge ENTRY: after the target has finished, counts its outcome.
fuzz_judge() {
  local target log runs
  target=${1%%:*}
  log="$root/build-asan/$target.log"
  if [ "$(cat "$root/build-asan/$target.status" 2>/dev/null)" = 0 ]; then
    runs=$(grep -E 'number_of_executed_units' "$log" | awk '{print $2}' || true)
    closing+=("fuzz: $target, no crash in ${runs:-?} runs")
    passed=$((passed + 1))
  else
    tail -n 60 "$log"
    closing+=("fuzz: $target FAILED, see $log and the $target-crash- file beside it")
    failures=$((failures + 1))
    failed=$((failed + 1))
  fi
}

# fuzz_all: every target, fuzz_at_once at a time.
fuzz_all() {
  for ((i = 0; i < ${#fuzz_targets[@]}; i += fuzz_at_once)); do
    batch=("${fuzz_targets[@]:i:fuzz_at_once}")
    for entry in "${batch[@]}"; do
      rm -f "$root/build-asan/${entry%%:*}.status"
      fuzz_start "$entry"
    done
    wait
    for entry in "${batch[@]}"; do fuzz_judge "$entry"; done
  done
}

run_suite "$root/build"
timed "suite"

# One instrumented tree for the rest: the whole suite again under the
# sanitizers, where a leak, an invalid access or undefined behaviour fails
# the test it happens in, and the fuzz targets, which need the same
# sanitizers and coverage instrumentation of everything they link. Sharing
# the tree saves compiling the libraries a third time. Only what the suite
# and the fuzz run use is built there: the benchmarks are timed in build/.
# -O1 with line tables is what the sanitizers and fuzzing need for speed and
# for their reports, and compiles in half the time of -O2 with full debug
# information. clang builds this tree, as it does build/: with the
# sanitizers it compiles in two thirds of the time g++ takes.
echo "=== sanitizers and fuzzing: configuring and building build-asan with clang"
if ! { CC=clang CXX=clang++ cmake -S "$root" -B "$root/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DPALVORN_FUZZ=ON -DPALVORN_BENCH=OFF "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" >/dev/null &&
  cmake --build "$root/build-asan"; }; then
  closing+=("sanitizers and fuzzing: build-asan did not build")
  failures=$((failures + 1))
  failed=$((failed + 1))
  timed "build-asan/"
else
  export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1
  timed "build-asan/"
  run_suite "$root/build-asan"
  timed "sanitizer suite"
  unset ASAN_OPTIONS UBSAN_OPTIONS
  fuzz_all
  timed "fuzz run"
fi

# The Debian package made from build/, checked as a user receives it; each
# of its checks counts as one test.
log=$(mktemp)
if ! "$root/scripts/check-package.sh" "$root/build" 2>&1 | tee "$log"; then failures=$((failures + 1)); fi
count_closing package "$log"
rm -f "$log"

timed "package"

# The house style, one check: drift in layout or names fails the run.
echo "=== style"
"$root/scripts/install-missing.sh" clang-format universal-ctags python3
if "$root/scripts/check-style.sh"; then
  closing+=("style: clean")
  passed=$((passed + 1))
else
  closing+=("style: drift found, see above; scripts/check-style.sh --format fixes the layout")
  failures=$((failures + 1))
  failed=$((failed + 1))
fi
timed "style"

# The web edition, when it has ended: its module against the native
# program, and the page in Chromium; each suite's closing line counts.
wait "$web_lane" || true
echo "=== web edition (it ran beside the parts above)"
cat "$web_log"
read -r web_status web_seconds <"$web_log.status" || web_status=1
if [ "${web_status:-1}" != 0 ]; then failures=$((failures + 1)); fi
count_closing "web node" "$web_log"
count_closing "web page" "$web_log"
rm -f "$web_log" "$web_log.status"
timed "the rest of web"
timings+=("web beside them ${web_seconds:-?} s")
echo "=== summary: suite, sanitizer suite, fuzz run, package, style, web"
echo "time: $(IFS=,; echo "${timings[*]}" | sed 's/,/, /g'); $SECONDS s in all"
printf '%s\n' "${closing[@]}"
echo "total: $passed passed, $failed failed"
((failures == 0))
