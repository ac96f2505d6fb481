#pragma once

#include "ui/PixelLayers.h"

#include <vector>

namespace velloran
{

// What the editor's chassis paints under its controls, kept at the physical scale
// it is shown at: the background's colour on each row (a vertical gradient), and
// the distances from the centres of the panels' glows to each of their pixels.
class ChassisLayers
{
public:
    struct Geometry
    {
        juce::Rectangle<float> window, harmonicPanel, bottomPanel;
        juce::Point<float> tubeCentre, harmonicGlowCentre, bottomGlowCentre;
    };

    ChassisLayers (const Geometry& geometry, float pixelScale);

    bool isFor (float pixelScale) const noexcept { return pixelScale == scale; }

    // Draws the background with the tube's glow over it (a radial gradient of `colour`
    // to transparent at `radius` around the tube): the pixels of drawing one and then
    // filling the other, in one pass that computes what the clip needs into an opaque
    // image, which is then copied in. Without a glow (colour transparent), the background alone.
    void drawBackground (juce::Graphics& g, juce::Colour colour, float radius);

    const float scale;
    RadialRamp harmonicPanelGlow, bottomPanelGlow;

private:
    juce::Rectangle<int> physicalWindow;
    juce::Point<double> glowCentre; // physical, at the pixels' centres
    juce::ColourGradient backgroundGradient;
    std::vector<juce::PixelARGB> rowColours; // the background's, a physical row each
    juce::Image opaquePixels;
    juce::HeapBlock<juce::PixelARGB> table;
    std::vector<juce::PixelARGB> blended; // the table blended over the background colour `blendedFor`
    juce::PixelARGB blendedFor;
    int blendedEntries = 0;

    std::vector<int> entries; // a row's entries in the table

    void composeRows (juce::Rectangle<int> span, int last, double radius);
    void entriesAlongRow (int x, int count, float dy, float toStep, int last);
};

} // namespace velloran
