/*
 * Assembles the parts that menu scenes have in common out of SceneKit widgets and plain game
 * objects, and supplies their sounds. The one piece of shared state is the sounds folder: Sounds
 * looks the library up from it on each call, so the folder has to be set before a scene asks for a
 * clip. The click and the music fall back to silent clips, while the cash clip may come back null.
 */
#include "scenes/MenuKit.h"

#include <algorithm>
#include <map>

#include "audio/MusicManager.h"
#include "audio/SoundClips.h"
#include "platform/audio/AudioClipLibrary.h"
#include "platform/audio/AudioListener.h"
#include "platform/render/Camera.h"
#include "platform/ui/UI.h"
#include "scenes/SceneSounds.h"

using namespace platform;

namespace game {

namespace {
std::string g_soundsFolder;
}

GameObject* MenuKit::Canvas(const std::string& name, bool opaqueBackdrop) {
    GameObject* root = GameObject::Create(name);
    auto* canvas = root->AddComponent<platform::Canvas>();
    // The menus are laid out for 1280 x 720; another window shape (800 x 600, a tall one) fits all of that
    // and gives the spare room to its longer side, so no panel or button is cut off at an edge.
    canvas->referenceResolution = {1280, 720};
    canvas->expand = true;
    if (opaqueBackdrop) {
        GameObject* back = K::Fill("Backdrop", &root->transform());
        // The backdrop fills the canvas only to be seen, so it is kept out of pointer hits.
        K::AddImage(back, kNight)->raycastTarget = false;
    }
    // The event system is an object of its own beside the canvas, so a second Canvas call in one
    // scene would create a second one.
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    return root;
}

GameObject* MenuKit::Panel(const std::string& name, Transform* parent, Vector2 size, bool active) {
    GameObject* p = K::Widget(name, parent, K::kCentre, {0, 0}, size);
    K::AddImage(p, kPanel, "panel");
    // The run report lists the panels a menu shows by this tag.
    p->setTag("MenuPanel");
    p->SetActive(active);
    return p;
}

Button* MenuKit::Dispatch(const std::string& name, Transform* parent, K::Anchor anchor, Vector2 offset, Vector2 size,
                          const std::string& label, Color colour,
                          const std::function<void(const std::string&)>& dispatch) {
    // The lambda holds its own copies of name and dispatch, because the references passed in may
    // be gone by the time of a click.
    return K::MakeButton(name, parent, anchor, offset, size, label, colour, [dispatch, name] { dispatch(name); });
}

Slider* MenuKit::MakeSlider(const std::string& name, Transform* parent, K::Anchor anchor, Vector2 offset, Vector2 size) {
    // The handle is 0.55 of the slider's height wide, but at least 12. A height of 40 gives a
    // handle of 22 by 48; a height of 20 would give 11, so it is raised to 12.
    const float handleWidth = std::max(12.0f, size.y * 0.55f);
    return K::MakeSlider(name, parent, anchor, offset, size, {handleWidth, size.y * 1.2f}, kBlue);
}

std::vector<Ref<AudioSource>> MenuKit::ClickChannels(Transform* parent) {
    std::vector<Ref<AudioSource>> out;
    for (int i = 0; i < 2; ++i) {
        auto* s = GameObject::Create("Channel " + std::to_string(i), parent)->AddComponent<AudioSource>();
        s->setPlayOnAwake(false);
        out.emplace_back(s);
    }
    return out;
}

AudioClipPtr MenuKit::ClickClip() {
    if (const AudioClipLibrary* library = Sounds())
        if (AudioClipPtr clip = library->Find("button_click")) return clip;
    // Reached both without a library and when the library lacks the clip, so callers get a clip
    // object either way.
    return AudioClip::Silent("button_click", 0.09f);
}

AudioClipPtr MenuKit::CashClip() {
    const AudioClipLibrary* library = Sounds();
    // There is no silent fallback here, so callers must be ready for null.
    return library ? library->Find("cash_pickup") : nullptr;
}

void MenuKit::SetSoundsFolder(const std::string& folder) { g_soundsFolder = folder; }

const AudioClipLibrary* MenuKit::Sounds() { return SceneSounds::Library(g_soundsFolder); }

void MenuKit::EnsureMusicManager() {
    for (MusicManager* m : FindObjectsOfType<MusicManager>(true))
        if (m->isActiveAndEnabled()) return;
    GameObject* root = GameObject::Create("MusicManager");
    auto* manager = root->AddComponent<MusicManager>();
    const AudioClipLibrary* library = Sounds();
    // Scenes that name the same clip share one source: if scenes 1 and 2 do, the first creates it
    // and the second adds another reference to it.
    std::map<std::string, Ref<AudioSource>> byClip;
    for (int scene = 0; scene < SceneManager::sceneCountInBuildSettings(); ++scene) {
        const std::string clip = SoundClips::MusicClipName(scene);
        Ref<AudioSource> source;
        if (!clip.empty()) {
            auto it = byClip.find(clip);
            if (it == byClip.end()) {
                auto* s = GameObject::Create(clip, &root->transform())->AddComponent<AudioSource>();
                AudioClipPtr c = library ? library->Find(clip) : nullptr;
                s->setClip(c ? c : AudioClip::Silent(clip, 30.0f));
                s->setLoop(true);
                s->setPlayOnAwake(false);
                // Volume 0 and no play on awake keep each source quiet until something starts it
                // and raises it.
                s->setVolume(0.0f);
                it = byClip.emplace(clip, Ref<AudioSource>(s)).first;
            }
            source = it->second;
        }
        // A scene without music still adds an empty entry, so that the position in the list stays
        // equal to the scene index.
        manager->m_audioSources.push_back(source);
    }
}

GameObject* MenuKit::CameraAt(Vector3 position, Vector3 target) {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->setTag("MainCamera");
    cam->AddComponent<Camera>();
    cam->AddComponent<AudioListener>();
    cam->transform().setPosition(position);
    // LookAt turns the camera from where it stands, so the position has to be set first.
    cam->transform().LookAt(target);
    return cam;
}

}  // namespace game
