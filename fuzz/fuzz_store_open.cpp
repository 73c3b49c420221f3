// Any bytes as the settings file: the store opens it (ours), refuses it untouched (not ours) or moves it
// aside (ours but damaged), and in every case reads, writes and closes without a fault.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/Debug.h"
#include "platform/settings/KeyValueStore.h"

namespace fs = std::filesystem;

namespace {

fs::path Folder() {
    static const fs::path folder = [] {
        const char* shm = "/dev/shm";
        fs::path base = fs::is_directory(shm) ? fs::path(shm) : fs::temp_directory_path();
        fs::path dir = base / ("citybus-fuzz-store-" + std::to_string(getpid()));
        fs::create_directories(dir);
        return dir;
    }();
    return folder;
}

// With CITYBUS_FUZZ_SEED=DIR, writes seed files made by the store itself into DIR: an empty store and one
// with the game's keys.
void MakeSeeds(const fs::path& into) {
    const fs::path scratch = Folder() / "seed.db";
    for (int kind = 0; kind < 2; ++kind) {
        std::error_code ec;
        for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(scratch.string() + suffix, ec);
        {
            auto store = platform::KeyValueStore::OpenFile(scratch);
            if (kind == 1) {
                store->SetInt("Cash", 2700);
                store->SetInt("Level", 3);
                store->SetFloat("Sound", 0.5f);
                store->SetInt("Bus 0", 1);
                store->SetInt("UpgradeVersion2", 4);
            }
        }
        fs::copy_file(scratch, into / ("store-" + std::to_string(kind)), fs::copy_options::overwrite_existing,
                      ec);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::Debug::SetEcho(false);
    if (const char* seeds = std::getenv("CITYBUS_FUZZ_SEED")) MakeSeeds(seeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path dir = Folder();
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) fs::remove_all(entry.path(), ec);
    const fs::path file = dir / "settings.db";
    {
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    {
        auto store = platform::KeyValueStore::OpenFile(file);
        const int32_t cash = store->GetInt("Cash");
        store->GetFloat("Sound");
        store->HasKey("Level");
        store->SetInt("Cash", cash ^ 1);
        store->SetFloat("Music", 0.5f);
        store->DeleteKey("XP");
        store->Save();
        if (store->IsPersistent()) {
            // What was written is what a second open reads.
            store.reset();
            auto again = platform::KeyValueStore::OpenFile(file);
            if (again->IsPersistent() && again->GetInt("Cash") != (cash ^ 1)) __builtin_trap();
        }
    }
    return 0;
}
