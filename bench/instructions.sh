#!/usr/bin/env bash
# Instructions per looked-up word, counted by callgrind over the same fixed sample of corpus tokens for our
# main dictionary and its peers. Usage: bench/instructions.sh [BUILD_DIR] [COUNT]  (default build/release,
# 50000 tokens). Needs valgrind.
set -euo pipefail
build=${1:-build/release}
count=${2:-50000}
program="$build/bench/lookup_instructions"
[ -x "$program" ] || { echo "build the target lookup_instructions first ($program)" >&2; exit 1; }
"$program" prepare
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
printf '%-14s %14s %12s\n' peer instructions per-word
for peer in TDictionary unordered_set Aspell Hunspell; do
    valgrind --tool=callgrind --toggle-collect=CheckSample --callgrind-out-file="$out/$peer" \
        "$program" "$peer" "$count" >/dev/null 2>"$out/$peer.log"
    total=$(grep -m1 '^summary:' "$out/$peer" | awk '{print $2}')
    awk -v p="$peer" -v t="$total" -v n="$count" 'BEGIN { printf "%-14s %14d %12.0f\n", p, t, t / n }'
done
