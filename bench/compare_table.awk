# The table of bench/compare.sh from its results, one measurement a line:
#   TOOL COUNT SECONDS MB          (xthost, exiv2, identify, exiftool, jobs1, jobs8)
#   tiff|window NAME TIME UNIT     (Google Benchmark medians)
function ms(value, unit) {
    if (unit == "ns") return value / 1e6
    if (unit == "us") return value / 1e3
    if (unit == "s") return value * 1e3
    return value
}
function us(value, unit) { return ms(value, unit) * 1e3 }
function verdict(ok) { return ok ? "met" : "**not met**" }
$1 == "tiff" || $1 == "window" { bench[$2] = us($3, $4); next }
{ seconds[$1, $2] = $3; mb[$1, $2] = $4 }
END {
    print "| measurement | figure | target | |"
    print "|---|---|---|---|"
    for (n = 1000; n <= 2000; n += 1000)
        for (i = 1; i <= 4; ++i) {
            split("xthost exiv2 identify exiftool", tools, " ")
            t = tools[i]
            printf "| %s, %d files | %.2f s, %.0f MB | | |\n", t == "xthost" ? "xthost inspect --json" : t, n, seconds[t, n], mb[t, n]
        }
    x = seconds["xthost", 1000]
    printf "| inspect 1000 / exiv2 1000 | %.2f x | at most 2 x | %s |\n", x / seconds["exiv2", 1000], verdict(x <= 2 * seconds["exiv2", 1000])
    printf "| inspect 1000 / identify 1000 | %.2f x | below 1 x | %s |\n", x / seconds["identify", 1000], verdict(x < seconds["identify", 1000])
    printf "| inspect 2000 / inspect 1000 | %.2f x | at most 2.4 x | %s |\n", seconds["xthost", 2000] / x, verdict(seconds["xthost", 2000] <= 2.4 * x)
    printf "| inspect 10,000 files, peak memory | %.0f MB | at most 64 MB | %s |\n", mb["jobs1", 10000], verdict(mb["jobs1", 10000] <= 64)
    printf "| --jobs 1 / --jobs 8, 10,000 files | %.2f s / %.2f s = %.2f x | at least 5 x | %s |\n", seconds["jobs1", 10000], seconds["jobs8", 10000], seconds["jobs1", 10000] / seconds["jobs8", 10000], verdict(seconds["jobs1", 10000] >= 5 * seconds["jobs8", 10000])
    for (i = 0; i <= 1; ++i) {
        size = i ? "large" : "small"; need = i ? 6 : 3
        mine = bench["MyParseTIFF/" i "_median"]; theirs = bench["libtiff/" i "_median"]; floor = bench["floor/" i "_median"]
        printf "| MyParseTIFF / libtiff / floor, %s file | %.2f / %.2f / %.2f µs | libtiff at least %d x slower | %.1f x: %s |\n", size, mine, theirs, floor, need, theirs / mine, verdict(theirs >= need * mine)
        printf "| MyParseTIFF / floor, %s file | %.2f x | at most 1.5 x | %s |\n", size, mine / floor, verdict(mine <= 1.5 * floor)
    }
    open10 = bench["BM_OpenPictureWindow/10/manual_time_median"]; open50k = bench["BM_OpenPictureWindow/50000/manual_time_median"]
    printf "| window opens, 10 / 50,000 boxes | %.0f / %.0f µs = %.1f x | at most 12 x | %s |\n", open10, open50k, open50k / open10, verdict(open50k <= 12 * open10)
    step10 = bench["BM_StepThroughSpread/10_median"]; step50k = bench["BM_StepThroughSpread/50000_median"]
    printf "| window step, 10 / 50,000 boxes | %.0f / %.0f µs | at most 150 µs | %s |\n", step10, step50k, verdict(step10 <= 150 && step50k <= 150)
}
