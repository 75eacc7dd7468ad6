/*
 * Checks readValueTree against the bytes that JUCE's ValueTree::writeToStream produces. A tree
 * JUCE wrote must read back equivalent. Property kinds the reader does not take are skipped as
 * void, while later properties still read. Any damaged or overlong input, and nesting past a
 * limit, must give no tree at all.
 */
#include "model/ValueTreeReader.h"
#include "support/DamagedBytes.h"

#include <gtest/gtest.h>

namespace
{
juce::MemoryBlock bytesOf (const juce::ValueTree& tree)
{
    juce::MemoryBlock bytes;
    juce::MemoryOutputStream output (bytes, false);
    tree.writeToStream (output);
    return bytes;
}

// Wraps the reader so each case passes a block; an empty optional means the bytes were refused.
std::optional<juce::ValueTree> read (const juce::MemoryBlock& bytes)
{
    return readValueTree (bytes.getData(), bytes.getSize());
}

// Builds a chain of depth Level trees, each the only child of the one above; depth 1 is a lone
// node.
juce::ValueTree nested (int depth)
{
    juce::ValueTree tree ("Level");

    if (depth > 1)
        tree.appendChild (nested (depth - 1), nullptr);

    return tree;
}

// Appends the first byte in memory of each int, which is its low byte on a little-endian machine,
// so {'R', 0} gives the two bytes 'R' and 0.
juce::MemoryBlock bytes (std::initializer_list<int> values)
{
    juce::MemoryBlock block;

    for (const auto value : values)
        block.append (&value, 1);

    return block;
}
} // namespace

TEST (ValueTreeReader, ReadsWhatJuceWritesAndPassesOverKindsOfValueItDoesNotRead)
{
    juce::ValueTree tree ("Root", { { "int", 7 }, { "big", juce::int64 { 1 } << 40 }, { "double", -0.25 }, { "yes", true }, { "no", false },
                                    { "text", juce::String (juce::CharPointer_UTF8 ("a\xc3\xa9")) }, { "nothing", juce::var() } });
    juce::ValueTree child ("Child", { { "x", 1.5 } });
    child.appendChild (juce::ValueTree ("Grandchild"), nullptr);
    tree.appendChild (child, nullptr);
    tree.appendChild (juce::ValueTree ("Child"), nullptr);

    const auto readBack = read (bytesOf (tree));
    ASSERT_TRUE (readBack.has_value());
    EXPECT_TRUE (readBack->isEquivalentTo (tree));

    // A list and a binary block come before an int, so reading the int back as 2 shows the reader
    // stepped past their payloads instead of stopping there.
    juce::ValueTree withUnread ("Root", { { "list", juce::Array<juce::var> { 1, 2 } }, { "block", juce::var (juce::MemoryBlock (3)) }, { "after", 2 } });
    const auto passedOver = read (bytesOf (withUnread));
    ASSERT_TRUE (passedOver.has_value());
    EXPECT_TRUE (passedOver->getProperty ("list").isVoid());
    EXPECT_TRUE (passedOver->getProperty ("block").isVoid());
    EXPECT_EQ (static_cast<int> (passedOver->getProperty ("after")), 2);
}

// Damage that JUCE's own reader would trust: a count or a size past the end, nesting without end.
TEST (ValueTreeReader, AnythingButOneWholeTreeWithinItsBytesIsNone)
{
    juce::ValueTree tree ("Root", { { "gain", 3.0 }, { "name", "low" } });
    tree.appendChild (juce::ValueTree ("Band"), nullptr);
    const auto valid = bytesOf (tree);
    auto cases = cutShortAndLengthened (valid);
    cases.emplace_back ("nested too deep", bytesOf (nested (18)));
    cases.emplace_back ("no type", bytes ({ 0, 0, 0 }));
    cases.emplace_back ("a type without its end", bytes ({ 'R' }));
    cases.emplace_back ("a child count of two billion", bytes ({ 'R', 0, 0, 4, 0, 0, 0, 0x7f }));
    cases.emplace_back ("a negative child count", bytes ({ 'R', 0, 0, 0x81, 1 }));
    cases.emplace_back ("a count of more than four bytes", bytes ({ 'R', 0, 5, 1, 0, 0, 0, 0, 0 }));
    cases.emplace_back ("a property count past the end", bytes ({ 'R', 0, 1, 9, 0 }));
    cases.emplace_back ("a property without a name", bytes ({ 'R', 0, 1, 1, 0, 0, 0 }));
    cases.emplace_back ("a value size past the end", bytes ({ 'R', 0, 1, 1, 'a', 0, 4, 0, 0, 0, 0x7f, 1, 0 }));
    cases.emplace_back ("an integer of the wrong size", bytes ({ 'R', 0, 1, 1, 'a', 0, 1, 4, 1, 7, 0, 0, 0 }));
    cases.emplace_back ("a double of the wrong size", bytes ({ 'R', 0, 1, 1, 'a', 0, 1, 5, 4, 0, 0, 0, 0, 0 }));
    cases.emplace_back ("true with a payload", bytes ({ 'R', 0, 1, 1, 'a', 0, 1, 2, 2, 1, 0 }));
    cases.emplace_back ("a string without its end", bytes ({ 'R', 0, 1, 1, 'a', 0, 1, 3, 5, 'h', 'i', 0 }));

    for (const auto& [name, data] : cases)
        EXPECT_FALSE (read (data).has_value()) << name;

    // Sixteen levels still read while eighteen are refused, so the reader's depth limit lets 16
    // through and stops 18.
    EXPECT_TRUE (read (bytesOf (nested (16))).has_value());
}
