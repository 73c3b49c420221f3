/*
 * Works out which folder holds the game's data and wraps the file operations used there. A folder
 * given to SetPath wins; otherwise Path derives one from the current settings store at each call,
 * so it follows a change of store. Failures come back as a bool or an empty list, with a reason
 * where the caller passes an error string.
 */
#include "platform/os/DataFolder.h"

#include <algorithm>
#include <fstream>
#include <system_error>

#include "platform/core/Engine.h"
#include "platform/settings/KeyValueStore.h"

namespace fs = std::filesystem;

namespace platform {

namespace {
fs::path& SetFolder() {
    static fs::path folder;
    static bool registered = false;
    if (!registered) {
        registered = true;
        ProcessState::OnReset("platform.datafolder", [] { SetFolder().clear(); });
    }
    return folder;
}
}  // namespace

fs::path DataFolder::Path() {
    if (!SetFolder().empty()) return SetFolder();
    const KeyValueStore& store = KeyValueStore::Current();
    if (!store.IsPersistent()) return {};
    // A store named without a folder ("--settings ok.db") lives in the current folder.
    fs::path folder = store.File().parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

void DataFolder::SetPath(fs::path folder) { SetFolder() = std::move(folder); }

bool DataFolder::Exists(const fs::path& file) {
    std::error_code ec;
    return fs::exists(file, ec);
}

bool DataFolder::IsFile(const fs::path& file) {
    std::error_code ec;
    return fs::is_regular_file(file, ec);
}

bool DataFolder::CreateFolder(const fs::path& folder, std::string* error) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    // Judged by the folder itself, because create_directories also returns false, without an
    // error, when the folder already exists.
    if (fs::is_directory(folder)) return true;
    if (error) *error = "cannot make the folder \"" + folder.string() + "\": " + ec.message();
    return false;
}

bool DataFolder::RemoveAll(const fs::path& path, std::string* error) {
    std::error_code ec;
    fs::remove_all(path, ec);
    // Removing a path that does not exist sets no error, so it counts as success.
    if (!ec) return true;
    if (error) *error = "cannot remove \"" + path.string() + "\": " + ec.message();
    return false;
}

std::vector<std::string> DataFolder::ListFiles(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    // If the folder cannot be opened, ec ends the loop before its first step and the list stays
    // empty.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec)) names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

bool DataFolder::ReadAll(const fs::path& file, std::vector<std::uint8_t>& bytes, std::string* error) {
    std::ifstream in(file, std::ios::binary);
    if (in) {
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // An empty file is a success with no bytes; when the file cannot be opened, bytes keeps
        // its old content.
        if (!in.bad()) return true;
    }
    if (error) *error = "cannot read \"" + file.string() + "\"";
    return false;
}

void DataFolder::Reset() { SetFolder().clear(); }

}  // namespace platform
