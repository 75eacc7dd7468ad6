#pragma once

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <cstdlib>

// Largest difference of one colour channel, alpha ignored.
inline int channelDistance (juce::Colour a, juce::Colour b)
{
    return juce::jmax (std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()), std::abs (a.getBlue() - b.getBlue()));
}

inline testing::AssertionResult isColour (juce::Colour actual, juce::Colour expected, int tolerance = 1)
{
    if (channelDistance (actual, expected) <= tolerance)
        return testing::AssertionSuccess();

    return testing::AssertionFailure() << actual.toDisplayString (true) << " where " << expected.toDisplayString (true) << " was expected";
}

// How far a pixel leans to the accent's blue, which nothing but accent drawing does.
inline int blueness (juce::Colour c)
{
    return c.getBlue() - c.getRed();
}
