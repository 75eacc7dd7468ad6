#include "plugin/QavoProcessor.h"

#include <juce_events/juce_events.h>

#include <cstdlib>
#include <cstring>
#include <memory>

// Whatever a host hands to setStateInformation: nothing may crash, leak or filter to
// non-finite output, and a state that is taken must be given back byte for byte.
namespace
{
std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juceGlobals;

void requireFiniteOutput (QavoProcessor& processor)
{
    juce::AudioBuffer<float> buffer (2, 256);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (channel, i, (i % 7 == 0) ? 1.0f : -0.25f);

    juce::MidiBuffer midi;

    for (int block = 0; block < 4; ++block)
    {
        processor.processBlock (buffer, midi);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                if (! std::isfinite (buffer.getSample (channel, i)))
                    std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    juceGlobals = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size > static_cast<size_t> (std::numeric_limits<int>::max()))
        return 0;

    QavoProcessor processor;
    processor.prepareToPlay (48000.0, 256);
    processor.setBands ({ { 1000.0f, 6.0f, 1.0f, QavoProcessor::EQBand::Peak, true } });

    juce::MemoryBlock before;
    processor.getStateInformation (before);
    processor.setStateInformation (data, static_cast<int> (size));

    juce::MemoryBlock after;
    processor.getStateInformation (after);

    const auto taken = size > 0 && after.matches (data, size);

    if (! taken && after != before && size > 0)
        std::abort();

    requireFiniteOutput (processor);
    return 0;
}
