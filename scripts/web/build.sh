#!/usr/bin/env bash
# Makes build-web/site/: the web edition as static files that any static
# host serves, under any sub-path (every address in it is relative):
#   - core.js + core.wasm: the core and its binding (web/module), compiled
#     with Debian's emscripten;
#   - pasmo.js + pasmo.wasm: Debian's pasmo, built from its source package;
#     Debian's giflib's GIF writer is compiled into the core the same way;
#   - loadCore.mjs: the core started from its fetched bytes;
#   - buildChain.mjs: NAME.asm to NAME.8XP with the two;
#   - link.js + link.wasm: the link engines, loaded only when the page sends;
#   - fr.mjs: the page's French, from the desktop's translation and the
#     page's own (translations/), loaded only by a French browser;
#   - the page's own files, web/site/*.
# Debian's emscripten keeps its frozen cache: nothing here builds its ports.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
cache="${PALVORN_CACHE:-$HOME/.cache/palvorn}"
out="$root/build-web"
site="$out/site"

"$root/scripts/install-missing.sh" emscripten cmake ninja-build dpkg-dev
# Debian's emscripten runs its own JavaScript tools on node, which finds
# Debian's acorn there.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

"$root/scripts/debian-source.sh" pasmo "$cache/web-src"
"$root/scripts/debian-source.sh" giflib "$cache/web-src"

emcmake cmake -S "$root/web/module" -B "$out/module" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel \
  -DPASMO_SOURCE="$cache/web-src/pasmo" -DGIFLIB_SOURCE="$cache/web-src/giflib" >/dev/null
cmake --build "$out/module" --target core pasmo link calcsim

rm -rf "$site.tmp"
mkdir -p "$site.tmp"
if compgen -G "$root/web/site/*" >/dev/null; then cp -R "$root/web/site/." "$site.tmp/"; fi
cp "$out/module/core.js" "$out/module/core.wasm" "$out/module/pasmo.js" "$out/module/pasmo.wasm" \
  "$out/module/link.js" "$out/module/link.wasm" "$root/web/module/buildChain.mjs" "$root/web/module/loadCore.mjs" "$site.tmp/"
node "$root/web/translations.mjs" "$site.tmp/fr.mjs" "$root/translations/palvorn-enemy-creator_fr.ts" \
  "$root/translations/palvorn-web_fr.ts" >/dev/null
# node reads the .js modules as ES modules too (browsers ignore this file).
printf '{ "type": "module" }\n' > "$site.tmp/package.json"
# The service worker's cache is named by a hash of the site's files.
node "$root/web/stamp-version.mjs" "$site.tmp" >/dev/null
rm -rf "$site"
mv "$site.tmp" "$site"
# The simulated calculator the page's tests send to; never part of the site.
mkdir -p "$out/test"
cp "$out/module/calcsim.js" "$out/module/calcsim.wasm" "$out/test/"
echo "built $site"
