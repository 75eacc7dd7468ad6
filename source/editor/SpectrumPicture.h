#pragma once

#include "SpectrumColumns.h"

#include <vector>

// The spectra behind the plot, drawn as they were last shown, column by column up to half the rate, over
// the editor's background: the input as a quiet fill with a faint edge, the output as a line over it, each in a
// colour of its own so that the two are told apart and the bands' curve and nodes stand out over both;
// a tick changes, and asks to repaint, only the columns where a spectrum moved visibly. It reads the
// levels it is given, which outlive it, also whenever its columns are laid out anew, so a resize shows
// them at once.
class SpectrumPicture
{
public:
    SpectrumPicture (const SpectrumLevels&, const PlotGeometry&, const DisplayChoices&, int width, int height);

    // Lays the columns out for this plot and these choices in an editor of this size, and shows the
    // levels in all.
    void layOut (const PlotGeometry&, const DisplayChoices&, int width, int height);

    // Shows the levels in every column.
    void show();

    // Shows the levels in the columns where they moved visibly since they were last shown there, and
    // tells where the picture changed: nothing when nothing moved, all of it when the signal came or went.
    juce::RectangleList<int> follow();

    bool showsSignal() const noexcept { return signalShown; }

    // The spectra at each column as the latest tick read them.
    const SpectrumColumns& columns() const noexcept { return latest; }

    // The editor's background, with the fill beneath the input while it is shown and there is a signal.
    void paintBackground (juce::Graphics&);
    // The input's edge and the output's line, each with its held peaks, where they are shown.
    void paintTraces (juce::Graphics&) const;

private:
    // One spectrum as shown: its line and held peaks at each column; empty while it is not shown.
    struct Shown
    {
        SpectrumColumns::Crossings line, peaks;

        bool empty() const noexcept { return line.empty(); }
    };

    void showLatest();
    void paintPlainBackground (juce::Graphics&) const;
    void fillUnderTrace (juce::Graphics&);
    const juce::Image& filledBackdrop (float pixelsPerUnit);

    const SpectrumLevels& levels;
    PlotGeometry plot;
    int width;
    int height;

    // The spectra as the latest tick read them, and as shown.
    SpectrumColumns latest;
    bool signalShown = false;
    Shown shownInput, shownOutput;

    // The background with the input's gradient over the plot below the header, at the display's own
    // pixel size.
    juce::Image backdrop;
};
