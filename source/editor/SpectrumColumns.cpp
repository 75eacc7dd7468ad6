#include "SpectrumColumns.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float slopeCentreHz = 1000.0f;

// Straight between the grid's points on either side, held at its ends.
float levelAt (const SpectrumLevels::Levels& levels, float point)
{
    const auto clamped = juce::jlimit (0.0f, static_cast<float> (SpectrumGrid::size - 1), point);
    const auto below = static_cast<size_t> (clamped);
    const auto above = std::min (below + 1, SpectrumGrid::size - 1);
    const auto t = clamped - static_cast<float> (below);
    return levels[below] + t * (levels[above] - levels[below]);
}

void readStream (const SpectrumLevels::Stream& stream, const std::vector<float>& points, const std::vector<float>& tilts,
                 std::vector<float>& latest, std::vector<float>& peaks)
{
    latest.resize (points.size());
    peaks.resize (points.size());

    for (size_t i = 0; i < points.size(); ++i)
    {
        latest[i] = levelAt (stream.latest, points[i]) + tilts[i];
        peaks[i] = levelAt (stream.peaks, points[i]) + tilts[i];
    }
}
} // namespace

void SpectrumColumns::read (const SpectrumLevels& levels, const PlotGeometry& plot, const DisplayChoices& choices)
{
    firstColumn = static_cast<int> (std::floor (plot.area().getX()));
    const auto endColumn = static_cast<int> (std::ceil (plot.area().getRight()));
    const auto count = static_cast<size_t> (juce::jmax (0, endColumn - firstColumn));

    frequencyHz.resize (count);
    std::vector<float> points (count), tilts (count);

    for (size_t i = 0; i < count; ++i)
    {
        const auto centre = static_cast<float> (firstColumn) + static_cast<float> (i) + 0.5f;
        frequencyHz[i] = plot.xToFrequency (centre);
        points[i] = SpectrumGrid::pointOf (frequencyHz[i]);
        tilts[i] = choices.spectrumSlopeDbPerOctave * std::log2 (frequencyHz[i] / slopeCentreHz);
    }

    // A column reads the points on either side of it, so none past the last point the analysis reads.
    const auto lastPoint = static_cast<float> (levels.analysedPoints()) - 1.0f;
    const auto analysedColumns = static_cast<size_t> (std::count_if (points.begin(), points.end(), [lastPoint] (float point) { return point <= lastPoint; }));
    points.resize (analysedColumns);
    tilts.resize (analysedColumns);

    const auto showsInput = choices.spectra != DisplayChoices::Spectra::output;
    const auto showsOutput = choices.spectra != DisplayChoices::Spectra::input;

    for (auto* values : { &inputDb, &inputPeakDb, &outputDb, &outputPeakDb })
        values->clear();

    if (showsInput)
        readStream (levels.input(), points, tilts, inputDb, inputPeakDb);

    if (showsOutput)
        readStream (levels.output(), points, tilts, outputDb, outputPeakDb);

    hasSignal = levels.hasSignal();
}

juce::String csvOf (const SpectrumColumns& columns)
{
    const auto field = [&columns] (const std::vector<float>& decibels, size_t i)
    {
        return columns.hasSignal && i < decibels.size() ? juce::String (decibels[i], 2) : juce::String();
    };

    juce::String text ("frequency_hz,input_db,output_db\n");

    for (size_t i = 0; i < columns.frequencyHz.size(); ++i)
        text << juce::String (columns.frequencyHz[i], 2) << ',' << field (columns.inputDb, i) << ',' << field (columns.outputDb, i) << '\n';

    return text;
}
