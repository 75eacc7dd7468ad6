#pragma once

#include <cstddef>
#include <vector>

// Keeps one sample in every `factor` of one channel, low-passed first so that nothing from above the
// new rate's Nyquist frequency folds into the bottom third of its band, where the analysis reads it.
class Decimator
{
public:
    explicit Decimator (int factor);

    int factor() const noexcept { return step; }

    // Takes one sample; tells whether it completed an output sample, and if so writes it.
    bool push (float sample, float& output) noexcept;

private:
    int step;
    std::vector<float> taps;
    // The latest inputs, twice over, so that the newest `taps.size()` always lie side by side.
    std::vector<float> history;
    size_t position = 0;
    int phase = 0;
};
