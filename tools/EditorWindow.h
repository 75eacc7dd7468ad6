#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// A plug-in's editor open in a real top-level window, as a DAW shows it: the host-side editor
// embeds the view the plug-in draws itself. It closes when this goes.
class EditorWindow
{
public:
    // Throws HostError when the plug-in has no editor or no window can be opened for it.
    explicit EditorWindow (juce::AudioProcessor& plugin);
    ~EditorWindow();

    juce::Rectangle<int> getLocalBounds() const;

    // The top-level window's X handle; the editor's (0, 0) is its top-left corner.
    void* getNativeHandle() const;

    // Throws HostError when the window cannot be read.
    juce::Image capture() const;

    // The plug-in paints and answers input from its own timers and run-loop callbacks, which
    // only the message loop delivers.
    static void runMessageLoopFor (double seconds);

private:
    std::unique_ptr<juce::AudioProcessorEditor> editor;

    JUCE_DECLARE_NON_COPYABLE (EditorWindow)
};
