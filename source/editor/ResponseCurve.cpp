#include "ResponseCurve.h"
#include "model/BandDesign.h"

#include <cmath>

namespace
{
float fractionAcross (size_t index)
{
    return static_cast<float> (index) / static_cast<float> (ResponseCurve::numPoints - 1);
}

size_t pointsUpTo (double frequencyHz)
{
    size_t count = 0;

    while (count < ResponseCurve::numPoints && ResponseCurve::frequencyOfPoint (count) <= frequencyHz)
        ++count;

    return count;
}
} // namespace

ResponseCurve::ResponseCurve (const std::vector<Band>& bands, double sampleRate)
    : pointsUpToHalfRate (pointsUpTo (sampleRate * 0.5))
{
    // The same designs the processor installs, so the curve shows what is heard.
    std::vector<juce::dsp::IIR::Coefficients<double>::Ptr> designs;

    for (size_t i = 0; i < bands.size() && i < numHeardBands; ++i)
        if (auto design = designBand (bands[i], sampleRate))
            designs.push_back (std::move (design));

    for (size_t i = 0; i < pointsUpToHalfRate; ++i)
    {
        const auto frequencyHz = frequencyOfPoint (i);
        auto gainDb = 0.0;

        for (const auto& design : designs)
            gainDb += juce::Decibels::gainToDecibels (design->getMagnitudeForFrequency (frequencyHz, sampleRate), -1000.0);

        gainsDb[i] = static_cast<float> (gainDb);
    }
}

float ResponseCurve::frequencyOfPoint (size_t index)
{
    return PlotGeometry::lowestHz * std::pow (PlotGeometry::highestHz / PlotGeometry::lowestHz, fractionAcross (index));
}

juce::Path ResponseCurve::path (const PlotGeometry& geometry) const
{
    const auto plot = geometry.area();
    juce::Path curve;
    curve.preallocateSpace (3 * static_cast<int> (pointsUpToHalfRate));

    for (size_t i = 0; i < pointsUpToHalfRate; ++i)
    {
        const juce::Point<float> point (plot.getX() + plot.getWidth() * fractionAcross (i),
                                        juce::jlimit (plot.getY(), plot.getBottom(), geometry.gainToY (gainsDb[i])));

        if (i == 0)
            curve.startNewSubPath (point);
        else
            curve.lineTo (point);
    }

    return curve;
}
