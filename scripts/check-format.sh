#!/usr/bin/env bash
# Fails when clang-format 14, with the repository's .clang-format, would change any C++ file.
# Run `git ls-files '*.cpp' '*.h' | xargs clang-format-14 -i` to format them.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

unformatted=()
while IFS= read -r -d '' file; do
    if ! clang-format-14 --dry-run --Werror "$file" >/dev/null 2>&1; then
        unformatted+=("$file")
    fi
done < <(git ls-files -z -- '*.cpp' '*.h')

if [ ${#unformatted[@]} -gt 0 ]; then
    echo "check-format: clang-format-14 would change these files:" >&2
    printf '    %s\n' "${unformatted[@]}" >&2
    exit 1
fi

echo "check-format: every C++ file is formatted"
