#include "model/BandDesign.h"
#include "model/BandState.h"

#include <array>
#include <cstdlib>

// Whatever a host hands back as our state: reading it may not crash or leak, a state that is
// taken must be written back byte for byte, and its bands must filter to finite output.
namespace
{
// The first eight bands as JUCE's filters, which the plug-in's chain equals bit for bit.
void requireFiniteOutput (const std::vector<Band>& bands)
{
    std::vector<juce::dsp::IIR::Filter<float>> slots;

    for (size_t slot = 0; slot < juce::jmin<size_t> (bands.size(), 8); ++slot)
        if (const auto design = designBand (bands[slot], 48000.0))
            slots.emplace_back (design);

    std::array<float, 256> samples;
    float* channels[] = { samples.data() };
    juce::dsp::AudioBlock<float> block (channels, 1, samples.size());

    // Each block starts from the same input: filtering one block's output again would multiply
    // the bands' gain, up to 480 dB a pass, until even a stable design overflows.
    for (int pass = 0; pass < 4; ++pass)
    {
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = (i % 7 == 0) ? 1.0f : -0.25f;

        for (auto& slot : slots)
            slot.process (juce::dsp::ProcessContextReplacing<float> (block));

        for (const auto sample : samples)
            if (! std::isfinite (sample))
                std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size == 0 || size > static_cast<size_t> (std::numeric_limits<int>::max()))
        return 0;

    const auto state = BandState::readFrom (data, static_cast<int> (size));

    if (! state.has_value())
        return 0;

    juce::MemoryBlock written;
    state->writeTo (written);

    if (! written.matches (data, size))
        std::abort();

    requireFiniteOutput (state->bands);
    return 0;
}
