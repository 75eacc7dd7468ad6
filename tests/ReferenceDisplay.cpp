/*
 * Draws the editor's picture the direct way so the tests can compare against it. tick folds one
 * analyzer reading into the level arrays and the hasSignal flag. paint reads those together with
 * the band list: the header always, then the spectrum fill, trace, peak hold, grid and frequency
 * labels when there is signal, then the summed band curve and one handle per enabled band when
 * there are bands, and a notice when there is no signal. tick must run before paint for any
 * spectrum to appear.
 */
#include "ReferenceDisplay.h"
#include "look/Palette.h"
#include "model/BandDesign.h"

#include <cmath>

namespace
{
// x is log frequency over three decades from 20 Hz to 20 kHz, so xOf (2000) lies two thirds
// across. y spans -18 to +18 dB, so 0 dB sits halfway down.
struct Plot
{
    float left, right, top, bottom;

    float width() const { return right - left; }
    float height() const { return bottom - top; }
    float xOf (float hz) const { return left + std::log10 (hz / 20.0f) / 3.0f * width(); }
    float yOf (float db) const { return bottom - (db + 18.0f) / 36.0f * height(); }
};

// Point i stands for 2 i times the sample rate over 2048, the frequency of every second bin that
// tick reads. At 44100 Hz point 511 falls near 22 kHz and is clamped to the right edge, while
// point 0 at 0 Hz gives an infinite negative log that the clamp pins to the left. A level of 0
// sits on the bottom and 1 on the top.
juce::Path tracePath (const Plot& plot, const std::array<float, 512>& levels, double sampleRate)
{
    juce::Path path;

    for (int i = 0; i < 512; ++i)
    {
        const auto hz = static_cast<float> (2.0 * i * sampleRate / 2048.0);
        const juce::Point<float> p (juce::jlimit (plot.left, plot.right, plot.xOf (hz)),
                                    plot.bottom - levels[static_cast<size_t> (i)] * plot.height());
        if (i == 0)
            path.startNewSubPath (p);
        else
            path.lineTo (p);
    }

    return path;
}

juce::Colour withAlphaByte (juce::Colour c, int a) { return c.withAlpha (static_cast<juce::uint8> (a)); }
} // namespace

void ReferenceDisplay::tick (const AudioAnalyzer& analyzer)
{
    // Cleared first so the flag reflects only this reading; any bin above -90 dB sets it.
    hasSignal = false;

    for (size_t i = 0; i < 512; ++i)
    {
        // Dividing by 1024 makes a unit sine at a bin centre, which the analyzer tests read as
        // 1024, come out at 0 dB.
        const auto m = analyzer.spectrum[2 * i].load() / 1024.0f;
        // Magnitudes at or below 0.0001, that is -80 dB, are taken as -120 dB, which the next line
        // clamps to a level of 0.
        const auto d = m > 0.0001f ? 20.0f * std::log10 (m) : -120.0f;
        // Maps -100..0 dB onto 0..1; for example, -40 dB gives 0.6.
        const auto v = juce::jlimit (0.0f, 1.0f, (d + 100.0f) / 100.0f);
        // Moves 12% of the remaining distance per tick, so a step needs about 18 ticks to cover
        // 90% of the way.
        smoothedLevels[i] = smoothedLevels[i] + (v - smoothedLevels[i]) * 0.12f;
        // The peak jumps up to the smoothed level and otherwise decays by 0.2% per tick.
        peakLevels[i] = smoothedLevels[i] > peakLevels[i] ? smoothedLevels[i] : peakLevels[i] * 0.998f;
        hasSignal = hasSignal || d > -90.0f;
    }
}

void ReferenceDisplay::paint (juce::Graphics& g) const
{
    const Plot plot { 44.0f, static_cast<float> (width) - 12.0f, 24.0f, static_cast<float> (height) - 22.0f };

    g.fillAll (SK::bg);
    g.setColour (SK::surface);
    g.fillRect (0.0f, 0.0f, static_cast<float> (width), 40.0f);
    g.setColour (SK::border);
    g.drawLine (0.0f, 40.0f, static_cast<float> (width), 40.0f, 1.0f);

    if (hasSignal)
    {
        const auto trace = tracePath (plot, smoothedLevels, sampleRate);
        auto fill = trace;
        fill.lineTo (plot.right, plot.bottom);
        fill.lineTo (plot.left, plot.bottom);
        fill.closeSubPath();

        g.setGradientFill (juce::ColourGradient (withAlphaByte (SK::accent, 0x1F), 0.0f, plot.top,
                                                 withAlphaByte (SK::accent, 0x05), 0.0f, plot.bottom, false));
        g.fillPath (fill);
        // A wide faint stroke under a narrow bright one gives the trace a glow; the peak hold
        // follows as a thinner, fainter line.
        g.setColour (withAlphaByte (SK::accent, 0x40));
        g.strokePath (trace, juce::PathStrokeType (2.5f));
        g.setColour (withAlphaByte (SK::accent, 0xD9));
        g.strokePath (trace, juce::PathStrokeType (1.2f));
        g.setColour (withAlphaByte (SK::accent, 0x26));
        g.strokePath (tracePath (plot, peakLevels, sampleRate), juce::PathStrokeType (0.8f));

        g.setFont (juce::FontOptions ("Helvetica Neue", 7.0f, juce::Font::plain));
        g.setColour (withAlphaByte (SK::border, 0x4C));

        // Seven lines split the 36 dB range into six steps of 6 dB.
        for (int k = 0; k <= 6; ++k)
            g.drawLine (plot.left, plot.top + plot.height() * static_cast<float> (k) / 6.0f,
                        plot.right, plot.top + plot.height() * static_cast<float> (k) / 6.0f, 0.5f);

        g.setColour (SK::textDim);
        const std::pair<int, const char*> labels[] = { { 20, "20" }, { 50, "50" }, { 100, "100" }, { 200, "200" }, { 500, "500" },
                                                       { 1000, "1k" }, { 2000, "2k" }, { 5000, "5k" }, { 10000, "10k" }, { 20000, "20k" } };
        for (auto [hz, text] : labels)
            g.drawText (text, juce::Rectangle<float> (plot.xOf (static_cast<float> (hz)) - 15.0f, plot.bottom + 2.0f, 30.0f, 14.0f),
                        juce::Justification::centred, false);
    }

    if (! bands.empty())
    {
        juce::Path curve;

        // 501 points with t from 0 to 1 and hz = 20 × 1000^t, so x = left + width × t lands
        // exactly where xOf (hz) would.
        for (int i = 0; i <= 500; ++i)
        {
            const auto t = static_cast<float> (i) / 500.0f;
            const auto hz = 20.0f * std::pow (1000.0f, t);
            auto db = 0.0;

            // Only the first eight bands count, and a band whose design yields nothing adds no
            // gain. A zero magnitude reads -1000 dB, which the clamp puts on the bottom edge.
            for (size_t b = 0; b < bands.size() && b < 8; ++b)
                if (const auto design = designBand (bands[b], sampleRate))
                    db += juce::Decibels::gainToDecibels (design->getMagnitudeForFrequency (hz, sampleRate), -1000.0);

            const juce::Point<float> p (plot.left + plot.width() * t, juce::jlimit (plot.top, plot.bottom, plot.yOf (static_cast<float> (db))));
            if (i == 0)
                curve.startNewSubPath (p);
            else
                curve.lineTo (p);
        }

        g.setColour (withAlphaByte (SK::accent, 0x4C));
        g.strokePath (curve, juce::PathStrokeType (1.5f));

        g.setFont (juce::FontOptions ("Helvetica Neue", 8.0f, juce::Font::bold));

        // Each enabled band gets a handle, including those past the eighth, which are drawn dim
        // because the curve leaves them out. Frequencies outside 20 Hz–20 kHz are pinned to the
        // plot's edge.
        for (size_t b = 0; b < bands.size(); ++b)
        {
            if (! bands[b].enabled)
                continue;

            const auto colour = b < 8 ? SK::accent : SK::textDim;
            const auto hz = bands[b].frequencyHz;
            const auto db = bands[b].gainDb;
            const auto x = plot.left + juce::jlimit (0.0f, 1.0f, std::log10 (hz / 20.0f) / 3.0f) * plot.width();
            const auto y = juce::jlimit (plot.top, plot.bottom, plot.yOf (db));

            g.setColour (withAlphaByte (colour, 0x4C));
            g.fillEllipse (x - 12.0f, y - 12.0f, 24.0f, 24.0f);
            g.setColour (withAlphaByte (colour, 0x14));
            g.fillEllipse (x - 16.0f, y - 16.0f, 32.0f, 32.0f);
            g.setColour (colour);
            g.fillEllipse (x - 5.0f, y - 5.0f, 10.0f, 10.0f);
            g.setColour (SK::bg);
            g.drawEllipse (x - 5.0f, y - 5.0f, 10.0f, 10.0f, 1.0f);

            g.setColour (withAlphaByte (colour, 0xB2));
            // 1500 Hz reads "1.5k". Below 1000 the value is truncated, so 99.9 Hz reads "99Hz".
            // Zero gain reads "+0.0dB".
            const auto hzText = hz >= 1000.0f ? juce::String (hz / 1000.0f, 1) + "k" : juce::String (static_cast<int> (hz)) + "Hz";
            const auto dbText = juce::String (db >= 0.0f ? "+" : "") + juce::String (db, 1) + "dB";
            g.drawText (hzText, juce::Rectangle<float> (x - 22.0f, y - 20.0f, 44.0f, 12.0f), juce::Justification::centred, false);
            g.drawText (dbText, juce::Rectangle<float> (x - 22.0f, y + 8.0f, 44.0f, 12.0f), juce::Justification::centred, false);
        }
    }

    if (! hasSignal)
    {
        g.setFont (juce::FontOptions ("Helvetica Neue", 14.0f, juce::Font::plain));
        g.setColour (withAlphaByte (SK::textDim, 0x66));
        g.drawText (juce::String (juce::CharPointer_UTF8 ("No signal \xe2\x80\x94 play audio through this track")),
                    juce::Rectangle<float> (plot.left, plot.top, plot.width(), plot.height()), juce::Justification::centred, false);
    }
}
