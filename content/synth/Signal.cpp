/*
 * Plain arithmetic on sample buffers: placing one in another, measuring, scaling and fading.
 * Totals are summed in double, since a float sum would lose precision over a long clip.
 */
#include "Signal.h"

#include <algorithm>
#include <cmath>

#include "Dsp.h"
#include "Envelope.h"

namespace synth {

// A negative offset counts as 0, so the source then starts late but uncut.
void mixInto(Signal& dst, const Signal& src, int offset, double gain) {
    if (offset < 0) offset = 0;
    const std::size_t end = static_cast<std::size_t>(offset) + src.size();
    if (dst.size() < end) dst.resize(end, 0.0f);
    for (std::size_t i = 0; i < src.size(); ++i) dst[offset + i] += static_cast<float>(src[i] * gain);
}

void mixWrapped(Signal& dst, const Signal& src, int offset, double gain) {
    const long n = static_cast<long>(dst.size());
    if (n == 0) return;
    // The second modulo brings negative offsets into range: with n = 10, offset -3 becomes 7. A
    // source of 25 samples is then added in runs of 3, 10, 10 and 2.
    long at = ((offset % n) + n) % n;
    const float g = static_cast<float>(gain);
    std::size_t i = 0;
    while (i < src.size()) {
        const std::size_t run = std::min(src.size() - i, static_cast<std::size_t>(n - at));
        for (std::size_t k = 0; k < run; ++k) dst[at + k] += src[i + k] * g;
        i += run;
        at = 0;
    }
}

double peakOf(const Signal& s) {
    double peak = 0.0;
    for (float x : s) peak = std::max(peak, static_cast<double>(std::abs(x)));
    return peak;
}

double rmsOf(const Signal& s) {
    if (s.empty()) return 0.0;
    double sum = 0.0;
    for (float x : s) sum += static_cast<double>(x) * x;
    return std::sqrt(sum / static_cast<double>(s.size()));
}

void scale(Signal& s, double gain) {
    for (float& x : s) x = static_cast<float>(x * gain);
}

void fadeIn(Signal& s, double seconds) {
    const std::size_t n = std::min(s.size(), static_cast<std::size_t>(samplesFor(seconds)));
    for (std::size_t i = 0; i < n; ++i) s[i] *= static_cast<float>(i) / static_cast<float>(n);
}

void fadeOut(Signal& s, double seconds) {
    const std::size_t n = std::min(s.size(), static_cast<std::size_t>(samplesFor(seconds)));
    if (n == 0) return;
    const std::size_t start = s.size() - n;
    for (std::size_t i = 0; i < n; ++i) {
        // Counting from i + 1 puts the zero on the very last sample: for n = 4 the gains are about
        // 0.85, 0.5, 0.15 and 0.
        const double x = static_cast<double>(i + 1) / static_cast<double>(n);
        s[start + i] *= static_cast<float>(0.5 + 0.5 * std::cos(kPi * x));
    }
}

// A constant shift leaves the step between the last and first sample as it was.
void removeMean(Signal& s) {
    if (s.empty()) return;
    double sum = 0.0;
    for (float x : s) sum += x;
    const float mean = static_cast<float>(sum / static_cast<double>(s.size()));
    for (float& x : s) x -= mean;
}

}  // namespace synth
