#!/usr/bin/env bash
# debian-source.sh NAME DEST: unpacks Debian's source package NAME into
# DEST/NAME, once (an existing DEST/NAME is left as it is).
#
# The package comes through a private APT configuration whose deb-src
# entries are the machine's own configured sources (deb822 files in
# /etc/apt/sources.list.d, or /etc/apt/sources.list) turned into source
# entries, so it fetches from wherever this machine's packages come from
# and the system's APT state is not touched. Downloads are kept under
# ${PALVORN_CACHE:-$HOME/.cache/palvorn}/debian-source.
set -euo pipefail

if [ "$#" -ne 2 ]; then
  echo "usage: debian-source.sh NAME DEST" >&2
  exit 2
fi
name=$1
dest=$2
cache="${PALVORN_CACHE:-$HOME/.cache/palvorn}/debian-source"
apt="$cache/apt"

if [ -d "$dest/$name" ]; then exit 0; fi
command -v dpkg-source >/dev/null || "$(dirname "$0")/install-missing.sh" dpkg-dev

# The machine's binary sources as source entries.
write_sources() {
  local parts="$apt/sources.list.d" found=
  rm -rf "$parts"
  mkdir -p "$parts"
  : > "$apt/sources.list"
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    # deb822: each stanza's Types line gives deb-src only.
    sed -E 's/^Types:.*/Types: deb-src/' "$f" > "$parts/$(basename "$f")"
    found=1
  done
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    sed -nE 's/^[[:space:]]*deb[[:space:]]+/deb-src /p' "$f" >> "$apt/sources.list"
    [ -s "$apt/sources.list" ] && found=1
  done
  if [ -z "$found" ]; then
    echo "debian-source.sh: no APT sources configured on this machine" >&2
    exit 1
  fi
}

mkdir -p "$apt/lists/partial" "$apt/archives/partial" "$cache/packages/$name"
if [ ! -f "$apt/apt.conf" ]; then
  write_sources
  cat > "$apt/apt.conf" <<CONF
Dir::Etc::SourceList "$apt/sources.list";
Dir::Etc::SourceParts "$apt/sources.list.d";
Dir::State::Lists "$apt/lists";
Dir::Cache "$apt";
CONF
fi

export APT_CONFIG="$apt/apt.conf"
cd "$cache/packages/$name"
if ! ls ./*.dsc >/dev/null 2>&1; then
  ls "$apt/lists/"*Sources* >/dev/null 2>&1 || apt-get update -q >&2
  apt-get source -q --download-only "$name" >&2
fi
mkdir -p "$dest"
dest=$(cd "$dest" && pwd)
rm -rf "$dest/$name.tmp"
dpkg-source -x ./"$name"_*.dsc "$dest/$name.tmp" >/dev/null
mv "$dest/$name.tmp" "$dest/$name"
