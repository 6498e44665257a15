#!/usr/bin/env bash
# Fails when the project's own C++ drifts from the house style:
#  - layout: clang-format --dry-run --Werror with .clang-format, every file;
#  - names: types PascalCase, functions, locals and parameters camelCase,
#    private and protected members camelCase_, constants kPascalCase, the
#    few mutable globals g_camelCase, read from universal-ctags' tags in
#    about a second (the same rules as .clang-tidy, which editors use).
# Options (one at most):
#   --format  reformats every file in place instead of checking
#   --tidy    also runs clang-tidy's naming check over build/, exact but
#             minutes long (it parses every file as the compiler does)
# Needs clang-format, universal-ctags and python3; --tidy also clang-tidy
# and a configured build/ (its compile_commands.json).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
mode=${1:-check}

owned=(app bench core fuzz link pictures platform render script tests tools web/module windows)
mapfile -t files < <(find "${owned[@]}" \( -name '*.cpp' -o -name '*.h' \) -type f | sort)

if [ "$mode" = --format ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -P "$(nproc)" -n 20 clang-format -i
  echo "reformatted ${#files[@]} files"
  exit 0
fi

failed=0
echo "=== layout (clang-format, ${#files[@]} files)"
# One line a file that drifts; clang-format --dry-run FILE shows where.
drifting=$(printf '%s\0' "${files[@]}" |
  xargs -0 -P "$(nproc)" -I{} sh -c 'clang-format --dry-run --Werror "$1" 2>/dev/null || echo "$1"' _ {} | sort)
if [ -n "$drifting" ]; then
  echo "$drifting"
  echo "layout drifts in $(wc -l <<<"$drifting") files: scripts/check-style.sh --format rewrites them"
  failed=1
fi

echo "=== names"
if ! python3 - "${files[@]}" <<'EOF'; then failed=1; fi
import json, re, subprocess, sys

PASCAL = re.compile(r'^[A-Z][A-Za-z0-9]*$')
CAMEL = re.compile(r'^[a-z][A-Za-z0-9]*$')
MEMBER = re.compile(r'^[a-z][A-Za-z0-9]*_$')
CONSTANT = re.compile(r'^k[A-Z][A-Za-z0-9]*$')
LOWER = re.compile(r'^[a-z][a-z0-9_]*$')
GLOBAL = re.compile(r'^(k[A-Z][A-Za-z0-9]*|g_[a-z][A-Za-z0-9]*)$')
LOCAL = re.compile(r'^(k[A-Z][A-Za-z0-9]*|[a-z][A-Za-z0-9]*)$')
WORD = re.compile(r'^[A-Za-z][A-Za-z0-9_]*$')
MACRO = re.compile(r'^[A-Z][A-Z0-9_]*$')


def rule(tag):
    """The pattern tag's name must match and its description, or None."""
    kind, name = tag['kind'], tag['name']
    if name.startswith('__anon') or not WORD.match(name):
        return None  # a lambda, an unnamed or structured binding
    if name in ('rebind', 'other', 'value_type'):
        return None  # an allocator's standard names
    if kind == 'enumerator' and CONSTANT.match(name):
        return None  # a protocol's byte values in an unnamed enum, named as constants
    if kind in ('class', 'struct', 'union', 'enum', 'typedef', 'alias', 'enumerator'):
        return PASCAL, 'PascalCase'
    if kind == 'namespace':
        return LOWER, 'lower_case'
    if kind in ('function', 'prototype'):
        if name == tag.get('scope', '').split('::')[-1] or name.startswith('operator'):
            return None  # a constructor, an operator
        if name.endswith('_data') or name.startswith('LLVMFuzzer') or MACRO.match(name):
            return None  # Qt Test's data functions, libFuzzer's entry points, a macro taken for a call
        if tag['path'].startswith('bench/') and PASCAL.match(name):
            return None  # a benchmark, named as its report and ratios show it
        return CAMEL, 'camelCase'
    if kind == 'member':
        if 'static' in tag.get('properties', '') and CONSTANT.match(name):
            return None
        if tag.get('access') in ('private', 'protected'):
            return MEMBER, 'camelCase_'
        return CAMEL, 'camelCase'
    if kind == 'variable':
        # Whether it is a constant is beyond the tags (a pointer to const is none).
        return GLOBAL, 'kPascalCase (a constant) or g_camelCase'
    if kind in ('local', 'parameter'):
        if tag.get('typeref', '').endswith('::'):
            return None  # an unnamed parameter's type, taken for its name
        return LOCAL, 'camelCase'
    return None


tags = subprocess.run(['ctags', '--output-format=json', '--language-force=C++', '--kinds-C++=+lzpx',
                       '--fields=+naKSZtE', '--fields-C++=+{properties}', '-f', '-'] + sys.argv[1:],
                      capture_output=True, text=True, check=True).stdout
bad = 0
for line in tags.splitlines():
    tag = json.loads(line)
    if tag.get('_type') != 'tag':
        continue
    wanted = rule(tag)
    if wanted and not wanted[0].match(tag['name']):
        print(f"{tag['path']}:{tag.get('line', '?')}: {tag['kind']} '{tag['name']}' should be {wanted[1]}")
        bad += 1
sys.exit(1 if bad else 0)
EOF

if [ "$mode" = --tidy ]; then
  echo "=== names (clang-tidy over build/)"
  if [ ! -f build/compile_commands.json ]; then
    echo "build/compile_commands.json is missing: configure build/ first"
    failed=1
  elif ! run-clang-tidy -quiet -p build -j "$(nproc)" "$root/($(IFS='|'; echo "${owned[*]}"))/" >build/clang-tidy.log 2>&1; then
    grep -E 'error:|warning:' build/clang-tidy.log | sort -u
    failed=1
  fi
fi

if [ "$failed" = 0 ]; then echo "style: clean"; else echo "style: drift found"; fi
exit "$failed"
