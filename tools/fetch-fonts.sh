#!/usr/bin/env bash
# Fetches the four typefaces the editor embeds from the npm registry and installs them into
# resources/fonts under the names the resource table expects. Every file is checked against its
# SHA-256 sum before anything is installed: one wrong byte and nothing is written.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
dest="$root/resources/fonts"

# package@version | path inside the package | installed name | sha256
fonts=(
  "@expo-google-fonts/montserrat@0.4.2|package/500Medium/Montserrat_500Medium.ttf|MontserratMedium.ttf|cd161cba3a3cdcf68ad721920fcd164c87e7b7cc9e6bad510278c3fa378d91d2"
  "@expo-google-fonts/montserrat@0.4.2|package/700Bold/Montserrat_700Bold.ttf|MontserratBold.ttf|7fa93d7daa5c2f881a6727229c211782de6b76008fbd6346b3d7664e8fc83f43"
  "@expo-google-fonts/montserrat@0.4.2|package/300Light/Montserrat_300Light.ttf|MontserratLight.ttf|963d772c9c44b3c401b257d693ad26006fc7bd54215957d51356b40e36353f84"
  "@expo-google-fonts/jost@0.4.2|package/900Black/Jost_900Black.ttf|JostBlack.ttf|c5af309532d111a8107b68379034994af6f12ae148fee6bdb5bbc379f9e9fbd0"
)

already_installed=true
for entry in "${fonts[@]}"; do
    IFS='|' read -r _ _ name sum <<< "$entry"
    if [ ! -f "$dest/$name" ] || [ "$(sha256sum "$dest/$name" | cut -d' ' -f1)" != "$sum" ]; then
        already_installed=false
    fi
done
if $already_installed; then
    echo "fonts: already installed in $dest"
    exit 0
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

staged=()
for entry in "${fonts[@]}"; do
    IFS='|' read -r package inner name sum <<< "$entry"
    key="$(echo "$package" | tr '@/' '__')"
    if [ ! -d "$work/$key" ]; then
        mkdir -p "$work/$key"
        tarball="$(cd "$work/$key" && npm pack --silent "$package")"
        tar -xzf "$work/$key/$tarball" -C "$work/$key"
    fi
    file="$work/$key/$inner"
    if [ ! -f "$file" ]; then
        echo "fonts: $package does not contain $inner; nothing installed" >&2
        exit 1
    fi
    actual="$(sha256sum "$file" | cut -d' ' -f1)"
    if [ "$actual" != "$sum" ]; then
        echo "fonts: $name from $package has SHA-256 $actual, expected $sum; nothing installed" >&2
        exit 1
    fi
    cp "$file" "$work/$name"
    staged+=("$name")
done

mkdir -p "$dest"
for name in "${staged[@]}"; do
    cp "$work/$name" "$dest/.$name.tmp"
    mv -f "$dest/.$name.tmp" "$dest/$name"
done
echo "fonts: installed ${#staged[@]} typefaces into $dest"
