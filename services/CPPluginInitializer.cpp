#include "services/CPPluginInitializer.h"

#include <filesystem>
#include <system_error>

#include "platform/core/Core.h"
#include "platform/os/AppIdentity.h"
#include "platform/os/DataFolder.h"
#include "platform/os/HttpClient.h"
#include "services/StorePage.h"
#include "services/UpdateManager.h"

using namespace platform;

namespace game {

namespace {
// Each "nothing to download" reason is told once per run, not at every screen.
bool toldNoHost = false;
bool toldNoFolder = false;
}  // namespace

void CPPluginInitializer::Awake() {
    bundleID = AppIdentity::PackageIdentifier();
    if (bundleID.empty()) {
        Debug::Log("CP Plugin: the app has no package identifier, so there is no cross-promotion");
        return;
    }
    if (!StorePage::IsPackageIdentifier(bundleID)) {
        Debug::LogError("CP Plugin: the package identifier \"" + bundleID +
                        "\" is not of the form com.studio.game, so there is no cross-promotion");
        bundleID.clear();
        return;
    }
    updateManager = Ref<UpdateManager>(GetComponent<UpdateManager>());
    if (instance && instance.get() != this) {
        Destroy(gameObject());
        return;
    }
    instance = Ref<CPPluginInitializer>(this);
    if (InitiaLizeDirectories()) RemoveUnfinishedDownloads();
    DontDestroyOnLoad(gameObject());
}

void CPPluginInitializer::RemoveUnfinishedDownloads() {
    // What a run that ended mid-download left; nothing of this run is downloading yet.
    const std::string prefix = bundleID + ".zip.download";
    for (const std::string& name : DataFolder::ListFiles(downloadDirectoryPath))
        if (name.rfind(prefix, 0) == 0) DataFolder::RemoveAll(downloadDirectoryPath + name);
}

bool CPPluginInitializer::InitiaLizeDirectories() {
    const std::filesystem::path data = DataFolder::Path();
    if (data.empty()) {
        if (!toldNoFolder) Debug::Log("CP Plugin: the game has no data folder, so nothing is downloaded");
        toldNoFolder = true;
        return false;
    }
    const std::filesystem::path folder = data / "CP Plugin";
    std::string why;
    if (!DataFolder::CreateFolder(folder, &why)) {
        Debug::LogError("CP Plugin: " + why);
        return false;
    }
    downloadDirectoryPath = folder.string() + "/";
    fileToDownLoadPath = AppIdentity::ContentHost() + "/" + bundleID + ".zip";
    downloadedFilePath = downloadDirectoryPath + bundleID + ".zip";
    return true;
}

void CPPluginInitializer::OnEnable() {
    const bool folder = InitiaLizeDirectories();
    // A second initializer is on its way out and leaves the folder to the live one.
    if (bundleID.empty() || !folder || instance.get() != this) return;
    if (DataFolder::IsFile(downloadedFilePath)) {
        if (updateManager) updateManager->CheckForDayUpdate();
    } else {
        StartCoroutine(DownloadAndSaveZip(0.0f));
    }
}

bool CPPluginInitializer::HasHost() {
    if (!AppIdentity::ContentHost().empty()) return true;
    if (!toldNoHost) Debug::Log("CP Plugin: no content host is set, so no pictures are downloaded");
    toldNoHost = true;
    return false;
}

Routine CPPluginInitializer::DownloadAndSaveZip(float loadTime) {
    co_await WaitSeconds(loadTime);
    if (!HasHost() || !InitiaLizeDirectories()) co_return;

    // Fetched beside the archive; it takes the archive's name only once it has unpacked cleanly.
    const std::string fetched = downloadedFilePath + ".download";
    HttpOptions options;
    options.connectTimeoutSeconds = connectTimeoutSeconds;
    options.transferTimeoutSeconds = transferTimeoutSeconds;
    options.toFile = fetched;
    ++attempts_;
    std::shared_ptr<HttpRequest> request = HttpClient::Get(fileToDownLoadPath, options);
    // The wait holds a plain pointer: the routine's own handle keeps the request alive, and a shared one
    // inside an awaited temporary is released twice by this compiler.
    const HttpRequest* pending = request.get();
    co_await WaitUntil([pending] { return pending->done(); });

    if (!request->ok()) {
        Debug::LogError("CP Plugin: download failed: " + request->error());
    } else {
        const ZipResult unpacked = ZipExtractor::Extract(fetched, downloadDirectoryPath, unpackLimits);
        std::error_code ec;
        if (unpacked.ok) {
            std::filesystem::rename(fetched, downloadedFilePath, ec);
            if (!ec) {
                downloadedSuccessfully = true;
                Debug::Log("CP Plugin: downloaded " + fileToDownLoadPath + " (" +
                           std::to_string(unpacked.files.size()) + " files)");
                co_return;
            }
            Debug::LogError("CP Plugin: cannot keep the archive as \"" + downloadedFilePath + "\": " + ec.message());
        } else {
            Debug::LogError("CP Plugin: refused the archive from " + fileToDownLoadPath + ": " + unpacked.error);
        }
        std::filesystem::remove(fetched, ec);
    }
    StartCoroutine(DownloadAndSaveZip(timeToRecheckInSecondsIfDownloadFails));
}

void CPPluginInitializer::DeleteAndRedownload() {
    // Without a host the pictures we have are kept: nothing could replace them.
    if (!HasHost()) return;
    if (DataFolder::IsFile(downloadedFilePath)) {
        std::string why;
        if (!DataFolder::RemoveAll(downloadDirectoryPath, &why)) Debug::LogError("CP Plugin: " + why);
        InitiaLizeDirectories();
    }
    StartCoroutine(DownloadAndSaveZip(0.0f));
}

void CPPluginInitializer::ResetStatics() {
    instance.reset();
    toldNoHost = false;
    toldNoFolder = false;
}

}  // namespace game
