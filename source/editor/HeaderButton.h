#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A header button acts on the main button only: a right-click on CLEAR must not throw the bands
// away, nor one on BYPASS switch the equaliser.
class HeaderButton : public juce::TextButton
{
public:
    using juce::TextButton::TextButton;

    void mouseDown (const juce::MouseEvent& e) override
    {
        if (e.mods.isLeftButtonDown())
            juce::TextButton::mouseDown (e);
    }

    void mouseDrag (const juce::MouseEvent& e) override
    {
        if (e.mods.isLeftButtonDown())
            juce::TextButton::mouseDrag (e);
    }

    void mouseUp (const juce::MouseEvent& e) override
    {
        if (e.mods.isLeftButtonDown())
            juce::TextButton::mouseUp (e);
    }
};
