# shellcheck shell=bash
# Figures over the numbers on standard input, one a line, for the benchmark
# scripts.
#
#   median      the middle value; with an even count, the mean of the two
#               middle ones; nothing for no numbers
#   quantiles   "median p25 p75 min max", linearly interpolated, to 3 decimals

median() {
    sort -n | awk '{ v[NR] = $1 } END { if (NR) print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

quantiles() {
    sort -n | awk '{ v[NR] = $1 }
        function q(p,   i, f) { i = 1 + (NR - 1) * p; f = int(i); return v[f] + (i - f) * (v[f + 1 < NR ? f + 1 : NR] - v[f]) }
        END { printf "%.3f %.3f %.3f %.3f %.3f\n", q(0.5), q(0.25), q(0.75), v[1], v[NR] }'
}
