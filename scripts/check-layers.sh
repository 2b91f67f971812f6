#!/usr/bin/env bash
# Fails when a source file reaches across the layers: a lower layer includes nothing from a higher
# one (engine/dsp <- engine/stages <- the signal chain <- the processor glue; state/presets <-
# state/slots; ui/toolkit <- ui/editor), neither engine/ nor state/ includes a window, the
# processor's own files are the one place in engine/ that includes state/, only the editor and the
# tests include the processor, the editor's common objects include nothing else of the editor, the
# state defines no processor member, and no include loop joins
# units (.h/.cpp pairs) of engine/, state/ and ui/.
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
forbid "the editor's common objects include no part, window or processor" \
    '^ui/editor/common/' 'ui/editor/|'"$processor" '^$' 'ui/editor/common/[^"]+'

# A file defines members of the type it is named for: the processor's live in engine/.
defined="$(git grep -nE '\bQelAudioProcessor::[A-Za-z_~]+[[:space:]]*\(' -- 'state/*.h' 'state/*.cpp' || true)"
if [ -n "$defined" ]; then
    echo "check-layers: no state file defines a processor member" >&2
    sed 's/^/    /' <<<"$defined" >&2
    failures=$((failures + 1))
fi

# No include loop between units. A unit is a .h/.cpp pair with the same path stem; unit U
# includes unit V when either of U's files includes either of V's, by its path from the
# repository root ("engine/...", "state/...", "ui/...") or by a path relative to its own folder.
# Each loop (the units that all reach each other) is reported once: the shortest cycle through
# its first unit, with the include lines that close it, and the loop's other units.
unitFiles="$(git ls-files -- 'engine/*.h' 'engine/*.cpp' 'state/*.h' 'state/*.cpp' 'ui/*.h' 'ui/*.cpp')"
loops="$(
    {
        echo "$unitFiles"
        echo "--"
        tr '\n' '\0' <<<"$unitFiles" \
            | xargs -0 --no-run-if-empty grep -HnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]+"' || true
    } | awk '
        function unitOf (path) { sub (/\.(h|cpp)$/, "", path); return path }

        # folder/relative with "." and ".." parts folded away.
        function joined (folder, relative,    parts, n, i, out, depth, result)
        {
            n = split (folder "/" relative, parts, "/")
            depth = 0
            for (i = 1; i <= n; ++i)
            {
                if (parts[i] == "" || parts[i] == ".")
                    continue
                if (parts[i] == "..") { if (depth > 0) --depth; continue }
                out[++depth] = parts[i]
            }
            result = out[1]
            for (i = 2; i <= depth; ++i)
                result = result "/" out[i]
            return result
        }

        listing == 0 && $0 == "--" { listing = 1; next }
        listing == 0 { known[$0] = 1; next }

        {
            file = $0; sub (/:.*/, "", file)
            rest = substr ($0, length (file) + 2)
            line = rest; sub (/:.*/, "", line)
            included = rest; sub (/^[^"]*"/, "", included); sub (/".*/, "", included)

            if (included ~ /^(engine|state|ui)\//)
                target = included
            else
            {
                folder = file; sub (/\/[^\/]*$/, "", folder)
                target = joined (folder, included)
            }

            if (! (target in known))
                next

            from = unitOf (file); to = unitOf (target)
            if (from == to)
                next

            if (! ((from, to) in via))
            {
                targets[from] = targets[from] " " to
                sources[to] = sources[to] " " from
                via[from, to] = file ":" line ": #include \"" included "\""
            }
            units[from] = 1
        }

        END {
            # The units in order, so that the report reads the same on every run.
            count = 0
            for (unit in units)
            {
                sorted[++count] = unit
                for (i = count; i > 1 && sorted[i] < sorted[i - 1]; --i)
                {
                    swap = sorted[i]; sorted[i] = sorted[i - 1]; sorted[i - 1] = swap
                }
            }

            for (s = 1; s <= count; ++s)
            {
                start = sorted[s]
                if (start in looped)
                    continue

                # Breadth first along the includes from start: the first edge back to start closes
                # its shortest cycle, and parent ends up holding every unit start reaches.
                split ("", parent); split ("", queue)
                head = 1; tail = 1; queue[1] = start; parent[start] = ""; closing = ""
                while (head <= tail)
                {
                    node = queue[head++]
                    n = split (targets[node], next_, " ")
                    for (i = 1; i <= n; ++i)
                    {
                        if (next_[i] == start && closing == "")
                            closing = node
                        if (! (next_[i] in parent)) { parent[next_[i]] = node; queue[++tail] = next_[i] }
                    }
                }
                if (closing == "")
                    continue

                # Breadth first against the includes: every unit that reaches start. The loop is
                # made of the units that are both.
                split ("", reaches); split ("", queue)
                head = 1; tail = 1; queue[1] = start; reaches[start] = 1
                while (head <= tail)
                {
                    node = queue[head++]
                    n = split (sources[node], next_, " ")
                    for (i = 1; i <= n; ++i)
                        if (! (next_[i] in reaches)) { reaches[next_[i]] = 1; queue[++tail] = next_[i] }
                }

                n = 0
                for (node = closing; node != ""; node = parent[node])
                    cycle[++n] = node
                line = "    " start
                for (i = n - 1; i >= 1; --i)
                    line = line " -> " cycle[i]
                print line " -> " start
                cycle[0] = start
                for (i = n; i >= 1; --i)
                    print "        " via[cycle[i], cycle[i - 1]]

                others = ""
                for (t = 1; t <= count; ++t)
                {
                    unit = sorted[t]
                    if ((unit in parent) && (unit in reaches))
                    {
                        looped[unit] = 1
                        onCycle = 0
                        for (i = 1; i <= n; ++i)
                            if (cycle[i] == unit)
                                onCycle = 1
                        if (! onCycle)
                            others = others " " unit
                    }
                }
                if (others != "")
                    print "        (the same loop also runs through" others ")"
            }
        }'
)"
if [ -n "$loops" ]; then
    echo "check-layers: no include loop between units (a unit is a .h/.cpp pair)" >&2
    echo "$loops" >&2
    failures=$((failures + 1))
fi

if [ "$failures" -gt 0 ]; then
    exit 1
fi

echo "check-layers: every include keeps to its layer"
