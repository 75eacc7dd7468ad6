#include "EditorWindow.h"

#include "HostError.h"
#include "WindowCapture.h"

namespace
{
constexpr double tearDownSeconds = 0.2;
} // namespace

EditorWindow::EditorWindow (juce::AudioProcessor& plugin)
    : editor (plugin.createEditorIfNeeded())
{
    if (editor == nullptr)
        throw HostError ("the plug-in has no editor");

    editor->setTopLeftPosition (32, 32);
    editor->addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
    editor->setVisible (true);

    if (editor->getPeer() == nullptr)
        throw HostError ("the editor's window could not be opened");
}

EditorWindow::~EditorWindow()
{
    editor.reset();
    runMessageLoopFor (tearDownSeconds);
}

juce::Rectangle<int> EditorWindow::getLocalBounds() const
{
    return editor->getLocalBounds();
}

void* EditorWindow::getNativeHandle() const
{
    return editor->getPeer()->getNativeHandle();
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
