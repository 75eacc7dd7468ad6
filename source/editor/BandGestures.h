#pragma once

#include "BandMenu.h"
#include "PlotGeometry.h"

#include <optional>
#include <vector>

// The mouse gestures on the plot, each working out the edit it makes from the bands as they are
// now. Nodes are picked up where they are drawn, switched-off bands' included. What it keeps is
// which band a press picked up (the band in hand) and whether the last press added one.
class BandGestures
{
public:
    // The earliest band whose node lies within the tolerance of the point on both axes.
    static std::optional<size_t> bandAt (const std::vector<Band>&, juce::Point<float> position, float tolerance, const PlotGeometry&);

    // The band a press there would pick up.
    static std::optional<size_t> bandUnder (const std::vector<Band>&, juce::Point<float> position, const PlotGeometry&);

    // The band a double-click or the wheel there would act on.
    static std::optional<size_t> bandInReach (const std::vector<Band>&, juce::Point<float> position, const PlotGeometry&);

    // The band the last press picked up, until it is let go.
    std::optional<size_t> bandInHand() const noexcept { return inHand; }

    // A fine drag moves the node a tenth as far as the pointer, a fine wheel turn changes Q in a tenth
    // of the steps.
    static constexpr float fineSpeed = 0.1f;

    // Picks up the node under the pointer, or else adds a bell there if the point is on the plot:
    // the edit that adds it. A fine press leaves a picked-up node where it is instead of on the pointer.
    std::optional<BandEdit> press (const std::vector<Band>&, juce::Point<float> position, const PlotGeometry&, bool fine = false);

    // A move of the band in hand with the pointer, kept on the plot; a cut only follows it in frequency.
    // At full speed the node is where the pointer is, finely it moves a tenth as far; a change of speed
    // carries on from where the node is, without a jump.
    std::optional<BandEdit> dragTo (juce::Point<float> position, const PlotGeometry&, bool fine = false);
    bool hasBandInHand() const noexcept { return inHand.has_value(); }

    // At the release, or when the bands were replaced under the one in hand.
    void letGo() noexcept { inHand.reset(); }

    // Removes the earliest band within reach of the pointer, unless the double-click's first press
    // added a band: that one stays, and nothing is removed.
    std::optional<BandEdit> doubleClick (const std::vector<Band>&, juce::Point<float> position, const PlotGeometry&);

    // Turns the Q of the band within reach of the pointer.
    static std::optional<BandEdit> wheel (const std::vector<Band>&, juce::Point<float> position, float deltaY, const PlotGeometry&,
                                          bool fine = false);

    // What a secondary click offers where it lands: the menu of the node there, or that of the empty
    // spot of the plot, where a band can be added.
    struct MenuSpot
    {
        std::optional<size_t> bandIndex;
        Band bandAtOpening;
        float frequencyHz = 0.0f, gainDb = 0.0f;
        std::vector<BandMenu::Item> items;
    };

    // Nothing beside the plot. An empty spot's menu also offers the display choices; a band's menu on a
    // mono bus offers no placement.
    static std::optional<MenuSpot> menuAt (const std::vector<Band>&, juce::Point<float> position, const PlotGeometry&,
                                           const DisplayChoices& = {}, bool monoBus = false);

    // The band the menu was opened for, while the list still holds it as it was then.
    static std::optional<size_t> bandOf (const std::vector<Band>&, const MenuSpot&);

    // The edit a choice from the menu opened at that spot makes; nothing when it changes nothing, as
    // when the band it was opened for has since been replaced.
    std::optional<BandEdit> choose (const std::vector<Band>&, const MenuSpot&, int chosenId);

private:
    // The node moves with the pointer from where both were when the speed last changed.
    struct Anchor
    {
        juce::Point<float> pointer, node;
        bool fine = false;
    };

    std::optional<size_t> inHand;
    bool lastPressAdded = false;
    Anchor anchor;
    juce::Point<float> lastPointer, lastNode;
};
