// SIGTERM (and Ctrl-C, the same handler) end a headless run promptly at any stage: while the content is
// still loading, and while the frames run.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

// Starts the game with no end of its own, sends SIGTERM after `delay`, and returns how long it then took
// to end (its status in `status`); -1 when it had not ended 10 s later (and was killed).
double SecondsToEnd(std::chrono::milliseconds delay, int& status) {
    const fs::path dir = fs::temp_directory_path() / ("signal-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string game = std::string(GAME_BINARY_DIR) + "/app/citybus";
    const std::string store = (dir / "settings.db").string();
    const pid_t child = fork();
    if (child == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execl(game.c_str(), game.c_str(), "--headless", "--level", "test", "--settings", store.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    std::this_thread::sleep_for(delay);
    kill(child, SIGTERM);
    const auto sent = std::chrono::steady_clock::now();
    double took = -1.0;
    while (std::chrono::steady_clock::now() - sent < std::chrono::seconds(10)) {
        if (waitpid(child, &status, WNOHANG) == child) {
            took = std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count();
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (took < 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    fs::remove_all(dir);
    return took;
}

TEST(SignalTest, SigtermEndsAHeadlessRunPromptlyWhileLoadingAndWhilePlaying) {
    for (const auto delay : {std::chrono::milliseconds(30), std::chrono::milliseconds(4000)}) {
        SCOPED_TRACE("SIGTERM after " + std::to_string(delay.count()) + " ms");
        int status = 0;
        const double took = SecondsToEnd(delay, status);
        ASSERT_GE(took, 0.0) << "still running 10 s after SIGTERM";
        EXPECT_LT(took, 3.0);
        // A clean end with its report (0), the end during loading (128 + 15), or the default action before
        // the handler is in place.
        const bool clean = WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 143);
        EXPECT_TRUE(clean || (WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM)) << status;
    }
}

}  // namespace
