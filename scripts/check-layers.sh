#!/usr/bin/env bash
# Fails when a source file reaches across the layers: a lower layer includes nothing from a higher
# one (engine/dsp <- engine/stages <- the signal chain <- the processor glue; state/presets <-
# state/slots; ui/toolkit <- ui/editor), neither engine/ nor state/ includes a window, the
# processor's own files are the one place in engine/ that includes state/, only the editor and the
# tests include the processor, and the state defines no processor member.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

failures=0

# forbid <rule> <files> <included paths> [exempt files] [allowed includes] (extended regexes)
# Reports every #include line of a matching file that names a matching path.
forbid()
{
    local rule="$1" files="$2" included="$3" exempt="${4:-^$}" allowed="${5:-^$}"
    local found

    found="$(git ls-files -- '*.h' '*.cpp' \
        | grep -E "$files" | grep -vE "$exempt" \
        | xargs --no-run-if-empty grep -HnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"($included)" \
        | grep -vE "\"($allowed)\"" || true)"

    if [ -n "$found" ]; then
        echo "check-layers: $rule" >&2
        sed 's/^/    /' <<<"$found" >&2
        failures=$((failures + 1))
    fi
}

engineTop='engine/[^/]+"'
processor='engine/QelAudioProcessor\.h'
processorFiles='^engine/QelAudioProcessor\.(h|cpp)$'

forbid "the DSP primitives include only each other" \
    '^engine/dsp/' 'engine/(parameters|stages)/|'"$engineTop"
forbid "the parameters include no stage, chain or processor" \
    '^engine/parameters/' 'engine/stages/|'"$engineTop"
forbid "the stages include no chain or processor" \
    '^engine/stages/' "$engineTop"
forbid "the signal chain and the tuning include no processor" \
    '^engine/(SignalChain|EngineTuning)\.' "$processor"
forbid "no engine file includes a window" \
    '^engine/' 'ui/'
forbid "in engine/ only the processor's own files include the state" \
    '^engine/' 'state/' "$processorFiles"
forbid "the state includes no window, processor, chain or stage" \
    '^state/' 'ui/|'"$engineTop"'|engine/(dsp|stages)/'
forbid "the preset store includes nothing of the compare slots" \
    '^state/presets/' 'state/slots/'
forbid "the toolkit includes no editor, state or engine (the shared smoothstep aside)" \
    '^ui/toolkit/' 'ui/editor/|state/|engine/' '^$' 'engine/dsp/Smoothstep\.h'
forbid "only the editor and the tests include the processor (its own files aside)" \
    '.' "$processor" '^(ui/editor/|tests/)|'"$processorFiles"

# A file defines members of the type it is named for: the processor's live in engine/.
defined="$(git grep -nE '\bQelAudioProcessor::[A-Za-z_~]+[[:space:]]*\(' -- 'state/*.h' 'state/*.cpp' || true)"
if [ -n "$defined" ]; then
    echo "check-layers: no state file defines a processor member" >&2
    sed 's/^/    /' <<<"$defined" >&2
    failures=$((failures + 1))
fi

if [ "$failures" -gt 0 ]; then
    exit 1
fi

echo "check-layers: every include keeps to its layer"
