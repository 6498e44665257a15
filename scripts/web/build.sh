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
# pasmo is Debian's, unchanged from one build to the next: its compiled
# module is kept in the cache, named by all that made it (its Debian
# version, the compiler, the module's build file), and compiled again only
# when one of those changes. A fresh clone then spends no minute on it.
pasmo_key=$({ head -n 1 "$cache/web-src/pasmo/debian/changelog"; emcc --version | head -n 1
  cat "$root/web/module/CMakeLists.txt"; } | sha256sum | cut -c 1-16)
pasmo_kept="$cache/web-pasmo/$pasmo_key"
targets=(core link calcsim)
if [ -f "$pasmo_kept/pasmo.wasm" ]; then
  cp "$pasmo_kept/pasmo.js" "$pasmo_kept/pasmo.wasm" "$out/module/"
else
  targets+=(pasmo)
fi
cmake --build "$out/module" --target "${targets[@]}"
if [ ! -f "$pasmo_kept/pasmo.wasm" ]; then
  mkdir -p "$pasmo_kept.tmp"
  cp "$out/module/pasmo.js" "$out/module/pasmo.wasm" "$pasmo_kept.tmp/"
  rm -rf "$pasmo_kept"
  mv "$pasmo_kept.tmp" "$pasmo_kept"
fi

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
