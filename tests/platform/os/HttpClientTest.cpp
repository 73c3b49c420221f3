/*
 * Fetches from a test server and checks what a caller sees when a request is over: status, body,
 * error text and the file on disk. Get returns before the transfer has finished, so the tests wait
 * in Finish and read the results afterwards.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "TestSupport.h"
#include "platform/os/HttpClient.h"
#include "support/TestHttpServer.h"

namespace fs = std::filesystem;
using platform::HttpClient;
using platform::HttpOptions;
using platform::HttpRequest;

namespace game {
namespace {

class HttpClientTest : public GameTest {
protected:
    void TearDown() override {
        // Requests are cancelled before the base fixture cleans up and before the server member is
        // destroyed, so none outlives what it uses.
        HttpClient::CancelAll();
        GameTest::TearDown();
    }
    // Waits in real time; a frame never would, so the test may.
    static bool Finish(const std::shared_ptr<HttpRequest>& r) {
        // Gives up after about 10 s and returns false, so a stuck request fails the test instead
        // of hanging it.
        for (int i = 0; i < 5000 && !r->done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return r->done();
    }
    testing::TestHttpServer server;
};

TEST_F(HttpClientTest, BodiesArriveWholeOrNotAtAll) {
    server.Serve("/a", {200, "hello"});
    server.Serve("/big", {200, std::string(5000, 'x')});
    server.Serve("/cut", {200, std::string(5000, 'x'), "text/plain", {}, 100});

    auto memory = HttpClient::Get(server.address() + "/a");
    ASSERT_TRUE(Finish(memory));
    EXPECT_TRUE(memory->ok()) << memory->error();
    EXPECT_EQ(memory->status(), 200);
    EXPECT_EQ(memory->body(), "hello");

    // A file body takes the asked name only when it all came with a 2xx status.
    struct Case {
        const char* path;
        // The cut-off reply gets a limit of 100000, far above its 5000 bytes, so the size limit
        // cannot be what fails it.
        std::size_t limit;
        bool ok;
        const char* error;
    };
    const std::vector<Case> cases = {
        {"/a", 1000, true, ""},
        {"/missing", 1000, false, "HTTP status 404"},
        {"/big", 1000, false, "longer than 1000 bytes"},
        {"/cut", 100000, false, "transfer closed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const fs::path file = TempDir() / "got";
        // The first case leaves a file under this name; removing it makes the checks below speak
        // for the current case alone.
        fs::remove(file);
        HttpOptions o;
        o.maxBodyBytes = c.limit;
        o.toFile = file;
        auto r = HttpClient::Get(server.address() + c.path, o);
        ASSERT_TRUE(Finish(r));
        EXPECT_EQ(r->ok(), c.ok);
        EXPECT_NE(r->error().find(c.error), std::string::npos) << r->error();
        EXPECT_EQ(fs::exists(file), c.ok);
        // No partial file is left beside it.
        EXPECT_EQ(std::distance(fs::directory_iterator(TempDir()), fs::directory_iterator()), c.ok ? 1 : 0);
    }
    // Failed requests must leave the running count as well as successful ones.
    EXPECT_EQ(HttpClient::Running(), 0);
}

TEST_F(HttpClientTest, OnlyWebAddressesAreFetched) {
    // A refused address still yields a request that completes, so callers handle it like any other
    // failure.
    auto r = HttpClient::Get("file:///etc/passwd");
    ASSERT_TRUE(Finish(r));
    EXPECT_FALSE(r->ok());
    EXPECT_TRUE(r->body().empty());
}

}  // namespace
}  // namespace game
