#pragma once

#include "BandGestures.h"
#include "DisplayScene.h"
#include "HeaderButton.h"
#include "HeaderLayout.h"
#include "HostKeyboardFocus.h"
#include "SpectrumLevels.h"
#include "ValueEntryBox.h"
#include "look/LookAndFeel.h"
#include "plugin/QavoProcessor.h"
#include "plugin/SpectrumTextSource.h"

// The editor window: the header with the title and the UNDO, REDO, CLEAR and BYPASS buttons over the
// plot. It turns mouse gestures and menu choices into edits of the processor's project, draws the
// project whenever it changes, whoever changed it, and follows the rate, the host's bypass, whether
// the bus is mono and, on a timer, the spectra of the input and the output.
class QavoEditor : public juce::AudioProcessorEditor,
                   public juce::Timer,
                   private ProjectListener,
                   private SpectrumTextSource
{
public:
    explicit QavoEditor (QavoProcessor&, juce::Colour accent = SK::standardAccent);
    ~QavoEditor() override;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;

    const PlotGeometry& geometry() const noexcept { return scene.geometry(); }
    const DisplayScene& display() const noexcept { return scene; }

    // Where the last tick found the spectrum moved, and asked to repaint.
    const juce::RectangleList<int>& spectrumRepaint() const noexcept { return lastSpectrumRepaint; }

private:
    void keepKeyboardFocusAway();
    void apply (const std::optional<BandEdit>&);
    EditGesture dragOf (size_t band) const noexcept;
    void projectChanged (const ProjectChange&) override;
    void showBands();
    juce::String spectrumText() const override;
    void showDisplayChoices();
    void showBandInHand (std::optional<size_t> index);
    void followSampleRate();
    bool followBus();
    void showProcessingState();
    bool showOutOfPlay();
    bool isDisengaged() const;
    void showHistory();
    void repaintAfterTick (bool wholeChanged);
    void showMenuAt (juce::Point<float> position);
    void menuClosed (const BandGestures::MenuSpot&, int chosenId);
    void applyMenuChoice (const BandGestures::MenuSpot&, int chosenId);
    void openValueBox (size_t index);
    void placeValueBox();
    void closeValueBox();

    QavoProcessor& processorRef;
    ProjectState& project;
    const juce::Colour accent;
    SkarvelLAF laf;
    // A menu is a window of its own, which takes its look from the menu rather than from the editor and
    // may outlive the editor by a moment.
    std::shared_ptr<SkarvelLAF> menuLook;
    juce::Label titleLabel;
    HeaderButton engageButton { "BYPASS" };
    HeaderButton clearButton { "CLEAR" };
    HeaderButton undoButton { "UNDO" };
    HeaderButton redoButton { "REDO" };
    HostKeyboardFocus hostKeyboard { *this };

    // Open from a band's menu until its values are applied or it is dismissed; it holds the keyboard
    // meanwhile.
    std::unique_ptr<ValueEntryBox> valueBox;
    size_t valueBoxBand = 0;
    std::unique_ptr<juce::TooltipWindow> tooltipWindow;

    BandGestures gestures;

    double displayedSampleRate;
    // On a mono bus every band acts on the one channel, as a stereo band, and is shown as one.
    bool monoBus;
    SpectrumAnalysis::Viewer spectrumViewer;
    SpectrumLevels levels;
    DisplayScene scene;
    juce::RectangleList<int> lastSpectrumRepaint;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QavoEditor)
};
