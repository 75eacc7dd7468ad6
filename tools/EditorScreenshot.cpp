/*
 * Opens the plug-in's editor as a top-level window of its own and runs the message loop for the
 * requested time so the editor can paint. It then grabs the window's pixels and destroys the
 * editor. The loop runs briefly once more so the teardown finishes before the image is returned.
 */
#include "EditorScreenshot.h"

#include "HostError.h"
#include "WindowCapture.h"

namespace
{
// The plug-in paints from its own timers and run-loop callbacks, which only the message loop delivers.
void runMessageLoopFor (double seconds)
{
    const auto endMs = juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0;

    // The time left is measured again after each dispatch run, and each run asks for at least 1
    // ms. With 0.4 ms left, the loop still dispatches once and then ends.
    for (auto remainingMs = seconds * 1000.0; remainingMs > 0.0; remainingMs = endMs - juce::Time::getMillisecondCounterHiRes())
        juce::MessageManager::getInstance()->runDispatchLoopUntil (juce::jmax (1, static_cast<int> (remainingMs)));
}

constexpr double tearDownSeconds = 0.2;
} // namespace

juce::Image EditorScreenshot::take (juce::AudioProcessor& plugin, double secondsOpen)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin.createEditorIfNeeded());

    if (editor == nullptr)
        throw HostError ("the plug-in has no editor");

    editor->setTopLeftPosition (32, 32);
    editor->addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
    editor->setVisible (true);
    runMessageLoopFor (secondsOpen);

    auto* peer = editor->getPeer();

    if (peer == nullptr)
        throw HostError ("the editor's window could not be opened");

    auto image = WindowCapture::grab (peer->getNativeHandle());

    // The editor is destroyed before the teardown loop runs, so the callbacks of its closing are
    // delivered here.
    editor.reset();
    runMessageLoopFor (tearDownSeconds);
    return image;
}
