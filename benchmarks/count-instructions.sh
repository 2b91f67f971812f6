#!/usr/bin/env bash
# Counts the instructions of Qel's audio path with callgrind, per stereo frame, for every measured
# case (benchmarks/Scenarios.h) or the ones named, and prints a table: the wrapper's whole VST3
# process call (parameter changes, buffer copies and processBlock), QelAudioProcessor::processBlock,
# their ratios to the static engaged chain, then the inclusive cost of each stage's process
# function. Each case is one second at 48 kHz after a warm-up, counted alone.
#
#     benchmarks/count-instructions.sh [--bundle <Qel.vst3>] [--keep <folder>] [case...]
#     benchmarks/count-instructions.sh --in-process [--keep <folder>] [case...]
#
# By default it loads the build's bundle (build/Qel_artefacts/Release/VST3/Qel.vst3) into
# qel_vst3_cost_host; --in-process counts qel_benchmarks' own signal chain on the parameter tree
# instead (no wrapper, no meters and no compare slots' listener, but the in-process-only cases too). QEL_BUILD_DIR names another build folder, QEL_JOBS the number of
# callgrind runs side by side (default 3). --keep leaves the callgrind files in a folder.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${QEL_BUILD_DIR:-$root/build}"
jobs="${QEL_JOBS:-3}"
bundle="$build/Qel_artefacts/Release/VST3/Qel.vst3"
mode=bundle
keep=""
cases=()

while [ $# -gt 0 ]; do
    case "$1" in
        --bundle) bundle="$(cd "$(dirname "$2")" && pwd)/$(basename "$2")"; shift 2 ;;
        --in-process) mode=in-process; shift ;;
        --keep) keep="$2"; shift 2 ;;
        -h|--help) sed -n '2,14p' "$0"; exit 0 ;;
        *) cases+=("$1"); shift ;;
    esac
done

if [ "$mode" = bundle ]; then
    runner=("$build/benchmarks/qel_vst3_cost_host_artefacts/Release/qel_vst3_cost_host" "$bundle")
    [ -d "$bundle" ] || { echo "no bundle at $bundle" >&2; exit 1; }
    [ ${#cases[@]} -gt 0 ] || mapfile -t cases < <("${runner[0]}" --list)
else
    runner=("$build/benchmarks/qel_benchmarks")
    [ ${#cases[@]} -gt 0 ] || mapfile -t cases < <("${runner[0]}" --benchmark_list_tests=true)
fi

[ -x "${runner[0]}" ] || { echo "no ${runner[0]}: build first" >&2; exit 1; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# JUCE's hosting takes only a bundle whose name ends in .vst3; a kept copy may be named otherwise.
if [ "$mode" = bundle ] && [ "${bundle%.vst3}" = "$bundle" ]; then
    ln -s "$bundle" "$work/Qel.vst3"
    runner[1]="$work/Qel.vst3"
fi

# One case under callgrind: collection starts and stops where the runner says (the counted
# second); its frames go to <name>.frames, the inclusive cost per function to <name>.txt.
count_case() {
    local name="$1" file="$work/${1//\//_}"
    local argument="$name"
    [ "$mode" = in-process ] && argument="--count=$name"

    if ! valgrind --tool=callgrind --collect-atstart=no --dump-instr=no --dump-line=no \
            --callgrind-out-file="$file.out" "${runner[@]}" "$argument" > "$file.stdout" 2> "$file.log"; then
        echo "$name failed; see the log below" >&2
        cat "$file.log" >&2
        return 1
    fi

    sed -n 's/^frames //p' "$file.stdout" > "$file.frames"
    callgrind_annotate --inclusive=yes --threshold=100 "$file.out" > "$file.txt"
}
export -f count_case
export work mode
export runner_line="${runner[*]}"

printf '%s\n' "${cases[@]}" | xargs -P "$jobs" -I{} bash -c 'runner=($runner_line); count_case "$1"' _ {}

if [ -n "$keep" ]; then
    mkdir -p "$keep"
    cp "$work"/*.out "$work"/*.txt "$keep"/
fi

python3 - "$work" "$mode" "${cases[@]}" <<'PYTHON'
import re, sys

work, mode, cases = sys.argv[1], sys.argv[2], sys.argv[3:]
reference = "everythingEngaged"

# Each measured function, by the start of its demangled name. A stage whose process function the
# compiler inlined into its caller has no line of its own: its cost is then its caller's. So it is
# with the input guard, and with the tube and the tape stage, which run inside one function
# (processTubeAndTape, one instance per filter precision and tone order) that only tells them
# apart from the tone filters.
wrapper = r"juce::JuceVST3Component::process\(Steinberg::Vst::ProcessData&\)"
process_block = r"(QelAudioProcessor|qel::test::ChainHost)::processBlock\(juce::AudioBuffer<float>&, juce::MidiBuffer&\)"
stages = [
    ("listener", r"QelAudioProcessor::parameterChanged\("),
    ("snapshot", r"ParameterValues::takeSnapshot\("),
    ("guard", r"InputGuard::admitToTheChain\("),
    ("dry", r"DryWetMix::pushDrySamples\("),
    ("gains", r"GainStage::process(Input|Output)Gain\("),
    ("trafo", r"TransformerStage::process\("),
    ("core", r"CharacterCore::process\("),
    ("chain", r"CharacterChain::process\("),
    ("tone", r"CharacterChain::processToneFilters\("),
    ("tube+tp", r"\(anonymous namespace\)::processTubeAndTape<"),
    ("crossfd", r"ToneOrderCrossfade::(update|copyToScratch|blend|settle|endFade)\("),
    ("v3/xtalk", r"V3AndCrosstalk::process\("),
    ("outflt", r"OutputFilters::process\("),
    ("fixflt", r"FixedFilters::process\("),
    ("limiter", r"Limiter::process\("),
    ("mix", r"DryWetMix::mixWetSamples\("),
    ("meters", r"QelAudioProcessor::updateOutputMeters\("),
]

line_pattern = re.compile(r"^\s*([\d,]+) \(\s*[\d.]+%\)\s+(?:\S*?:)?(.*?)(?: \[[^\]]*\])?$")

# A template's name starts with its return type, and a call through a base class may reach a
# function only through its thunk, whose inclusive cost holds the function's own.
name_prefixes = re.compile(r"^(void |non-virtual thunk to )+")

def read_case(name):
    stem = f"{work}/{name.replace('/', '_')}"
    frames = int(open(stem + ".frames").read().split()[0])
    costs = {}
    for line in open(stem + ".txt"):
        match = line_pattern.match(line)
        if match and not match.group(2).startswith("PROGRAM TOTALS"):
            function = name_prefixes.sub("", match.group(2))
            costs[function] = max(costs.get(function, 0), int(match.group(1).replace(",", "")))
    return frames, costs

def per_frame(costs, frames, pattern):
    found = [ir for function, ir in costs.items() if re.match(pattern, function)]
    return sum(found) / frames if found else None

rows = {}
for name in cases:
    frames, costs = read_case(name)
    rows[name] = {
        "frames": frames,
        "process": per_frame(costs, frames, wrapper),
        "processBlock": per_frame(costs, frames, process_block),
        "stages": {label: per_frame(costs, frames, pattern) for label, pattern in stages},
    }

def show(value, width=9, digits=1):
    return f"{value:{width}.{digits}f}" if value is not None else f"{'-':>{width}}"

def ratio(name, key, reference_name):
    here, there = rows[name][key], rows.get(reference_name, {}).get(key)
    return here / there if here is not None and there else None

print(f"Instructions per stereo frame, {'the shipping VST3 through its wrapper' if mode == 'bundle' else 'in process'}; "
      f"one second at 48 kHz per case")
print(f"ratios: to {reference}/512, and to {reference} at the case's own block size\n")
print(f"{'case':32} {'frames':>7} {'process':>9} {'procBlk':>9} {'proc/512':>9} {'blk/512':>9} {'blk/same':>9}")
for name in cases:
    row = rows[name]
    same = f"{reference}/{name.split('/')[-1]}"
    print(f"{name:32} {row['frames']:7d} {show(row['process'])} {show(row['processBlock'])} "
          f"{show(ratio(name, 'process', reference + '/512'), 9, 2)} {show(ratio(name, 'processBlock', reference + '/512'), 9, 2)} "
          f"{show(ratio(name, 'processBlock', same), 9, 2)}")

print("\nInclusive instructions per stereo frame of each stage's function ('-': no such function was "
      "called, or it was inlined into its caller)")
print(f"{'case':32}" + "".join(f" {label:>8}" for label, _ in stages))
for name in cases:
    print(f"{name:32}" + "".join(" " + show(rows[name]['stages'][label], 8) for label, _ in stages))
PYTHON
