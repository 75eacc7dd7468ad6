#include "editor/DisplayScene.h"
#include "editor/PixelChecks.h"
#include "look/Palette.h"

#include <functional>

namespace
{
struct DisplaySceneTest : testing::Test
{
    static constexpr double sampleRate = 48000.0;

    DisplaySceneTest() { SK::accent = juce::Colour (0xFF80D8FF); }

    void settle (const std::function<float (size_t)>& magnitudeOfBin)
    {
        for (size_t bin = 0; bin < analyzer.spectrum.size(); ++bin)
            analyzer.spectrum[bin].store (magnitudeOfBin (bin));

        for (int i = 0; i < 300; ++i)
            levels.update (analyzer);
    }

    juce::Image picture()
    {
        juce::Image image (juce::Image::RGB, 800, 500, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        scene.paint (g, levels);
        return image;
    }

    AudioAnalyzer analyzer;
    SpectrumLevels levels;
    DisplayScene scene { 800, 500, sampleRate };
};

size_t firstBinAbove (float frequencyHz, double sampleRate)
{
    return static_cast<size_t> (std::floor (frequencyHz * 2048.0 / sampleRate)) + 1;
}
} // namespace

// The spectrum's line and fill end where the plot's range does: the bins between 20 kHz and half
// the rate, and the one at 0 Hz, are not piled up at the plot's edges.
TEST_F (DisplaySceneTest, SpectrumStaysWithinTheColumnsOfTwentyHertzToTwentyKilohertz)
{
    const auto plot = scene.geometry().area();
    const auto aboveRange = firstBinAbove (PlotGeometry::highestHz, sampleRate);

    settle ([aboveRange] (size_t bin) { return bin == 0 || bin >= aboveRange ? 1024.0f : 0.0f; });
    auto image = picture();
    int drawnAboveTheFloor = 0;

    for (int y = 41; y < static_cast<int> (plot.getBottom()) - 2; ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            drawnAboveTheFloor += blueness (image.getPixelAt (x, y)) > 0 ? 1 : 0;

    EXPECT_EQ (drawnAboveTheFloor, 0);

    settle ([] (size_t) { return 1024.0f; });
    image = picture();
    ASSERT_GT (blueness (image.getPixelAt (static_cast<int> (plot.getRight()) - 1, static_cast<int> (plot.getY()))), 20);

    for (int y = 41; y <= static_cast<int> (plot.getBottom()); ++y)
        for (int x = static_cast<int> (plot.getRight()) + 2; x < image.getWidth(); ++x)
            ASSERT_TRUE (isColour (image.getPixelAt (x, y), SK::bg, 0)) << x << "," << y;
}
