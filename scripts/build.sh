#!/usr/bin/env bash
# Sets the machine up, builds the Qel VST3 plug-in and installs it into ~/.vst3, where Linux
# hosts look for VST3 plug-ins. QEL_JOBS sets the number of parallel jobs (default: the machine's
# core count).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build"

"$root/scripts/setup.sh"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" --target Qel_VST3 --parallel "${QEL_JOBS:-$(nproc)}"

bundle="$build/Qel_artefacts/Release/VST3/Qel.vst3"
destination="${HOME}/.vst3"
mkdir -p "$destination"

# Copy beside the old bundle first, then swap, so a host never sees a half-copied plug-in.
rm -rf "$destination/.Qel.vst3.new"
cp -R "$bundle" "$destination/.Qel.vst3.new"
rm -rf "$destination/Qel.vst3"
mv "$destination/.Qel.vst3.new" "$destination/Qel.vst3"

echo "Installed $destination/Qel.vst3"
