/*
 * Builds a fill's coverage table in two passes. First, each flattened path segment adds crossings
 * to the pixel rows it spans, with x in 1/256-pixel units and a signed weight equal to its height
 * in 1/256-row steps. Then every row is sorted by x, and crossings at the same x are merged into
 * running coverage levels for iterate to walk. build must run before iterate. The row vectors and
 * sort buffers are reused from build to build, so their capacity grows to the largest path and
 * stays.
 */
#include "ScanlineTable.h"

#include <algorithm>
#include <cstdint>

void ScanlineTable::build (juce::Rectangle<int> area, const juce::Path& path)
{
    bounds = area;
    useNonZeroWinding = path.isUsingNonZeroWinding();
    // One crossing list per pixel row of the area; a negative height gives none.
    rows.resize (static_cast<size_t> (juce::jmax (0, bounds.getHeight())));

    // Clearing keeps each row's capacity for the next build.
    for (auto& row : rows)
        row.clear();

    for (juce::PathFlatteningIterator segment (path); segment.next();)
        addSegment (segment.x1, segment.y1, segment.x2, segment.y2);

    for (auto& row : rows)
        mergeRow (row);
}

void ScanlineTable::addSegment (float x1, float y1, float x2, float y2)
{
    // The framework's stepping, down to its types and roundings.
    const auto scaleY = [] (float y) { return static_cast<int64_t> (y * 256.0f + (y >= 0 ? 0.5f : -0.5f)); };
    // The limits are in sub-pixel units, with the height measured from the area's top.
    const auto topLimit = scale * static_cast<int64_t> (bounds.getY());
    const auto leftLimit = scale * static_cast<int64_t> (bounds.getX());
    const auto rightLimit = scale * static_cast<int64_t> (bounds.getRight());
    const auto heightLimit = scale * static_cast<int64_t> (bounds.getHeight());

    // y is scaled by 256 and rounded half away from zero: 10.3 becomes 2637.
    auto top = scaleY (y1);
    auto bottom = scaleY (y2);

    // A horizontal segment adds no crossings.
    if (top == bottom)
        return;

    top -= topLimit;
    bottom -= topLimit;
    const auto startY = top;
    // The sign of the weight comes from the segment's direction: downward is -1, upward +1.
    auto direction = -1;

    if (top > bottom)
    {
        std::swap (top, bottom);
        direction = 1;
    }

    top = std::max (top, int64_t { 0 });
    bottom = std::min (bottom, heightLimit);

    if (top >= bottom)
        return;

    const double startX = 256.0f * x1;
    const double multiplier = (x2 - x1) / (y2 - y1);
    // The flatter the segment, the smaller the step. A slope of 3 pixels across per row gives
    // steps of 256 / 4 = 64 sub-rows; a vertical segment takes one step per row.
    const auto stepSize = static_cast<int64_t> (juce::jlimit (1, 256, 256 / (1 + static_cast<int> (std::abs (multiplier)))));

    do
    {
        // A step never crosses into the next pixel row. With top at 300, 300 & 255 is 44, so the
        // step is at most 212.
        const auto step = juce::jmin (stepSize, bottom - top, 256 - (top & 255));
        const auto x = static_cast<int64_t> (startX + multiplier * static_cast<double> ((top + (step >> 1)) - startY));
        // x is taken at the step's middle and clamped into the area's columns; a crossing that
        // spans a whole row weighs ±256.
        rows[static_cast<size_t> (top / scale)].push_back ({ static_cast<int> (juce::jlimit (leftLimit, rightLimit - 1, x)),
                                                             static_cast<int> (direction * step) });
        top += step;
    }
    while (top < bottom);
}

void ScanlineTable::mergeRow (std::vector<Crossing>& row)
{
    // As the framework's table: crossings in order, those at one x summed, windings turned into
    // coverage levels, the last level zero.
    auto* begin = row.data();
    auto* end = begin + row.size();

    if (begin == end)
        return;

    // Rows with more than 48 crossings are sorted by column.
    if (end - begin > longRow)
        sortByColumn (begin, end);
    else
        std::sort (begin, end);

    auto* merged = begin;
    auto level = 0;

    for (auto* source = begin; source < end;)
    {
        const auto x = source->x;

        for (; source < end && source->x == x; ++source)
            level += source->level;

        *merged++ = { x, coverage (level) };
    }

    (merged - 1)->level = 0;
    row.resize (static_cast<size_t> (merged - begin));
}

void ScanlineTable::sortByColumn (Crossing* begin, Crossing* end)
{
    // A trace crowded into few columns crosses some rows hundreds of times: a counting sort by pixel
    // column leaves only the few crossings within each column out of order.
    const auto [lowest, highest] = std::minmax_element (begin, end);
    const auto firstColumn = lowest->x / scale;
    // Two extra entries: the counts sit one slot ahead, so the running sum turns them into each
    // column's start index.
    columnStarts.assign (static_cast<size_t> (highest->x / scale - firstColumn + 2), 0);

    for (auto* crossing = begin; crossing < end; ++crossing)
        ++columnStarts[static_cast<size_t> (crossing->x / scale - firstColumn + 1)];

    for (size_t column = 1; column < columnStarts.size(); ++column)
        columnStarts[column] += columnStarts[column - 1];

    scratch.resize (static_cast<size_t> (end - begin));

    // Crossings are placed column by column in their original order; only the order within a
    // column is left to fix.
    for (auto* crossing = begin; crossing < end; ++crossing)
        scratch[static_cast<size_t> (columnStarts[static_cast<size_t> (crossing->x / scale - firstColumn)]++)] = *crossing;

    // The insertion sort moves each crossing only past the few in its own column.
    for (size_t i = 1; i < scratch.size(); ++i)
        for (auto j = i; j > 0 && scratch[j] < scratch[j - 1]; --j)
            std::swap (scratch[j], scratch[j - 1]);

    std::copy (scratch.begin(), scratch.end(), begin);
}

int ScanlineTable::coverage (int winding) const noexcept
{
    // Below 256 the level is the coverage itself. For even-odd fills, 256 gives 255, 300 gives
    // 211, and 512 gives 0, since two overlapping windings cancel.
    const auto level = std::abs (winding);

    if (level < scale)
        return level;

    if (useNonZeroWinding)
        return 255;

    const auto wrapped = level & 511;
    return wrapped < scale ? wrapped : 511 - wrapped;
}
