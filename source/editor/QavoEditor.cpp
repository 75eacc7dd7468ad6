#include "QavoEditor.h"

namespace
{
constexpr int initialWidth = 800;
constexpr int initialHeight = 500;

juce::Point<float> positionOf (const juce::MouseEvent& e)
{
    return { static_cast<float> (e.x), static_cast<float> (e.y) };
}
} // namespace

QavoEditor::QavoEditor (QavoProcessor& p)
    : juce::AudioProcessorEditor (p),
      processorRef (p),
      shownBandsRevision (p.getBandsRevision()),
      gestures (p.getBands()),
      editNotifier ([&p] { p.updateHostDisplay (juce::AudioProcessor::ChangeDetails().withNonParameterStateChanged (true)); }),
      displayedSampleRate (p.getFilterSampleRate()),
      scene (initialWidth, initialHeight, displayedSampleRate)
{
    setLookAndFeel (&laf);
    SK::accent = juce::Colour (0xFF80D8FF);

    setSize (initialWidth, initialHeight);
    setResizable (true, true);
    setResizeLimits (500, 300, 1400, 900);

    titleLabel.setText ("Skarvel - Qavo", juce::dontSendNotification);
    titleLabel.setFont (juce::FontOptions ("Helvetica Neue", 12.0f, juce::Font::bold));
    titleLabel.setColour (juce::Label::textColourId, SK::text.withAlpha (static_cast<juce::uint8> (0x80)));
    addAndMakeVisible (titleLabel);

    for (auto* button : { &bypassButton, &clearButton })
    {
        button->setColour (juce::TextButton::buttonColourId, SK::surfaceRaised);
        button->setColour (juce::TextButton::textColourOffId, SK::text);
        addAndMakeVisible (button);
    }

    bypassButton.onClick = [this]
    {
        onBypassClicked();
        editNotifier.editFinished();
    };
    clearButton.onClick = [this]
    {
        onClearClicked();
        editNotifier.editFinished();
    };

    keepKeyboardFocusAway();

    // The processor kept the bands it was last given: show them, and show them suspended if they are.
    scene.setBands (gestures.bands());
    showProcessingState();

    startTimer (16);
}

QavoEditor::~QavoEditor()
{
    stopTimer();
    setLookAndFeel (nullptr);
}

// Nothing here reads the keyboard; on Linux a window holding the focus would keep the host's
// shortcuts from it.
void QavoEditor::keepKeyboardFocusAway()
{
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);

    for (auto* child : getChildren())
    {
        child->setWantsKeyboardFocus (false);
        child->setMouseClickGrabsKeyboardFocus (false);
    }
}

//==============================================================================
void QavoEditor::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    titleLabel.setBounds (14, 0, 260, juce::jmin (40, h));
    clearButton.setBounds (w - 290, 7, 60, 26);
    bypassButton.setBounds (w - 220, 7, 80, 26);

    scene.setSize (w, h);
}

void QavoEditor::paint (juce::Graphics& g)
{
    scene.paint (g, levels);
}

//==============================================================================
void QavoEditor::commitBands()
{
    processorRef.setBands (gestures.bands());
    shownBandsRevision = processorRef.getBandsRevision();
    scene.setBands (gestures.bands());
    bypassButton.setButtonText (processorRef.isEqActive() ? "BYPASS" : "BYPASSED");
    repaint();
}

void QavoEditor::finishEdit()
{
    commitBands();
    editNotifier.editFinished();
}

void QavoEditor::onBypassClicked()
{
    if (processorRef.isEqActive())
    {
        processorRef.setEqActive (false);
        bypassButton.setButtonText ("BYPASSED");
        return;
    }

    commitBands();
    bypassButton.setButtonText ("BYPASS");
}

void QavoEditor::onClearClicked()
{
    // The empty list reaches the processor too, so a reopened editor does not bring the bands back.
    gestures.clear();
    commitBands();
    bypassButton.setButtonText ("BYPASS");
}

//==============================================================================
void QavoEditor::mouseDown (const juce::MouseEvent& e)
{
    followAnyRestore();
    const auto position = positionOf (e);

    if (e.mods.isPopupMenu())
    {
        showMenuAt (position);
        return;
    }

    if (e.getNumberOfClicks() == 2)
    {
        if (gestures.removeAt (position, geometry()))
            finishEdit();

        return;
    }

    switch (gestures.press (position, geometry()))
    {
        case BandGestures::Press::added:
            finishEdit();
            break;
        case BandGestures::Press::pickedUp:
            activeAtPickUp = processorRef.isEqActive();
            break;
        case BandGestures::Press::missed:
            break;
    }
}

void QavoEditor::mouseDrag (const juce::MouseEvent& e)
{
    followAnyRestore();

    if (gestures.dragTo (positionOf (e), geometry()))
        commitBands();
}

void QavoEditor::mouseUp (const juce::MouseEvent&)
{
    followAnyRestore();

    if (! gestures.isHolding())
        return;

    // Even a band dragged back where it began brings a suspended list back into play.
    const auto reengaged = processorRef.isEqActive() != activeAtPickUp;

    if (gestures.release() || reengaged)
        editNotifier.editFinished();
}

void QavoEditor::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    followAnyRestore();

    if (! gestures.wheel (positionOf (e), wheel.deltaY, geometry()))
        return;

    commitBands();
    editNotifier.stepTaken();
}

void QavoEditor::showMenuAt (juce::Point<float> position)
{
    const auto spot = gestures.menuAt (position, geometry());

    if (! spot.has_value())
        return;

    auto menu = BandMenu::toPopupMenu (spot->items);
    menu.setLookAndFeel (&menuLook.get());

    // The menu answers the arrow keys, Return and Escape while it is open.
    hostKeyboard.borrow();

    // Never modal: the choice comes back later, by when the editor may have closed. The callback goes
    // after the menu's window, so the look it holds outlasts the window.
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this).withMousePosition(),
                        [editor = juce::Component::SafePointer<QavoEditor> (this), spot = *spot, keptLook = menuLook] (int chosenId)
                        {
                            juce::ignoreUnused (keptLook);

                            if (editor != nullptr)
                                editor->menuClosed (spot, chosenId);
                        });
}

void QavoEditor::menuClosed (const BandGestures::MenuSpot& spot, int chosenId)
{
    hostKeyboard.giveBack();
    applyMenuChoice (spot, chosenId);
}

void QavoEditor::applyMenuChoice (const BandGestures::MenuSpot& spot, int chosenId)
{
    followAnyRestore();

    if (gestures.choose (spot, chosenId))
        finishEdit();
}

//==============================================================================
void QavoEditor::timerCallback()
{
    editNotifier.tellDueStep();

    const auto hadSignal = levels.hasSignal();
    levels.update (processorRef.getAnalyzer());

    followAnyRestore();

    const auto rateChanged = displayedSampleRate != processorRef.getFilterSampleRate();

    if (rateChanged)
        followSampleRate();

    repaintAfterTick (hadSignal, rateChanged);
}

void QavoEditor::repaintAfterTick (bool hadSignal, bool rateChanged)
{
    // Without a signal the picture depends only on the bands and the rate, and every edit repaints by itself.
    // With one, only the spectrum moves: what it covered and covers now, which on most ticks stays clear
    // of the header, so the title and buttons painted over it are left alone.
    const auto area = spectrumArea();

    if (rateChanged || levels.hasSignal() != hadSignal)
        repaint();
    else if (levels.hasSignal())
        repaint (area.getUnion (lastSpectrumArea));

    lastSpectrumArea = area;
}

juce::Rectangle<int> QavoEditor::spectrumArea() const
{
    return scene.spectrumArea (levels);
}

// The host restored a project or preset while the editor was open: show what is now heard. Gestures look
// first, so none edits the list the restore replaced; a band held then is let go, and the drag that held
// it changes nothing more.
void QavoEditor::followAnyRestore()
{
    if (processorRef.getBandsRevision() == shownBandsRevision)
        return;

    shownBandsRevision = processorRef.getBandsRevision();
    gestures.replaceBands (processorRef.getBands());
    scene.setBands (gestures.bands());
    showProcessingState();
    repaint();
}

void QavoEditor::followSampleRate()
{
    // A new rate moves the bins, and the processor designs its filters anew for it.
    displayedSampleRate = processorRef.getFilterSampleRate();
    scene.setSampleRate (displayedSampleRate);
}

void QavoEditor::showProcessingState()
{
    bypassButton.setButtonText (gestures.bands().empty() || processorRef.isEqActive() ? "BYPASS" : "BYPASSED");
}
