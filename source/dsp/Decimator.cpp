#include "Decimator.h"

#include <juce_core/juce_core.h>

#include <cmath>
#include <numeric>

namespace
{
constexpr int tapsPerStep = 16;
constexpr auto pi = juce::MathConstants<double>::pi;

// A Blackman-windowed sinc cut off at the new Nyquist frequency, its sum one so that the bass keeps its level.
std::vector<float> lowPassFor (int factor)
{
    const auto length = tapsPerStep * factor + 1;
    const auto centre = 0.5 * (length - 1);
    std::vector<double> taps (static_cast<size_t> (length));

    for (int n = 0; n < length; ++n)
    {
        const auto t = (n - centre) / factor;
        const auto sinc = t == 0.0 ? 1.0 : std::sin (pi * t) / (pi * t);
        const auto phase = 2.0 * pi * n / (length - 1);
        taps[static_cast<size_t> (n)] = sinc * (0.42 - 0.5 * std::cos (phase) + 0.08 * std::cos (2.0 * phase));
    }

    const auto sum = std::accumulate (taps.begin(), taps.end(), 0.0);
    std::vector<float> normalised;

    for (auto tap : taps)
        normalised.push_back (static_cast<float> (tap / sum));

    return normalised;
}
} // namespace

Decimator::Decimator (int factor)
    : step (factor),
      taps (factor > 1 ? lowPassFor (factor) : std::vector<float> { 1.0f }),
      history (2 * taps.size(), 0.0f)
{
}

bool Decimator::push (float sample, float& output) noexcept
{
    history[position] = sample;
    history[position + taps.size()] = sample;
    position = (position + 1) % taps.size();

    if (++phase < step)
        return false;

    phase = 0;
    // The oldest sample lies at `position`, the newest just before the copy's.
    output = std::inner_product (taps.begin(), taps.end(), history.begin() + static_cast<std::ptrdiff_t> (position), 0.0f);
    return true;
}
