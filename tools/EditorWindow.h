#pragma once

#include "HostKeyboard.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <optional>

// A plug-in's editor open in a real top-level window, as a DAW shows it: the host's own window
// holds the host-side editor, which embeds the view the plug-in draws itself. It closes when this goes.
class EditorWindow
{
public:
    // Throws HostError when the plug-in has no editor or no window can be opened for it. A size
    // given is asked of the editor once its window is open, as a user's resizing does.
    EditorWindow (juce::AudioProcessor& plugin, std::optional<juce::Point<int>> size);
    ~EditorWindow();

    juce::Rectangle<int> getLocalBounds() const;

    // The top-level window's X handle; the editor's (0, 0) is its top-left corner.
    void* getNativeHandle() const;

    // The window's keyboard, which holds the input focus from the start, as a DAW's window does once
    // the user has brought it forward.
    HostKeyboard& keyboard() const noexcept { return *hostKeyboard; }

    // Throws HostError when the window cannot be read.
    juce::Image capture() const;

    // The plug-in paints and answers input from its own timers and run-loop callbacks, which
    // only the message loop delivers.
    static void runMessageLoopFor (double seconds);

private:
    // The host's window around the editor. It keeps the framework's keyboard focus for itself, so
    // that the host-side editor never moves the X input focus into the plug-in's view, and takes the
    // editor's size whenever the plug-in asks for another.
    struct Frame final : public juce::Component, private juce::ComponentListener
    {
        explicit Frame (juce::Component& content);
        ~Frame() override;

        void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;

        juce::Component& content;
    };

    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::unique_ptr<Frame> frame;
    std::unique_ptr<HostKeyboard> hostKeyboard;

    JUCE_DECLARE_NON_COPYABLE (EditorWindow)
};
