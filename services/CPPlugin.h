#pragma once
// The cross-promotion button: shows one of the downloaded pictures and, when pressed, opens the store page
// of the app the picture is named after. The button stays hidden until a picture has been loaded. One per
// scene that shows it; a second one destroys its object.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace platform {
class GameObject;
class RawImage;
class Texture;
}  // namespace platform

namespace game {

class CPPlugin : public platform::Component {
public:
    static inline platform::Ref<CPPlugin> instance;

    // The button: the parent object of adImage, set at creation.
    platform::Ref<platform::GameObject> adButton;
    // Shows the picture (scene data).
    platform::Ref<platform::RawImage> adImage;
    // Names (with extension) of the picture files found in the download folder.
    std::vector<std::string> fileNames;

    // Lists the pictures, picks one (in turn or at random) and loads it.
    void InitializeImages();
    // The ".png" and ".jpg" files directly in the download folder.
    void GetFileNames();
    // Puts the picked picture on the button and marks the button ready (also when the picture is unreadable).
    void LoadImage();
    // The picture in FilePath as a texture; null when the file is missing or not a readable picture.
    std::shared_ptr<platform::Texture> LoadTexture(const std::string& FilePath);
    // The button's press: opens the advertised app's store page.
    void OpenURL();
    // Shows the button in the place of location, once a picture is loaded.
    void ShowAdButton(platform::GameObject* location);
    // Hides the button, once a picture is loaded.
    void HideAdButton();

    // Index into fileNames of the picture shown.
    int shownIndex() const { return random; }
    bool ready() const { return filesLoadedAndReady; }
    // The button is on screen.
    bool showing() const;

    void Awake() override;
    void OnEnable() override;

    static void ResetStatics();

private:
    int random = 0;
    bool filesLoadedAndReady = false;
};

}  // namespace game
