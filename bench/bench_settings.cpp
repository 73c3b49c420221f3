#include "platform/settings/KeyValueStore.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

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

void BM_SettingsOpen(benchmark::State& state) {
    TempStore store;
    for (auto _ : state) benchmark::DoNotOptimize(KeyValueStore::OpenFile(store.File()));
}
BENCHMARK(BM_SettingsOpen);

}  // namespace
