#include "dsp/CascadeDesign.h"
#include "editor/DisplayScene.h"
#include "editor/HeaderLayout.h"
#include "editor/NodeFootprint.h"
#include "editor/PictureChecks.h"
#include "editor/ReferenceDisplay.h"
#include "look/Palette.h"
#include "support/EngineTestSupport.h"

#include <algorithm>
#include <functional>

using engine_test::peak;

namespace
{
const juce::Colour accent (0xFF80D8FF);

struct DisplaySceneTest : testing::Test
{
    static constexpr double sampleRate = 48000.0;

    // Stands in for the analysis thread, with an amplitude at each of the grid's points, 1024 at full scale:
    // the input's, and the output's where the equaliser changed it.
    void setSpectra (const std::function<float (size_t)>& inputOfPoint, const std::function<float (size_t)>& outputOfPoint)
    {
        for (size_t point = 0; point < SpectrumGrid::size; ++point)
        {
            analysis.input[point].store (std::pow (inputOfPoint (point) / 1024.0f, 2.0f));
            analysis.output[point].store (std::pow (outputOfPoint (point) / 1024.0f, 2.0f));
        }
    }

    void setSpectrum (const std::function<float (size_t)>& magnitudeOfPoint) { setSpectra (magnitudeOfPoint, magnitudeOfPoint); }

    void showSpectra (DisplayChoices::Spectra spectra)
    {
        DisplayChoices choices;
        choices.spectra = spectra;
        scene.setChoices (choices);
    }

    void tick (int times = 1)
    {
        for (int i = 0; i < times; ++i)
            levels.update (analysis);
    }

    void playSine (double frequencyHz, float amplitude, double seconds)
    {
        juce::AudioBuffer<float> buffer (1, juce::roundToInt (seconds * sampleRate));
        engine_test::fillWithSine (buffer, frequencyHz, sampleRate);
        buffer.applyGain (amplitude);
        StreamSpectrum spectrum (sampleRate, 1);
        const float* channels[] { buffer.getReadPointer (0) };
        spectrum.push (channels, buffer.getNumSamples());
        setSpectrum ([&spectrum] (size_t point) { return 1024.0f * std::sqrt (spectrum.powers()[point]); });
    }

    void resize (int newWidth, int newHeight)
    {
        width = newWidth;
        height = newHeight;
        scene.setSize (width, height);
    }

    juce::Image picture (float scale = 1.0f)
    {
        juce::Image image (juce::Image::RGB, juce::roundToInt (static_cast<float> (width) * scale),
                           juce::roundToInt (static_cast<float> (height) * scale), true, juce::SoftwareImageType());
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        scene.showSpectrum();
        scene.paint (g);
        return image;
    }

    const PlotGeometry& plot() const { return scene.geometry(); }

    void showBands (const std::vector<Band>& bands, double rate = sampleRate) { scene.setBands (bands, designCascade (bands, rate)); }

    int width = 800;
    int height = 500;
    SpectrumAnalysis analysis;
    SpectrumLevels levels;
    DisplayScene scene { levels, width, height, sampleRate, accent };
};

bool isBackground (juce::Colour c) { return channelDistance (c, SK::bg) == 0; }

template <typename Check>
int countPixels (const juce::Image& image, juce::Rectangle<int> area, Check&& check)
{
    int count = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += check (image.getPixelAt (x, y)) ? 1 : 0;

    return count;
}

int countNotBackground (const juce::Image& image, juce::Rectangle<int> area)
{
    return countPixels (image, area, [] (juce::Colour c) { return ! isBackground (c); });
}

Band placedOn (Band band, juce::int32 placement)
{
    band.placement = placement;
    return band;
}

Band switchedOff (Band band)
{
    band.enabled = false;
    return band;
}

} // namespace

struct SignalCase
{
    const char* name;
    float magnitudeBefore, magnitude; // in every bin, for a settled spectrum and then for one tick
    bool showsSpectrum;
};

// The grid and both axes' labels are there with and without a signal; the message shows only while
// there is none, in the header's free corner, so it never covers the plot.
TEST_F (DisplaySceneTest, GridAndLabelsShowWithAndWithoutASignalAndTheMessageOnlyInSilence)
{
    const SignalCase cases[] = {
        { "silent", 0.0f, 0.0f, false },
        { "-40 dBFS in every bin", 10.24f, 10.24f, true },
        { "first tick of silence after a signal", 10.24f, 0.0f, false },
    };

    const auto messageArea = HeaderLayout::message (width);
    const auto notHeader = [] (juce::Colour c) { return channelDistance (c, SK::surface) != 0; };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        levels = {};
        setSpectrum ([&c] (size_t) { return c.magnitudeBefore; });
        tick (50);
        setSpectrum ([&c] (size_t) { return c.magnitude; });
        tick();
        const auto image = picture();

        EXPECT_TRUE (isColour (image.getPixelAt (20, 300), SK::bg, 0));
        EXPECT_TRUE (isColour (image.getPixelAt (400, 10), SK::surface, 0));
        EXPECT_EQ (blueness (image.getPixelAt (400, 470)) > 0, c.showsSpectrum);
        EXPECT_GT (countNotBackground (image, { 30, 486, 770, 1 }), 20) << "frequency labels";

        for (const auto gainDb : { 12.0f, 6.0f, 0.0f, -6.0f, -12.0f })
        {
            const auto y = juce::roundToInt (plot().gainToY (gainDb));
            EXPECT_GT (countNotBackground (image, { 2, y - 6, 38, 12 }), 10) << "label at " << gainDb << " dB";
            EXPECT_GT (countNotBackground (image, { 400, y - 1, 1, 3 }), 0) << "grid line at " << gainDb << " dB";
        }

        EXPECT_EQ (countPixels (image, messageArea, notHeader) > 100, ! c.showsSpectrum) << "message";
        // Above the header's bottom border.
        EXPECT_EQ (countPixels (image, { 0, 0, width, HeaderLayout::height - 1 }, notHeader), countPixels (image, messageArea, notHeader))
            << "nothing else in the header";
    }
}

// Whatever lies on the plot's top edge, at the smallest and largest sizes: a node and its labels, the
// readout, the curve and a full-scale spectrum stay below the header.
TEST_F (DisplaySceneTest, NothingOfThePlotIsDrawnInTheHeader)
{
    for (const auto& [w, h] : { std::pair (500, 300), std::pair (1400, 900) })
    {
        SCOPED_TRACE (std::to_string (w) + "x" + std::to_string (h));
        resize (w, h);
        showBands ({ peak (2000.0f, 18.0f, 0.5f), peak (150.0f, 30.0f) });
        scene.setBandInHand (0);
        setSpectrum ([] (size_t) { return 1.0e6f; });
        tick (50);
        const auto image = picture();

        EXPECT_EQ (countPixels (image, { 0, 0, w, HeaderLayout::height - 1 }, [] (juce::Colour c) { return channelDistance (c, SK::surface) != 0; }), 0);
    }
}

// Labels readable at a display scale of 1: at least 10 px tall, and 4.5 to 1 against the background.
TEST (DisplayLabels, AreTallEnoughAndStandOutFromTheBackground)
{
    const auto luminance = [] (juce::Colour c)
    {
        const auto linear = [] (juce::uint8 channel)
        {
            const auto v = channel / 255.0;
            return v <= 0.03928 ? v / 12.92 : std::pow ((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear (c.getRed()) + 0.7152 * linear (c.getGreen()) + 0.0722 * linear (c.getBlue());
    };

    const auto label = SK::bg.overlaidWith (SK::axisLabel);
    EXPECT_GE ((luminance (label) + 0.05) / (luminance (SK::bg) + 0.05), 4.5);

    // The rendered height of a label's digits and their line.
    juce::Image image (juce::Image::RGB, 800, 500, true, juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        const SpectrumLevels silence;
        DisplayScene (silence, 800, 500, 48000.0, accent).paint (g);
    }

    const auto plot = PlotGeometry::forEditorSize (800, 500);
    const auto labelY = juce::roundToInt (plot.gainToY (-12.0f));
    int top = labelY, bottom = labelY;

    for (int y = labelY - 12; y <= labelY + 12; ++y)
        for (int x = 2; x < 40; ++x)
            if (channelDistance (image.getPixelAt (x, y), SK::bg) > 40)
            {
                top = juce::jmin (top, y);
                bottom = juce::jmax (bottom, y);
            }

    EXPECT_GE (bottom - top + 1, 10) << "the digits of -12 alone";
}

// On the grid's points and between them: each spectrum's trace peaks at the tone's frequency and level
// relative to full scale.
TEST_F (DisplaySceneTest, TonePeaksAtItsFrequencyAndAtItsLevelRelativeToFullScale)
{
    struct Case
    {
        DisplayChoices::Spectra spectra;
        const char* name;
        bool (*isTrace) (juce::Colour);
    };

    const Case cases[] = {
        { DisplayChoices::Spectra::input, "input", [] (juce::Colour c) { return blueness (c) > 20; } },
        { DisplayChoices::Spectra::output, "output", [] (juce::Colour c) { return warmth (c) > 10; } },
    };

    for (const auto& c : cases)
    {
        showSpectra (c.spectra);

        for (auto binFrequency : { 2000.0, 2015.0 })
        {
            SCOPED_TRACE (std::string (c.name) + " at " + std::to_string (binFrequency));
            levels = {};
            playSine (binFrequency, 0.1f, 1.0); // -20 dBFS
            tick (150);
            const auto image = picture();
            const auto area = plot().area().toNearestInt();

            auto topX = -1, topY = 1000;

            for (int y = area.getY(); y < area.getBottom() && topX < 0; ++y)
                for (int x = area.getX(); x <= area.getRight(); ++x)
                    if (c.isTrace (image.getPixelAt (x, y)))
                    {
                        topX = x;
                        topY = y;
                        break;
                    }

            EXPECT_NEAR (topX, plot().frequencyToX (static_cast<float> (binFrequency)), 3.0f);
            // Shown with the default slope, which tilts it around 1 kHz.
            const DisplayChoices shown;
            const auto shownDb = -20.0f + shown.spectrumSlopeDbPerOctave * std::log2 (static_cast<float> (binFrequency) / 1000.0f);
            EXPECT_NEAR (static_cast<float> (topY), plot().spectrumLevelToY (shownDb), 4.0f);
        }
    }
}

// A resize or a new rate shows the spectrum as it stands on the new columns, without being asked again.
TEST_F (DisplaySceneTest, SpectrumShownBeforeASizeAndRateIsShownOnTheirColumns)
{
    playSine (1000.0, 0.1f, 1.0);
    tick (150);
    scene.showSpectrum();
    scene.setSize (1000, 600);
    scene.setSampleRate (44100.0);
    DisplayScene madeAfter { levels, 1000, 600, 44100.0, accent };

    const auto painted = [] (DisplayScene& s)
    {
        juce::Image image (juce::Image::RGB, 1000, 600, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        s.paint (g);
        return image;
    };
    const auto expected = painted (madeAfter);
    const auto shown = painted (scene);

    int differing = 0;

    for (int y = 0; y < shown.getHeight(); ++y)
        for (int x = 0; x < shown.getWidth(); ++x)
            differing += shown.getPixelAt (x, y) != expected.getPixelAt (x, y) ? 1 : 0;

    EXPECT_EQ (differing, 0);
}

// The spectra's lines and fill end where the plot's range does.
TEST_F (DisplaySceneTest, SpectrumStaysWithinTheColumnsOfTwentyHertzToTwentyKilohertz)
{
    const auto area = plot().area();

    setSpectrum ([] (size_t) { return 1024.0f; });
    tick (300);
    const auto image = picture();
    ASSERT_GT (blueness (image.getPixelAt (static_cast<int> (area.getRight()) - 1, static_cast<int> (area.getY()) + 3)), 5);
    EXPECT_EQ (countPixels (image, juce::Rectangle<int>::leftTopRightBottom (static_cast<int> (area.getRight()) + 2, 41, 800,
                                                                             static_cast<int> (area.getBottom()) + 1),
                            [] (juce::Colour c) { return blueness (c) > 0 || warmth (c) > 0; }),
               0);
}

// The input a quiet fill with a faint edge, the output a warm line: each choice shows its spectra, told
// apart where a -9 dB bell at 2.5 kHz parts them and laid one over the other where it leaves them alone;
// each keeps its held peaks, and silence shows neither.
TEST_F (DisplaySceneTest, EachChoiceShowsItsSpectraToldApart)
{
    const auto bell = peak (2500.0f, -9.0f, 1.4f);
    const auto inputDb = -40.0f;
    const auto magnitudeAt = [] (float db) { return 1024.0f * juce::Decibels::decibelsToGain (db); };
    const auto equalised = [&] (float db)
    {
        return [&, db] (size_t point) { return magnitudeAt (db + designedDb ({ bell }, SpectrumGrid::frequencyOf (static_cast<float> (point)), sampleRate)); };
    };
    const auto flat = [&] (float db) { return [&, db] (size_t) { return magnitudeAt (db); }; };

    struct Case
    {
        DisplayChoices::Spectra spectra;
        const char* name;
        bool input, output;
    };

    const Case cases[] = {
        { DisplayChoices::Spectra::input, "input", true, false },
        { DisplayChoices::Spectra::output, "output", false, true },
        { DisplayChoices::Spectra::both, "both", true, true },
    };

    // The strongest lean of the rows a line or peak at y may fall across.
    const auto strongest = [] (const juce::Image& image, int x, float y, int (*lean) (juce::Colour))
    {
        auto most = std::numeric_limits<int>::min();

        for (auto row = static_cast<int> (y) - 1; row <= static_cast<int> (y) + 1; ++row)
            most = std::max (most, lean (image.getPixelAt (x, row)));

        return most;
    };
    const auto isFill = [] (juce::Colour c) { return blueness (c) > 2 && warmth (c) < 0; };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        DisplayChoices choices;
        choices.spectra = c.spectra;
        choices.spectrumSlopeDbPerOctave = 0.0f;
        scene.setChoices (choices);

        // Louder for a while, so that the peaks hold above the spectra.
        levels = {};
        setSpectra (flat (-20.0f), equalised (-20.0f));
        tick (50);
        setSpectra (flat (inputDb), equalised (inputDb));
        tick();
        auto image = picture();

        const auto bellX = static_cast<int> (plot().frequencyToX (2500.0f));
        const auto bellFrequency = plot().xToFrequency (static_cast<float> (bellX) + 0.5f);
        const auto inputY = plot().spectrumLevelToY (inputDb);
        const auto outputY = plot().spectrumLevelToY (scene.spectrumColumns().output().levelDb.empty() ? inputDb - 9.0f
                                                                                            : inputDb + designedDb ({ bell }, bellFrequency, sampleRate));
        ASSERT_GT (outputY - inputY, 35.0f) << "the bell parts them";

        // Where the bell parts them: the input's edge and fill above the output's line.
        EXPECT_EQ (strongest (image, bellX, inputY, blueness) > 10, c.input);
        EXPECT_EQ (isFill (image.getPixelAt (bellX, juce::roundToInt (0.5f * (inputY + outputY)))), c.input);
        EXPECT_TRUE (isBackground (image.getPixelAt (bellX, juce::roundToInt (inputY) - 6)));
        EXPECT_EQ (strongest (image, bellX, outputY, warmth) > 10, c.output);
        EXPECT_EQ (isFill (image.getPixelAt (bellX, juce::roundToInt (outputY) + 6)), c.input) << "the fill goes on below the output";

        if (c.output)
        {
            auto lineRow = 0;

            for (int y = juce::roundToInt (inputY); y < juce::roundToInt (outputY) + 10; ++y)
                if (warmth (image.getPixelAt (bellX, y)) > warmth (image.getPixelAt (bellX, lineRow)))
                    lineRow = y;

            EXPECT_NEAR (static_cast<float> (lineRow) + 0.5f, outputY, 1.0f) << "9 dB below the input";
        }

        // Where the bell leaves them alone, the output's line lies over the input's edge.
        const auto aloneX = static_cast<int> (plot().frequencyToX (200.0f));
        EXPECT_EQ (strongest (image, aloneX, inputY, warmth) > 0, c.output);
        EXPECT_EQ (strongest (image, aloneX, inputY, blueness) > 10, ! c.output);

        // The peaks held 20 dB higher, each in its spectrum's colour.
        EXPECT_EQ (strongest (image, bellX, plot().spectrumLevelToY (-20.0f), blueness) > 0, c.input);
        EXPECT_EQ (strongest (image, bellX, outputY + plot().spectrumLevelToY (-20.0f) - inputY, warmth) > 0, c.output);

        setSpectrum ([] (size_t) { return 0.0f; });
        tick();
        image = picture();
        EXPECT_EQ (countPixels (image, plot().area().toNearestInt(), [] (juce::Colour p) { return blueness (p) > 0 || warmth (p) > 0; }), 0)
            << "silence";
    }
}

// The spectra lie beneath the bands: wherever they run, a node's centre keeps the accent and its
// labels' ink keeps the accent's blue.
TEST_F (DisplaySceneTest, NoSpectrumCoversANodeOrALabel)
{
    const std::vector<Band> bands { peak (80.0f, 4.0f), peak (1000.0f, -6.0f), peak (8000.0f, 9.0f) };
    const auto silentPicture = [this] (const std::vector<Band>& shown)
    {
        levels = {};
        showBands (shown);
        return picture();
    };
    const auto withoutBands = silentPicture ({});
    const auto withBands = silentPicture (bands);

    std::vector<juce::Point<int>> ink, centres;

    for (size_t b = 0; b < bands.size(); ++b)
    {
        centres.push_back (plot().nodeCentre (bands[b]).toInt());

        for (const auto& label : scene.nodeLabelsShown (b))
        {
            const auto box = label.bounds.toNearestInt();

            for (int y = box.getY(); y < box.getBottom(); ++y)
                for (int x = box.getX(); x < box.getRight(); ++x)
                    if (channelDistance (withBands.getPixelAt (x, y), withoutBands.getPixelAt (x, y)) > 120)
                        ink.emplace_back (x, y);
        }
    }

    ASSERT_GT (ink.size(), 100u);

    for (auto db = -90.0f; db <= 0.0f; db += 2.0f)
    {
        SCOPED_TRACE (db);
        levels = {};
        const auto input = 1024.0f * juce::Decibels::decibelsToGain (db);
        setSpectra ([input] (size_t) { return input; }, [input] (size_t k) { return input * (k % 2 == 0 ? 1.0f : 0.5f); });
        tick (20);
        const auto image = picture();

        for (const auto centre : centres)
            EXPECT_TRUE (isColour (image.getPixelAt (centre.x, centre.y), accent, 0));

        EXPECT_EQ (std::count_if (ink.begin(), ink.end(), [&image] (juce::Point<int> p) { return blueness (image.getPixelAt (p.x, p.y)) <= 40; }), 0);
    }
}

// A tick shows, and asks to repaint, only the columns where the spectrum moved visibly: a move of a fraction
// of a pixel waits until it grows, and the coming or going of the signal changes the whole picture.
TEST_F (DisplaySceneTest, SpectrumRepaintsOnlyTheColumnsWhereItMovedVisibly)
{
    // Quiet: at a louder level the held peaks dip visibly on every other tick.
    const auto steady = [] (size_t) { return 0.15f; };
    const auto bin = size_t { 200 };
    const auto binX = plot().frequencyToX (SpectrumGrid::frequencyOf (static_cast<float> (bin)));

    const auto louderAtBin = [bin] (float gain) { return [bin, gain] (size_t k) { return k == bin ? 0.15f * gain : 0.15f; }; };

    struct Case
    {
        const char* name;
        std::function<float (size_t)> input, output;
        bool repaints;
    };

    const Case cases[] = {
        { "nothing moved", steady, steady, false },
        { "one point a hundredth of a decibel louder", louderAtBin (1.00115f), louderAtBin (1.00115f), false },
        { "one point 3 dB louder", louderAtBin (1.4125f), louderAtBin (1.4125f), true },
        { "one point of the input 3 dB louder", louderAtBin (1.4125f), steady, true },
        { "one point of the output 3 dB louder", steady, louderAtBin (1.4125f), true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        levels = {};
        setSpectrum (steady);
        tick (400);
        scene.showSpectrum();

        setSpectra (c.input, c.output);
        tick();
        const auto repaint = scene.followSpectrum();

        if (! c.repaints)
        {
            EXPECT_TRUE (repaint.isEmpty()) << repaint.getBounds().toString();
            continue;
        }

        ASSERT_FALSE (repaint.isEmpty());
        EXPECT_LE (repaint.getBounds().getX(), static_cast<int> (binX));
        EXPECT_GT (repaint.getBounds().getRight(), static_cast<int> (binX));
        EXPECT_LT (repaint.getBounds().getWidth(), 40) << repaint.getBounds().toString();
        EXPECT_LT (repaint.getBounds().getHeight(), 20) << repaint.getBounds().toString();

        // Shown now, so the same levels again move nothing.
        EXPECT_TRUE (scene.followSpectrum().isEmpty());
    }

    setSpectrum ([] (size_t) { return 0.0f; });
    tick();
    EXPECT_EQ (scene.followSpectrum().getBounds(), juce::Rectangle<int> (width, height)) << "signal gone";
    EXPECT_TRUE (scene.followSpectrum().isEmpty()) << "silence moves nothing";
    setSpectrum (steady);
    tick();
    EXPECT_EQ (scene.followSpectrum().getBounds(), juce::Rectangle<int> (width, height)) << "signal back";
}

// A node off the plot's range sits on the plot's edge, where it can be taken hold of.
TEST_F (DisplaySceneTest, NodeCentreIsInTheAccentAndInsideThePlot)
{
    struct Case { float hz, db; int x, y; };
    const Case cases[] = { { 1000.0f, 12.0f, 449, 126 }, { 1000.0f, 30.0f, 449, 56 }, { 25000.0f, -30.0f, 760, 478 }, { 10.0f, 0.0f, 44, 267 } };

    for (const auto& c : cases)
    {
        showBands ({ peak (c.hz, c.db) });
        EXPECT_TRUE (isColour (picture().getPixelAt (c.x, c.y), accent, 0)) << c.hz << " Hz, " << c.db << " dB";
    }
}

// A node's labels read as its readout does: rounded, not cut short.
TEST_F (DisplaySceneTest, NodeLabelsAreWrittenAsTheReadoutWritesThem)
{
    struct Case
    {
        Band band;
        std::vector<juce::String> labels;
    };

    const Case cases[] = {
        { peak (98.8f, 3.04f), { "98.8 Hz", "+3.0 dB" } },
        { peak (39.8f, -0.06f), { "39.8 Hz", "-0.1 dB" } },
        { peak (999.7f, -12.0f), { "1.00 kHz", "-12.0 dB" } },
        { peak (1950.0f, 0.0f), { "1.95 kHz", "0.0 dB" } },
        { { 19990.0f, 6.0f, 0.71f, Band::HighCut, true }, { "20.0 kHz" } },
    };

    for (const auto& c : cases)
    {
        showBands ({ c.band });
        const auto labels = scene.nodeLabelsShown (0);
        ASSERT_EQ (labels.size(), c.labels.size()) << c.band.frequencyHz;

        for (size_t i = 0; i < labels.size(); ++i)
            EXPECT_EQ (labels[i].text, c.labels[i]);
    }
}

// A restored state's band may hold any float. A node put nowhere is not drawn: the renderer's
// rounding of it to pixels is undefined, which the sanitizer build reports.
TEST_F (DisplaySceneTest, BandsHoldingAnyFloatAreDrawnWithoutFault)
{
    const auto infinity = std::numeric_limits<float>::infinity();
    const auto notANumber = std::numeric_limits<float>::quiet_NaN();
    const std::pair<float, float> frequencyAndGain[] = {
        { notANumber, 0.0f }, { 1000.0f, notANumber }, { -infinity, 0.0f }, { infinity, 0.0f },
        { -1000.0f, 6.0f }, { 0.0f, 6.0f }, { 1.0e30f, -1.0e30f },
    };

    for (const auto& [frequencyHz, gainDb] : frequencyAndGain)
    {
        showBands ({ peak (frequencyHz, gainDb), peak (1000.0f, 12.0f) });
        EXPECT_TRUE (isColour (picture().getPixelAt (449, 126), accent, 0)) << frequencyHz << " Hz, " << gainDb << " dB";
    }
}

TEST_F (DisplaySceneTest, CurveFollowsTheDesignedFilterOfEachShapeAndQ)
{
    const Band bands[] = {
        peak (1000.0f, 12.0f, 1.0f),
        peak (1000.0f, 12.0f, 4.0f),
        { 1000.0f, 9.0f, 0.71f, Band::LowCut, true },
        { 1000.0f, 6.0f, 0.71f, Band::HighShelf, true },
        { 2000.0f, -12.0f, 2.0f, Band::LowShelf, true },
        { 1500.0f, 0.0f, 3.0f, Band::HighCut, true },
    };

    for (const auto& band : bands)
    {
        SCOPED_TRACE (juce::String (band.shape) + " at Q " + juce::String (band.q));
        showBands ({ band });
        const auto image = picture();

        for (auto hz : { 400.0f, 1600.0f, 2500.0f })
        {
            // Whole-pixel columns: the expected height is taken at the column's own frequency.
            const auto x = std::floor (plot().frequencyToX (hz)) + 0.5f;
            const auto expectedY = plot().gainToY (designedDb ({ band }, plot().xToFrequency (x), sampleRate));
            EXPECT_NEAR (curveYNear (image, x, expectedY), expectedY, 1.0f) << hz;
        }
    }
}

// No filter acts above half the rate: the curve ends there and the plot beyond it is dimmed, while a node
// placed there stays where it was put.
TEST_F (DisplaySceneTest, PlotAboveHalfTheRateIsDimmedAndHasNoCurve)
{
    const auto dimmed = SK::bg.overlaidWith (juce::Colours::black.withAlpha (static_cast<juce::uint8> (0x66)));
    const std::vector<Band> bands { peak (1000.0f, 12.0f), peak (9000.0f, 12.0f, 4.0f), peak (12000.0f, -9.0f) };
    const auto area = plot().area().toNearestInt();
    const auto probeY = static_cast<int> (plot().gainToY (15.0f));

    for (const auto rate : { 8000.0, 22050.0, 48000.0 })
    {
        SCOPED_TRACE (rate);
        scene.setSampleRate (rate);
        showBands (bands, rate);
        const auto image = picture();
        const auto halfRateX = juce::jmin (static_cast<float> (area.getRight()), plot().frequencyToX (static_cast<float> (rate / 2.0)));
        const auto beyond = juce::Rectangle<int>::leftTopRightBottom (static_cast<int> (halfRateX) + 2, area.getY(), area.getRight(),
                                                                      area.getBottom());
        std::vector<juce::Rectangle<int>> nodesWithLabels;

        for (const auto& band : bands)
        {
            const auto node = plot().nodeCentre (band).toInt();
            EXPECT_TRUE (isColour (image.getPixelAt (node.x, node.y), accent, 0)) << band.frequencyHz;
            nodesWithLabels.push_back (juce::Rectangle<int> (64, 64).withCentre (node));
        }

        EXPECT_TRUE (isColour (image.getPixelAt (area.getX() + 2, probeY), SK::bg, 0));

        if (rate / 2.0 >= PlotGeometry::highestHz)
        {
            EXPECT_TRUE (isColour (image.getPixelAt (area.getRight() - 2, probeY), SK::bg, 0));
            continue;
        }

        EXPECT_TRUE (isColour (image.getPixelAt (area.getRight() - 2, probeY), dimmed));
        EXPECT_TRUE (isColour (image.getPixelAt (beyond.getX() + 1, probeY), dimmed));

        // The curve there would be a mirror image of the bands below half the rate.
        int curvePixels = 0;

        for (int y = beyond.getY(); y < beyond.getBottom(); ++y)
            for (int x = beyond.getX(); x < beyond.getRight(); ++x)
                if (std::none_of (nodesWithLabels.begin(), nodesWithLabels.end(), [x, y] (const auto& r) { return r.contains (x, y); }))
                    curvePixels += blueness (image.getPixelAt (x, y)) > 2 ? 1 : 0;

        EXPECT_EQ (curvePixels, 0);
    }
}

// A signal holds nothing above half the rate: the spectra stop short of it, whatever the analysis's
// points there hold, and the plot beyond looks as it does in silence.
TEST_F (DisplaySceneTest, SpectraStopShortOfHalfTheRate)
{
    const auto area = plot().area().toNearestInt();

    for (const auto rate : { 8000.0, 22050.0, 32000.0 })
    {
        SCOPED_TRACE (rate);
        analysis.prepare (rate, 2);
        levels = {};
        scene.setSampleRate (rate);
        tick();
        const auto silent = picture();
        setSpectrum ([] (size_t) { return 1024.0f; });
        tick();
        const auto shown = picture();
        const auto halfRateX = static_cast<int> (plot().frequencyToX (static_cast<float> (rate / 2.0)));
        int beyond = 0, below = 0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (shown.getPixelAt (x, y) != silent.getPixelAt (x, y))
                    ++(x > halfRateX ? beyond : below);

        EXPECT_GT (below, 0);
        EXPECT_EQ (beyond, 0);
    }
}

// Wherever the response leaves the plot's range, a strip on that edge marks the stretch and its furthest
// gain is written beside it, inside the plot and clear of every node and node label.
TEST_F (DisplaySceneTest, ResponseBeyondThePlotsRangeIsMarkedOnItsEdgeWithItsPeak)
{
    struct Mark
    {
        const char* peak;
        float stripHz; // on the stretch, clear of the nodes
        bool above;
    };

    struct Case
    {
        const char* name;
        std::vector<Band> bands;
        std::vector<Mark> marks;
    };

    // The shelf rises to +36.86 dB at 59.4 Hz and dips to -18.86 dB at 168 Hz.
    const Case cases[] = {
        { "low shelf at 100 Hz, +18 dB, Q 10", { { 100.0f, 18.0f, 10.0f, Band::LowShelf, true } }, { { "+36.9 dB", 59.4f, true }, { "-18.9 dB", 168.0f, false } } },
        { "low shelf at 100 Hz, -18 dB, Q 10", { { 100.0f, -18.0f, 10.0f, Band::LowShelf, true } }, { { "-36.9 dB", 59.4f, false }, { "+18.9 dB", 168.0f, true } } },
        { "two +18 dB bells at 1 kHz", { peak (1000.0f, 18.0f), peak (1000.0f, 18.0f) }, { { "+36.0 dB", 700.0f, true } } },
        { "two -18 dB bells at 5 kHz", { peak (5000.0f, -18.0f), peak (5000.0f, -18.0f) }, { { "-36.0 dB", 3500.0f, false } } },
    };

    for (const auto& [w, h] : { std::pair (800, 500), std::pair (500, 300) })
    {
        resize (w, h);
        const auto area = plot().area();

        for (const auto& c : cases)
        {
            SCOPED_TRACE (std::to_string (w) + "x" + std::to_string (h) + ", " + c.name);
            showBands (c.bands);
            const auto image = picture();
            const auto shown = scene.excursionLabelsShown();
            ASSERT_EQ (shown.size(), c.marks.size());

            for (size_t m = 0; m < shown.size(); ++m)
            {
                const auto& mark = c.marks[m];
                const auto& label = shown[m];
                SCOPED_TRACE (mark.peak);

                EXPECT_EQ (label.text, mark.peak);
                EXPECT_TRUE (area.contains (label.bounds)) << label.bounds.toString();
                EXPECT_LT (mark.above ? label.bounds.getY() - area.getY() : area.getBottom() - label.bounds.getBottom(), 8.0f) << "beside the edge";

                for (size_t i = 0; i < c.bands.size(); ++i)
                {
                    EXPECT_FALSE (label.bounds.intersects (juce::Rectangle<float> (32.0f, 32.0f).withCentre (plot().nodeCentre (c.bands[i]))));

                    for (const auto& nodeLabel : scene.nodeLabelsShown (i))
                        EXPECT_FALSE (label.bounds.intersects (nodeLabel.bounds)) << nodeLabel.text;
                }

                // The strip lies on the edge, where the curve is held.
                const auto x = static_cast<int> (plot().frequencyToX (mark.stripHz));
                const auto y = mark.above ? static_cast<int> (area.getY()) : static_cast<int> (area.getBottom()) - 1;
                EXPECT_TRUE (isColour (image.getPixelAt (x, y), SK::warning, 12)) << image.getPixelAt (x, y).toDisplayString (true);
            }
        }

        // A curve that reaches the range's edge, and no further, has no mark.
        for (const auto& band : { peak (20.0f, 18.0f), peak (20000.0f, -18.0f), peak (1000.0f, 18.0f, 10.0f) })
        {
            showBands ({ band });
            EXPECT_TRUE (scene.excursionLabelsShown().empty()) << band.frequencyHz;
            EXPECT_EQ (countPixels (picture(), area.toNearestInt(), [] (juce::Colour c) { return channelDistance (c, SK::warning) < 40; }), 0);
        }
    }
}

// Whatever the chosen gain range, the plot maps it edge to edge, its labels follow it, and a response
// beyond it is marked with its furthest gain; a response inside it is not.
TEST_F (DisplaySceneTest, EveryGainRangeMapsThePlotItsLabelsAndItsMarks)
{
    struct Case
    {
        float rangeDb;
        juce::StringArray gainLabels;
    };

    const Case cases[] = {
        { 6.0f, { "+4", "+2", "0", "-2", "-4" } },
        { 12.0f, { "+8", "+4", "0", "-4", "-8" } },
        { 18.0f, { "+12", "+6", "0", "-6", "-12" } },
        { 30.0f, { "+20", "+10", "0", "-10", "-20" } },
    };

    struct Response
    {
        std::vector<Band> bands;
        const char* mark;
        float peakDb;
    };

    const Response responses[] = {
        { { peak (1000.0f, 9.0f) }, "+9.0 dB", 9.0f },
        { { peak (1000.0f, -18.0f) }, "-18.0 dB", -18.0f },
        { { peak (1000.0f, 18.0f), peak (1000.0f, 18.0f) }, "+36.0 dB", 36.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rangeDb);
        DisplayChoices choices;
        choices.gainRangeDb = c.rangeDb;
        scene.setChoices (choices);
        const auto area = plot().area();

        EXPECT_FLOAT_EQ (plot().gainToY (c.rangeDb), area.getY());
        EXPECT_FLOAT_EQ (plot().gainToY (-c.rangeDb), area.getBottom());

        juce::StringArray leftLabels;

        for (const auto& label : scene.axisLabelsShown())
            if (label.bounds.getRight() <= area.getX())
                leftLabels.add (label.text);

        EXPECT_EQ (leftLabels, c.gainLabels);

        for (const auto& response : responses)
        {
            SCOPED_TRACE (response.mark);
            showBands (response.bands);
            const auto shown = scene.excursionLabelsShown();
            const auto beyond = std::abs (response.peakDb) > c.rangeDb;
            ASSERT_EQ (shown.size(), beyond ? 1u : 0u);

            if (beyond)
            {
                EXPECT_EQ (shown[0].text, response.mark);
                EXPECT_TRUE (area.contains (shown[0].bounds)) << shown[0].bounds.toString();
                // Just clear of the node's rings, which sit on the edge over the strip.
                const auto x = static_cast<int> (plot().frequencyToX (1000.0f)) + 17;
                const auto y = response.peakDb > 0.0f ? static_cast<int> (area.getY()) : static_cast<int> (area.getBottom()) - 1;
                EXPECT_TRUE (isColour (picture().getPixelAt (x, y), SK::warning, 12));
            }
        }
    }
}

// The spectrum's level runs from 0 dBFS at the top down the chosen range, labelled right of the plot
// on the grid's lines, and a level below the range lies on the bottom edge; the spectra are drawn on
// that scale.
TEST_F (DisplaySceneTest, TheSpectrumsLevelScaleFollowsItsRange)
{
    struct Case
    {
        float rangeDb;
        juce::StringArray levelLabels;
    };

    const Case cases[] = {
        { 60.0f, { "-10", "-20", "-30", "-40", "-50" } },
        { 90.0f, { "-15", "-30", "-45", "-60", "-75" } },
        { 120.0f, { "-20", "-40", "-60", "-80", "-100" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rangeDb);
        DisplayChoices choices;
        choices.spectrumRangeDb = c.rangeDb;
        scene.setChoices (choices);
        const auto area = plot().area();

        EXPECT_FLOAT_EQ (plot().spectrumLevelToY (0.0f), area.getY());
        EXPECT_FLOAT_EQ (plot().spectrumLevelToY (-c.rangeDb / 3.0f), area.getY() + area.getHeight() / 3.0f);
        EXPECT_FLOAT_EQ (plot().spectrumLevelToY (-c.rangeDb - 10.0f), area.getBottom());

        juce::StringArray rightLabels;

        for (const auto& label : scene.axisLabelsShown())
        {
            if (label.bounds.getX() < area.getRight())
                continue;

            rightLabels.add (label.text);
            EXPECT_LE (label.bounds.getRight(), static_cast<float> (width)) << label.text;
            const auto level = label.text.getFloatValue();
            EXPECT_NEAR (label.bounds.getCentreY(), plot().spectrumLevelToY (level), 1.0f) << label.text;
        }

        EXPECT_EQ (rightLabels, c.levelLabels);

        levels = {};
        setSpectrum ([] (size_t) { return 1024.0f * juce::Decibels::decibelsToGain (-30.0f); });
        tick (50);
        const auto image = picture();
        const auto x = static_cast<int> (plot().frequencyToX (1000.0f));
        auto lineRow = static_cast<int> (area.getY());

        for (auto y = lineRow; y < static_cast<int> (area.getBottom()); ++y)
            if (warmth (image.getPixelAt (x, y)) > warmth (image.getPixelAt (x, lineRow)))
                lineRow = y;

        EXPECT_NEAR (static_cast<float> (lineRow) + 0.5f, plot().spectrumLevelToY (-30.0f), 1.0f) << "the output's line at -30 dB";
    }
}

struct NodeLook
{
    const char* name;
    Band band;
    juce::Point<int> centre;
    bool working;
};

// A switched-off band is a hollow grey ring where it would act; a cut acts on the 0 dB line.
TEST_F (DisplaySceneTest, SwitchedOffNodeIsHollowAndDimAndACutSitsOnTheZeroDbLine)
{
    const auto off = [] (Band band)
    {
        band.enabled = false;
        return band;
    };

    const NodeLook looks[] = {
        { "bell", peak (1000.0f, 12.0f), { 449, 126 }, true },
        { "bell switched off", off (peak (1000.0f, 12.0f)), { 449, 126 }, false },
        // Right of the message the plot shows without a signal, which crosses the 0 dB line.
        { "low cut with a gain", { 5000.0f, 12.0f, 0.71f, Band::LowCut, true }, { 616, 267 }, true },
        { "high cut switched off", off ({ 5000.0f, 12.0f, 0.71f, Band::HighCut, true }), { 616, 267 }, false },
    };

    for (const auto& look : looks)
    {
        SCOPED_TRACE (look.name);
        showBands ({ look.band });
        const auto image = picture();
        const auto [x, y] = look.centre;
        const auto halo = image.getPixelAt (x + 9, y - 3);

        if (look.working)
        {
            EXPECT_TRUE (isColour (image.getPixelAt (x, y), accent, 0));
            EXPECT_GT (blueness (halo), 20);
            continue;
        }

        EXPECT_GT (channelDistance (image.getPixelAt (x, y), accent), 8) << "the flat curve may cross it, nothing more";
        EXPECT_TRUE (isBackground (halo)) << halo.toDisplayString (true);

        juce::Colour ring;

        for (int dy = -7; dy <= -4; ++dy)
            if (image.getPixelAt (x, y + dy).getBrightness() > ring.getBrightness())
                ring = image.getPixelAt (x, y + dy);

        EXPECT_LE (std::abs (blueness (ring)), 6) << ring.toDisplayString (true);
        EXPECT_GT (ring.getRed(), SK::bg.getRed() + 0x20) << ring.toDisplayString (true);
        EXPECT_LT (ring.getRed(), 0xA0) << ring.toDisplayString (true);
    }
}

struct PlacementLook
{
    juce::int32 placement;
    const char* letter; // none for stereo
    juce::Colour colour;
};

const PlacementLook placementLooks[] = {
    { Band::Stereo, nullptr, accent },
    { Band::Left, "L", SK::placedLeft },
    { Band::Right, "R", SK::placedRight },
    { Band::Mid, "M", SK::placedMid },
    { Band::Side, "S", SK::placedSide },
};

// A placed band's letter, in its placement's colour, lies beside the node's rings, inside the plot
// and clear of the node's labels, wherever the node is; a stereo band has none, and nothing of the
// placements' colours is drawn for it.
TEST_F (DisplaySceneTest, APlacedBandsNodeShowsItsLetterInItsColourAndAStereoBandsNone)
{
    for (const auto& look : placementLooks)
    {
        for (const auto& band : { peak (1000.0f, 6.0f), peak (20000.0f, 0.0f), peak (1000.0f, 18.0f), { 30.0f, 0.0f, 0.71f, Band::LowCut, true } })
        {
            SCOPED_TRACE (juce::String (look.letter != nullptr ? look.letter : "stereo") + " at " + juce::String (band.frequencyHz) + " Hz, "
                          + juce::String (band.gainDb) + " dB");
            showBands ({ placedOn (band, look.placement) });
            const auto image = picture();
            const auto mark = scene.nodeMarkShown (0);
            const auto node = plot().nodeCentre (band);
            const auto inColour = [&image] (juce::Rectangle<float> box, juce::Colour colour)
            {
                return countPixels (image, box.getSmallestIntegerContainer(), [colour] (juce::Colour c) { return shareOf (c, colour, SK::bg) > 0.5f; });
            };

            if (look.letter == nullptr)
            {
                EXPECT_FALSE (mark.has_value());

                for (const auto& placed : placementLooks)
                {
                    if (placed.letter != nullptr)
                    {
                        EXPECT_EQ (inColour (plot().area(), placed.colour), 0) << placed.letter;
                    }
                }

                continue;
            }

            ASSERT_TRUE (mark.has_value());
            EXPECT_EQ (mark->text, look.letter);
            EXPECT_TRUE (plot().area().contains (mark->bounds)) << mark->bounds.toString();
            EXPECT_FALSE (mark->bounds.intersects (NodeFootprint::ringsAround (node).reduced (1.0f))) << mark->bounds.toString();
            EXPECT_LT (mark->bounds.getCentre().getDistanceFrom (node), 36.0f) << "beside its node";
            EXPECT_GT (inColour (mark->bounds, look.colour), 8);

            for (const auto& label : scene.nodeLabelsShown (0))
                EXPECT_FALSE (mark->bounds.intersects (label.bounds)) << label.text;
        }
    }
}

// A switched-off or unheard placed band keeps its letter, in its node's grey.
TEST_F (DisplaySceneTest, TheLetterOfAPlacedBandDoingNothingIsGrey)
{
    std::vector<Band> bands (8, peak (100.0f, -12.0f));
    bands.push_back (placedOn (peak (4000.0f, 6.0f), Band::Side));
    bands.push_back (switchedOff (placedOn (peak (1000.0f, 6.0f), Band::Mid)));
    showBands (bands);
    const auto image = picture();

    for (const size_t index : { size_t { 8 }, size_t { 9 } })
    {
        const auto mark = scene.nodeMarkShown (index);
        ASSERT_TRUE (mark.has_value()) << index;
        const auto box = mark->bounds.getSmallestIntegerContainer();
        EXPECT_EQ (countPixels (image, box, [] (juce::Colour c) { return isColour (c, SK::placedSide, 40) || isColour (c, SK::placedMid, 40); }), 0);
        EXPECT_GT (countPixels (image, box, [] (juce::Colour c) { return c.getBrightness() > SK::bg.getBrightness() + 0.1f && std::abs (warmth (c)) < 8; }), 4)
            << index;
    }
}

struct CurvesCase
{
    const char* name;
    std::vector<Band> bands;
    std::vector<juce::int32> placements;
};

// A curve for each placement the heard bands use; while every heard band is stereo, or none is heard,
// the one curve.
TEST_F (DisplaySceneTest, EachPlacementTheHeardBandsUseHasACurve)
{
    const auto stereo = peak (200.0f, 6.0f);
    const auto side = placedOn (peak (3000.0f, 9.0f, 2.0f), Band::Side);
    const auto mid = placedOn (peak (800.0f, -9.0f, 2.0f), Band::Mid);
    std::vector<Band> eightStereoThenMid (8, stereo);
    eightStereoThenMid.push_back (mid);

    const CurvesCase cases[] = {
        { "no band", {}, { Band::Stereo } },
        { "stereo bands", { stereo, peak (3000.0f, 9.0f, 2.0f) }, { Band::Stereo } },
        { "a side band beside a stereo one", { stereo, side }, { Band::Stereo, Band::Side } },
        { "mid and side bands beside a stereo one", { side, stereo, mid }, { Band::Stereo, Band::Mid, Band::Side } },
        { "a side band alone", { side }, { Band::Side } },
        { "every placement", { placedOn (stereo, Band::Right), side, placedOn (stereo, Band::Left), mid, stereo },
          { Band::Stereo, Band::Left, Band::Right, Band::Mid, Band::Side } },
        { "a switched-off mid band", { stereo, switchedOff (mid) }, { Band::Stereo } },
        { "a mid band past the eighth", eightStereoThenMid, { Band::Stereo } },
        { "a switched-off stereo band beside a side band", { switchedOff (stereo), side }, { Band::Side } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        showBands (c.bands);
        EXPECT_EQ (scene.curvePlacements(), c.placements);
    }
}

// Each placed curve is what its part of the signal hears, the stereo bands with its own, and is drawn
// in its placement's colour; the stereo curve is drawn as it would be without the placed bands.
TEST_F (DisplaySceneTest, APlacedCurveFollowsItsBandsWithTheStereoOnesAndLeavesTheStereoCurveAlone)
{
    const auto stereo = peak (200.0f, 6.0f);
    const auto side = placedOn (peak (3000.0f, 9.0f, 2.0f), Band::Side);
    const auto mid = placedOn (peak (800.0f, -9.0f, 2.0f), Band::Mid);
    showBands ({ stereo });
    const auto stereoAlone = picture();
    showBands ({ side, stereo, mid });
    const auto image = picture();

    // Clear of the nodes, whose rings lie over the curves. Where two curves nearly meet, each one's edge
    // is blended with the other's colour, and only where they part is each curve's centre read.
    for (const auto hz : { 100.0f, 400.0f, 1500.0f, 2200.0f, 5000.0f, 10000.0f })
    {
        SCOPED_TRACE (hz);
        const auto x = std::floor (plot().frequencyToX (hz)) + 0.5f;
        const auto at = plot().xToFrequency (x);
        const auto stereoY = plot().gainToY (designedDb ({ stereo }, at, sampleRate));
        const auto sideY = plot().gainToY (designedDb ({ stereo, side }, at, sampleRate));
        const auto midY = plot().gainToY (designedDb ({ stereo, mid }, at, sampleRate));
        const auto apart = [] (float y, std::initializer_list<float> others)
        { return std::all_of (others.begin(), others.end(), [y] (float other) { return std::abs (y - other) > 4.0f; }); };

        EXPECT_NEAR (curveYNear (image, x, stereoY, accent, SK::bg), stereoY, 1.0f);

        if (apart (stereoY, { sideY, midY }))
        {
            EXPECT_NEAR (curveYNear (image, x, stereoY, accent, SK::bg), curveYNear (stereoAlone, x, stereoY, accent, SK::bg), 0.1f);
        }

        if (apart (sideY, { stereoY, midY }))
        {
            EXPECT_NEAR (curveYNear (image, x, sideY, SK::placedSide, SK::bg), sideY, 1.5f);
        }

        if (apart (midY, { stereoY, sideY }))
        {
            EXPECT_NEAR (curveYNear (image, x, midY, SK::placedMid, SK::bg), midY, 1.5f);
        }
    }
}

// The placed curves' names, at each editor size the layout takes: inside the plot, in their colours,
// clear of each other, of every node's rings, labels and letter and of the gains beyond the range,
// which are clear of them all too; a letter is clear of every label and letter.
TEST_F (DisplaySceneTest, PlacedCurvesNamesAndLettersAreLaidOutClearOfEveryOtherLabel)
{
    // Curves that meet at their ends, nodes near the end and side by side, and responses beyond the range.
    const std::vector<Band> bands {
        placedOn (peak (1000.0f, 18.0f), Band::Side), placedOn (peak (1000.0f, 18.0f), Band::Side), placedOn (peak (300.0f, -9.0f), Band::Mid),
        placedOn (peak (340.0f, 4.0f), Band::Left), placedOn (peak (18000.0f, 1.0f), Band::Right), peak (16000.0f, 0.0f, 4.0f),
        placedOn (peak (19000.0f, -2.0f), Band::Mid), peak (60.0f, -3.0f),
    };

    for (const auto& [w, h] : { std::pair (800, 500), std::pair (1400, 900), std::pair (500, 300), std::pair (1000, 300), std::pair (640, 480) })
    {
        SCOPED_TRACE (std::to_string (w) + "x" + std::to_string (h));
        resize (w, h);
        showBands (bands);
        const auto image = picture();
        const auto area = plot().area();
        const auto names = scene.curveLabelsShown();
        const auto gains = scene.excursionLabelsShown();
        ASSERT_EQ (names.size(), 4u);
        juce::StringArray named;

        for (const auto& name : names)
            named.add (name.text);

        EXPECT_EQ (named, juce::StringArray ("Left", "Right", "Mid", "Side"));
        ASSERT_FALSE (gains.empty());

        std::vector<ShownText> nodeTexts, letters;
        std::vector<juce::Rectangle<float>> rings;

        for (size_t i = 0; i < bands.size(); ++i)
        {
            rings.push_back (NodeFootprint::ringsAround (plot().nodeCentre (bands[i])));

            for (const auto& label : scene.nodeLabelsShown (i))
                nodeTexts.push_back (label);

            if (const auto letter = scene.nodeMarkShown (i))
                letters.push_back (*letter);
        }

        ASSERT_EQ (letters.size(), 6u);

        for (const auto& letter : letters)
        {
            SCOPED_TRACE ("letter " + letter.text);
            EXPECT_TRUE (area.contains (letter.bounds)) << letter.bounds.toString();

            for (const auto& other : nodeTexts)
                EXPECT_FALSE (letter.bounds.intersects (other.bounds)) << other.text;

            for (const auto& other : letters)
                EXPECT_TRUE (&other == &letter || ! letter.bounds.intersects (other.bounds)) << other.text;
        }

        std::vector<ShownText> placedTexts (names);
        placedTexts.insert (placedTexts.end(), gains.begin(), gains.end());

        for (size_t i = 0; i < placedTexts.size(); ++i)
        {
            const auto& text = placedTexts[i];
            SCOPED_TRACE (text.text);
            EXPECT_TRUE (area.contains (text.bounds)) << text.bounds.toString();

            for (const auto& ring : rings)
                EXPECT_FALSE (text.bounds.intersects (ring)) << ring.toString();

            for (const auto& other : nodeTexts)
                EXPECT_FALSE (text.bounds.intersects (other.bounds)) << other.text;

            for (const auto& other : letters)
                EXPECT_FALSE (text.bounds.intersects (other.bounds)) << other.text;

            for (size_t j = 0; j < i; ++j)
                EXPECT_FALSE (text.bounds.intersects (placedTexts[j].bounds)) << placedTexts[j].text;
        }

        const std::pair<const char*, juce::Colour> colours[] = { { "Left", SK::placedLeft }, { "Right", SK::placedRight }, { "Mid", SK::placedMid },
                                                                 { "Side", SK::placedSide } };

        for (size_t i = 0; i < names.size(); ++i)
            EXPECT_GT (countPixels (image, names[i].bounds.getSmallestIntegerContainer(),
                                    [colour = colours[i].second] (juce::Colour c) { return isColour (c, colour, 24); }),
                       8)
                << colours[i].first;
    }
}

struct ExcursionsCase
{
    const char* name;
    std::vector<Band> bands;
    juce::StringArray gains;
};

// Each curve beyond the plot's range is marked, the stereo curve's first; a placed curve's gains are
// headed by its placement's letter, and a stretch a curve before it marked alike is not marked again.
TEST_F (DisplaySceneTest, EachCurveBeyondThePlotsRangeIsMarkedAndAPlacedOnesGainNamesIt)
{
    const auto side = placedOn (peak (1000.0f, 18.0f), Band::Side);
    const auto deepStereo = peak (5000.0f, -18.0f);

    const ExcursionsCase cases[] = {
        { "two side boosts", { side, side }, { "S +36.0 dB" } },
        // The side curve's boost takes in the tail of the stereo cuts, and its cut the boost's.
        { "two side boosts beside two stereo cuts", { side, deepStereo, side, deepStereo }, { "-36.0 dB", "S +33.7 dB", "S -33.7 dB" } },
        { "a side and a mid boost, each within the range", { side, placedOn (side, Band::Mid) }, {} },
        { "two stereo boosts beside a side band that changes nothing", { peak (1000.0f, 18.0f), placedOn (peak (100.0f, 0.0f), Band::Side), peak (1000.0f, 18.0f) },
          { "+36.0 dB" } },
        { "the same boosts on mid and on side", { side, placedOn (side, Band::Mid), side, placedOn (side, Band::Mid) }, { "M +36.0 dB" } },
        { "two left cuts beside a stereo boost", { placedOn (deepStereo, Band::Left), peak (1000.0f, 9.0f), placedOn (deepStereo, Band::Left) },
          { "L -35.6 dB" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        showBands (c.bands);
        juce::StringArray shown;

        for (const auto& label : scene.excursionLabelsShown())
            shown.add (label.text);

        EXPECT_EQ (shown.joinIntoString (" | "), c.gains.joinIntoString (" | "));
    }

    showBands ({ side, side });
    const auto area = plot().area();
    EXPECT_TRUE (isColour (picture().getPixelAt (static_cast<int> (plot().frequencyToX (700.0f)), static_cast<int> (area.getY())), SK::warning, 12))
        << "the strip on the edge where the side curve goes beyond it";
}

struct Scene
{
    const char* name;
    int width, height;
    bool withSignal;
    std::vector<Band> bands;
    float scale = 1.0f; // a host drawing at more than one pixel per point
    double rate = 48000.0;
    bool disengaged = false, hostBypass = false;
    DisplayChoices::Spectra spectra = DisplayChoices::Spectra::both;
};

// The scene draws from what it keeps; one scene, resized and given new bands from case to case, must look
// like the plain drawing of every step.
TEST_F (DisplaySceneTest, PictureMatchesThePlainDrawing)
{
    std::vector<Band> crowded;

    for (int i = 0; i < 10; ++i)
        crowded.push_back (peak (25.0f * std::pow (2.1f, static_cast<float> (i)), -15.0f + 3.5f * static_cast<float> (i), 0.3f + 0.8f * static_cast<float> (i)));

    crowded[3].enabled = false;
    crowded[4].shape = Band::LowShelf;
    crowded[5].shape = Band::LowCut;
    crowded[6].shape = Band::HighCut;
    crowded[6].enabled = false;
    crowded[9].enabled = false;

    // Each placement, switched off and past the eighth as well.
    auto placed = crowded;

    for (size_t i = 0; i < placed.size(); ++i)
        placed[i].placement = static_cast<juce::int32> (i % 5);

    const std::vector<Band> placedBeyondTheRange { placedOn (peak (1000.0f, 18.0f), Band::Side), placedOn (peak (1000.0f, 18.0f), Band::Side),
                                                   peak (8000.0f, -18.0f, 3.0f), peak (8000.0f, -18.0f, 3.0f),
                                                   placedOn (peak (150.0f, -9.0f), Band::Mid), placedOn (peak (19000.0f, 0.0f), Band::Mid) };

    const Scene scenes[] = {
        { "silent, no bands", 800, 500, false, {} },
        { "silent, bands", 800, 500, false, crowded },
        { "signal, no bands", 800, 500, true, {} },
        { "signal, bands", 800, 500, true, crowded },
        { "signal, smallest", 500, 300, true, crowded },
        { "signal, largest", 1400, 900, true, crowded },
        { "nodes off the plot", 800, 500, true, { peak (10.0f, 24.0f), peak (25000.0f, -30.0f), peak (1000.0f, 0.0f) } },
        { "curve beyond the range", 800, 500, true,
          { { 100.0f, 18.0f, 10.0f, Band::LowShelf, true }, peak (1000.0f, 18.0f), peak (1000.0f, 18.0f), peak (8000.0f, -18.0f, 3.0f),
            peak (8000.0f, -18.0f, 3.0f), { 30.0f, 0.0f, 0.71f, Band::HighCut, true } } },
        { "curve beyond the range, smallest", 500, 300, false,
          { { 100.0f, 18.0f, 10.0f, Band::LowShelf, true }, peak (1000.0f, 18.0f), peak (1000.0f, 18.0f), peak (8000.0f, -18.0f, 3.0f),
            peak (8000.0f, -18.0f, 3.0f) } },
        { "signal, bands, double scale", 800, 500, true, crowded, 2.0f },
        { "signal, bands, back to single scale", 800, 500, true, crowded },
        { "signal, bands, at 22.05 kHz", 800, 500, true, crowded, 1.0f, 22050.0 },
        { "silent, bands, at 8 kHz", 800, 500, false, crowded, 1.0f, 8000.0 },
        { "signal, bands, back to 48 kHz", 800, 500, true, crowded },
        { "signal, bands, BYPASS on", 800, 500, true, crowded, 1.0f, 48000.0, true, false },
        { "signal, bands, host's bypass on", 800, 500, true, crowded, 1.0f, 48000.0, false, true },
        { "silent, bands, both bypasses on, double scale", 800, 500, false, crowded, 2.0f, 48000.0, true, true },
        { "signal, no bands, host's bypass on, smallest", 500, 300, true, {}, 1.0f, 48000.0, false, true },
        { "signal, bands, both off again", 800, 500, true, crowded },
        { "signal, bands, input only", 800, 500, true, crowded, 1.0f, 48000.0, false, false, DisplayChoices::Spectra::input },
        { "signal, bands, output only, double scale", 800, 500, true, crowded, 2.0f, 48000.0, false, false, DisplayChoices::Spectra::output },
        { "signal, bands, both again", 800, 500, true, crowded },
        { "signal, placed bands", 800, 500, true, placed },
        { "silent, placed bands, smallest", 500, 300, false, placed },
        { "signal, placed bands, largest, double scale", 1400, 900, true, placed, 2.0f },
        { "signal, placed bands, at 22.05 kHz", 800, 500, true, placed, 1.0f, 22050.0 },
        { "signal, placed bands beyond the range", 800, 500, true, placedBeyondTheRange },
        { "silent, placed bands beyond the range, smallest", 500, 300, false, placedBeyondTheRange },
        { "signal, placed bands, host's bypass on", 800, 500, true, placed, 1.0f, 48000.0, false, true },
        { "signal, stereo bands again", 800, 500, true, crowded },
    };

    // The equaliser's output differs from its input from point to point, so each trace is seen on its own.
    const auto outputOf = [] (std::function<float (size_t)> input)
    {
        return [input] (size_t k) { return input (k) * (0.6f + 0.5f * std::cos (0.05f * static_cast<float> (k))); };
    };

    for (const auto& c : scenes)
    {
        SCOPED_TRACE (c.name);
        resize (c.width, c.height);
        scene.setSampleRate (c.rate);
        showBands (c.bands, c.rate);
        scene.setOutOfPlay (c.disengaged, c.hostBypass);
        showSpectra (c.spectra);
        levels = {};
        const std::function<float (size_t)> settled = [&c] (size_t k)
        { return c.withSignal ? 2000.0f / static_cast<float> (1 + k) * (1.0f + 0.5f * std::sin (static_cast<float> (k))) : 0.0f; };
        setSpectra (settled, outputOf (settled));

        ReferenceDisplay reference;
        reference.width = c.width;
        reference.height = c.height;
        reference.sampleRate = c.rate;
        reference.bands = c.bands;
        reference.disengaged = c.disengaged;
        reference.hostBypass = c.hostBypass;
        reference.spectra = c.spectra;

        for (int i = 0; i < 40; ++i)
        {
            // Changing spectra leave peaks above the trace.
            if (i == 30)
            {
                const std::function<float (size_t)> changed = [&c] (size_t k) { return c.withSignal ? 30.0f / static_cast<float> (1 + k % 7) : 0.0f; };
                setSpectra (changed, outputOf (changed));
            }

            tick();
            reference.tick (analysis);
        }

        const auto actual = picture (c.scale);
        juce::Image expected (juce::Image::RGB, actual.getWidth(), actual.getHeight(), true, juce::SoftwareImageType());
        {
            juce::Graphics g (expected);
            g.addTransform (juce::AffineTransform::scale (c.scale));
            reference.paint (g);
        }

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

// The spectrum repaints a few columns on every tick: each of them must show the nodes and labels in
// it as a whole paint does, however crowded the plot, down to a sliver of a node or of a glyph. An
// edge smoothed against a column's side may round one step apart.
TEST_F (DisplaySceneTest, ARepaintOfSomeColumnsShowsThemAsAWholePaintDoes)
{
    std::vector<Band> crowded;

    for (int i = 0; i < 64; ++i)
        crowded.push_back ({ 22.0f * std::pow (1.11f, static_cast<float> (i)), static_cast<float> ((i * 7) % 37 - 18), 1.0f, i % 5, i % 3 != 0 });

    showBands (crowded);
    scene.setBandInHand (5);
    setSpectrum ([] (size_t k) { return 800.0f / static_cast<float> (1 + k % 9); });
    tick (10);
    const auto whole = picture();

    juce::RectangleList<int> columns;

    for (int x = 0; x < width; x += 9)
        columns.addWithoutMerging ({ x, 0, 1 + x % 3, height });

    juce::Image partial (juce::Image::RGB, width, height, true, juce::SoftwareImageType());
    {
        juce::Graphics g (partial);
        g.reduceClipRegion (columns);
        scene.paint (g);
    }

    auto differing = 0;

    for (const auto& column : columns)
        for (int y = column.getY(); y < column.getBottom(); ++y)
            for (int x = column.getX(); x < column.getRight(); ++x)
                differing += channelDistance (partial.getPixelAt (x, y), whole.getPixelAt (x, y)) > 1 ? 1 : 0;

    EXPECT_EQ (differing, 0);
}
