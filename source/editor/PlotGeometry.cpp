#include "PlotGeometry.h"
#include "HeaderLayout.h"
#include "model/BandRange.h"

#include <cmath>

namespace
{
constexpr float decades = 3.0f; // 20 Hz to 20 kHz

// Every band a state, a gesture or a menu can give lies on the plot from left to right; a gain beyond
// the chosen range is drawn on the edge it passes.
static_assert (BandRange::frequencyHz.lowest >= PlotGeometry::lowestHz && BandRange::frequencyHz.highest <= PlotGeometry::highestHz);
} // namespace

PlotGeometry PlotGeometry::forEditorSize (int width, int height, const DisplayChoices& choices)
{
    // Below the header, with room above the top edge for the rings of a node there, the gain's labels on
    // the left and the spectrum's on the right.
    constexpr float left = 44.0f, top = HeaderLayout::height + 16.0f, right = 40.0f, bottom = 22.0f;
    return PlotGeometry (juce::Rectangle<float>::leftTopRightBottom (left, top, static_cast<float> (width) - right,
                                                                       static_cast<float> (height) - bottom),
                         choices);
}

PlotGeometry::PlotGeometry (juce::Rectangle<float> plotArea, const DisplayChoices& choices)
    : plot (plotArea),
      gainRangeDb (choices.gainRangeDb),
      spectrumRangeDb (choices.spectrumRangeDb)
{
}

bool PlotGeometry::contains (juce::Point<float> position) const noexcept
{
    // Edges included: a press on the edge is on the plot.
    return position.x >= plot.getX() && position.x <= plot.getRight() && position.y >= plot.getY() && position.y <= plot.getBottom();
}

float PlotGeometry::frequencyToX (float frequencyHz) const
{
    return plot.getX() + std::log10 (frequencyHz / lowestHz) / decades * plot.getWidth();
}

float PlotGeometry::xToFrequency (float x) const
{
    const auto t = juce::jlimit (0.0f, 1.0f, (x - plot.getX()) / plot.getWidth());
    return lowestHz * std::pow (highestHz / lowestHz, t);
}

float PlotGeometry::gainToY (float gainDb) const
{
    return plot.getBottom() - (gainDb + gainRangeDb) / (2.0f * gainRangeDb) * plot.getHeight();
}

float PlotGeometry::yToGain (float y) const
{
    return (1.0f - (y - plot.getY()) / plot.getHeight()) * (2.0f * gainRangeDb) - gainRangeDb;
}

float PlotGeometry::spectrumLevelToY (float levelDb) const
{
    // Its height on the plot: 0 at the foot of the range, 1 at 0 dBFS.
    const auto height = juce::jlimit (0.0f, 1.0f, (levelDb + spectrumRangeDb) / spectrumRangeDb);
    return plot.getBottom() - height * plot.getHeight();
}

juce::Point<float> PlotGeometry::nodeCentre (const Band& band) const
{
    const auto gainDb = band.usesGain() ? band.gainDb : 0.0f;
    return { juce::jlimit (plot.getX(), plot.getRight(), frequencyToX (band.frequencyHz)),
             juce::jlimit (plot.getY(), plot.getBottom(), gainToY (gainDb)) };
}
