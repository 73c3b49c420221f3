// A content host to try the cross-promotion button by hand: serves an archive of two made-up adverts at
// http://127.0.0.1:PORT/<package>.zip until interrupted. See the README ("Cross-promotion").
//
//   build/Release/tests/cp_test_host [--port N] [--package ID] [--broken]
//
// --broken serves a server error instead, to watch the game retry every minute.

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "support/ArchiveFixtures.h"
#include "support/TestHttpServer.h"

namespace {

// A signal handler may do very little, so it only sets this flag; the loop in main polls it. The
// type and volatile make the write from the handler visible there.
volatile std::sig_atomic_t stop = 0;
void OnSignal(int) { stop = 1; }

// A poster: a bus of body colour on a diagonal blend between two colours.
std::string Poster(int size, platform::Color a, platform::Color b, platform::Color body) {
    return game::testing::PngBytes(size, size, [=](float u, float v) {
        // A disc of radius 0.07, as 0.07 squared is 0.0049. Wheels are tested before the body, so
        // they cover its edge at v = 0.72.
        const auto wheel = [&](float cu) { return (u - cu) * (u - cu) + (v - 0.74f) * (v - 0.74f) < 0.0049f; };
        if (wheel(0.3f) || wheel(0.7f)) return platform::Color{0.12f, 0.12f, 0.14f, 1.0f};
        if (u > 0.12f && u < 0.88f && v > 0.36f && v < 0.72f) {
            // Counts panes 0.12 wide from u = 0.16; the first 78% of each is glass and the rest a
            // pillar in the body colour. At u = 0.30 pane is 1.17, so glass; at u = 0.27 it is
            // 0.92, so pillar.
            const float pane = (u - 0.16f) / 0.12f;
            const bool window = v > 0.41f && v < 0.53f && u > 0.16f && u < 0.84f && pane - static_cast<int>(pane) < 0.78f;
            return window ? platform::Color{0.15f, 0.25f, 0.4f, 1.0f} : body;
        }
        // Runs from 0 at u = v = 0 to 1 at the opposite corner.
        const float t = (u + v) * 0.5f;
        return platform::Color{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1.0f};
    });
}

}  // namespace

int main(int argc, char** argv) {
    int port = 8765;
    std::string package = "com.citybusstudio.citybus";
    bool broken = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option given last without its value fails this test and falls through to the usage
        // text and exit code 2.
        if (a == "--port" && i + 1 < argc) {
            port = std::atoi(argv[++i]);
        } else if (a == "--package" && i + 1 < argc) {
            package = argv[++i];
        } else if (a == "--broken") {
            broken = true;
        } else {
            std::cerr << "usage: cp_test_host [--port N] [--package ID] [--broken]\n";
            return 2;
        }
    }
    const std::filesystem::path scratch = std::filesystem::temp_directory_path() / "cp_test_host";
    const std::string archive = game::testing::ZipBytes(
        {{"com.citybusstudio.parkingpro.png", Poster(256, {0.1f, 0.5f, 0.9f, 1}, {0.1f, 0.9f, 0.5f, 1}, {0.98f, 0.85f, 0.2f, 1})},
         {"com.citybusstudio.taxirush.png", Poster(256, {0.95f, 0.75f, 0.1f, 1}, {0.9f, 0.2f, 0.2f, 1}, {0.95f, 0.95f, 0.92f, 1})}},
        scratch);
    // The archive is already held in memory, so the scratch folder can go before serving starts.
    std::filesystem::remove_all(scratch);
    try {
        game::testing::TestHttpServer server(port);
        const std::string path = "/" + package + ".zip";
        if (broken)
            server.Serve(path, {503, "try later\n", "text/plain"});
        else
            server.Serve(path, {200, archive, "application/zip"});
        std::signal(SIGINT, OnSignal);
        std::signal(SIGTERM, OnSignal);
        std::cout << "cp_test_host: serving " << server.address() << path << (broken ? " (as a server error)" : "")
                  << "\n  play with: ./scripts/play --content-host " << server.address() << "\n"
                  << std::flush;
        int served = 0;
        // Sleeping in short steps means an interrupt ends the loop within about a tenth of a
        // second, and main then returns 0.
        while (!stop) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            // Prints only when the count has changed. Requests that arrive between two polls share
            // one line: going from 2 to 5 prints just request 5.
            if (const int n = server.Requests(path); n != served) {
                served = n;
                std::cout << "cp_test_host: request " << n << " for " << path << "\n" << std::flush;
            }
        }
    } catch (const std::exception& e) {
        std::cerr << "cp_test_host: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
