#pragma once
// Readies the advert and analytics providers for a run: the house adverts' timing (real in the window,
// zero headless, or as the command line says), the overlay that shows them, the SDK started at launch for
// runs that begin past the start-up scene (--ads ready), and the analytics file in the data folder.

#include "app/CommandLine.h"

namespace game {

class AdvertSetup {
public:
    // The delays a player sees: start-up notice, video fill, close button, clip length (seconds).
    static constexpr float kInitSeconds = 0.6f, kLoadSeconds = 2.0f, kCloseDelaySeconds = 2.0f,
                           kVideoSeconds = 6.0f;

    static void Apply(const CommandLine& c);
};

}  // namespace game
