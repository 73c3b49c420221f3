#pragma once
// HTTP GET on libcurl, run on a worker thread so a frame never waits for the network. A routine starts a
// request and waits on it between frames:
//
//   auto request = HttpClient::Get(address, options);
//   const HttpRequest* pending = request.get();   // not the shared handle: see below
//   co_await WaitUntil([pending] { return pending->done(); });
//   if (!request->ok()) Debug::LogError(request->error());
//
// Only http:// and https:// are spoken (redirects included). A body can go to memory or to a file; a file
// body is written to "<file>.part" and renamed onto the file only when the whole answer arrived with a 2xx
// status, so a failed or cut-off transfer never leaves a partial file under the asked name.
//
// GCC 12 destroys some temporaries of a co_await expression twice; a lambda that captures a shared_ptr
// there loses a reference each time, so capture the plain pointer while the routine holds the handle.

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

namespace platform {

namespace detail {
struct HttpRun;
}

struct HttpOptions {
    // Seconds to wait for the connection (name lookup included).
    long connectTimeoutSeconds = 10;
    // Seconds the whole transfer may take.
    long transferTimeoutSeconds = 60;
    // Largest body accepted, in bytes; a longer answer fails.
    std::size_t maxBodyBytes = 32u * 1024u * 1024u;
    // When set, the body goes to this file (see above) instead of body().
    std::filesystem::path toFile;
};

class HttpRequest {
public:
    // The answer arrived or the request failed. Results may be read once this is true.
    bool done() const { return done_.load(std::memory_order_acquire); }
    // No transport error and a 2xx status (and, with a file body, the file is in place).
    bool ok() const { return done() && error_.empty(); }
    // The HTTP status, 0 when no answer came.
    long status() const { return status_; }
    // What went wrong, naming the address: a transport error, an HTTP error status, a too-long body or a
    // file that could not be written. Empty when ok().
    const std::string& error() const { return error_; }
    // The body when it was not written to a file.
    const std::string& body() const { return body_; }
    // Bytes received.
    std::size_t bytes() const { return bytes_; }
    const std::string& address() const { return address_; }

private:
    friend class HttpClient;
    friend struct detail::HttpRun;
    std::string address_;
    HttpOptions options_;
    std::string body_;
    std::size_t bytes_ = 0;
    long status_ = 0;
    std::string error_;
    std::atomic<bool> done_{false};
    std::atomic<bool> cancelled_{false};
};

class HttpClient {
public:
    // Starts a GET of address on a worker thread and returns at once.
    static std::shared_ptr<HttpRequest> Get(const std::string& address, HttpOptions options = {});
    // Requests still on their worker threads.
    static int Running();
    // Cancels every running request and waits for the workers (a fresh launch, the program's end).
    static void CancelAll();
};

}  // namespace platform
