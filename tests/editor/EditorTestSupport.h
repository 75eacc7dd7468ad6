/*
 * Test fixture for editor tests: it prepares a processor at a fixed rate and block size, then
 * opens its editor. It drives the editor the way a user and a host would, by calling its mouse
 * handlers directly with synthesized events, restoring saved state, and calling its timer callback
 * by hand. It can also fill the processor's spectrum analysis and render the editor to an image.
 * Audio can be pushed through the processor to measure its gain at a frequency.
 */
#pragma once

#include "editor/PictureChecks.h"
#include "editor/QavoEditor.h"
#include "model/SavedState.h"
#include "support/EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <memory>

// A processor running at 48 kHz with its editor open at 800 x 500, as a host would hold them.
struct OpenEditorFixture : testing::Test
{
    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 512;

    // The processor is prepared before the editor is constructed, so the editor is built against a
    // processor already set to these values.
    OpenEditorFixture()
    {
        processor.prepareToPlay (sampleRate, blockSize);
        openEditor();
    }

    // A second call builds the new editor first, and only then does the assignment destroy the old
    // one.
    void openEditor() { editor = std::make_unique<QavoEditor> (processor); }
    void closeEditor() { editor.reset(); }

    // The event's component and originator are both the editor, so coordinates are in editor
    // space. The mouse-down position and time equal the current ones, and it reports no drag since
    // mouse-down.
    juce::MouseEvent mouseAt (float x, float y, int clicks = 1, juce::ModifierKeys modifiers = {}) const
    {
        const auto now = juce::Time::getCurrentTime();
        return { juce::Desktop::getInstance().getMainMouseSource(), { x, y }, modifiers,
                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                 juce::MouseInputSource::defaultTiltY, editor.get(), editor.get(), now, { x, y }, now, clicks, false };
    }

    void press (float x, float y, int clicks = 1, juce::ModifierKeys modifiers = {})
    {
        editor->mouseDown (mouseAt (x, y, clicks, modifiers));
    }

    // Modifiers reach only the mouse-down; the mouse-up always carries none.
    void click (float x, float y, int clicks = 1)
    {
        press (x, y, clicks);
        editor->mouseUp (mouseAt (x, y, clicks));
    }

    void drag (float fromX, float fromY, float toX, float toY)
    {
        press (fromX, fromY);
        editor->mouseDrag (mouseAt (toX, toY));
        editor->mouseUp (mouseAt (toX, toY));
    }

    void doubleClick (float x, float y)
    {
        // The second click reports a count of 2, so the editor sees the pair as a double-click.
        click (x, y, 1);
        click (x, y, 2);
    }

    void wheel (float x, float y, float deltaY)
    {
        // Only the vertical delta is set; every other wheel field stays zero.
        juce::MouseWheelDetails details {};
        details.deltaY = deltaY;
        editor->mouseWheelMove (mouseAt (x, y), details);
    }

    // Children in the order the editor adds them: title, BYPASS, CLEAR, UNDO, REDO.
    juce::TextButton& button (int index) const
    {
        // Only TextButtons are counted, in child order, so the title label is skipped and index 0
        // is the first button. An index past the last button throws.
        int found = 0;

        for (auto* child : editor->getChildren())
            if (auto* b = dynamic_cast<juce::TextButton*> (child))
                if (found++ == index)
                    return *b;

        throw std::logic_error ("no such button");
    }

    juce::TextButton& engageButton() const { return button (0); }
    juce::TextButton& clearButton() const { return button (1); }
    juce::TextButton& undoButton() const { return button (2); }

    // Where the title's text ends, as its label lays it out.
    float titleTextRight() const
    {
        // This assumes child 0 is a Label; a reference dynamic_cast throws std::bad_cast if it is
        // not.
        auto& title = dynamic_cast<juce::Label&> (*editor->getChildComponent (0));
        return static_cast<float> (title.getX() + title.getBorderSize().getLeft())
             + juce::GlyphArrangement::getStringWidth (title.getFont(), title.getText());
    }
    juce::TextButton& redoButton() const { return button (3); }

    const PlotGeometry& plot() const { return editor->geometry(); }

    // As a host restores a project or preset, with whatever values the saved state holds.
    void restore (const std::vector<Band>& bands, bool engaged = true)
    {
        juce::MemoryBlock state;
        // The state is serialized and passed back in as raw bytes, the same path a host takes.
        SavedState { { bands, engaged } }.writeTo (state);
        processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    }

    juce::Point<float> nodeOf (const Band& band) const { return plot().nodeCentre (band); }

    // Stands in for the analysis thread, which publishes nothing while no audio plays, with an
    // amplitude at each of the grid's points, 1024 at full scale: the input's, and the output's where
    // the equaliser changed it.
    void setSpectra (const std::function<float (int)>& inputOfPoint, const std::function<float (int)>& outputOfPoint)
    {
        auto& analysis = processor.getSpectrumAnalysis();

        for (size_t point = 0; point < SpectrumGrid::size; ++point)
        {
            // Each amplitude is normalized and squared into a power: 1024 stores 1.0, and 512
            // stores 0.25.
            analysis.input[point].store (std::pow (inputOfPoint (static_cast<int> (point)) / 1024.0f, 2.0f));
            analysis.output[point].store (std::pow (outputOfPoint (static_cast<int> (point)) / 1024.0f, 2.0f));
        }
    }

    // Input and output are the same, as when the equaliser leaves the signal unchanged.
    void setSpectrum (const std::function<float (int)>& magnitudeOfPoint) { setSpectra (magnitudeOfPoint, magnitudeOfPoint); }

    void tick (int times = 1)
    {
        // Each call runs one timer step synchronously, without a message loop.
        for (int i = 0; i < times; ++i)
            editor->timerCallback();
    }

    juce::Image snapshot() const
    {
        juce::Image image (juce::Image::RGB, editor->getWidth(), editor->getHeight(), true, juce::SoftwareImageType());
        juce::Graphics g (image);
        editor->paintEntireComponent (g, true);
        return image;
    }

    // Output over input level, in dB, of a steady sine once the filters have settled.
    double gainForSineDb (double frequencyHz)
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        double inputPower = 0.0, outputPower = 0.0;
        // 48000 / 512 is 93 blocks, about one second. Power is summed only from block 46 on, so
        // the first 46 blocks let the filters settle.
        const int numBlocks = static_cast<int> (sampleRate) / blockSize;

        for (int block = 0; block < numBlocks; ++block)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                // The sample index continues across blocks, so the sine's phase is continuous. The
                // buffer is refilled every block because processing overwrites it in place.
                const auto n = block * blockSize + i;
                const auto sample = static_cast<float> (0.25 * std::sin (juce::MathConstants<double>::twoPi * frequencyHz * n / sampleRate));
                buffer.setSample (0, i, sample);
                buffer.setSample (1, i, sample);
                inputPower += block >= numBlocks / 2 ? static_cast<double> (sample * sample) : 0.0;
            }

            processor.processBlock (buffer, midi);

            if (block >= numBlocks / 2)
                for (int i = 0; i < blockSize; ++i)
                    outputPower += static_cast<double> (buffer.getSample (0, i) * buffer.getSample (0, i));
        }

        // Only channel 0 is measured. For example, output power at half the input's gives about
        // -3.01 dB.
        return 10.0 * std::log10 (outputPower / inputPower);
    }

    QavoProcessor processor;
    std::unique_ptr<QavoEditor> editor;
};

using engine_test::peak;
using engine_test::setBands;
using engine_test::setEngaged;
