/*
 * Opens, lays out and closes the full-size map over the driving screen. Open borrows the
 * GameManager's own minimap canvas, moves it into frame and stops the bus and the clock; Close
 * hands the canvas back if it is still there and lets both go on. While the map is open, Update
 * checks each frame whether it may stay and calls Lay again, so a resized window is followed.
 */
#include "level/MapView.h"

#include <algorithm>

#include "data/DataStorage.h"
#include "level/GameManager.h"
#include "level/TimeSystem.h"
#include "platform/core/Core.h"
#include "platform/input/Screen.h"
#include "platform/minimap/Minimap.h"
#include "platform/ui/UI.h"

using namespace platform;

namespace game {

bool MapView::CanStayOpen() const {
    const GameManager* gm = manager.get();
    return gm && gm->hasEngineStarted && !gm->isInnerView && !gm->LevelEnded() && gm->m_mapComponent &&
           gm->minimapUI;
}

bool MapView::CanOpen() const {
    // CanStayOpen must come before manager->, since it proves that the manager is there. An open
    // panel bars opening but is no part of CanStayOpen, so a panel that appears later does not
    // close the map.
    return !open_ && CanStayOpen() && DataStorage::HasMap() && !manager->AnyPanelShown() &&
           !Minimap::isFullScreen;
}

void MapView::Toggle() {
    if (open_)
        Close();
    else
        Open();
}

void MapView::Open() {
    if (!CanOpen()) {
        // A locked map says where it is unlocked.
        if (!open_ && CanStayOpen() && !DataStorage::HasMap() && !nudging_) StartCoroutine(Nudge());
        return;
    }
    GameManager* gm = manager.get();
    open_ = true;
    if (view) view->SetActive(true);
    // The bus waits and the clock stands while the driver reads the map.
    gm->PlayerStop(true);
    if (gm->time_system) gm->time_system->TimeStopResume(false);
    gm->m_mapComponent->ToggleSize();
    if (frame) gm->minimapUI->transform().SetParent(&frame->transform(), false);
    Lay();
}

void MapView::Close() {
    if (!open_) return;
    open_ = false;
    GameManager* gm = manager.get();
    // Only a map still in the frame goes back: the camera may have taken it onto the cabin display, in its
    // full layout, meanwhile.
    const bool ours = gm && gm->minimapUI && frame && gm->minimapUI->transform().parent() == &frame->transform();
    if (ours) {
        // ToggleSize flips the layout, so it is called only while the map is in the full one.
        if (gm->m_mapComponent && Minimap::isFullScreen) gm->m_mapComponent->ToggleSize();
        gm->ReturnMapHome();
    }
    if (view) view->SetActive(false);
    // A panel opened over the map (or the level's end) keeps the bus and the clock as it left them.
    if (gm && !gm->LevelEnded() && !gm->AnyPanelShown()) {
        gm->PlayerStop(false);
        if (gm->time_system) gm->time_system->TimeStopResume(true);
    }
}

void MapView::Update() {
    if (Canvas* slot = offerCanvas.get()) {
        GameManager* gm = manager.get();
        const bool mapShown = gm && gm->minimapUI && gm->minimapUI->enabled();
        if (slot->enabled() != mapShown) slot->setEnabled(mapShown);
    }
    if (!open_) return;
    if (!CanStayOpen()) {
        Close();
        return;
    }
    Lay();
}

void MapView::Lay() {
    GameManager* gm = manager.get();
    RectTransform* f = frame.get();
    if (!gm || !gm->minimapUI || !f) return;
    Canvas* canvas = f->canvas() ? f->canvas()->rootCanvas() : nullptr;
    const float scale = canvas ? canvas->ScaleFactor(Screen::size()) : 1.0f;
    if (scale <= 0.0f) return;
    const float w = static_cast<float>(Screen::width()) / scale;
    const float h = static_cast<float>(Screen::height()) / scale;
    // For a 1920 x 1080 window at scale 1, the width leaves 1888 and the height 952, so side is
    // 952. The floor of 1 keeps it positive in a tiny window.
    const float side = std::max(1.0f, std::min(w - 2.0f * kMargin, h - kTopBar - kMargin));
    f->anchorMin = f->anchorMax = f->pivot = {0.5f, 0.5f};
    f->sizeDelta = {side, side};
    // Half the difference of the two gaps: 0.5 * (16 - 112) = -48 lowers the square, leaving 112
    // above it and 16 below.
    f->anchoredPosition = {0.0f, 0.5f * (kMargin - kTopBar)};

    auto* map = gm->minimapUI->GetComponent<RectTransform>();
    if (!map) return;
    map->anchorMin = map->anchorMax = map->pivot = {0.5f, 0.5f};
    map->anchoredPosition = {0.0f, 0.0f};
    map->sizeDelta = {kSide, kSide};
    Transform& t = gm->minimapUI->transform();
    t.setLocalPosition({0.0f, 0.0f, 0.0f});
    t.setLocalRotation(Quaternion::identity());
    t.setLocalScale({side / kSide, side / kSide, 1.0f});
}

// nudging_ keeps Open from starting a second blink during the wait. The offer may be gone
// afterwards, so it is tested and its Animation looked up again; nudging_ is cleared before that
// test, or the early return would block later blinks.
Routine MapView::Nudge() {
    nudging_ = true;
    Ref<GameObject> o = offer;
    Animation* blink = o ? o->GetComponent<Animation>() : nullptr;
    if (blink) blink->Play();
    co_await WaitSeconds(2.0f);
    nudging_ = false;
    if (!o) co_return;
    if (Animation* b = o->GetComponent<Animation>()) b->Stop();
    if (auto* image = o->GetComponent<Image>()) image->color.a = 1.0f;
}

}  // namespace game
