#!/usr/bin/env bash
# Tests the web edition: builds build-web/site (scripts/web/build.sh) and the
# native program it is compared with (build/, as scripts/setup.sh makes it),
# then runs the node tests in web/test/node and the page's browser tests in
# web/test/page (Chromium at /usr/bin/chromium).
#
#   scripts/web/test.sh [--repeat N] [--load]
#     --repeat N  runs the page's tests N times in a row, stopping at the
#                 first run that fails, with its whole output: a test that
#                 fails one run in ten is a failing test.
#     --load      keeps every core busy beside the page's tests, as a loaded
#                 machine is.
#
# Ends with a line a suite, "web node: N passed, M failed" and "web page:
# ...", and exits non-zero when any test failed.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
cd "$root"
repeat=1
load=false
while (($#)); do
  case "$1" in
    --repeat) repeat=${2:?--repeat takes a number}; shift 2 ;;
    --load) load=true; shift ;;
    *) echo "usage: scripts/web/test.sh [--repeat N] [--load]" >&2; exit 2 ;;
  esac
done
[[ $repeat =~ ^[1-9][0-9]*$ ]] || { echo "--repeat takes a whole number from 1" >&2; exit 2; }

"$root/scripts/install-missing.sh" emscripten imagemagick chromium
command -v npm >/dev/null || "$root/scripts/install-missing.sh" npm

"$root/scripts/web/build.sh"
# The command line, asm.sh and palvorn-8xp the module is compared with;
# the README's test command has built them already, and runs this beside
# tests that use build/, which must then not be configured again.
if [ -z "${PALVORN_NATIVE_BUILT:-}" ]; then
  "$root/scripts/setup.sh" palvorn-enemy-creator palvorn-8xp
fi

# The page's tests bring their packages (web/package-lock.json).
(cd web && npm ci --no-audit --no-fund >/dev/null)

export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
export PALVORN_CHROMIUM=/usr/bin/chromium
status=0
closing=()

# count NAME LOG: node's test summary in LOG as a closing line.
count() {
  local pass fail
  pass=$(sed -n 's/^# pass \([0-9]*\)$/\1/p' "$2" | tail -n 1)
  fail=$(sed -n 's/^# fail \([0-9]*\)$/\1/p' "$2" | tail -n 1)
  closing+=("$1: ${pass:-0} passed, ${fail:-0} failed")
  if [ -z "$pass" ] || ((${fail:-0} > 0 || pass == 0)); then status=1; fi
}

log=$(mktemp)
trap 'rm -f "$log"' EXIT
# The module loads without fetch in node (it is handed its WebAssembly).
node --no-experimental-fetch --test web/test/node/*.test.mjs 2>&1 | tee "$log" || true
count "web node" "$log"

busy=()
stop_load() {
  if ((${#busy[@]})); then kill "${busy[@]}" 2>/dev/null || true; fi
  busy=()
}
if $load; then
  trap 'stop_load; rm -f "$log"' EXIT
  for ((core = 0; core < $(nproc); ++core)); do
    (while :; do :; done) &
    busy+=($!)
  done
  echo "=== every core kept busy beside the page's tests (${#busy[@]} loops)"
fi

# playwright-core needs node's fetch classes (Headers), so the page's tests run with them.
for ((run = 1; run <= repeat; ++run)); do
  if ! node --test web/test/page/ >"$log" 2>&1; then
    cat "$log"
    count "web page" "$log"
    status=1
    if ((repeat > 1)); then closing[-1]+=" (run $run of $repeat)"; fi
    break
  fi
  if ((run == repeat)); then
    cat "$log"
    count "web page" "$log"
    if ((repeat > 1)); then closing[-1]+=" in each of $repeat runs"; fi
  else
    echo "=== page tests, run $run of $repeat: $(grep -E '^# (pass|fail) ' "$log" | tr '\n' ' ')"
  fi
done
stop_load

printf '%s\n' "${closing[@]}"
exit "$status"
