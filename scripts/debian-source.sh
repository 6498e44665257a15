#!/usr/bin/env bash
# Unpacks Debian's source package NAME into DEST/NAME, once: nothing is done
# when DEST/NAME exists. The source comes from the archives this machine's
# APT already uses for its release, as deb-src lines in a private APT
# configuration under ${PALVORN_CACHE:-$HOME/.cache/palvorn}/apt; the
# system's own configuration is left as it is. The downloaded files stay
# in that cache too.
# Usage: scripts/debian-source.sh NAME DEST
set -euo pipefail

if (($# != 2)); then
  echo "usage: $0 NAME DEST" >&2
  exit 2
fi
name="$1"
dest="$2"
if [ -d "$dest/$name" ]; then exit 0; fi

cache="${PALVORN_CACHE:-$HOME/.cache/palvorn}"
apt="$cache/apt"
etc="${PALVORN_APT_ETC:-/etc/apt}"  # another folder only to try the parsing

# The release's codename, so that third-party archives listed beside
# Debian's, which have no source packages of Debian's, are left out.
release=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
if [ -z "$release" ]; then
  echo "$0: /etc/os-release names no release codename" >&2
  exit 1
fi

# deb_src_lines: one "deb-src [signed-by=KEYRING] URI SUITE COMPONENT..."
# line per archive and suite of the release in the system's sources, from
# deb822 files (*.sources) and one-line files (sources.list, *.list).
deb_src_lines() {
  local f
  for f in "$etc"/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    # Stanzas are separated by blank lines; a line starting with a space
    # continues the field before it (an inline key, which is skipped).
    awk -v release="$release" '
      function flush(   n, uris, suites, i, j, opt) {
        if (types ~ /(^|[ \t])deb(-src)?([ \t]|$)/ && enabled !~ /^(no|false)$/ && uri != "") {
          opt = (keyring ~ /^\//) ? "[signed-by=" keyring "] " : ""
          n = split(uri, uris, /[ \t]+/)
          split(suite, suites, /[ \t]+/)
          for (i = 1; i <= n; i++)
            for (j in suites)
              if (suites[j] == release || index(suites[j], release "-") == 1)
                print "deb-src " opt uris[i] " " suites[j] " " comps
        }
        types = uri = suite = comps = keyring = enabled = ""
      }
      /^[ \t]*$/ { flush(); next }
      /^#/ { next }
      /^[ \t]/ { next }
      {
        key = tolower($0); sub(/:.*/, "", key)
        value = $0; sub(/^[^:]*:[ \t]*/, "", value); sub(/[ \t]+$/, "", value)
        if (key == "types") types = value
        else if (key == "uris") uri = value
        else if (key == "suites") suite = value
        else if (key == "components") comps = value
        else if (key == "signed-by") keyring = value
        else if (key == "enabled") enabled = tolower(value)
      }
      END { flush() }
    ' "$f"
  done
  for f in "$etc"/sources.list "$etc"/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    awk -v release="$release" '
      $1 == "deb" || $1 == "deb-src" {
        rest = $0; sub(/^[ \t]*deb(-src)?[ \t]+/, "", rest)
        opt = ""
        if (rest ~ /^\[/) { opt = rest; sub(/\].*/, "] ", opt); sub(/^\[[^]]*\][ \t]*/, "", rest) }
        split(rest, w, /[ \t]+/)
        if (w[2] == release || index(w[2], release "-") == 1) print "deb-src " opt rest
      }
    ' "$f"
  done
}

mkdir -p "$apt/lists/partial" "$apt/archives/partial" "$apt/source"
lines=$(deb_src_lines | sort -u)
if [ -z "$lines" ]; then
  echo "$0: no archive for $release in $etc/sources.list or $etc/sources.list.d" >&2
  exit 1
fi
# New sources make the fetched indexes stale.
if [ "$lines" != "$(cat "$apt/sources.list" 2>/dev/null)" ]; then
  printf '%s\n' "$lines" >"$apt/sources.list"
  rm -f "$apt/lists/"*Sources* "$apt/lists/"*Release*
fi
cat >"$apt/apt.conf" <<EOF
Dir::Etc::SourceList "$apt/sources.list";
Dir::Etc::SourceParts "/nonexistent";
Dir::State::Lists "$apt/lists";
Dir::Cache "$apt";
EOF
export APT_CONFIG="$apt/apt.conf"
ls "$apt/lists/"*Sources* >/dev/null 2>&1 || apt-get update -q

# versions_newest_first: the versions of NAME's source the archives list.
versions_newest_first() {
  local ordered=() v i
  while read -r v; do
    i=0
    while ((i < ${#ordered[@]})) && dpkg --compare-versions "${ordered[i]}" gt "$v"; do i=$((i + 1)); done
    ordered=("${ordered[@]:0:i}" "$v" "${ordered[@]:i}")
  done < <(apt-cache showsrc "$name" | sed -n 's/^Version: //p' | sort -u)
  ((${#ordered[@]})) && printf '%s\n' "${ordered[@]}"
}

# fetch: downloads the newest version of NAME's source that can be fetched
# into its own folder, so that only its .dsc is unpacked; an archive may
# list an update whose files it lacks. A download cut short is fetched again.
download="$apt/source/$name"
fetch() {
  local version
  for version in $(versions_newest_first); do
    rm -rf "$download.tmp" && mkdir -p "$download.tmp"
    if (cd "$download.tmp" && apt-get source -q --download-only "$name=$version"); then
      rm -rf "$download" && mv "$download.tmp" "$download"
      return 0
    fi
    echo "$0: $name $version could not be fetched; trying an older version" >&2
  done
  rm -rf "$download.tmp"
  return 1
}

# Indexes kept from an earlier run may name files the archive has dropped.
if ! ls "$download/"*.dsc >/dev/null 2>&1 && ! fetch && ! { apt-get update -q && fetch; }; then
  echo "$0: no source of $name could be fetched from $apt/sources.list" >&2
  exit 1
fi
dsc=$(ls "$download/"*.dsc | tail -n 1)
mkdir -p "$dest"
rm -rf "$dest/$name.tmp"
dpkg-source --no-copy -x "$dsc" "$dest/$name.tmp" >/dev/null
mv "$dest/$name.tmp" "$dest/$name"
