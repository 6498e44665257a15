#!/usr/bin/env bash
# Tests the web edition: builds build-web/site (scripts/web/build.sh) and the
# native program it is compared with (build/, as scripts/setup.sh makes it),
# then runs the node tests in web/test/node and, when there are any, the
# page's browser tests in web/test/page (Chromium at /usr/bin/chromium).
# Ends with node's test summaries; exits non-zero when any test failed.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
cd "$root"
"$root/scripts/install-missing.sh" emscripten imagemagick chromium
command -v npm >/dev/null || "$root/scripts/install-missing.sh" npm

"$root/scripts/web/build.sh"
# The command line, asm.sh and palvorn-8xp the module is compared with.
"$root/scripts/setup.sh" palvorn-enemy-creator palvorn-8xp

# The page's tests bring their packages (web/package-lock.json).
if [ -f web/package-lock.json ] && grep -q '"dependencies"' web/package.json; then
  (cd web && npm ci --no-audit --no-fund >/dev/null)
fi

export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
export PALVORN_CHROMIUM=/usr/bin/chromium
status=0
# The module loads without fetch in node (it is handed its WebAssembly).
node --no-experimental-fetch --test web/test/node/*.test.mjs || status=1
# playwright-core needs node's fetch classes (Headers), so the page's tests run with them.
if [ -d web/test/page ] && [ -n "$(ls -A web/test/page)" ]; then
  node --test web/test/page/ || status=1
fi
exit "$status"
