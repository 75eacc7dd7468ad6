/*
 * Puts output files in place through a temporary file beside the target and builds WAV and PNG
 * contents in memory. write checks the target first, writes and flushes the temporary, then
 * renames it over the target. The encoders write into a MemoryBlock whose stream or writer is
 * destroyed inside an inner block, so the returned bytes are complete.
 */
#include "OutputFile.h"

#include "HostError.h"

#include <juce_audio_formats/juce_audio_formats.h>

void OutputFile::write (const juce::File& target, const juce::MemoryBlock& contents)
{
    const auto path = target.getFullPathName();

    // Checked before the temporary exists, so the message names the real problem instead of a
    // failed rename.
    if (target.isDirectory())
        throw HostError ("the output is a folder: " + path);

    if (! target.getParentDirectory().isDirectory())
        throw HostError ("cannot write " + path + ": no such folder");

    // The temporary sits in the target's folder; if a throw skips the rename, its destructor
    // deletes it.
    juce::TemporaryFile temporary (target);

    {
        juce::FileOutputStream stream (temporary.getFile());

        if (stream.failedToOpen() || ! stream.write (contents.getData(), contents.getSize()))
            throw HostError ("cannot write " + path);

        stream.flush();

        if (stream.getStatus().failed())
            throw HostError ("cannot write " + path + ": " + stream.getStatus().getErrorMessage());
    }

    if (! temporary.overwriteTargetFileWithTemporary())
        throw HostError ("cannot write " + path);
}

juce::MemoryBlock OutputFile::encodeFloatWav (const juce::AudioBuffer<float>& audio, double sampleRate)
{
    juce::MemoryBlock contents;
    juce::WavAudioFormat wav;

    {
        // On success the writer owns this stream and deletes it; on failure the caller still owns
        // it, hence the delete below.
        auto* stream = new juce::MemoryOutputStream (contents, false);
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (stream, sampleRate, static_cast<unsigned int> (audio.getNumChannels()), 32, {}, 0));

        if (writer == nullptr)
        {
            delete stream;
            throw HostError ("cannot encode " + juce::String (audio.getNumChannels()) + " channels at "
                             + juce::String (sampleRate) + " Hz as WAV");
        }

        // The writer's destruction at the end of this block finishes the WAV header and flushes
        // the stream into contents.
        writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
    }

    return contents;
}

juce::MemoryBlock OutputFile::encodePng (const juce::Image& image)
{
    juce::MemoryBlock contents;

    {
        juce::MemoryOutputStream stream (contents, false);
        juce::PNGImageFormat().writeImageToStream (image, stream);
    }

    return contents;
}
