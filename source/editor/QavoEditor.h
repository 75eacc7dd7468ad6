#pragma once

#include "BandGestures.h"
#include "DisplayScene.h"
#include "EditNotifier.h"
#include "HeaderButton.h"
#include "HostKeyboardFocus.h"
#include "SpectrumLevels.h"
#include "look/LookAndFeel.h"
#include "plugin/QavoProcessor.h"

// The editor window: the header with the title and the BYPASS and CLEAR buttons over the plot. It
// turns mouse gestures and menu choices into band edits handed to the processor, follows what the
// processor hears (restored bands, a new rate) and, on a timer, the spectrum of the incoming signal.
class QavoEditor : public juce::AudioProcessorEditor,
                   public juce::Timer
{
public:
    explicit QavoEditor (QavoProcessor&);
    ~QavoEditor() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;

    const PlotGeometry& geometry() const noexcept { return scene.geometry(); }

    // Where the spectrum's trace, peaks and fill can change the picture.
    juce::Rectangle<int> spectrumArea() const;

private:
    void keepKeyboardFocusAway();
    void commitBands();
    void finishEdit();
    void onBypassClicked();
    void onClearClicked();
    void followAnyRestore();
    void followSampleRate();
    void showProcessingState();
    void repaintAfterTick (bool hadSignal, bool rateChanged);
    void showMenuAt (juce::Point<float> position);
    void menuClosed (const BandGestures::MenuSpot&, int chosenId);
    void applyMenuChoice (const BandGestures::MenuSpot&, int chosenId);

    QavoProcessor& processorRef;
    SkarvelLAF laf;
    // A menu is a window of its own, which takes its look from the menu rather than from the editor and
    // may outlive the editor by a moment.
    juce::SharedResourcePointer<SkarvelLAF> menuLook;
    juce::Label titleLabel;
    HeaderButton bypassButton { "BYPASS" };
    HeaderButton clearButton { "CLEAR" };
    HostKeyboardFocus hostKeyboard { *this };

    juce::uint32 shownBandsRevision = 0; // read before the list, so a restore in between is not missed
    BandGestures gestures;
    bool activeAtPickUp = false;
    EditNotifier editNotifier;

    double displayedSampleRate;
    SpectrumLevels levels;
    DisplayScene scene;
    juce::Rectangle<int> lastSpectrumArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QavoEditor)
};
