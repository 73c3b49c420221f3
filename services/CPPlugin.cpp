/*
 * Picks one picture from the download folder, puts it on a button and opens the store page named
 * by the picture's file name. Awake claims the single instance and hides the button, then OnEnable
 * lists, picks and loads once CPPluginInitializer has an archive. The index random ties the steps
 * together: it selects the file to load and later the name that OpenURL turns into an address.
 * ShowAdButton and HideAdButton do nothing until loading has marked the button ready.
 */
#include "services/CPPlugin.h"

#include "platform/core/Core.h"
#include "platform/os/AppIdentity.h"
#include "platform/os/DataFolder.h"
#include "platform/os/PictureDecoder.h"
#include "platform/os/SystemBrowser.h"
#include "platform/render/Texture.h"
#include "platform/settings/KeyValueStore.h"
#include "platform/ui/UI.h"
#include "services/CPPluginInitializer.h"
#include "services/StorePage.h"

using namespace platform;

namespace game {

namespace {
bool EndsWith(const std::string& s, const std::string& tail) {
    // The size test comes first because a longer tail would make the unsigned subtraction wrap.
    // The comparison is case-sensitive, so "a.PNG" does not end with ".png".
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Searches from the start after each erase, so pieces that close up into part go too: "a.p.pngng"
// becomes "a.png", then "a". An empty part would be found forever, so it must not be passed.
std::string RemoveAll(std::string s, const std::string& part) {
    for (std::size_t at; (at = s.find(part)) != std::string::npos;) s.erase(at, part.size());
    return s;
}
}  // namespace

void CPPlugin::Awake() {
    if (instance && instance.get() != this) {
        Destroy(gameObject());
        return;
    }
    instance = Ref<CPPlugin>(this);
    if (adImage) {
        if (Transform* parent = adImage->transform().parent()) adButton = Ref<GameObject>(parent->gameObject());
    }
    if (adButton) adButton->SetActive(false);
}

void CPPlugin::OnEnable() {
    // Keeps a duplicate that Awake turned away from loading pictures and moving the stored
    // sequence on.
    if (instance.get() != this) return;
    CPPluginInitializer* initializer = CPPluginInitializer::instance.get();
    // The archive gets its final name only after unpacking, so the file's presence also vouches
    // for pictures from an earlier run. A download that ends later is picked up at the next
    // enable.
    if (initializer && (initializer->downloadedSuccessfully || DataFolder::IsFile(initializer->downloadedFilePath))) {
        InitializeImages();
    } else if (!AppIdentity::ContentHost().empty()) {
        Debug::LogError("CP Plugin Not Initialized");
    }
    // Without a host nothing is ever downloaded (the downloader says so once): no pictures is no fault.
}

void CPPlugin::InitializeImages() {
    GetFileNames();
    const int count = static_cast<int>(fileNames.size());
    const CPPluginInitializer* initializer = CPPluginInitializer::instance.get();
    if (initializer && initializer->loadInSequence) {
        // With three pictures, a stored 1 gives 2, and a stored 2 gives 3, which wraps to 0.
        random = KeyValueStore::Current().GetInt("adImageLoadSequence") + 1;
        // A stored index from a larger set of pictures (or a damaged one) starts the round again.
        if (random >= count || random < 0) random = 0;
    } else {
        random = Random::Range(0, count);
    }
    KeyValueStore::Current().SetInt("adImageLoadSequence", random);
    LoadImage();
}

void CPPlugin::GetFileNames() {
    // Listed afresh each time, so a re-download's pictures replace the old names.
    fileNames.clear();
    const CPPluginInitializer* initializer = CPPluginInitializer::instance.get();
    if (!initializer || initializer->downloadDirectoryPath.empty()) return;
    for (const std::string& name : DataFolder::ListFiles(initializer->downloadDirectoryPath))
        if (EndsWith(name, ".png") || EndsWith(name, ".jpg")) fileNames.push_back(name);
}

// Needs random to be a valid index into fileNames, so InitializeImages lists and picks before
// calling it. With no files the button never becomes ready.
void CPPlugin::LoadImage() {
    if (fileNames.empty()) return;
    const CPPluginInitializer* initializer = CPPluginInitializer::instance.get();
    const std::string folder = initializer ? initializer->downloadDirectoryPath : std::string();
    std::shared_ptr<Texture> picture = LoadTexture(folder + fileNames[static_cast<std::size_t>(random)]);
    if (adImage) adImage->picture = picture;
    filesLoadedAndReady = true;
}

std::shared_ptr<Texture> CPPlugin::LoadTexture(const std::string& FilePath) {
    // A missing file returns quietly; only one that exists but cannot be read or decoded is
    // logged.
    if (!DataFolder::IsFile(FilePath)) return nullptr;
    std::vector<std::uint8_t> bytes;
    std::string why;
    std::shared_ptr<Texture> texture;
    if (DataFolder::ReadAll(FilePath, bytes, &why)) texture = PictureDecoder::Decode(bytes, FilePath, &why);
    if (!texture) Debug::LogWarning("CP Plugin: the picture \"" + FilePath + "\" is not shown: " + why);
    return texture;
}

void CPPlugin::OpenURL() {
    // Also covers a press with no pictures listed, when no index is valid.
    if (random < 0 || random >= static_cast<int>(fileNames.size())) return;
    const std::string& name = fileNames[static_cast<std::size_t>(random)];
    std::string identifier;
    if (name.find(".png") != std::string::npos)
        identifier = RemoveAll(name, ".png");
    else if (name.find(".jpg") != std::string::npos)
        identifier = RemoveAll(name, ".jpg");
    // The file name is the only link to the app: "com.studio.game.png" yields "com.studio.game".
    const std::string address = StorePage::Address(identifier);
    if (address.empty()) {
        Debug::LogWarning("CP Plugin: the picture \"" + name +
                          "\" is not named after a package identifier, so no store page is opened");
        return;
    }
    SystemBrowser::Open(address);
}

void CPPlugin::ShowAdButton(GameObject* location) {
    if (!filesLoadedAndReady || !adButton) return;
    adButton->SetActive(true);
    if (!location) return;
    // The button takes the place and size of location.
    adButton->transform().SetParent(&location->transform(), false);
    // Anchors on the parent's opposite corners with no extra size or offset make the button fill
    // location.
    if (auto* rect = adButton->GetComponent<RectTransform>()) {
        rect->anchorMin = {0.0f, 0.0f};
        rect->anchorMax = {1.0f, 1.0f};
        rect->sizeDelta = {0.0f, 0.0f};
        rect->anchoredPosition = {0.0f, 0.0f};
    }
}

void CPPlugin::HideAdButton() {
    if (filesLoadedAndReady && adButton) adButton->SetActive(false);
}

// Asks about the whole hierarchy, so a button switched on under an inactive parent does not count;
// CPHandling relies on this before hiding the more-apps button.
bool CPPlugin::showing() const { return adButton && adButton->activeInHierarchy(); }

void CPPlugin::ResetStatics() { instance.reset(); }

}  // namespace game
