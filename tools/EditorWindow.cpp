/*
 * Builds the window described in the header. The plug-in's editor goes inside a Frame component,
 * the Frame goes on the desktop as the top-level window, and a HostKeyboard is attached to that
 * window's handle. Creation runs editor, frame, keyboard, and the destructor takes them down in
 * the reverse order. A short message-loop run at the end lets the windows close.
 */
#include "EditorWindow.h"

#include "HostError.h"
#include "MessageLoop.h"
#include "WindowCapture.h"

namespace
{
constexpr double tearDownSeconds = 0.2;
} // namespace

EditorWindow::Frame::Frame (juce::Component& contentToHold) : content (contentToHold)
{
    setWantsKeyboardFocus (true);
    addAndMakeVisible (content);
    setSize (content.getWidth(), content.getHeight());
    // The listener is added after the initial size is copied, so only later resizes reach
    // componentMovedOrResized.
    content.addComponentListener (this);
}

EditorWindow::Frame::~Frame()
{
    content.removeComponentListener (this);
}

// Moves are ignored: the editor sits at the Frame's origin, and only its size matters.
void EditorWindow::Frame::componentMovedOrResized (juce::Component&, bool, bool wasResized)
{
    if (wasResized)
        setSize (content.getWidth(), content.getHeight());
}

EditorWindow::EditorWindow (juce::AudioProcessor& plugin, std::optional<juce::Point<int>> size)
    : editor (plugin.createEditorIfNeeded())
{
    if (editor == nullptr)
        throw HostError ("the plug-in has no editor");

    frame = std::make_unique<Frame> (*editor);
    frame->setTopLeftPosition (32, 32);
    frame->addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
    frame->setVisible (true);

    if (frame->getPeer() == nullptr)
        throw HostError ("the editor's window could not be opened");

    // The keyboard is made after the peer check, because it needs the window handle that the peer
    // supplies.
    hostKeyboard = std::make_unique<HostKeyboard> (getNativeHandle());

    // Sizing the editor after its window is open goes through the Frame's listener, so the window
    // follows as it does for a user's resize.
    if (size.has_value())
        editor->setSize (size->x, size->y);
}

EditorWindow::~EditorWindow()
{
    // The keyboard goes first because it holds the window's handle. The frame goes before the
    // editor because it keeps a reference to it and removes its listener from it.
    hostKeyboard.reset();
    frame.reset();
    editor.reset();
    runMessageLoopFor (tearDownSeconds);
}

juce::Rectangle<int> EditorWindow::getLocalBounds() const
{
    return editor->getLocalBounds();
}

void* EditorWindow::getNativeHandle() const
{
    // The constructor throws when no peer exists, so a constructed window always has one here.
    return frame->getPeer()->getNativeHandle();
}

juce::Image EditorWindow::capture() const
{
    return WindowCapture::grab (getNativeHandle());
}

void EditorWindow::runMessageLoopFor (double seconds)
{
    MessageLoop::runFor (seconds);
}
