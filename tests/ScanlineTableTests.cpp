/*
 * Checks that a ScanlineTable, built from a path and rendered through the framework's solid-colour
 * edge-table filler, leaves each pixel as Graphics::fillPath does on an identical canvas. The
 * cases cover stroked traces with crowded vertices, a closed area fill, an even-odd ring and discs
 * running off the image. Some tables are built over the whole image and some over a tight area.
 */
#include "ScanlineTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
juce::Image canvas()
{
    // 120 × 90 RGB without alpha, cleared to one grey, so both images start out equal.
    juce::Image image (juce::Image::RGB, 120, 90, false, juce::SoftwareImageType());
    juce::Graphics (image).fillAll (juce::Colour (0xFF1E1E1E));
    return image;
}

juce::Path zigzag (int points, float width, float spread)
{
    juce::Path path;

    for (int i = 0; i < points; ++i)
    {
        // The square root shrinks the step between points as i grows, crowding them towards the
        // right end. At least two points are needed, since points − 1 divides.
        const auto x = 5.0f + width * std::sqrt (static_cast<float> (i) / static_cast<float> (points - 1));
        const auto y = 45.0f + spread * std::sin (static_cast<float> (i) * 2.1f);

        if (i == 0)
            path.startNewSubPath (x, y);
        else
            path.lineTo (x, y);
    }

    return path;
}

juce::Path strokeOf (const juce::Path& path, float thickness)
{
    juce::Path outline;
    // Turns the stroke into a filled outline, because the table is built from a path to fill.
    juce::PathStrokeType (thickness).createStrokedPath (outline, path, {}, 1.0f);
    return outline;
}

juce::Path ring()
{
    juce::Path path;
    path.addEllipse (juce::Rectangle<float> (30.5f, 20.25f, 11.0f, 11.0f));
    path.addEllipse (juce::Rectangle<float> (31.5f, 21.25f, 9.0f, 9.0f));
    // Even-odd, so the inner ellipse cuts a hole; the quarter- and half-pixel offsets keep the
    // edges off pixel boundaries.
    path.setUsingNonZeroWinding (false);
    return path;
}

juce::Path discOverTheEdges()
{
    juce::Path path;
    // The first disc runs past the left and bottom edges, the second past the right and top.
    path.addEllipse (juce::Rectangle<float> (-10.3f, 70.6f, 40.0f, 40.0f));
    path.addEllipse (juce::Rectangle<float> (100.2f, -12.7f, 32.0f, 32.0f));
    return path;
}
} // namespace

// The table must set exactly the pixels the framework's own fill sets, for every kind of path the editor fills.
TEST (ScanlineTable, FillsTheSamePixelsAsTheFramework)
{
    struct Case
    {
        const char* name;
        juce::Path path;
        bool tightArea;
    };

    const Case cases[] = {
        { "crowded trace outline", strokeOf (zigzag (400, 100.0f, 20.0f), 2.5f), false },
        { "thin crowded outline", strokeOf (zigzag (400, 100.0f, 20.0f), 0.8f), false },
        { "closed fill under a trace", [] { auto p = zigzag (300, 100.0f, 15.0f); p.lineTo (105.0f, 80.0f); p.lineTo (5.0f, 80.0f); p.closeSubPath(); return p; }(), false },
        { "even-odd ring", ring(), false },
        { "ring in its own rows and columns", ring(), true },
        { "discs beyond the edges", discOverTheEdges(), true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // An alpha below full makes the result a blend, so any difference in edge coverage shows
        // up as a differing pixel.
        const auto colour = juce::Colour (0xD980D8FF);

        auto expected = canvas();
        juce::Graphics g (expected);
        g.setColour (colour);
        g.fillPath (c.path);

        auto actual = canvas();
        // The path's bounds rounded outward, grown by one pixel and cut to the image.
        const auto area = c.tightArea ? c.path.getBounds().getSmallestIntegerContainer().expanded (1).getIntersection (actual.getBounds())
                                      : actual.getBounds();
        ScanlineTable table;
        table.build (area, c.path);
        const juce::Image::BitmapData pixels (actual, juce::Image::BitmapData::readWrite);
        // The null PixelRGB pointer only selects the RGB pixel format; false blends instead of
        // replacing the contents.
        juce::RenderingHelpers::EdgeTableFillers::renderSolidFill (table, pixels, colour.getPixelARGB(), false,
                                                                   static_cast<juce::PixelRGB*> (nullptr));

        int differing = 0;

        for (int y = 0; y < actual.getHeight(); ++y)
            for (int x = 0; x < actual.getWidth(); ++x)
                differing += actual.getPixelAt (x, y) == expected.getPixelAt (x, y) ? 0 : 1;

        EXPECT_EQ (differing, 0);
    }
}
