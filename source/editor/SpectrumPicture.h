#pragma once

#include "SpectrumTrace.h"

#include <vector>

// The spectrum behind the plot, drawn as it was last shown, column by column, over the editor's
// background: the input as a quiet fill with a faint edge, in a colour of its own so that the bands'
// curve and nodes stand out over it; a tick changes, and asks to repaint, only the columns where it
// moved visibly. It reads the levels it is given whenever its columns are laid out anew, so a resize
// or a new rate shows them at once.
class SpectrumPicture
{
public:
    SpectrumPicture (const SpectrumLevels&, const PlotGeometry&, int width, int height, double sampleRate);

    // Lays the columns out for this plot in an editor of this size at this rate, and shows the levels in all.
    void layOut (const PlotGeometry&, int width, int height, double sampleRate);

    // Shows the levels in every column.
    void show();

    // Shows the levels in the columns where they moved visibly since they were last shown there, and
    // tells where the picture changed: nothing when nothing moved, all of it when the signal came or went.
    juce::RectangleList<int> follow();

    bool showsSignal() const noexcept { return signalShown; }

    // The editor's background, with the fill beneath the spectrum while there is a signal.
    void paintBackground (juce::Graphics&);
    void paintTrace (juce::Graphics&) const;

private:
    using Crossings = std::vector<SpectrumTrace::Crossing>;

    void paintPlainBackground (juce::Graphics&) const;
    void fillUnderTrace (juce::Graphics&);
    const juce::Image& filledBackdrop (float pixelsPerUnit);

    const SpectrumLevels& levels;
    PlotGeometry plot;
    int width;
    int height;
    SpectrumTrace trace;

    // The spectrum as shown, and as the latest tick has it.
    bool signalShown = false;
    Crossings shownLine, shownPeaks;
    Crossings latestLine, latestPeaks;

    // The background with the spectrum's gradient over the plot below the header, at the display's own
    // pixel size.
    juce::Image backdrop;
};
