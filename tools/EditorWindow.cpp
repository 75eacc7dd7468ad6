#include "EditorWindow.h"

#include "HostError.h"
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
    content.addComponentListener (this);
}

EditorWindow::Frame::~Frame()
{
    content.removeComponentListener (this);
}

void EditorWindow::Frame::componentMovedOrResized (juce::Component&, bool, bool wasResized)
{
    if (wasResized)
        setSize (content.getWidth(), content.getHeight());
}

EditorWindow::EditorWindow (juce::AudioProcessor& plugin)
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

    hostKeyboard = std::make_unique<HostKeyboard> (getNativeHandle());
}

EditorWindow::~EditorWindow()
{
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
    return frame->getPeer()->getNativeHandle();
}

juce::Image EditorWindow::capture() const
{
    return WindowCapture::grab (getNativeHandle());
}

void EditorWindow::runMessageLoopFor (double seconds)
{
    const auto endMs = juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0;

    for (auto remainingMs = seconds * 1000.0; remainingMs > 0.0; remainingMs = endMs - juce::Time::getMillisecondCounterHiRes())
        juce::MessageManager::getInstance()->runDispatchLoopUntil (juce::jmax (1, static_cast<int> (remainingMs)));
}
