#!/usr/bin/env bash
# Checks with clang-format (and the repository's .clang-format) that the C++ sources changed
# since the formatting commit - the last one listed in .git-blame-ignore-revs - are formatted.
# Changes not yet committed count too. With --all every source is checked.
#
# Usage: scripts/check-format.sh [--all]
set -euo pipefail
cd "$(dirname "$0")/.."

formatter=${CLANG_FORMAT:-clang-format}
if ! command -v "$formatter" >/dev/null; then
    echo "check-format: $formatter not found" >&2
    exit 1
fi
# Each major version of clang-format lays some code out differently: the sources are formatted
# with Debian 12's, and another version would report (or make) changes nobody asked for.
wanted_major=${KALVENOR_CLANG_FORMAT_MAJOR:-14}
version=$("$formatter" --version | grep -Eo 'version [0-9]+' | grep -Eo '[0-9]+' || true)
if [ "$version" != "$wanted_major" ]; then
    echo "check-format: $formatter is version ${version:-unknown}; the sources are formatted with version $wanted_major" >&2
    echo "check-format: install clang-format $wanted_major or point CLANG_FORMAT at it" >&2
    exit 1
fi

sources() { grep -E '\.(cpp|h|h\.in)$' | grep -v '^build/' || true; }

if [ "${1:-}" = "--all" ]; then
    mapfile -t files < <(git ls-files | sources)
else
    base=$(grep -Eo '^[0-9a-f]{40}' .git-blame-ignore-revs 2>/dev/null | tail -n 1 || true)
    if [ -z "$base" ]; then
        echo "check-format: no formatting commit in .git-blame-ignore-revs yet; nothing checked"
        exit 0
    fi
    if ! git cat-file -e "$base^{commit}" 2>/dev/null; then
        echo "check-format: formatting commit $base not in this clone; checking every source"
        mapfile -t files < <(git ls-files | sources)
    else
        mapfile -t files < <({ git diff --name-only --diff-filter=d "$base" --; git ls-files --others --exclude-standard; } \
                             | sort -u | sources)
    fi
fi

existing=()
for f in "${files[@]}"; do
    [ -f "$f" ] && existing+=("$f")
done
if [ "${#existing[@]}" -eq 0 ]; then
    echo "check-format: no changed sources"
    exit 0
fi

if "$formatter" --dry-run -Werror --style=file "${existing[@]}"; then
    echo "check-format: ${#existing[@]} sources formatted"
else
    echo "check-format: run $formatter -i on the files above" >&2
    exit 1
fi
