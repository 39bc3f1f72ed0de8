#!/usr/bin/env bash
# The test title's benchmark kernels as translated code (the module run by
# the stand-in runner), under qemu-ppc and compiled natively, in one table.
#
#   bench/kernels.sh [--runs N] [--scale F] [--callgrind] [--only NAME]
#
# Times are medians of N runs (default 5) with the repetitions of each
# kernel times F (default 1); translated and qemu times have the same run
# with no repetitions (start-up, boot) subtracted. All three builds must
# print the same result word. Guest cycles are the block charges the
# translated code spent. --callgrind adds host instructions per guest cycle
# of the translated code and per repetition of both, from one run each
# under callgrind (a count the machine's load does not disturb).
set -euo pipefail
cd "$(dirname "$0")/.."
runs=5 scale=1 callgrind=0 only=""
while [ $# -gt 0 ]; do
  case $1 in
    --runs) runs=$2; shift 2 ;;
    --scale) scale=$2; shift 2 ;;
    --callgrind) callgrind=1; shift ;;
    --only) only=$2; shift 2 ;;
    *) echo "usage: $0 [--runs N] [--scale F] [--callgrind] [--only NAME]" >&2; exit 2 ;;
  esac
done

build=build/native
cmake --preset native >/dev/null
cmake --build --preset native --target bench_native bench_translated quorvale_bench_linux gGQZE7K_recomp >/dev/null
native=$build/bench/kernels/bench_native
translated=$build/bench/kernels/bench_translated
linux_elf=$build/testtitle/bench_linux
game=$build/testtitle/game
module=$PWD/$build/module/gGQZE7K_recomp.so
request=0x$(powerpc-linux-gnu-nm "$build/testtitle/title.elf" | awk '$3 == "bench_request" { print $1 }')
[ "$request" != 0x ] || { echo "no bench_request in the title" >&2; exit 1; }

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
now_ns() { date +%s%N; }
# Median wall time of N runs of qemu-ppc, and the result word of the last.
qemu_run() {
  local kernel=$1 reps=$2 out times=()
  for ((i = 0; i < runs; i++)); do
    local s e
    s=$(now_ns)
    out=$(qemu-ppc -cpu 750 "$linux_elf" "$kernel" "$reps")
    e=$(now_ns)
    times+=($((e - s)))
  done
  echo "$(echo "$out" | awk '{ print $3 }') $(printf '%s\n' "${times[@]}" | median)"
}
callgrind_ir() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
    awk '/Collected :/ { print $NF }'
}
ms() { awk -v ns="$1" 'BEGIN { printf "%.2f", ns / 1e6 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.1f", a / b; else printf "-" }'; }

header="%-14s %10s %10s %10s %9s %9s %12s"
printf "$header" kernel "transl ms" "qemu ms" "native ms" "tr/nat" "qemu/tr" "Mcycles/s"
[ $callgrind = 1 ] && printf " %10s %12s %12s" "Ir/cycle" "tr Ir/rep" "nat Ir/rep"
printf "\n"
failed=0
while read -r number name reps paired; do
  [ -n "$only" ] && [ "$only" != "$name" ] && continue
  reps=$(awk -v r="$reps" -v f="$scale" 'BEGIN { v = int(r * f); print v < 1 ? 1 : v }')
  read -r _ _ n_word n_ns < <("$native" "$number" "$reps" "$runs")
  read -r _ _ t_word t_ns t_cycles < <("$translated" "$game" "$module" "$request" "$number" "$reps" "$runs")
  read -r _ _ _ t0_ns t0_cycles < <("$translated" "$game" "$module" "$request" "$number" 0 "$runs")
  t_ns=$((t_ns - t0_ns)) t_cycles=$((t_cycles - t0_cycles))
  q_cell="-" q_ratio="-"
  if [ "$paired" = 0 ]; then
    read -r q_word q_ns < <(qemu_run "$number" "$reps")
    read -r _ q0_ns < <(qemu_run "$number" 0)
    q_ns=$((q_ns - q0_ns))
    q_cell=$(ms $q_ns) q_ratio=$(ratio $q_ns $t_ns)
    if [ "$q_word" != "$n_word" ]; then
      echo "$name: qemu-ppc gives $q_word, native $n_word" >&2
      failed=1
    fi
  fi
  if [ "$t_word" != "$n_word" ]; then
    echo "$name: translated gives $t_word, native $n_word" >&2
    failed=1
  fi
  mcps=$(awk -v c="$t_cycles" -v ns="$t_ns" 'BEGIN { if (ns > 0) printf "%.0f", c / ns * 1000; else printf "-" }')
  printf "$header" "$name" "$(ms $t_ns)" "$q_cell" "$(ms $n_ns)" "$(ratio $t_ns $n_ns)" "$q_ratio" "$mcps"
  if [ $callgrind = 1 ]; then
    cg_reps=$(( reps / 10 > 0 ? reps / 10 : 1 ))
    t_ir=$(callgrind_ir "$translated" "$game" "$module" "$request" "$number" "$cg_reps" 1)
    t0_ir=$(callgrind_ir "$translated" "$game" "$module" "$request" "$number" 0 1)
    read -r _ _ _ _ c_cycles < <("$translated" "$game" "$module" "$request" "$number" "$cg_reps" 1)
    n_ir=$(callgrind_ir "$native" "$number" "$cg_reps" 1)
    n0_ir=$(callgrind_ir "$native" "$number" 0 1)
    printf " %10s %12s %12s" "$(ratio $((t_ir - t0_ir)) $((c_cycles - t0_cycles)))" \
      $(( (t_ir - t0_ir) / cg_reps )) $(( (n_ir - n0_ir) / cg_reps ))
  fi
  printf "\n"
done < <("$native" --list)
exit $failed
