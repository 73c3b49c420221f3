/*
 * Turns the text of a scripted run into a list of actions, and stops with an error at the first
 * thing it cannot accept. Load checks and reads a file and hands its text to Parse, which strips
 * each line of its comment, splits it into words and fills one Action according to the first word.
 * Nothing is played here, and widget and stop names are stored without checking that they exist.
 * Bad input leaves as a ScriptError, so a caller gets a whole script or none.
 */
#include "app/Script.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unordered_map>

#include "loaders/SafeText.h"

namespace game {

namespace {

// The white space a line's words are split at (as the stream reading them does).
constexpr const char* kSpace = " \t\r\n\v\f";

std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(kSpace);
    if (b == std::string::npos) return "";
    const auto e = s.find_last_not_of(kSpace);
    return s.substr(b, e - b + 1);
}

std::vector<std::string> Words(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// strtod stops at the first character it cannot use, so *end tells whether the whole word was a
// number: "12px" ends at the p and is refused. "inf" and "nan" are read by strtod and turned away
// by isfinite. out is written even when the answer is false.
bool Number(const std::string& w, double& out) {
    char* end = nullptr;
    errno = 0;
    out = std::strtod(w.c_str(), &end);
    // A number too small for a double (1e-320) is as good as its nearest value; one too large is not.
    const bool tooLarge = errno == ERANGE && std::fabs(out) >= 1.0;
    return !w.empty() && *end == '\0' && !tooLarge && std::isfinite(out);
}

}  // namespace

const char* Script::KindName(Kind kind) {
    switch (kind) {
        case Kind::Wait:
            return "wait";
        case Kind::Press:
            return "press";
        case Kind::Release:
            return "release";
        case Kind::Tap:
            return "tap";
        case Kind::Down:
            return "down";
        case Kind::Drag:
            return "drag";
        case Kind::Up:
            return "up";
        case Kind::Tilt:
            return "tilt";
        case Kind::Key:
            return "key";
        case Kind::Mark:
            return "mark";
        case Kind::DriveTo:
            return "drive-to";
        case Kind::Roam:
            return "roam";
    }
    return "?";
}

// The time spent in roam and drive-to is not in the sum: wait 2, roam 30, wait 1.5 gives 3.5.
double Script::Duration() const {
    double t = 0.0;
    for (const Action& a : actions)
        if (a.kind == Kind::Wait) t += a.seconds;
    return t;
}

Script Script::Parse(const std::string& text, const std::string& file) {
    Script script;
    script.file = file;
    std::istringstream in(text);
    std::string raw;
    // The line of each mark name so far.
    std::unordered_map<std::string, int> marks;
    for (int line = 1; std::getline(in, raw); ++line) {
        // The comment is cut before the words are read, so a # cannot be part of a name. Trim also
        // drops the carriage return that getline leaves on lines ending in CR LF.
        const auto hash = raw.find('#');
        const std::string body = Trim(hash == std::string::npos ? raw : raw.substr(0, hash));
        if (body.empty()) continue;
        // Does not return, so the code below each check can rely on what was checked, such as w
        // having enough words.
        const auto fail = [&](const std::string& what) {
            throw ScriptError(file + ":" + std::to_string(line) + ": " + what);
        };
        if (line > kMaxLines) fail("longer than " + std::to_string(kMaxLines) + " lines");
        if (body.size() > kMaxLineBytes)
            fail("line longer than " + std::to_string(kMaxLineBytes) + " characters: " + Quote(body));
        const std::vector<std::string> w = Words(body);
        const std::string& verb = w[0];
        Action a;
        a.line = line;
        const auto numbers = [&](std::size_t count, const char* what) {
            if (w.size() != count + 1) fail(verb + " needs " + what + ", got " + Quote(body));
            double v[3] = {0, 0, 0};
            for (std::size_t k = 0; k < count; ++k)
                if (!Number(w[k + 1], v[k]))
                    fail(verb + " needs " + what + "; " + Quote(w[k + 1]) + " is not a number");
            a.value = {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
        };
        if (verb == "wait") {
            a.kind = Kind::Wait;
            double s = 0.0;
            // The word count comes first because the later tests read w[1]. Zero is allowed here,
            // unlike in roam.
            if (w.size() != 2 || !Number(w[1], s) || s < 0.0 || s > kMaxSeconds)
                fail("wait needs a number of seconds from 0 to " +
                     std::to_string(static_cast<long>(kMaxSeconds)) + ", got " + Quote(body));
            a.seconds = s;
        } else if (verb == "press" || verb == "release" || verb == "tap") {
            a.kind = verb == "press" ? Kind::Press : verb == "release" ? Kind::Release : Kind::Tap;
            // The name is the rest of the line, so widget names may hold spaces.
            a.name = Trim(body.substr(verb.size()));
            if (a.name.empty()) fail(verb + " needs a widget name");
        } else if (verb == "down" || verb == "drag" || verb == "up") {
            a.kind = verb == "down" ? Kind::Down : verb == "drag" ? Kind::Drag : Kind::Up;
            const char* forms = "[FINGER] X Y or FINGER WIDGET DX DY";
            if (w.size() < 3 || w.size() > 5) fail(verb + " needs " + forms + ", got " + Quote(body));
            // next is the index of the first word not yet used. "down 300 200" leaves the finger
            // at 0 and reads from w[1]; "down 2 300 200" takes the finger and reads from w[2];
            // "down 2 Horn 10 -5" also takes w[2] as the widget, so the offsets are w[3] and w[4].
            // A widget name with spaces does not fit this form.
            std::size_t next = 1;
            if (w.size() >= 4) {
                double f = 0.0;
                // The word is read as a double and tested for a fraction and for range before the
                // cast: 2.0 is finger 2, while 1.5 and 10 are refused.
                if (!Number(w[1], f) || f != std::floor(f) || f < 0.0 || f > kMaxFinger)
                    fail(verb + ": the finger is a whole number from 0 to " + std::to_string(kMaxFinger) +
                         ", got " + Quote(w[1]));
                a.finger = static_cast<int>(f);
                next = 2;
            }
            if (w.size() == 5) a.name = w[next++];
            double v[2] = {0, 0};
            for (std::size_t k = 0; k < 2; ++k)
                if (!Number(w[next + k], v[k]))
                    fail(verb + " needs " + forms + "; " + Quote(w[next + k]) + " is not a number");
            a.value = {static_cast<float>(v[0]), static_cast<float>(v[1]), 0.0f};
        } else if (verb == "tilt") {
            a.kind = Kind::Tilt;
            numbers(3, "a tilt X Y Z in g");
        } else if (verb == "key") {
            a.kind = Kind::Key;
            if (w.size() != 3 || (w[2] != "down" && w[2] != "up"))
                fail("key needs a key name and down or up, got " + Quote(body));
            a.key = platform::KeyCodeFromName(w[1]);
            if (a.key == platform::KeyCode::None)
                fail("unknown key " + Quote(w[1]) + " (names as \"UpArrow\", \"E\", \"Space\")");
            a.name = w[1];
            a.down = w[2] == "down";
        } else if (verb == "mark") {
            a.kind = Kind::Mark;
            if (w.size() != 2) fail("mark needs one name without spaces, got " + Quote(body));
            a.name = w[1];
            // A second moment under the same name would hide the first.
            const auto [earlier, fresh] = marks.emplace(a.name, line);
            // emplace leaves a taken name as it was and returns the older entry, so
            // earlier->second is the line of the first use.
            if (!fresh)
                fail("mark " + Quote(a.name) + " is already used on line " + std::to_string(earlier->second));
            if (marks.size() > kMaxMarks) fail("more than " + std::to_string(kMaxMarks) + " marks");
        } else if (verb == "drive-to") {
            a.kind = Kind::DriveTo;
            if (w.size() != 2) fail("drive-to needs one stop name, got " + Quote(body));
            a.name = w[1];
        } else if (verb == "roam") {
            a.kind = Kind::Roam;
            double s = 0.0;
            if (w.size() != 2 || !Number(w[1], s) || s <= 0.0 || s > kMaxSeconds)
                fail("roam needs a number of seconds above 0 and up to " +
                     std::to_string(static_cast<long>(kMaxSeconds)) + ", got " + Quote(body));
            a.seconds = s;
        } else {
            fail("unknown action " + Quote(verb) +
                 " (expected wait, press, release, tap, down, drag, up, tilt, key, mark, drive-to or roam)");
        }
        script.actions.push_back(a);
    }
    return script;
}

Script Script::Load(const std::string& file) {
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    if (std::filesystem::is_directory(status)) throw ScriptError(file + ": is a folder, not a script");
    // When the size cannot be read, file_size returns its largest value and sets ec, so without
    // the test of ec that failure would be reported as a file too large; as it is, opening the
    // file decides.
    if (std::filesystem::is_regular_file(status) && std::filesystem::file_size(file, ec) > kMaxFileBytes &&
        !ec)
        throw ScriptError(file + ": larger than " + std::to_string(kMaxFileBytes >> 20) +
                          " MB; not a script");
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ScriptError(file + ": cannot be read");
    std::stringstream text;
    // An empty file puts no characters in, which sets only the fail bit of text; str() is then
    // empty and Parse gives a script with no actions.
    text << in.rdbuf();
    if (in.bad()) throw ScriptError(file + ": cannot be read");
    return Parse(text.str(), file);
}

// The message is clipped on its way to the base class because runtime_error keeps its own copy,
// which cannot be changed afterwards.
ScriptError::ScriptError(const std::string& message) : std::runtime_error(Clip(message, 600)) {}

}  // namespace game
