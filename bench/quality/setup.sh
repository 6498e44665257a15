#!/usr/bin/env bash
# Installs the quality bench's corpus (see corpus.txt): the subjects from
# openclipart-png, the photo textures from gimp-data.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
"$root/scripts/install-missing.sh" openclipart-png gimp-data
