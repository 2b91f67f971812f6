#!/usr/bin/env bash
# Installs everything the build and the tests need on Debian 12 and fetches the typefaces.
# Safe to run again: apt and the font fetcher skip what is already in place.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

packages=(
    build-essential cmake ninja-build pkg-config git ca-certificates patch
    juce-modules-source
    libexpat1-dev
    libasound2-dev libfreetype-dev libfontconfig1-dev libx11-dev libxext-dev libxinerama-dev
    libxrandr-dev libxcursor-dev libxcomposite-dev libxtst-dev libgl-dev
    libgtest-dev libbenchmark-dev
    clang libclang-rt-14-dev clang-format-14
    xvfb xauth openbox
    valgrind
    locales
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

# Node's npm fetches the typefaces. Debian's npm conflicts with a Node installed otherwise, so
# apt brings them only where npm is missing.
if ! command -v npm >/dev/null 2>&1; then
    missing+=(nodejs npm)
fi

if [ ${#missing[@]} -gt 0 ]; then
    echo "setup: installing ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update
    apt-get install -y --no-install-recommends "${missing[@]}"
fi

"$root/tools/fetch-fonts.sh"
