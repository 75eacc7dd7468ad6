/*
 * Starts the qavohost tool and other programs as child processes, collects their output and exit
 * code, and reads back the files and listings they produce. runArdourIn and every bounded run go
 * through runCommand, which wraps the command in timeout. Failures are recorded through GoogleTest
 * instead of thrown, so the returned structs keep their defaults, such as an exit code of -1 or an
 * empty buffer.
 */
#include "HostTestSupport.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <cstring>
#include <memory>

namespace host_test
{
juce::File builtBundle()
{
    return juce::File (QAVO_TEST_BUNDLE);
}

juce::File hostTool()
{
    return juce::File (QAVO_TEST_HOST);
}

// Only one stream is captured: stderr when captureErrors is set, stdout otherwise. The output is
// read until the tool closes it, and the wait after that is capped at 120 seconds.
HostRun runHost (const juce::StringArray& arguments, bool captureErrors)
{
    juce::StringArray command (QAVO_TEST_HOST);
    command.addArray (arguments);

    juce::ChildProcess process;
    HostRun run;

    if (! process.start (command, captureErrors ? juce::ChildProcess::wantStdErr : juce::ChildProcess::wantStdOut))
    {
        ADD_FAILURE() << "cannot start " << QAVO_TEST_HOST;
        return run;
    }

    run.output = process.readAllProcessOutput();
    process.waitForProcessToFinish (120000);
    run.exitCode = static_cast<int> (process.getExitCode());
    return run;
}

HostRun runCommand (const juce::StringArray& command, int timeoutSeconds)
{
    // Stopped with TERM, so that timeout itself exits (124) and the exit code tells of it; KILL follows.
    juce::StringArray bounded { "timeout", "--kill-after=10", juce::String (timeoutSeconds) };
    bounded.addArray (command);

    juce::ChildProcess process;
    HostRun run;

    if (! process.start (bounded, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
    {
        ADD_FAILURE() << "cannot start " << command[0];
        return run;
    }

    run.output = process.readAllProcessOutput();
    // timeout bounds the run, so this wait needs no limit of its own.
    process.waitForProcessToFinish (-1);
    run.exitCode = static_cast<int> (process.getExitCode());
    return run;
}

// env sets HOME and the three XDG folders under the given home before running the command, so the
// program's settings, caches and data land there.
HostRun runArdourIn (const juce::File& home, const juce::StringArray& command, int timeoutSeconds)
{
    const auto path = home.getFullPathName();
    juce::StringArray inHome { "env", "HOME=" + path, "XDG_CONFIG_HOME=" + path + "/.config", "XDG_CACHE_HOME=" + path + "/.cache",
                               "XDG_DATA_HOME=" + path + "/.local/share", "LD_LIBRARY_PATH=/usr/lib/ardour7" };
    inHome.addArray (command);
    return runCommand (inHome, timeoutSeconds);
}

// Each line is split at its first ": ", so "rate: 48000" gives key "rate" and value "48000", and a
// value may itself contain ": ". Lines without it are skipped, and a repeated key keeps its last
// value.
std::map<juce::String, juce::String> parseListing (const juce::String& listing)
{
    std::map<juce::String, juce::String> facts;

    for (const auto& line : juce::StringArray::fromLines (listing))
        if (line.contains (": "))
            facts[line.upToFirstOccurrenceOf (": ", false, false)] = line.fromFirstOccurrenceOf (": ", false, false);

    return facts;
}

ScratchFolder::ScratchFolder()
    : folder (juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("qavohost-test-" + juce::Uuid().toString()))
{
    folder.createDirectory();
}

ScratchFolder::~ScratchFolder()
{
    folder.deleteRecursively();
}

juce::StringArray ScratchFolder::fileNames() const
{
    juce::StringArray names;

    // Only the folder's own entries are listed, not those of its subfolders, and they are sorted
    // case-sensitively so the order does not depend on the file system.
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
        names.add (entry.getFile().getFileName());

    names.sort (false);
    return names;
}

WavContents readWav (const juce::File& file)
{
    WavContents contents;
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));

    if (reader == nullptr)
    {
        ADD_FAILURE() << "not a readable WAV file: " << file.getFullPathName();
        return contents;
    }

    contents.sampleRate = reader->sampleRate;
    contents.bitsPerSample = reader->bitsPerSample;
    contents.isFloat = reader->usesFloatingPointData;
    contents.audio.setSize (static_cast<int> (reader->numChannels), static_cast<int> (reader->lengthInSamples));
    reader->read (&contents.audio, 0, contents.audio.getNumSamples(), 0, true, true);
    return contents;
}

void writeFloatWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate)
{
    juce::WavAudioFormat wav;
    auto stream = file.createOutputStream();
    ASSERT_NE (stream, nullptr);

    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (stream.get(), sampleRate, static_cast<unsigned int> (audio.getNumChannels()), 32, {}, 0));
    ASSERT_NE (writer, nullptr);
    // The stream is handed to the writer only once the writer exists. Until then the unique_ptr
    // owns and deletes it; afterwards the writer, destroyed at the end of this function, closes
    // it.
    stream.release();
    writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
}

juce::Image readPng (const juce::File& file)
{
    return juce::ImageFileFormat::loadFrom (file);
}

// The block is read from its end: the 15-byte marker, an 8-byte little-endian size, that many
// bytes of ValueTree data, and 8 zero bytes before them; all earlier bytes are the processor's
// part. For 100 bytes and a size of 40, the data starts at 100 - 15 - 8 - 40 = 37, the zeros at
// 29, and the processor part is bytes 0 to 28. If any check fails, wellFormed stays false.
ComponentState splitComponentState (const juce::MemoryBlock& data)
{
    const juce::String marker ("JUCEPrivateData");
    const auto markerSize = static_cast<size_t> (marker.length());
    ComponentState result;

    const auto* bytes = static_cast<const char*> (data.getData());

    if (data.getSize() < markerSize + 16 || std::memcmp (bytes + data.getSize() - markerSize, marker.toRawUTF8(), markerSize) != 0)
        return result;

    const auto privateSize = static_cast<size_t> (juce::ByteOrder::littleEndianInt64 (bytes + data.getSize() - markerSize - 8));
    const auto privateStart = data.getSize() - markerSize - 8 - privateSize;
    const auto zeroStart = privateStart - 8;

    if (privateSize > data.getSize() || privateStart < 8 || juce::ByteOrder::littleEndianInt64 (bytes + zeroStart) != 0)
        return result;

    result.processorPart.append (bytes, zeroStart);
    result.privateData = juce::ValueTree::readFromData (bytes + privateStart, privateSize);
    result.wellFormed = true;
    return result;
}

juce::MemoryBlock freshProcessorState()
{
    std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
    juce::MemoryBlock state;
    processor->getStateInformation (state);
    return state;
}

juce::MemoryBlock loadBytes (const juce::File& file)
{
    juce::MemoryBlock bytes;
    EXPECT_TRUE (file.loadFileAsData (bytes)) << file.getFullPathName();
    return bytes;
}
} // namespace host_test
