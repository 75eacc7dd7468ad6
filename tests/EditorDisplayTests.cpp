/*
 * Opens the editor over a processor, renders snapshots and checks pixels against what the bands
 * and spectra should draw. A fixture reopens the editor with given bands and feeds sine blocks
 * through processBlock. Helpers sum each band's designed gain and locate the drawn curve in one
 * column, so the curve is judged against the filters rather than against its own drawing code. The
 * last test ticks the editor and a ReferenceDisplay side by side from the same analyser, renders
 * both and allows at most one unit of channel difference at any pixel.
 */
#include "EditorTestSupport.h"
#include "ReferenceDisplay.h"
#include "look/Palette.h"
#include "model/BandDesign.h"

namespace
{
// Counts only an exact match, so anti-aliased edges count as drawn.
bool isBackground (juce::Colour c) { return channelDistance (c, SK::bg) == 0; }

// The curve's centre in one column near where it is expected, from the accent-tinted pixels it lights.
float curveYNear (const juce::Image& image, float x, float expectedY)
{
    double weighted = 0.0, total = 0.0;
    const auto column = static_cast<int> (x);

    // Looks at most 20 rows above and below the expected height, weighting each row by how blue
    // its pixel is. Rows at or under a blueness of 2 are left out. Without any lit row it returns
    // -1, which fails any nearness check against a plot position.
    for (int y = static_cast<int> (expectedY) - 20; y <= static_cast<int> (expectedY) + 20; ++y)
        if (const auto w = blueness (image.getPixelAt (column, y)); w > 2)
        {
            // Rows are weighted at their centres: equal light in rows 100 and 101 gives (100.5 +
            // 101.5) / 2 = 101.0.
            weighted += w * (y + 0.5);
            total += w;
        }

    return total > 0.0 ? static_cast<float> (weighted / total) : -1.0f;
}

// What the filters of the first eight enabled bands do at one frequency.
float designedDb (const std::vector<QavoProcessor::EQBand>& bands, float hz, double sampleRate)
{
    auto db = 0.0;

    // The gains of a cascade multiply, so their decibels add. Only indices below eight are looked
    // at, and a band that designBand gives no design for adds nothing.
    for (size_t i = 0; i < bands.size() && i < 8; ++i)
        if (const auto design = designBand (bands[i], sampleRate))
            db += juce::Decibels::gainToDecibels (design->getMagnitudeForFrequency (hz, sampleRate));

    return static_cast<float> (db);
}

} // namespace

struct EditorDisplay : OpenEditorFixture
{
    void openWith (const std::vector<QavoProcessor::EQBand>& bands)
    {
        // The editor is closed before the bands change, so it opens on the new bands.
        closeEditor();
        processor.setBands (bands);
        openEditor();
    }

    void playSine (double frequencyHz, float amplitude, int numSamples)
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;

        // A numSamples that is not a whole number of blocks is rounded up to one more full block.
        for (int start = 0; start < numSamples; start += blockSize)
        {
            for (int i = 0; i < blockSize; ++i)
                for (int ch = 0; ch < 2; ++ch)
                    buffer.setSample (ch, i, amplitude * static_cast<float> (std::sin (juce::MathConstants<double>::twoPi * frequencyHz * (start + i) / sampleRate)));

            processor.processBlock (buffer, midi);
        }
    }
};

TEST_F (EditorDisplay, WithoutSignalShowsOnlyBackgroundHeaderAndMessage)
{
    tick();
    const auto image = snapshot();
    const auto plotBottom = 478;

    EXPECT_TRUE (isColour (image.getPixelAt (20, 300), SK::bg, 0));
    EXPECT_TRUE (isColour (image.getPixelAt (400, 10), SK::surface, 0));
    EXPECT_TRUE (isColour (image.getPixelAt (400, 470), SK::bg, 0));

    int labelPixels = 0, messagePixels = 0;

    // Without signal, the 14 rows just below the plot, where frequency labels would go, must be
    // background only, while the message area must have more than 100 drawn pixels.
    for (int x = 30; x < 780; ++x)
        for (int y = plotBottom + 2; y < plotBottom + 16; ++y)
            labelPixels += isBackground (image.getPixelAt (x, y)) ? 0 : 1;

    for (int x = 250; x < 580; ++x)
        for (int y = 240; y < 262; ++y)
            messagePixels += isBackground (image.getPixelAt (x, y)) ? 0 : 1;

    EXPECT_EQ (labelPixels, 0);
    EXPECT_GT (messagePixels, 100);
}

TEST_F (EditorDisplay, WithSignalShowsSpectrumAndLabelsInsteadOfTheMessage)
{
    setSpectrum ([] (int) { return 10.24f; }); // -40 dBFS in every bin
    tick (50);
    const auto image = snapshot();

    EXPECT_GT (blueness (image.getPixelAt (400, 470)), 0);
    EXPECT_TRUE (isColour (image.getPixelAt (20, 300), SK::bg, 0));

    int labelPixels = 0;

    for (int x = 30; x < 800; ++x)
        labelPixels += isBackground (image.getPixelAt (x, 486)) ? 0 : 1;

    EXPECT_GT (labelPixels, 20);

    // A silent spectrum must clear the trace after a single tick.
    setSpectrum ([] (int) { return 0.0f; });
    tick();
    EXPECT_TRUE (isColour (snapshot().getPixelAt (400, 470), SK::bg, 0));
}

TEST_F (EditorDisplay, TonePeaksAtItsFrequencyAndAtItsLevelRelativeToFullScale)
{
    const auto binFrequency = 86.0 * sampleRate / 2048.0; // an even bin, so it is displayed
    // Eight transform lengths of 2048 samples.
    playSine (binFrequency, 0.1f, 8 * 2048);              // -20 dBFS
    tick (150);
    const auto image = snapshot();

    auto topX = -1, topY = 1000;

    // Rows are scanned from the top, and the first pixel bluer than 20 is taken. The break ends
    // the row, and topX >= 0 ends the scan.
    for (int y = 24; y < 478 && topX < 0; ++y)
        for (int x = 44; x <= 788; ++x)
            if (blueness (image.getPixelAt (x, y)) > 20)
            {
                topX = x;
                topY = y;
                break;
            }

    EXPECT_NEAR (topX, editor->frequencyToX (static_cast<float> (binFrequency)), 3.0f);
    // The plot runs from y 24 to 478, which is 454 pixels. The peak must sit 0.8 of that above the
    // bottom, at about y 114.8.
    EXPECT_NEAR (static_cast<float> (topY), 478.0f - 0.8f * 454.0f, 4.0f);
}

// A node off the plot's range sits on the plot's edge, where it can be taken hold of.
TEST_F (EditorDisplay, NodeCentreIsInTheAccentAndInsideThePlot)
{
    struct Case { float hz, db; int x, y; };
    // The 30 dB node is held at the plot's top, y 24. The node at 25000 Hz and -30 dB is held at
    // the right edge and the bottom, x 788 and y 478. The 10 Hz node is held at the left edge, x
    // 44.
    const Case cases[] = { { 1000.0f, 12.0f, 465, 99 }, { 1000.0f, 30.0f, 465, 24 }, { 25000.0f, -30.0f, 788, 478 }, { 10.0f, 0.0f, 44, 251 } };

    for (const auto& c : cases)
    {
        openWith ({ peakBand (c.hz, c.db) });
        const auto image = snapshot();

        EXPECT_TRUE (isColour (image.getPixelAt (c.x, c.y), juce::Colour (0xFF80D8FF), 0)) << c.hz << " Hz, " << c.db << " dB";
    }
}

TEST_F (EditorDisplay, CurveFollowsTheDesignedFilterForEachQ)
{
    for (auto q : { 1.0f, 4.0f })
    {
        SCOPED_TRACE (q);
        const auto band = peakBand (1000.0f, 12.0f, q);
        openWith ({ band });
        const auto image = snapshot();
        for (auto hz : { 400.0f, 1600.0f, 2500.0f })
        {
            // Whole-pixel columns: the expected height is taken at the column's own frequency.
            const auto x = std::floor (editor->frequencyToX (hz)) + 0.5f;
            // The frequency is read back from the column centre, as that is the frequency the
            // editor drew there rather than hz itself.
            const auto expectedY = editor->gainToY (designedDb ({ band }, editor->xToFrequency (x), sampleRate));
            EXPECT_NEAR (curveYNear (image, x, expectedY), expectedY, 1.0f) << hz;
        }
    }
}

TEST_F (EditorDisplay, CurveFollowsTheRateTheFiltersAreDesignedAt)
{
    const auto band = peakBand (14000.0f, 12.0f, 2.0f);
    openWith ({ band });
    // The rate changes after the editor has opened, so the curve must follow it on the next tick.
    processor.prepareToPlay (32000.0, blockSize);
    tick();
    const auto image = snapshot();

    const auto x = std::floor (editor->frequencyToX (11000.0f)) + 0.5f;
    const auto expectedY = editor->gainToY (designedDb ({ band }, editor->xToFrequency (x), 32000.0));
    // This guarantees the two rates put the curve more than 5 pixels apart at this column, so
    // passing shows which rate was drawn.
    ASSERT_GT (std::abs (expectedY - editor->gainToY (designedDb ({ band }, editor->xToFrequency (x), sampleRate))), 5.0f);
    EXPECT_NEAR (curveYNear (image, x, expectedY), expectedY, 1.0f);
}

TEST_F (EditorDisplay, BandsPastTheEighthAreDimmedAndLeaveTheCurveAlone)
{
    std::vector<QavoProcessor::EQBand> bands;

    // Octave-spaced nodes from 30 Hz up to 7680 Hz for the ninth, each with Q 4, so that each one
    // shapes only its own part of the curve.
    for (int i = 0; i < 9; ++i)
        bands.push_back (peakBand (30.0f * std::pow (2.0f, static_cast<float> (i)), 12.0f, 4.0f));

    openWith (bands);
    auto image = snapshot();

    const auto centre = [this] (const QavoProcessor::EQBand& b) { return nodeOf (b).toInt(); };
    // The colour a dimmed node's centre comes out as; a tolerance of 1 is allowed when it is
    // compared.
    const auto dimmed = SK::bg.overlaidWith (SK::textDim.withAlpha (static_cast<juce::uint8> (0x4C)))
                            .overlaidWith (SK::textDim.withAlpha (static_cast<juce::uint8> (0x14)))
                            .overlaidWith (SK::textDim);

    EXPECT_TRUE (isColour (image.getPixelAt (centre (bands[7]).x, centre (bands[7]).y), SK::accent, 0));
    EXPECT_TRUE (isColour (image.getPixelAt (centre (bands[8]).x, centre (bands[8]).y), dimmed, 1));

    // Not heard, so it does not shape the curve beside its node.
    const auto besideNinth = std::floor (editor->frequencyToX (bands[8].frequencyHz)) + 20.5f;
    // designedDb leaves out index eight, so this is the curve without the ninth band.
    const auto expectedY = editor->gainToY (designedDb (bands, editor->xToFrequency (besideNinth), sampleRate));
    EXPECT_NEAR (curveYNear (image, besideNinth, expectedY), expectedY, 1.0f);

    // Removing the first band brings the ninth into the filters.
    doubleClick (nodeOf (bands[0]).x, nodeOf (bands[0]).y);
    // The expected list drops the same band that the double-click removed.
    bands.erase (bands.begin());
    image = snapshot();
    EXPECT_TRUE (isColour (image.getPixelAt (centre (bands[7]).x, centre (bands[7]).y), SK::accent, 0));
    const auto raisedY = editor->gainToY (designedDb (bands, editor->xToFrequency (besideNinth), sampleRate));
    // The ninth band now lifts the curve by more than 20 pixels, which proves it has joined the
    // filters.
    ASSERT_LT (raisedY, expectedY - 20.0f);
    EXPECT_NEAR (curveYNear (image, besideNinth, raisedY), raisedY, 1.0f);
}

// A tick repaints only the spectrum's area before and after it, which must hold every pixel the tick changes.
TEST_F (EditorDisplay, TickChangesPixelsOnlyWhereTheSpectrumWasAndIs)
{
    openWith ({ peakBand (1000.0f, 12.0f), peakBand (200.0f, -18.0f, 4.0f) });
    setSpectrum ([] (int k) { return 300.0f / static_cast<float> (1 + k) * (1.0f + 0.5f * std::sin (static_cast<float> (k))); });
    tick (60);
    const auto before = snapshot();
    // The area is taken before the spectrum changes, since the repaint must cover both where the
    // trace was and where it is now.
    const auto areaBefore = editor->spectrumArea();

    setSpectrum ([] (int k) { return 2.0f + 8.0f * static_cast<float> (k % 5); });
    tick (5);
    const auto after = snapshot();
    const auto repainted = areaBefore.getUnion (editor->spectrumArea());

    EXPECT_GT (repainted.getY(), 40) << "a quiet spectrum leaves the header's title and buttons alone";

    int changed = 0, outside = 0;

    for (int y = 0; y < after.getHeight(); ++y)
        for (int x = 0; x < after.getWidth(); ++x)
            if (after.getPixelAt (x, y) != before.getPixelAt (x, y))
            {
                ++changed;
                outside += repainted.contains (x, y) ? 0 : 1;
            }

    // Requiring many changed pixels keeps the test from passing when a tick changes nothing.
    EXPECT_GT (changed, 1000);
    EXPECT_EQ (outside, 0);
}

// One picture to compare: editor size, whether a spectrum plays, the bands, and the drawing scale.
struct Scene
{
    const char* name;
    int width, height;
    bool withSignal;
    std::vector<QavoProcessor::EQBand> bands;
    float scale = 1.0f; // a host drawing at more than one pixel per point
};

// The editor draws from caches; it must look like the plain drawing of every step.
TEST_F (EditorDisplay, PictureMatchesThePlainDrawing)
{
    std::vector<QavoProcessor::EQBand> crowded;

    // Ten bands with varied gain and Q. Then one is disabled and two change type, so the picture
    // covers shelves, high-pass filters and disabled nodes.
    for (int i = 0; i < 10; ++i)
        crowded.push_back (peakBand (25.0f * std::pow (2.1f, static_cast<float> (i)), -15.0f + 3.5f * static_cast<float> (i), 0.3f + 0.8f * static_cast<float> (i)));

    crowded[3].enabled = false;
    crowded[4].type = QavoProcessor::EQBand::LowShelf;
    crowded[5].type = QavoProcessor::EQBand::HighPass;

    const Scene scenes[] = {
        { "silent, no bands", 800, 500, false, {} },
        { "silent, bands", 800, 500, false, crowded },
        { "signal, no bands", 800, 500, true, {} },
        { "signal, bands", 800, 500, true, crowded },
        { "signal, smallest", 500, 300, true, crowded },
        { "signal, largest", 1400, 900, true, crowded },
        { "nodes off the plot", 800, 500, true, { peakBand (10.0f, 24.0f), peakBand (25000.0f, -30.0f), peakBand (1000.0f, 0.0f) } },
        { "signal, bands, double scale", 800, 500, true, crowded, 2.0f },
    };

    for (const auto& scene : scenes)
    {
        SCOPED_TRACE (scene.name);
        openWith (scene.bands);
        editor->setSize (scene.width, scene.height);
        setSpectrum ([&scene] (int k) { return scene.withSignal ? 2000.0f / static_cast<float> (1 + k) * (1.0f + 0.5f * std::sin (static_cast<float> (k))) : 0.0f; });

        ReferenceDisplay reference;
        reference.width = scene.width;
        reference.height = scene.height;
        reference.sampleRate = sampleRate;
        reference.bands = scene.bands;

        // The editor and the reference tick together 40 times from the same analyser, with the
        // spectrum changing at tick 30.
        for (int i = 0; i < 40; ++i)
        {
            // Changing spectra leave peaks above the trace.
            if (i == 30)
                setSpectrum ([&scene] (int k) { return scene.withSignal ? 30.0f / static_cast<float> (1 + k % 7) : 0.0f; });

            tick();
            reference.tick (processor.getAnalyzer());
        }

        const auto render = [&scene] (auto&& paint)
        {
            // Both images get the same scaled size, rounded to whole pixels, and the same
            // transform, so the pixels line up one for one.
            juce::Image image (juce::Image::RGB, juce::roundToInt (static_cast<float> (scene.width) * scene.scale),
                               juce::roundToInt (static_cast<float> (scene.height) * scene.scale), true, juce::SoftwareImageType());
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale (scene.scale));
            paint (g);
            return image;
        };

        const auto actual = render ([this] (juce::Graphics& g) { editor->paint (g); });
        const auto expected = render ([&reference] (juce::Graphics& g) { reference.paint (g); });
        // Only the largest channel difference and where it occurs are kept, for the failure
        // message.
        int worst = 0;
        juce::Point<int> worstAt;

        for (int y = 0; y < actual.getHeight(); ++y)
            for (int x = 0; x < actual.getWidth(); ++x)
                if (const auto d = channelDistance (actual.getPixelAt (x, y), expected.getPixelAt (x, y)); d > worst)
                {
                    worst = d;
                    worstAt = { x, y };
                }

        EXPECT_LE (worst, 1) << "at " << worstAt.toString() << ": " << actual.getPixelAt (worstAt.x, worstAt.y).toDisplayString (false)
                             << " where the plain drawing has " << expected.getPixelAt (worstAt.x, worstAt.y).toDisplayString (false);
    }
}
