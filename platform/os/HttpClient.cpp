/*
 * Runs each GET on its own thread through a libcurl opened at run time. Get creates the request,
 * starts a thread in HttpRun::Run and hands both to the shared Workers list, which joins threads
 * once their requests are done. Run streams the body through OnBody into memory or a part file,
 * then settles the outcome in error_. The worker writes the request's plain fields, and setting
 * done_ last hands them to the reader. Cancelling only raises a flag, which OnProgress passes on
 * to curl.
 */
#include "platform/os/HttpClient.h"

#include <curl/curl.h>

#include <cstdio>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/os/SharedLibrary.h"

namespace platform {

namespace {

// What OnBody needs for one transfer. body and bytes point into the request, and a non-null file
// takes the body instead. The two flags record why OnBody refused a chunk, since curl reports
// either case as the same write error.
struct Transfer {
    HttpRequest* request;
    std::string* body;
    std::FILE* file = nullptr;
    std::size_t* bytes;
    std::size_t limit;
    bool tooLong = false;
    bool writeFailed = false;
};

struct Worker {
    std::shared_ptr<HttpRequest> request;
    std::thread thread;
};

class Workers {
public:
    // A std::thread destroyed while still joinable ends the program, so the remaining workers are
    // cancelled and joined first.
    ~Workers() { CancelAll(); }

    void Add(std::shared_ptr<HttpRequest> request, std::thread thread) {
        std::lock_guard lock(mutex_);
        ReapLocked();
        list_.push_back({std::move(request), std::move(thread)});
    }
    int Running() {
        std::lock_guard lock(mutex_);
        ReapLocked();
        return static_cast<int>(list_.size());
    }
    void CancelAll();

private:
    // Joins the workers that have finished.
    void ReapLocked() {
        std::erase_if(list_, [](Worker& w) {
            if (!w.request->done()) return false;
            // done_ is the last thing a worker sets, so this join waits only for the thread to
            // exit.
            if (w.thread.joinable()) w.thread.join();
            return true;
        });
    }
    std::mutex mutex_;
    std::vector<Worker> list_;
};

Workers& TheWorkers() {
    static Workers workers;
    return workers;
}

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    // Checked before the chunk is stored, so the limit is never exceeded: with a limit of 100 and
    // 90 bytes held, a chunk of 16 is refused and the count stays at 90.
    if (*t->bytes + n > t->limit) {
        t->tooLong = true;
        return 0;  // makes curl stop with a write error
    }
    if (t->file) {
        if (std::fwrite(data, 1, n, t->file) != n) {
            t->writeFailed = true;
            return 0;
        }
    } else {
        t->body->append(data, n);
    }
    *t->bytes += n;
    return n;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    // A non-zero answer aborts the transfer.
    return static_cast<std::atomic<bool>*>(user)->load(std::memory_order_relaxed) ? 1 : 0;
}

// libcurl's functions, opened on the first request (see SharedLibrary.h).
struct Curl {
    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_easy_init) init = nullptr;
    decltype(&curl_easy_setopt) setopt = nullptr;
    decltype(&curl_easy_perform) perform = nullptr;
    decltype(&curl_easy_getinfo) getinfo = nullptr;
    decltype(&curl_easy_cleanup) cleanup = nullptr;
    decltype(&curl_easy_strerror) strerror = nullptr;
    std::string error;  // why it cannot be used; empty when it can
};

// Opens libcurl once, on the first call; a failure is kept in error and reported by every later
// request. lib is static so that it outlives the lambda, as the function pointers found in it stay
// in use.
const Curl& TheCurl() {
    static const Curl curl = [] {
        static SharedLibrary lib("libcurl.so.4");
        Curl c;
        lib.Find(c.globalInit, "curl_global_init");
        lib.Find(c.init, "curl_easy_init");
        lib.Find(c.setopt, "curl_easy_setopt");
        lib.Find(c.perform, "curl_easy_perform");
        lib.Find(c.getinfo, "curl_easy_getinfo");
        lib.Find(c.cleanup, "curl_easy_cleanup");
        lib.Find(c.strerror, "curl_easy_strerror");
        c.error = lib.error();
        if (c.error.empty() && c.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) c.error = "libcurl failed to start";
        return c;
    }();
    return curl;
}

std::once_flag curlReady;

}  // namespace

struct detail::HttpRun {
    static void Run(HttpRequest& r);
    static std::atomic<bool>& Cancelled(HttpRequest& r) { return r.cancelled_; }
};

namespace {
using Runner = detail::HttpRun;
}

void Workers::CancelAll() {
    std::vector<Worker> list;
    {
        std::lock_guard lock(mutex_);
        // The list is taken out under the lock and joined outside it, so Add and Running are not
        // blocked while the workers wind down.
        list.swap(list_);
    }
    // All flags are raised before the first join, so the transfers stop side by side rather than
    // one after another.
    for (Worker& w : list) Runner::Cancelled(*w.request).store(true);
    for (Worker& w : list)
        if (w.thread.joinable()) w.thread.join();
}

void detail::HttpRun::Run(HttpRequest& r) {
    const HttpOptions& o = r.options_;
    std::filesystem::path part;
    Transfer t{&r, &r.body_, nullptr, &r.bytes_, o.maxBodyBytes};
    if (!o.toFile.empty()) {
        static std::atomic<unsigned> serial{0};
        part = o.toFile;
        // The serial number gives each transfer its own part file, so two downloads to the same
        // target do not write into each other.
        part += ".part-" + std::to_string(++serial);
        t.file = std::fopen(part.c_str(), "wb");
        if (!t.file) {
            r.error_ = "cannot write \"" + part.string() + "\" for " + r.address_;
            return;
        }
    }

    const Curl& lib = TheCurl();
    if (!lib.error.empty()) {
        // The part file was opened before libcurl was checked, so this early way out has to close
        // and remove it.
        if (t.file) std::fclose(t.file);
        std::error_code ignored;
        if (!part.empty()) std::filesystem::remove(part, ignored);
        r.error_ = r.address_ + ": " + lib.error;
        return;
    }
    char curlError[CURL_ERROR_SIZE] = {0};
    CURL* curl = lib.init();
    // Stays in place when no handle could be made, so that case is reported below as an ordinary
    // curl error.
    CURLcode code = CURLE_FAILED_INIT;
    if (curl) {
        lib.setopt(curl, CURLOPT_URL, r.address_.c_str());
        lib.setopt(curl, CURLOPT_HTTPGET, 1L);
        lib.setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        lib.setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        lib.setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
        lib.setopt(curl, CURLOPT_MAXREDIRS, 5L);
        lib.setopt(curl, CURLOPT_NOSIGNAL, 1L);  // time-outs without signals: we are on a thread
        lib.setopt(curl, CURLOPT_CONNECTTIMEOUT, o.connectTimeoutSeconds);
        lib.setopt(curl, CURLOPT_TIMEOUT, o.transferTimeoutSeconds);
        lib.setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
        lib.setopt(curl, CURLOPT_WRITEDATA, &t);
        // Curl calls the progress function only with NOPROGRESS off; without this line a cancel
        // would go unnoticed until the transfer ended.
        lib.setopt(curl, CURLOPT_NOPROGRESS, 0L);
        lib.setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
        lib.setopt(curl, CURLOPT_XFERINFODATA, &r.cancelled_);
        lib.setopt(curl, CURLOPT_ERRORBUFFER, curlError);
        code = lib.perform(curl);
        lib.getinfo(curl, CURLINFO_RESPONSE_CODE, &r.status_);
        lib.cleanup(curl);
    }
    bool closed = true;
    // Buffered bytes may reach the disk only at fclose, so a failed close counts as a failed
    // write.
    if (t.file) closed = std::fclose(t.file) == 0;

    // Our own reasons come before curl's code, which would only say that writing failed. The
    // rename is reached only when nothing went wrong.
    if (t.tooLong) {
        r.error_ = r.address_ + ": the answer is longer than " + std::to_string(o.maxBodyBytes) + " bytes";
    } else if (t.writeFailed || !closed) {
        r.error_ = r.address_ + ": cannot write \"" + part.string() + "\"";
    } else if (code != CURLE_OK) {
        r.error_ = r.address_ + ": " + (curlError[0] ? curlError : lib.strerror(code));
    } else if (r.status_ < 200 || r.status_ > 299) {
        r.error_ = r.address_ + ": HTTP status " + std::to_string(r.status_);
    } else if (!part.empty()) {
        std::error_code ec;
        std::filesystem::rename(part, o.toFile, ec);
        if (ec) r.error_ = r.address_ + ": cannot move the download onto \"" + o.toFile.string() + "\": " + ec.message();
    }
    if (!part.empty()) {
        std::error_code ignored;
        // Clears up after every failure; after a successful rename the part file is gone and this
        // does nothing.
        std::filesystem::remove(part, ignored);
    }
}

std::shared_ptr<HttpRequest> HttpClient::Get(const std::string& address, HttpOptions options) {
    std::call_once(curlReady, [] {
        TheCurl();  // curl's global start is not thread-safe: made here, before any worker runs
        ProcessState::OnReset("platform.http", [] { CancelAll(); });
    });
    auto request = std::make_shared<HttpRequest>();
    request->address_ = address;
    request->options_ = std::move(options);
    // The thread holds its own shared_ptr, so the request lives until Run ends even if the caller
    // drops the handle.
    std::thread thread([request] {
        Runner::Run(*request);
        // The release store pairs with the acquire load in done(): a reader that sees true also
        // sees the finished results.
        request->done_.store(true, std::memory_order_release);
    });
    TheWorkers().Add(request, std::move(thread));
    return request;
}

int HttpClient::Running() { return TheWorkers().Running(); }

void HttpClient::CancelAll() { TheWorkers().CancelAll(); }

}  // namespace platform
