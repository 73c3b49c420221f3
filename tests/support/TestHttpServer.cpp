/*
 * One acceptor thread takes connections and gives each its own thread, which reads a request head,
 * looks up the path, sends the reply and closes. mutex_ guards the answer table, the request
 * counts and the list of open sockets, which those threads share with the test's own calls. Socket
 * waits are cut into 50 ms polls so that the loops notice stopping_ soon, while a delayed answer
 * sleeps on wake_.
 */
#include "support/TestHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace game::testing {

namespace {

// Loops because send may accept only part of the data. MSG_NOSIGNAL turns a client that has hung
// up into a false return; otherwise SIGPIPE would end the test process.
bool SendAll(int fd, const char* data, std::size_t n) {
    while (n > 0) {
        const ssize_t sent = ::send(fd, data, n, MSG_NOSIGNAL);
        if (sent <= 0) return false;
        data += sent;
        n -= static_cast<std::size_t>(sent);
    }
    return true;
}

const char* Reason(int status) {
    switch (status) {
        case 200: return "OK";
        case 404: return "Not Found";
        case 500: return "Internal Server Error";
        case 503: return "Service Unavailable";
        default: return "Status";
    }
}

}  // namespace

TestHttpServer::TestHttpServer(int port) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0) throw std::runtime_error("test server: no socket");
    int yes = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listener_, 16) != 0)
        throw std::runtime_error("test server: cannot listen on 127.0.0.1:" + std::to_string(port) + ": " + std::strerror(errno));
    // With port 0 the system picks the port at bind, so the real number has to be read back.
    socklen_t len = sizeof addr;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // Started last, once the socket is listening and port_ is set.
    acceptor_ = std::thread([this] { AcceptLoop(); });
}

// The acceptor is joined first, so no connection can be added while the rest are shut down and
// joined. The lock is released before those joins because Answer needs it to take its socket off
// the list.
TestHttpServer::~TestHttpServer() {
    stopping_ = true;
    wake_.notify_all();
    acceptor_.join();
    {
        std::lock_guard lock(mutex_);
        // Shutdown ends a pending read or send but leaves the descriptor open; the Answer thread
        // closes it.
        for (int fd : open_) ::shutdown(fd, SHUT_RDWR);
    }
    for (std::thread& t : connections_) t.join();
    ::close(listener_);
}

void TestHttpServer::Serve(const std::string& path, TestHttpAnswer answer) {
    std::lock_guard lock(mutex_);
    answers_[path] = std::move(answer);
}

std::string TestHttpServer::address() const { return "http://127.0.0.1:" + std::to_string(port_); }

// A request is counted before its reply is sent, so a client holding a reply is already included.
// Paths answered with 404 count too.
int TestHttpServer::Requests(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto it = requests_.find(path);
    return it == requests_.end() ? 0 : it->second;
}

void TestHttpServer::AcceptLoop() {
    while (!stopping_) {
        pollfd p{listener_, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        std::lock_guard lock(mutex_);
        // Listed before its thread starts, so Answer always finds the entry to erase.
        open_.push_back(fd);
        connections_.emplace_back([this, fd] { Answer(fd); });
    }
}

// The predicate is still false when the full time has passed, and the negation turns that into
// true.
bool TestHttpServer::Wait(std::chrono::milliseconds d) {
    std::unique_lock lock(mutex_);
    return !wake_.wait_for(lock, d, [this] { return stopping_.load(); });
}

void TestHttpServer::Answer(int fd) {
    // One request per connection: read up to the end of the head.
    std::string head;
    char buffer[4096];
    // The head may arrive in pieces, so the whole text is searched each time; reading also stops
    // at 64 KiB.
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 65536 && !stopping_) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        head.append(buffer, static_cast<std::size_t>(n));
    }
    std::string path;
    // For "GET /a.zip HTTP/1.1" the second space is at 10, so 6 characters from 4 give "/a.zip".
    // Other methods leave the path empty.
    if (head.rfind("GET ", 0) == 0) path = head.substr(4, head.find(' ', 4) - 4);

    TestHttpAnswer answer;
    bool known = false;
    {
        // The answer is copied so that the delay and the sending run without the lock.
        std::lock_guard lock(mutex_);
        ++requests_[path];
        if (auto it = answers_.find(path); it != answers_.end()) {
            answer = it->second;
            known = true;
        }
    }
    if (!known) answer = {404, "not here\n", "text/plain"};

    if (answer.delay.count() == 0 || Wait(answer.delay)) {
        std::string reply = "HTTP/1.1 " + std::to_string(answer.status) + " " + Reason(answer.status) +
                            "\r\nContent-Type: " + answer.contentType +
                            "\r\nContent-Length: " + std::to_string(answer.body.size()) +
                            "\r\nConnection: close\r\n\r\n";
        // Content-Length above gives the full size: a 1000-byte body with truncateAt 100 announces
        // 1000, sends 100 and closes.
        const std::size_t bodyBytes =
            answer.truncateAt >= 0 ? std::min(answer.body.size(), static_cast<std::size_t>(answer.truncateAt))
                                   : answer.body.size();
        reply.append(answer.body, 0, bodyBytes);
        SendAll(fd, reply.data(), reply.size());
    }
    {
        // Erased before the close, since the system may reuse the number at once and the
        // destructor would then shut down a stranger's socket.
        std::lock_guard lock(mutex_);
        std::erase(open_, fd);
    }
    ::close(fd);
}

}  // namespace game::testing
