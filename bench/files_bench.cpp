// File Manager reads in the pattern of a TIFF header parser: open, a few
// dozen 2- and 4-byte reads of the header and the first directory, close,
// open again for the resolution value, close. Reported: time per file and
// system calls per file ("syscalls"), which the block cache keeps to a few.
#include <Files.h>
#include <platform/PosixFiles.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

void put16(std::string& s, uint16_t v) { s.append({char(v), char(v >> 8)}); }
void put32(std::string& s, uint32_t v) { put16(s, uint16_t(v)), put16(s, uint16_t(v >> 16)); }

// A little-endian TIFF with `imageBytes` of pixel data before its directory
// (as most writers lay files out), 12 entries, and the YResolution rational
// just after the directory.
std::string makeTiff(uint32_t imageBytes)
{
    std::string s = "II";
    put16(s, 42);
    uint32_t ifd = 8 + imageBytes;
    put32(s, ifd);
    s.append(imageBytes, '\x55');
    const uint16_t tags[] = {256, 257, 258, 259, 262, 273, 277, 278, 279, 282, 283, 296};
    put16(s, 12);
    uint32_t rational = ifd + 2 + 12 * 12 + 4;
    for (uint16_t tag : tags) {
        put16(s, tag);
        put16(s, tag == 282 || tag == 283 ? 5 : 3);
        put32(s, 1);
        put32(s, tag == 282 || tag == 283 ? rational : 2);
    }
    put32(s, 0);
    put32(s, 300);
    put32(s, 1);
    return s;
}

struct TiffFile {
    std::string path;
    FSRef ref;
    explicit TiffFile(uint32_t imageBytes)
    {
        char pattern[] = "/tmp/files_bench.XXXXXX";
        int fd = mkstemp(pattern);
        close(fd);
        path = pattern;
        std::string bytes = makeTiff(imageBytes);
        std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        // A file changed just before it is read is not kept cached between
        // opens; benchmark the steady state.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        macsys::FSRefFromPosixPath(path, &ref);
    }
    ~TiffFile() { unlink(path.c_str()); }
};

OSErr read16(FSIORefNum r, uint16_t* v)
{
    long n = 2;
    return FSRead(r, &n, v);
}
OSErr read32(FSIORefNum r, uint32_t* v)
{
    long n = 4;
    return FSRead(r, &n, v);
}

// The reads of the TIFF header reader, in its order.
OSErr parse(const FSRef& ref, uint32_t* numerator)
{
    HFSUniStr255 fork;
    FSGetDataForkName(&fork);
    FSIORefNum r;
    if (OSErr err = FSOpenFork(&ref, fork.length, fork.unicode, fsRdPerm, &r))
        return err;
    uint16_t order, version, count, tag, type, value, skip;
    uint32_t offset, n, rational = 0;
    read16(r, &order);
    read16(r, &version);
    read32(r, &offset);
    SetFPos(r, fsFromStart, long(offset));
    read16(r, &count);
    for (int i = 0; i < count; ++i) {
        read16(r, &tag);
        if (tag == 259 || tag == 262 || tag == 296) {
            read16(r, &type), read32(r, &n), read16(r, &value), read16(r, &skip);
        } else if (tag == 283) {
            read16(r, &type), read32(r, &n), read32(r, &rational);
        } else {
            char rest[10];
            long ten = 10;
            FSRead(r, &ten, rest);
        }
    }
    FSClose(r);
    if (OSErr err = FSOpenFork(&ref, fork.length, fork.unicode, fsRdPerm, &r))
        return err;
    SetFPos(r, fsFromStart, long(rational));
    read32(r, numerator);
    uint32_t denominator;
    OSErr err = read32(r, &denominator);
    FSClose(r);
    return err;
}

void BM_TiffHeader(benchmark::State& state)
{
    TiffFile file(uint32_t(state.range(0)));
    long calls = 0;
    for (auto _ : state) {
        uint32_t numerator = 0;
        long before = macsys::FileSystemCallCount();
        OSErr err = parse(file.ref, &numerator);
        calls += macsys::FileSystemCallCount() - before;
        if (err || numerator != 300)
            state.SkipWithError("the header was not read");
        benchmark::DoNotOptimize(numerator);
    }
    state.counters["syscalls"] =
        benchmark::Counter(double(calls), benchmark::Counter::kAvgIterations);
}
// Directory right after the header, and after 4 MiB of pixels.
BENCHMARK(BM_TiffHeader)->Arg(0)->Arg(4 << 20);

// Many 2-byte reads of one region, as the directory scan does.
void BM_SmallReads(benchmark::State& state)
{
    TiffFile file(64 * 1024);
    HFSUniStr255 fork;
    FSGetDataForkName(&fork);
    FSIORefNum r;
    FSOpenFork(&file.ref, 0, nullptr, fsRdPerm, &r);
    long calls = 0;
    for (auto _ : state) {
        SetFPos(r, fsFromStart, 0);
        long before = macsys::FileSystemCallCount();
        uint16_t v;
        for (int i = 0; i < 1000; ++i)
            read16(r, &v);
        calls += macsys::FileSystemCallCount() - before;
        benchmark::DoNotOptimize(v);
    }
    FSClose(r);
    state.SetItemsProcessed(int64_t(state.iterations()) * 1000);
    state.counters["syscalls"] =
        benchmark::Counter(double(calls), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SmallReads);

}  // namespace

BENCHMARK_MAIN();
