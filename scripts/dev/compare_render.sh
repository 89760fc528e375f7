#!/usr/bin/env bash
# The frame time of each quality level in two builds, from one set of interleaved runs of
# bench/render_bench: each round runs the older build and then the newer one on the same core,
# so both see the same machine. Prints the minimum and median per level and the ratio.
# Usage: scripts/dev/compare_render.sh BEFORE_BUILD AFTER_BUILD [ROUNDS] [CORE...]
#   e.g. scripts/dev/compare_render.sh ../old/build build 8 2 3
set -euo pipefail
before=${1:?build directory of the older tree}
after=${2:?build directory of the newer tree}
rounds=${3:-6}
shift $(( $# < 3 ? $# : 3 ))
cores=("${@:-1}")
[ ${#cores[@]} -eq 0 ] && cores=(1)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for r in $(seq 1 "$rounds"); do
    for core in "${cores[@]}"; do
        (for tree in before after; do
            b=$before; [ $tree = after ] && b=$after
            taskset -c "$core" "$b/bench/render_bench" --benchmark_filter='EmptyFrame|KestraFrame' \
                --benchmark_format=json >"$out/${tree}_c${core}_r${r}.json" 2>/dev/null
        done) &
    done
    wait
done
python3 - "$out" <<'PY'
import collections, glob, json, statistics, sys
runs = collections.defaultdict(list)
for f in glob.glob(sys.argv[1] + '/*.json'):
    tree = f.rsplit('/', 1)[1].split('_')[0]
    for b in json.load(open(f))['benchmarks']:
        runs[(tree, b.get('label') or b['name'].split('/')[0])].append(b['ms_per_frame'])
print(f"{'level':11s} {'before min/med ms':>18s} {'after min/med ms':>18s} {'ratio min':>9s} {'ratio med':>9s}")
for level in ['EmptyFrame', 'low', 'medium', 'high']:
    b, a = runs.get(('before', level)), runs.get(('after', level))
    if not b or not a:
        continue
    mb, ma = statistics.median(b), statistics.median(a)
    print(f"{level:11s} {min(b):8.2f} / {mb:7.2f} {min(a):8.2f} / {ma:7.2f} {min(a)/min(b):9.3f} {ma/mb:9.3f}")
PY
