# Sourced by the whole-process benchmarks; they set $work to their scratch
# folder first.

# One run: appends "seconds peak_kb" to the file named first. The command's
# error output goes to $work/err; /usr/bin/time's last line is the peak (a
# command that fails gets a line about its status before it).
measure() {
  local out=$1
  shift
  local t0 t1
  t0=$EPOCHREALTIME
  /usr/bin/time -f '%M' -o "$work/mem" "$@" >/dev/null 2>"$work/err" || true
  t1=$EPOCHREALTIME
  echo "$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.4f", b - a }') $(tail -n1 "$work/mem")" >>"$out"
}

# The median of the numbers on standard input, one a line.
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
