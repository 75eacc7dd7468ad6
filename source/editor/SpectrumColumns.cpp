/*
 * Maps the analysis grid onto the plot's pixel columns. Construction fixes each column's
 * frequency, its fractional position on the grid and its tilt. Each read interpolates the latest
 * levels and held peaks at those positions, adds the tilt, and has the trace compute the
 * crossings. A new layout therefore needs a new object, and the accessors reflect the latest read.
 */
#include "SpectrumColumns.h"

#include <algorithm>
#include <cmath>

namespace
{
// The tilt is zero at this frequency.
constexpr float slopeCentreHz = 1000.0f;

// Straight between the grid's points on either side, held at its ends.
float levelAt (const SpectrumLevels::Levels& levels, float point)
{
    // Point 3.25 gives levels[3] + 0.25 × (levels[4] − levels[3]); a point past the grid gives the
    // last level.
    const auto clamped = juce::jlimit (0.0f, static_cast<float> (SpectrumGrid::size - 1), point);
    const auto below = static_cast<size_t> (clamped);
    const auto above = std::min (below + 1, SpectrumGrid::size - 1);
    const auto t = clamped - static_cast<float> (below);
    return levels[below] + t * (levels[above] - levels[below]);
}
} // namespace

SpectrumColumns::SpectrumColumns (const PlotGeometry& plot, const DisplayChoices& choices)
    : trace (plot),
      showsInput (choices.spectra != DisplayChoices::Spectra::output),
      showsOutput (choices.spectra != DisplayChoices::Spectra::input)
{
    const auto count = static_cast<size_t> (trace.columns().getLength());
    frequencyHz.resize (count);
    points.resize (count);
    tilts.resize (count);

    for (size_t i = 0; i < count; ++i)
    {
        frequencyHz[i] = plot.xToFrequency (trace.centreOf (i));
        points[i] = SpectrumGrid::pointOf (frequencyHz[i]);
        // At 3 dB per octave, a column at 4 kHz gains 6 dB and one at 500 Hz loses 3 dB.
        tilts[i] = choices.spectrumSlopeDbPerOctave * std::log2 (frequencyHz[i] / slopeCentreHz);
    }
}

void SpectrumColumns::read (const SpectrumLevels& levels)
{
    signal = levels.hasSignal();

    // A column reads the points on either side of it, so none past the last point the analysis reads.
    const auto lastPoint = static_cast<float> (levels.analysedPoints()) - 1.0f;
    // This relies on the points rising from left to right. With lastPoint 99, columns at 98.6,
    // 99.0 and 99.4 yield two analysed columns.
    const auto analysedColumns = signal ? static_cast<size_t> (std::upper_bound (points.begin(), points.end(), lastPoint) - points.begin()) : 0;

    // A count of zero empties the stream, along with its crossings.
    readStream (levels.input(), showsInput ? analysedColumns : 0, inputColumns);
    readStream (levels.output(), showsOutput ? analysedColumns : 0, outputColumns);
}

void SpectrumColumns::readStream (const SpectrumLevels::Stream& stream, size_t count, Stream& columns) const
{
    columns.levelDb.resize (count);
    columns.peakDb.resize (count);

    for (size_t i = 0; i < count; ++i)
    {
        columns.levelDb[i] = levelAt (stream.latest, points[i]) + tilts[i];
        columns.peakDb[i] = levelAt (stream.peaks, points[i]) + tilts[i];
    }

    trace.cross (columns.levelDb, columns.line);
    trace.cross (columns.peakDb, columns.peaks);
}

juce::String csvOf (const SpectrumColumns& columns)
{
    // A column past the stream's size writes an empty field.
    const auto field = [] (const std::vector<float>& levelsDb, size_t i) { return i < levelsDb.size() ? juce::String (levelsDb[i], 2) : juce::String(); };
    const auto& frequencies = columns.frequencies();

    juce::String text ("frequency_hz,input_db,output_db\n");

    for (size_t i = 0; i < frequencies.size(); ++i)
        text << juce::String (frequencies[i], 2) << ',' << field (columns.input().levelDb, i) << ',' << field (columns.output().levelDb, i) << '\n';

    return text;
}
