#include "core/storage/byte_buffer.h"
#include "core/storage/database.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Save-like content: runs of small numbers with some noise between them.
std::vector<uint8_t> saveLikeBytes(size_t n)
{
    std::vector<uint8_t> bytes(n);
    uint32_t x = 2463534242u;
    for (size_t i = 0; i < n; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        bytes[i] = (i % 160) < 40 ? static_cast<uint8_t>(x) : static_cast<uint8_t>(i % 7);
    }
    return bytes;
}

void BM_Compress(benchmark::State& state)
{
    const auto bytes = saveLikeBytes(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        zarn::ByteBuffer b(bytes);
        benchmark::DoNotOptimize(b.compress());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Compress)->Arg(200)->Arg(5000)->Arg(50000);

void BM_Inflate(benchmark::State& state)
{
    zarn::ByteBuffer packed(saveLikeBytes(static_cast<size_t>(state.range(0))));
    packed.compress();
    for (auto _ : state) {
        zarn::ByteBuffer b(packed.data);
        benchmark::DoNotOptimize(b.decompress());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Inflate)->Arg(200)->Arg(5000)->Arg(50000);

struct TempStore {
    TempStore()
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "dravenmoor-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        folder = pattern;
        if (!db.open((folder / "bench.db").string()))
            std::abort();
    }
    ~TempStore()
    {
        db.close();
        std::filesystem::remove_all(folder);
    }
    std::filesystem::path folder;
    zarn::Database db;
};

void BM_DatabasePut50K(benchmark::State& state)
{
    TempStore store;
    const auto blob = saveLikeBytes(50000);
    for (auto _ : state)
        benchmark::DoNotOptimize(store.db.put("0", blob));
}
BENCHMARK(BM_DatabasePut50K);

// A save as the game makes it: the blob differs from the one stored, so
// every commit writes its pages, syncs the journal, the file and, after the
// journal is deleted, the folder. (SQLite leaves the pages of an unchanged
// value alone, which the plain put above mostly measures.)
void BM_DatabaseSaveChanged50K(benchmark::State& state)
{
    TempStore store;
    std::vector<uint8_t> blob = saveLikeBytes(50000);
    for (auto _ : state) {
        ++blob[blob.size() / 2];
        benchmark::DoNotOptimize(store.db.put("0", blob));
    }
}
BENCHMARK(BM_DatabaseSaveChanged50K)->UseRealTime();

void BM_DatabaseGet50K(benchmark::State& state)
{
    TempStore store;
    store.db.put("0", saveLikeBytes(50000));
    zarn::ByteBuffer out;
    for (auto _ : state)
        benchmark::DoNotOptimize(store.db.get("0", out));
}
BENCHMARK(BM_DatabaseGet50K);

} // namespace
