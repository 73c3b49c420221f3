/*
 * Turns text scores into timed notes and mixes rendered voices into a loop. Each add places a
 * voice on the dry stereo bus and, if asked, on mono reverb and delay sends; tails running past
 * the end wrap to the start. Once everything has been added, mixdown runs the sends through the
 * room and the echo, side by side, and lays both over a copy of the dry bus.
 */
#include "Song.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <stdexcept>
#include <string>

#include "Dsp.h"
#include "Filter.h"
#include "Reverb.h"

namespace synth {

// Takes a capital letter, an optional # or b, and exactly one octave digit. C4 gives 12 * (4 + 1)
// + 0 = 60 and Bb3 gives 12 * 4 + 11 - 1 = 58.
int noteNumber(std::string_view name) {
    static const int kOffsets[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    const auto bad = [&] { return std::invalid_argument("bad note name \"" + std::string(name) + "\""); };
    if (name.empty() || name[0] < 'A' || name[0] > 'G') throw bad();
    int n = kOffsets[name[0] - 'A'];
    std::size_t i = 1;
    if (i < name.size() && (name[i] == '#' || name[i] == 'b')) n += name[i++] == '#' ? 1 : -1;
    if (i + 1 != name.size() || !std::isdigit(static_cast<unsigned char>(name[i]))) throw bad();
    return 12 * (name[i] - '0' + 1) + n;
}

// Tokens are pitch:length, one after another in time; a dot is a rest and a missing length means
// one step. From step 128, "E5:8 D5:4" gives notes at 128 and 136.
std::vector<Note> parseLine(std::string_view text, double startStep) {
    std::vector<Note> notes;
    double step = startStep;
    std::size_t pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() && text[pos] == ' ') ++pos;
        if (pos == text.size()) break;
        std::size_t end = text.find(' ', pos);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view token = text.substr(pos, end - pos);
        pos = end;
        const std::size_t colon = token.find(':');
        const std::string_view pitch = token.substr(0, colon);
        double length = 1.0;
        if (colon != std::string_view::npos) {
            const std::string digits(token.substr(colon + 1));
            // Checked up front because stod would accept "4x" as 4; it also limits lengths to
            // whole steps.
            if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos)
                throw std::invalid_argument("bad length in \"" + std::string(token) + "\"");
            length = std::stod(digits);
        }
        if (pitch != ".") notes.push_back({step, length, noteNumber(pitch)});
        step += length;
    }
    return notes;
}

// The character's index is its step. Characters other than X, x and o are silent, so a mistyped
// one drops a hit without an error.
std::vector<Hit> parsePattern(std::string_view pattern) {
    std::vector<Hit> hits;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        const int step = static_cast<int>(i);
        if (c == 'X')
            hits.push_back({step, 1.0});
        else if (c == 'x')
            hits.push_back({step, 0.75});
        else if (c == 'o')
            hits.push_back({step, 0.4});
    }
    return hits;
}

// All four buffers get the same length, as each wraps at its own size and mixdown walks them with
// one index.
Song::Song(double bpm, int bars, std::uint64_t seed) : stepSeconds_(60.0 / bpm / 4.0), noise_(seed) {
    const std::size_t length = static_cast<std::size_t>(samplesFor(bars * 16 * stepSeconds_));
    dry_.left.assign(length, 0.0f);
    dry_.right.assign(length, 0.0f);
    reverbSend_.assign(length, 0.0f);
    delaySend_.assign(length, 0.0f);
}

int Song::sampleAt(double step) const {
    return samplesFor(step * stepSeconds_);
}

void Song::add(const Signal& voice, double step, double pan, double gain, double reverbSend, double delaySend,
               double jitter) {
    int at = sampleAt(step);
    // Drawn only when jitter is asked for, so other adds leave the random sequence alone. A note
    // on step 0 may move before the start; mixWrapped then puts its attack at the loop's end.
    if (jitter > 0.0) at += samplesFor(noise_.range(-jitter, jitter));
    // Pan -1 to 1 becomes 0 to a quarter turn; the centre gives both sides about 0.707. The sends
    // below ignore pan.
    const double angle = (pan + 1.0) * kPi / 4.0;  // equal power
    mixWrapped(dry_.left, voice, at, gain * std::cos(angle));
    mixWrapped(dry_.right, voice, at, gain * std::sin(angle));
    if (reverbSend > 0.0) mixWrapped(reverbSend_, voice, at, gain * reverbSend);
    if (delaySend > 0.0) mixWrapped(delaySend_, voice, at, gain * delaySend);
}

void Song::add(const Stereo& voice, double step, double gain, double reverbSend) {
    const int at = sampleAt(step);
    mixWrapped(dry_.left, voice.left, at, gain);
    mixWrapped(dry_.right, voice.right, at, gain);
    if (reverbSend > 0.0) {
        // Half of each side makes a mono average, so a voice with equal sides is not sent at
        // double level.
        mixWrapped(reverbSend_, voice.left, at, 0.5 * gain * reverbSend);
        mixWrapped(reverbSend_, voice.right, at, 0.5 * gain * reverbSend);
    }
}

Stereo Song::mixdown(double reverbSize, double reverbLevel, double delaySteps, double delayFeedback,
                     double delayLevel) {
    Stereo out = dry_;
    const std::size_t n = out.left.size();
    // The room and the echo first hear the end of the loop, so at its start they already ring as they do
    // on every later time round; what came earlier has died away by more than 100 dB.
    const std::size_t preroll = std::min(n, static_cast<std::size_t>(samplesFor(8.0)));

    // The first pass only fills the room's delay lines and its output is dropped. The same room
    // must go on into the second pass, or the start of the loop would lack the tail.
    Reverb room(reverbSize, 0.5);
    float l = 0.0f, r = 0.0f;
    for (std::size_t i = n - preroll; i < n; ++i) room.process(reverbSend_[i], l, r);
    for (std::size_t i = 0; i < n; ++i) {
        room.process(reverbSend_[i], l, r);
        out.left[i] += static_cast<float>(l * reverbLevel);
        out.right[i] += static_cast<float>(r * reverbLevel);
    }

    if (delayLevel > 0.0) {
        // Ping-pong: the echo enters on the left, crosses to the right and back, darker each time.
        const std::size_t d = static_cast<std::size_t>(sampleAt(delaySteps));
        std::vector<float> lineL(d, 0.0f), lineR(d, 0.0f);
        OnePole toneL, toneR;
        toneL.setCutoff(3500.0);
        toneR.setCutoff(3500.0);
        std::size_t at = 0;
        auto step = [&](std::size_t i, bool keep) {
            // Both outputs are read before either line is written, so each crossing takes exactly
            // d samples. Feedback applies only on the way from right to left: with level 0.25 and
            // feedback 0.3, the low-pass aside, a unit hit returns as 0.25 left, 0.25 right, then
            // 0.075 left.
            const float outL = lineL[at];
            const float outR = lineR[at];
            lineL[at] = toneL.lowpass(delaySend_[i] + static_cast<float>(outR * delayFeedback));
            lineR[at] = toneR.lowpass(outL);
            if (++at == d) at = 0;
            if (keep) {
                out.left[i] += static_cast<float>(outL * delayLevel);
                out.right[i] += static_cast<float>(outR * delayLevel);
            }
        };
        for (std::size_t i = n - preroll; i < n; ++i) step(i, false);
        for (std::size_t i = 0; i < n; ++i) step(i, true);
    }
    return out;
}

}  // namespace synth
