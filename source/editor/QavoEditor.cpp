#include "QavoEditor.h"
#include "NodeFootprint.h"
#include "look/Fonts.h"

namespace
{
constexpr int initialWidth = 800;
constexpr int initialHeight = 500;

juce::Point<float> positionOf (const juce::MouseEvent& e)
{
    return { static_cast<float> (e.x), static_cast<float> (e.y) };
}

bool hasMonoBus (const QavoProcessor& processor)
{
    return processor.getTotalNumOutputChannels() == 1;
}

// As a mono bus plays them: each band acts on the one channel, as a stereo band does.
std::vector<Band> asStereo (std::vector<Band> bands)
{
    for (auto& band : bands)
        band.placement = Band::Stereo;

    return bands;
}

Cascade asStereo (Cascade designs)
{
    for (auto& slot : designs)
        slot.band.placement = Band::Stereo;

    return designs;
}
} // namespace

QavoEditor::QavoEditor (QavoProcessor& p, juce::Colour accentToUse)
    : juce::AudioProcessorEditor (p),
      processorRef (p),
      project (p.getProject()),
      accent (accentToUse),
      laf (accent),
      menuLook (std::make_shared<SkarvelLAF> (accent)),
      displayedSampleRate (p.getFilterSampleRate()),
      monoBus (hasMonoBus (p)),
      spectrumViewer (p.getSpectrumAnalysis()),
      scene (levels, initialWidth, initialHeight, displayedSampleRate, accent)
{
    setLookAndFeel (&laf);

    setSize (initialWidth, initialHeight);
    setResizable (true, true);
    setResizeLimits (500, 300, 1400, 900);

    titleLabel.setText ("Skarvel - Qavo", juce::dontSendNotification);
    titleLabel.setFont (SK::font (12.0f, juce::Font::bold));
    titleLabel.setColour (juce::Label::textColourId, SK::text.withAlpha (static_cast<juce::uint8> (0x80)));
    addAndMakeVisible (titleLabel);

    for (auto* button : { &engageButton, &clearButton, &undoButton, &redoButton })
    {
        button->setColour (juce::TextButton::buttonColourId, SK::surfaceRaised);
        button->setColour (juce::TextButton::textColourOffId, SK::text);
        addAndMakeVisible (button);
    }

    engageButton.onClick = [this] { apply (BandEdit::engage (! project.isEngaged())); };
    clearButton.onClick = [this] { apply (BandEdit::clear()); };
    undoButton.onClick = [this] { project.undo(); };
    redoButton.onClick = [this] { project.redo(); };

    // A child of the editor, so that it shows inside the host's window; made after the buttons, so it
    // comes after them among the children.
    tooltipWindow = std::make_unique<juce::TooltipWindow> (this);

    keepKeyboardFocusAway();

    // The project outlives the editor: show what it holds now, then follow it.
    showBands();
    showDisplayChoices();
    showProcessingState();
    project.addListener (this);
    processorRef.registerSpectrumText (*this);

    startTimer (16);
}

// A wheel run still open ends with the editor.
QavoEditor::~QavoEditor()
{
    processorRef.unregisterSpectrumText (*this);
    project.removeListener (this);
    project.end (this);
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

    titleLabel.setBounds (HeaderLayout::title (h));
    undoButton.setBounds (HeaderLayout::undo (w));
    redoButton.setBounds (HeaderLayout::redo (w));
    clearButton.setBounds (HeaderLayout::clear (w));
    engageButton.setBounds (HeaderLayout::engage (w));

    scene.setSize (w, h);
    placeValueBox();
}

void QavoEditor::paint (juce::Graphics& g)
{
    scene.paint (g);
}

//==============================================================================
void QavoEditor::apply (const std::optional<BandEdit>& edit)
{
    if (edit.has_value())
        project.apply (*edit, this);
}

EditGesture QavoEditor::dragOf (size_t band) const noexcept
{
    return { EditGesture::Kind::drag, band, this };
}

// Whoever changed the project, it is drawn as it is now. A change of the bands that is no gesture of
// this editor's, a state the host restored, an undo or another editor's edit, replaced the list the band
// in hand belonged to, so that band is let go; the project has ended the drag that moved it.
void QavoEditor::projectChanged (const ProjectChange& change)
{
    if (change.changesDisplay())
        showDisplayChoices();

    if (change.changesBands())
    {
        if (change.gesture.source != this)
        {
            gestures.letGo();
            closeValueBox();
        }

        showBands();
        showProcessingState();
    }

    repaint();
}

void QavoEditor::showBands()
{
    if (monoBus)
        scene.setBands (asStereo (project.bands()), asStereo (project.designs()));
    else
        scene.setBands (project.bands(), project.designs());
}

//==============================================================================
// The band under the pointer shows its exact values, as does one being dragged or turned.
void QavoEditor::mouseMove (const juce::MouseEvent& e)
{
    showBandInHand (BandGestures::bandUnder (project.bands(), positionOf (e), geometry()));
}

void QavoEditor::mouseExit (const juce::MouseEvent&)
{
    if (! gestures.hasBandInHand())
        showBandInHand (std::nullopt);
}

juce::String QavoEditor::spectrumText() const
{
    return csvOf (scene.spectrumColumns());
}

void QavoEditor::showDisplayChoices()
{
    scene.setChoices (project.display());
}

void QavoEditor::showBandInHand (std::optional<size_t> index)
{
    if (scene.setBandInHand (index))
        repaint();
}

void QavoEditor::mouseDown (const juce::MouseEvent& e)
{
    const auto position = positionOf (e);

    if (e.mods.isPopupMenu())
    {
        showMenuAt (position);
        return;
    }

    if (e.getNumberOfClicks() == 2)
    {
        apply (gestures.doubleClick (project.bands(), position, geometry()));
        return;
    }

    apply (gestures.press (project.bands(), position, geometry(), e.mods.isShiftDown()));

    if (const auto inHand = gestures.bandInHand())
        project.begin (dragOf (*inHand));

    showBandInHand (BandGestures::bandUnder (project.bands(), position, geometry()));
}

void QavoEditor::mouseDrag (const juce::MouseEvent& e)
{
    const auto position = positionOf (e);

    if (const auto move = gestures.dragTo (position, geometry(), e.mods.isShiftDown()))
    {
        project.edit (dragOf (*gestures.bandInHand()), *move);
        showBandInHand (gestures.bandInHand());
    }
}

void QavoEditor::mouseUp (const juce::MouseEvent& e)
{
    if (! gestures.hasBandInHand())
        return;

    showBandInHand (BandGestures::bandUnder (project.bands(), positionOf (e), geometry()));
    gestures.letGo();
    project.end (this);
}

void QavoEditor::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // Some systems turn a wheel turned with Shift held into a sideways scroll.
    const auto fine = e.mods.isShiftDown();
    const auto delta = fine && juce::exactlyEqual (wheel.deltaY, 0.0f) ? wheel.deltaX : wheel.deltaY;
    const auto band = BandGestures::bandInReach (project.bands(), positionOf (e), geometry());

    if (const auto edit = BandGestures::wheel (project.bands(), positionOf (e), delta, geometry(), fine))
        project.turn ({ EditGesture::Kind::wheel, *band, this }, *edit);

    showBandInHand (BandGestures::bandInReach (project.bands(), positionOf (e), geometry()));
}

void QavoEditor::showMenuAt (juce::Point<float> position)
{
    const auto spot = BandGestures::menuAt (project.bands(), position, geometry(), project.display(), monoBus);

    if (! spot.has_value())
        return;

    auto menu = BandMenu::toPopupMenu (spot->items);
    menu.setLookAndFeel (menuLook.get());

    // The menu answers the arrow keys, Return and Escape while it is open.
    hostKeyboard.borrow();

    const auto band = spot->bandIndex.has_value() ? NodeFootprint::ringsAround (geometry().nodeCentre (spot->bandAtOpening)) : juce::Rectangle<float>();
    const auto opening = localAreaToGlobal (BandMenu::openingArea (position, band)).getSmallestIntegerContainer();

    // Never modal: the choice comes back later, by when the editor may have closed. The callback goes
    // after the menu's window, so the look it holds outlasts the window.
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this).withTargetScreenArea (opening),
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
    if (const auto choices = BandMenu::displayChoiceOf (project.display(), chosenId))
    {
        project.choose (*choices);
        return;
    }

    if (chosenId != BandMenu::typeValues)
    {
        apply (gestures.choose (project.bands(), spot, chosenId));
        return;
    }

    if (const auto index = BandGestures::bandOf (project.bands(), spot))
        openValueBox (*index);
}

// Modal, so a press anywhere else in the editor applies the box rather than acting there.
void QavoEditor::openValueBox (size_t index)
{
    closeValueBox();
    valueBoxBand = index;
    valueBox = std::make_unique<ValueEntryBox> (project.bands()[index], ! monoBus);
    valueBox->onApply = [this] (const Band& typed)
    {
        apply (BandEdit::setValues (valueBoxBand, typed.frequencyHz, typed.gainDb, typed.q, typed.slopeDbPerOctave, typed.placement));
        closeValueBox();
    };
    valueBox->onDismiss = [this] { closeValueBox(); };

    hostKeyboard.borrow();
    addAndMakeVisible (*valueBox);
    placeValueBox();
    valueBox->enterModalState (false);
}

void QavoEditor::placeValueBox()
{
    if (valueBox != nullptr && valueBoxBand < project.bands().size())
        valueBox->placeBeside (geometry().nodeCentre (project.bands()[valueBoxBand]), geometry().area().getSmallestIntegerContainer());
}

void QavoEditor::closeValueBox()
{
    if (valueBox == nullptr)
        return;

    valueBox.reset();
    hostKeyboard.giveBack();
}

//==============================================================================
void QavoEditor::timerCallback()
{
    levels.update (processorRef.getSpectrumAnalysis());

    const auto rateChanged = displayedSampleRate != processorRef.getFilterSampleRate();

    if (rateChanged)
        followSampleRate();

    const auto busChanged = followBus();
    const auto outOfPlayChanged = showOutOfPlay();
    repaintAfterTick (rateChanged || busChanged || outOfPlayChanged);
}

void QavoEditor::repaintAfterTick (bool wholeChanged)
{
    // Between edits, which repaint by themselves, only the spectrum moves, and only in the columns where
    // it moved visibly: without a signal nothing is repainted, and the title and buttons are left alone
    // unless the spectrum reaches into the header.
    lastSpectrumRepaint = scene.followSpectrum();

    if (wholeChanged)
    {
        repaint();
        return;
    }

    for (const auto& area : lastSpectrumRepaint)
        repaint (area);
}

void QavoEditor::followSampleRate()
{
    // A new rate moves where no filter acts, and the processor designs its filters anew for it.
    displayedSampleRate = processorRef.getFilterSampleRate();
    scene.setSampleRate (displayedSampleRate);
    showBands();
}

// A host sets the buses while the editor may be open; true when the picture changed.
bool QavoEditor::followBus()
{
    if (hasMonoBus (processorRef) == monoBus)
        return false;

    monoBus = ! monoBus;
    showBands();
    return true;
}

// Off with no bands, disengaged with bands kept but not heard, equalising with bands heard.
void QavoEditor::showProcessingState()
{
    engageButton.setButtonText (isDisengaged() ? "BYPASSED" : "BYPASS");
    showOutOfPlay();
    showHistory();
}

// The host's bypass is seen on the audio thread, so it is looked at on every tick; true when the
// picture changed.
bool QavoEditor::showOutOfPlay()
{
    return scene.setOutOfPlay (isDisengaged(), processorRef.isHostBypassed());
}

bool QavoEditor::isDisengaged() const
{
    return ! project.isEngaged() && ! project.bands().empty();
}

void QavoEditor::showHistory()
{
    const auto& history = project.history();
    undoButton.setEnabled (history.canUndo());
    redoButton.setEnabled (history.canRedo());
    undoButton.setTooltip (history.canUndo() ? "Undo: " + history.nextUndoName() : juce::String());
    redoButton.setTooltip (history.canRedo() ? "Redo: " + history.nextRedoName() : juce::String());
}
