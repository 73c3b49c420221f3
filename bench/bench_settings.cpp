#include "platform/settings/KeyValueStore.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using platform::KeyValueStore;

// A file-backed store in a fresh temporary folder, filled with a typical save's worth of keys.
class TempStore {
public:
    TempStore() {
        std::string pattern = (fs::temp_directory_path() / "bench-settings-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        dir_ = pattern;
        store_ = KeyValueStore::OpenFile(dir_ / "settings.db");
        if (!store_->IsPersistent()) std::abort();
        for (int i = 0; i < 100; ++i) store_->SetInt("Vehicle" + std::to_string(i), i);
    }
    ~TempStore() {
        store_.reset();
        fs::remove_all(dir_);
    }
    KeyValueStore& operator*() { return *store_; }
    fs::path File() const { return dir_ / "settings.db"; }
    // Lets go of the file (one store owns it at a time), for benches that open it themselves.
    void Close() { store_.reset(); }

private:
    fs::path dir_;
    std::unique_ptr<KeyValueStore> store_;
};

void BM_SettingsWrite(benchmark::State& state) {
    TempStore store;
    int32_t cash = 0;
    for (auto _ : state) (*store).SetInt("Cash", ++cash);
}
BENCHMARK(BM_SettingsWrite);

void BM_SettingsWriteThenSave(benchmark::State& state) {
    TempStore store;
    int32_t cash = 0;
    for (auto _ : state) {
        (*store).SetInt("Cash", ++cash);
        (*store).Save();
    }
}
BENCHMARK(BM_SettingsWriteThenSave);

void BM_SettingsWriteUnchanged(benchmark::State& state) {
    TempStore store;
    for (auto _ : state) (*store).SetFloat("Sound", 0.5f);
}
BENCHMARK(BM_SettingsWriteUnchanged);

void BM_SettingsRead(benchmark::State& state) {
    TempStore store;
    for (auto _ : state) benchmark::DoNotOptimize((*store).GetInt("Vehicle42"));
}
BENCHMARK(BM_SettingsRead);

// Open and close (which saves) of a closed store, as at launch and quit.
void BM_SettingsOpen(benchmark::State& state) {
    TempStore store;
    store.Close();
    for (auto _ : state) benchmark::DoNotOptimize(KeyValueStore::OpenFile(store.File()));
}
BENCHMARK(BM_SettingsOpen);

// The time of single writes as play makes them, each value changed, with the save a level's end makes after
// every 500 writes (not timed: it runs between scenes, not inside a frame). Reports the percentiles in
// microseconds and how many writes took over 1 ms: a write inside a frame must never wait for the disk.
void BM_SettingsWriteLatency(benchmark::State& state) {
    TempStore store;
    const char* keys[] = {"Cash", "XP", "Sound", "Level", "UpgradeVersion2"};
    std::vector<double> micros;
    int32_t value = 0;
    for (auto _ : state) {
        micros.clear();
        for (int level = 0; level < 40; ++level) {
            for (int i = 0; i < 500; ++i) {
                const auto start = std::chrono::steady_clock::now();
                (*store).SetInt(keys[i % 5], ++value);
                micros.push_back(
                    std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
            }
            state.PauseTiming();
            (*store).Save();
            state.ResumeTiming();
        }
    }
    std::sort(micros.begin(), micros.end());
    const auto at = [&](double q) { return micros[static_cast<std::size_t>(q * static_cast<double>(micros.size() - 1))]; };
    state.counters["p50_us"] = at(0.50);
    state.counters["p99_us"] = at(0.99);
    state.counters["p999_us"] = at(0.999);
    state.counters["max_us"] = micros.back();
    state.counters["over_1ms"] = static_cast<double>(std::count_if(micros.begin(), micros.end(), [](double m) { return m > 1000.0; }));
}
BENCHMARK(BM_SettingsWriteLatency)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
