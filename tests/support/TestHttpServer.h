#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for tests and for trying downloads by hand: it answers GET requests
// from a table of paths, each with a status, a body and optionally a delay or a cut-off body. It listens on
// a free port of its own and stops (dropping open connections) when destroyed. Never reaches the network.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace game::testing {

struct TestHttpAnswer {
    int status = 200;
    std::string body;
    std::string contentType = "application/octet-stream";
    // Wait this long before answering.
    std::chrono::milliseconds delay{0};
    // Announce the whole body but send only this many bytes, then close (a cut-off transfer).
    long truncateAt = -1;
};

class TestHttpServer {
public:
    // Starts listening on port (0: a free one); port() is set when the constructor returns. Throws when the
    // port cannot be had.
    explicit TestHttpServer(int port = 0);
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    // Serves answer at path ("/com.example.game.zip"); other paths get 404.
    void Serve(const std::string& path, TestHttpAnswer answer);
    int port() const { return port_; }
    // "http://127.0.0.1:<port>".
    std::string address() const;
    // GET requests received for path so far.
    int Requests(const std::string& path) const;

private:
    void AcceptLoop();
    void Answer(int connection);
    // Sleeps for d unless the server is stopping; false when it is.
    bool Wait(std::chrono::milliseconds d);

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::map<std::string, TestHttpAnswer> answers_;
    std::map<std::string, int> requests_;
    std::vector<std::thread> connections_;
    std::vector<int> open_;
    std::thread acceptor_;
};

}  // namespace game::testing
