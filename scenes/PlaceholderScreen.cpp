/*
 * Loads next when Continue is called, and autoNext by itself autoSeconds after Start; a negative
 * index turns either off.
 */
#include "scenes/PlaceholderScreen.h"

#include "platform/core/SceneManager.h"

namespace game {

void PlaceholderScreen::Start() {
    if (autoNext >= 0) Invoke(&PlaceholderScreen::AutoLoad, autoSeconds);
}

void PlaceholderScreen::Continue() {
    if (next >= 0) platform::SceneManager::LoadScene(next);
}

void PlaceholderScreen::AutoLoad() {
    platform::SceneManager::LoadScene(autoNext);
}

}  // namespace game
