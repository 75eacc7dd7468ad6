#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <optional>

// A value tree as juce::ValueTree::writeToStream lays it out, read from bytes that may be damaged:
// JUCE's own reader trusts its counts and sizes, so a stray byte can make it reserve gigabytes or
// nest until the stack runs out. Here every count and size must fit in the bytes that are left,
// the tree may nest only so deep, and it must fill the bytes exactly. A value of a kind this build
// does not read (an array, a binary block) is skipped by its size and kept as void.
std::optional<juce::ValueTree> readValueTree (const void* data, size_t sizeInBytes);
