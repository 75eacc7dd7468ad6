#include "QavoEditor.h"

QavoEditor::QavoEditor (QavoProcessor& p)
    : juce::AudioProcessorEditor (p)
{
    setSize (800, 500);
}
