/*
 * Turns analytics calls into AnalyticsEvent records, keeps them in a list and can also write them
 * to a local log. DesignEvent and ProgressionEvent fill in a record for Record, which stamps the
 * time, passes the formatted line to Append and then stores the event. Append does the file work,
 * with size_ tracking the file's length for rotation and failing_ muting repeated warnings.
 */
#include "platform/analytics/LocalAnalyticsSink.h"

#include <chrono>
#include <ctime>
#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/core/Debug.h"
#include "platform/core/Time.h"

namespace platform {

namespace {

// The wall-clock moment, UTC, for a studio reading the file later; the game itself never reads it.
std::string UtcNow() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    gmtime_r(&now, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return text;
}

}  // namespace

void LocalAnalyticsSink::DesignEvent(const std::string& name, std::optional<float> value) {
    AnalyticsEvent e;
    e.kind = AnalyticsEvent::Kind::Design;
    e.name = name;
    e.value = value;
    Record(std::move(e));
}

void LocalAnalyticsSink::ProgressionEvent(ProgressionStatus status, const std::string& part1,
                                          const std::string& part2) {
    AnalyticsEvent e;
    e.kind = AnalyticsEvent::Kind::Progression;
    e.status = status;
    e.part1 = part1;
    e.part2 = part2;
    Record(std::move(e));
}

void LocalAnalyticsSink::SetLogPath(const std::filesystem::path& path) {
    file_.close();
    path_ = path;
    failing_ = false;
    linesWritten_ = 0;
    writeFailures_ = 0;
    // A failed open is not counted or reported here: the file stays closed, and the next Append
    // tries again and does both.
    if (!path_.empty()) Open();
}

std::filesystem::path LocalAnalyticsSink::RotatedPath(const std::filesystem::path& path) {
    std::filesystem::path rotated = path;
    rotated += ".1";
    return rotated;
}

std::string LocalAnalyticsSink::Line(const AnalyticsEvent& e) {
    nlohmann::json j;
    j["time"] = UtcNow();
    j["run_seconds"] = e.runSeconds;
    if (e.kind == AnalyticsEvent::Kind::Design) {
        j["kind"] = "design";
        j["name"] = e.name;
        if (e.value) j["value"] = *e.value;
    } else {
        j["kind"] = "progression";
        j["status"] = ProgressionStatusName(e.status);
        j["texts"] = {e.part1, e.part2};
    }
    // Replacement characters rather than an exception for a text that is not UTF-8.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool LocalAnalyticsSink::Open() {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path_, ec);
    // A missing file gives an error code and counts as empty; an existing one is appended to, so
    // its length counts towards the limit.
    size_ = ec ? 0 : size;
    file_.open(path_, std::ios::app | std::ios::binary);
    if (file_) return true;
    file_.close();
    return false;
}

void LocalAnalyticsSink::Append(const std::string& line) {
    if (path_.empty()) return;
    const std::uintmax_t bytes = line.size() + 1;
    // With the limit at 1048576 and size_ at 1048500, a 99-character line needs 100 bytes and
    // triggers rotation. The size_ > 0 test lets an overlong line go into an empty file.
    if (file_.is_open() && size_ > 0 && size_ + bytes > maxLogBytes) {
        file_.close();
        std::error_code ec;
        std::filesystem::rename(path_, RotatedPath(path_), ec);
        // If the move fails, the full file is deleted so that the log can start again.
        if (ec) std::filesystem::remove(path_, ec);
    }
    bool ok = file_.is_open() || Open();
    if (ok) {
        // Flushed per line, so a killed run still leaves every event sent before it.
        file_ << line << '\n' << std::flush;
        ok = static_cast<bool>(file_);
    }
    if (ok) {
        size_ += bytes;
        ++linesWritten_;
        failing_ = false;
        return;
    }
    ++writeFailures_;
    // One warning per run of failures (a read-only folder, a full disk); the next success re-arms it.
    if (!failing_)
        Debug::LogWarning("analytics: cannot write the event log '" + path_.string() +
                          "'; events are kept in memory only");
    failing_ = true;
    // Closing makes the next Append go through Open again, which also measures the file afresh.
    file_.close();
}

void LocalAnalyticsSink::Record(AnalyticsEvent e) {
    // Stamped before formatting, so the line and the stored event carry the same time.
    e.runSeconds = Time::unscaledTime();
    Append(Line(e));
    events_.push_back(std::move(e));
}

}  // namespace platform
