#!/bin/sh
# Serves the built web edition (build-web/site) on localhost and prints its
# address. Build it first with scripts/web/build.sh.
#   scripts/web/serve.sh [PORT] [BASE]     e.g. scripts/web/serve.sh 8080 /palvorn/
set -eu
top=$(cd "$(dirname "$0")/../.." && pwd)
site="$top/build-web/site"
if [ ! -f "$site/index.html" ]; then
    echo "serve.sh: $site/index.html is missing; run scripts/web/build.sh first" >&2
    exit 1
fi
exec node "$top/web/serve.mjs" --root "$site" --port "${1:-8080}" --base "${2:-/}"
