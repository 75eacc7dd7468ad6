#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// The coverage table that juce::EdgeTable builds for a path, built the same way (same sub-row
// steps, same merging of crossings, same iteration), so a fill through it sets the same pixels.
// Rows crossed hundreds of times, as by a spectrum crowded into the top octaves, are sorted by
// pixel column rather than by comparison, and the rows are kept from fill to fill: such paths
// cost a fraction of what the framework's table costs.
class ScanlineTable
{
public:
    void build (juce::Rectangle<int> area, const juce::Path& path);

    // Called like juce::EdgeTable::iterate by the framework's fillers.
    template <class Callback>
    void iterate (Callback& callback) const noexcept
    {
        for (int row = 0; row < bounds.getHeight(); ++row)
        {
            const auto& crossings = rows[static_cast<size_t> (row)];
            const auto* crossing = crossings.data();
            auto numPoints = static_cast<int> (crossings.size());

            if (--numPoints > 0)
            {
                auto x = crossing->x;
                auto levelAccumulator = 0;
                callback.setEdgeTableYPos (bounds.getY() + row);

                while (--numPoints >= 0)
                {
                    const auto level = crossing->level;
                    const auto endX = (++crossing)->x;
                    const auto endOfRun = endX / scale;

                    if (endOfRun == x / scale)
                    {
                        levelAccumulator += (endX - x) * level;
                    }
                    else
                    {
                        levelAccumulator += (0x100 - (x & 0xff)) * level;
                        levelAccumulator /= scale;
                        x /= scale;

                        if (levelAccumulator > 0)
                        {
                            if (levelAccumulator >= 255)
                                callback.handleEdgeTablePixelFull (x);
                            else
                                callback.handleEdgeTablePixel (x, levelAccumulator);
                        }

                        if (level > 0)
                        {
                            const auto numPix = endOfRun - ++x;

                            if (numPix > 0)
                                callback.handleEdgeTableLine (x, numPix, level);
                        }

                        levelAccumulator = (endX & 0xff) * level;
                    }

                    x = endX;
                }

                levelAccumulator /= scale;

                if (levelAccumulator > 0)
                {
                    x /= scale;

                    if (levelAccumulator >= 255)
                        callback.handleEdgeTablePixelFull (x);
                    else
                        callback.handleEdgeTablePixel (x, levelAccumulator);
                }
            }
        }
    }

private:
    static constexpr int scale = 256;

    struct Crossing
    {
        int x, level;

        bool operator< (const Crossing& other) const noexcept { return x < other.x; }
    };

    void addSegment (float x1, float y1, float x2, float y2);
    void mergeRow (std::vector<Crossing>& row);
    void sortByColumn (Crossing* begin, Crossing* end);
    int coverage (int winding) const noexcept;

    static constexpr std::ptrdiff_t longRow = 48;

    juce::Rectangle<int> bounds;
    bool useNonZeroWinding = true;
    std::vector<std::vector<Crossing>> rows;
    std::vector<int> columnStarts;
    std::vector<Crossing> scratch;
};
