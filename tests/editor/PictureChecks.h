#pragma once

#include "dsp/BandDesign.h"

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <vector>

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

// How far a pixel leans to the output spectrum's warm light, which nothing but it and the warning marks does.
inline int warmth (juce::Colour c)
{
    return c.getRed() - c.getBlue();
}

// The curve's centre in one column near where it is expected, from the accent-tinted pixels it lights.
inline float curveYNear (const juce::Image& image, float x, float expectedY)
{
    double weighted = 0.0, total = 0.0;
    const auto column = static_cast<int> (x);

    for (int y = static_cast<int> (expectedY) - 20; y <= static_cast<int> (expectedY) + 20; ++y)
        if (const auto w = blueness (image.getPixelAt (column, y)); w > 2)
        {
            weighted += w * (y + 0.5);
            total += w;
        }

    return total > 0.0 ? static_cast<float> (weighted / total) : -1.0f;
}

// How much of a colour drawn over the background a pixel holds, from 0 to 1; none where it leans to
// another colour.
inline float shareOf (juce::Colour pixel, juce::Colour colour, juce::Colour background)
{
    const auto offset = [background] (juce::Colour c)
    {
        return std::array<float, 3> { static_cast<float> (c.getRed() - background.getRed()), static_cast<float> (c.getGreen() - background.getGreen()),
                                      static_cast<float> (c.getBlue() - background.getBlue()) };
    };
    const auto p = offset (pixel), c = offset (colour);
    const auto share = (p[0] * c[0] + p[1] * c[1] + p[2] * c[2]) / (c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
    auto strayed = 0.0f;

    for (size_t i = 0; i < 3; ++i)
        strayed = juce::jmax (strayed, std::abs (p[i] - share * c[i]));

    return strayed <= 12.0f ? juce::jlimit (0.0f, 1.0f, share) : 0.0f;
}

// The centre of a curve drawn in that colour in one column near where it is expected, from the
// pixels it lights. The faintest edges are left out: there another colour's edge may pass for it.
inline float curveYNear (const juce::Image& image, float x, float expectedY, juce::Colour colour, juce::Colour background)
{
    double weighted = 0.0, total = 0.0;
    const auto column = static_cast<int> (x);

    for (int y = static_cast<int> (expectedY) - 20; y <= static_cast<int> (expectedY) + 20; ++y)
        if (const auto w = shareOf (image.getPixelAt (column, y), colour, background); w > 0.25f)
        {
            weighted += w * (y + 0.5);
            total += w;
        }

    return total > 0.0 ? static_cast<float> (weighted / total) : -1.0f;
}

// What the filters of the first eight bands do at one frequency.
inline float designedDb (const std::vector<Band>& bands, float hz, double sampleRate)
{
    auto db = 0.0;

    for (size_t i = 0; i < bands.size() && i < 8; ++i)
        if (const auto design = designBand (bands[i], sampleRate); ! design.empty())
            db += juce::Decibels::gainToDecibels (magnitudeOf (design, hz, sampleRate));

    return static_cast<float> (db);
}
