# The tables of bench/compare.sh from its results, one measurement a line:
#   time LABEL NAME MEDIAN MIN MAX RUNS   (hyperfine, seconds)
#   memory COUNT KB                      (GNU time's peak resident size)
#   tiff|window NAME TIME UNIT           (Google Benchmark medians)
# count and big: the number of files of a small and of a large kind.
function us(value, unit) {
    if (unit == "ns") return value / 1e3
    if (unit == "ms") return value * 1e3
    if (unit == "s") return value * 1e6
    return value
}
function verdict(ok) { return ok ? "met" : "**not met**" }
function cell(label, name, files) {
    if (!((label, name) in median)) return "–"
    return sprintf("%.0f", median[label, name] / files * 1e6)
}
function ratio(label, a, b) {
    if (!((label, a) in median) || !((label, b) in median)) return "–"
    return sprintf("%.2f", median[label, a] / median[label, b])
}
$1 == "time" { median[$2, $3] = $4; low[$2, $3] = $5; high[$2, $3] = $6; next }
$1 == "memory" { peak[$2] = $3 / 1024; next }
$1 == "tiff" || $1 == "window" { bench[$2] = us($3, $4); next }
END {
    print "Microseconds a file (median of all runs), and xthost's time over each peer's:"
    print ""
    print "| files | xthost | exiv2 -pa | identify -ping | exiftool -fast2 | vipsthumbnail | / exiv2 | / identify | / vipsthumbnail | faster than every peer |"
    print "|---|---|---|---|---|---|---|---|---|---|"
    split("tiff jpeg psd eps big-jpeg big-tiff", kinds, " ")
    for (i = 1; i <= 6; ++i) {
        k = kinds[i]; n = k ~ /^big-/ ? big : count
        ok = 1
        split("exiv2 identify vipsthumbnail", peers, " ")
        for (j = 1; j <= 3; ++j)
            if ((k, peers[j]) in median && median[k, "xthost"] >= median[k, peers[j]]) ok = 0
        printf "| %d %s | %s | %s | %s | %s | %s | %s | %s | %s | %s |\n", n, k, cell(k, "xthost", n), cell(k, "exiv2", n), cell(k, "identify", n), cell(k, "exiftool", n), cell(k, "vipsthumbnail", n), ratio(k, "xthost", "exiv2"), ratio(k, "xthost", "identify"), ratio(k, "xthost", "vipsthumbnail"), verdict(ok)
    }
    print ""
    print "| measurement | figure | target | |"
    print "|---|---|---|---|"
    x = median["one", "xthost"]; y = median["one", "identify"]
    printf "| one file, a whole process: inspect / identify -ping (exiv2 -pa) | %.1f / %.1f (%.1f) ms = %.2f x | at most 1 x | %s |\n", x * 1e3, y * 1e3, median["one", "exiv2"] * 1e3, x / y, verdict(x <= y)
    printf "| peak memory, 1000 / 10,000 files | %.1f / %.1f MB = %.2f x | at most 1.1 x | %s |\n", peak[1000], peak[10000], peak[10000] / peak[1000], verdict(peak[10000] <= 1.1 * peak[1000])
    for (n = 2; n <= 8; n *= 2) {
        a = median["jobs" n, "jobs" n]; b = median["jobs" n, "workers" n]
        printf "| --jobs %d / %d plain workers, %d files | %.0f / %.0f ms = %.2f x | at most 1.1 x | %s |\n", n, n, count, a * 1e3, b * 1e3, a / b, verdict(a <= 1.1 * b)
    }
    open10 = bench["BM_OpenPictureWindow/10/manual_time_median"]; open50k = bench["BM_OpenPictureWindow/50000/manual_time_median"]
    perBox = (open50k - open10) * 1e3 / 49990
    printf "| window opens on 10 / 50,000 boxes | %.0f / %.0f µs: %.1f ns a box more | at most 25 ns a box | %s |\n", open10, open50k, perBox, verdict(perBox <= 25)
    step50k = bench["BM_StepThroughSpread/50000_median"]
    printf "| window step, 50,000 boxes | %.0f µs | | |\n", step50k
    for (i = 0; i <= 1; ++i) {
        size = i ? "large" : "small"
        mine = bench["MyParseTIFF/" i "_median"]; theirs = bench["libtiff/" i "_median"]; floor = bench["floor/" i "_median"]
        printf "| MyParseTIFF / libtiff / floor (open, 3 preads, close), %s file | %.2f / %.2f / %.2f µs | | |\n", size, mine, theirs, floor
    }
}
