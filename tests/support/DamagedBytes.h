#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <utility>
#include <vector>

using NamedBytes = std::vector<std::pair<std::string, juce::MemoryBlock>>;

// Well-formed bytes cut short at every length from the shortest on, and with a byte too many: no
// reader may take any of them for a whole record.
inline NamedBytes cutShortAndLengthened (const juce::MemoryBlock& valid, size_t shortest = 1)
{
    NamedBytes cases;

    for (auto length = shortest; length < valid.getSize(); ++length)
        cases.emplace_back ("truncated to " + std::to_string (length), juce::MemoryBlock (valid.getData(), length));

    auto longer = valid;
    longer.append ("x", 1);
    cases.emplace_back ("a trailing byte", longer);
    return cases;
}
