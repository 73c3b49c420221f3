#pragma once

#include <vector>

// Sample buffers and the mixing operations every clip is built from. Samples are floats, full scale 1.
namespace synth {

using Signal = std::vector<float>;

struct Stereo {
    Signal left;
    Signal right;
};

/// Adds src times gain into dst from sample offset on; dst grows when src runs past its end.
void mixInto(Signal& dst, const Signal& src, int offset, double gain = 1.0);

/// Adds src times gain into dst from sample offset on, wrapping past the end to the start: whatever rings
/// on past the end of a loop is heard at its beginning, as it would be on the next time round.
void mixWrapped(Signal& dst, const Signal& src, int offset, double gain = 1.0);

/// Largest magnitude.
double peakOf(const Signal& s);

/// Root-mean-square level.
double rmsOf(const Signal& s);

/// Scales every sample by gain.
void scale(Signal& s, double gain);

/// Linear fade from 0 over the first seconds.
void fadeIn(Signal& s, double seconds);

/// Fade to exactly 0 over the last seconds (a smooth curve, so the end does not click).
void fadeOut(Signal& s, double seconds);

/// Subtracts the mean; for loops, where a high-pass filter's start-up would break the seam.
void removeMean(Signal& s);

/// Runs a stateful per-sample process over a looping signal so that its output loops too: the first pass
/// only settles the state (filter memories, echoes), the second pass is kept.
template <class Process>
void processLooped(Signal& s, Process&& process) {
    for (float x : s) process(x);
    for (float& x : s) x = process(x);
}

}  // namespace synth
