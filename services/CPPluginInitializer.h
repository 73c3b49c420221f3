#pragma once
// Downloads the cross-promotion archive from the content host, keeps it in the "CP Plugin" folder of the
// game's data folder and unpacks it there; retries while downloads fail, and downloads afresh when the
// calendar check asks for it. Lives across scene loads; a second one destroys its object.
//
// A download is safe by construction: the archive is written beside its final name and moved onto it only
// when complete, and it is unpacked all or nothing (no entry outside the folder, no links, bounded count and
// size). An archive that is refused is removed and counts as a failed download.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/os/ZipExtractor.h"

namespace game {

class UpdateManager;

class CPPluginInitializer : public platform::Component {
public:
    static inline platform::Ref<CPPluginInitializer> instance;

    // The download folder, ending in "/CP Plugin/".
    std::string downloadDirectoryPath;
    // The content host's address + "/" + package identifier + ".zip".
    std::string fileToDownLoadPath;
    // downloadDirectoryPath + package identifier + ".zip".
    std::string downloadedFilePath;
    // Show the pictures in turn (true) or one at random (false).
    bool loadInSequence = false;
    // Seconds before another attempt after a failed download.
    float timeToRecheckInSecondsIfDownloadFails = 60.0f;
    // A download of this run was saved and unpacked.
    bool downloadedSuccessfully = false;

    // Network time-outs of one attempt, in seconds.
    long connectTimeoutSeconds = 10;
    long transferTimeoutSeconds = 60;
    // What one archive may unpack to.
    platform::ZipLimits unpackLimits;

    // Makes the download folder when needed and sets the three paths; false when there is no data folder.
    bool InitiaLizeDirectories();
    // Waits loadTime seconds, downloads, saves and unpacks; on failure logs why and tries again later.
    platform::Routine DownloadAndSaveZip(float loadTime);
    // Deletes the download folder (when an archive exists) and downloads again.
    void DeleteAndRedownload();
    // Download attempts made in this run (each GET sent).
    int attempts() const { return attempts_; }

    void Awake() override;
    void OnEnable() override;

    static void ResetStatics();

private:
    // A host is set; logs once per run when it is not.
    bool HasHost();
    void RemoveUnfinishedDownloads();

    platform::Ref<UpdateManager> updateManager;
    std::string bundleID;
    int attempts_ = 0;
};

}  // namespace game
