#pragma once

#include "QavoProcessor.h"

class QavoEditor : public juce::AudioProcessorEditor
{
public:
    explicit QavoEditor (QavoProcessor&);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QavoEditor)
};
