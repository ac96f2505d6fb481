#pragma once

#include "PixelLayers.h"

namespace velloran
{

// What the editor's chassis paints under its controls, kept at the physical scale
// it is shown at: the background, and the distances from the centres of the
// tube's glow and the two panels' glows to each pixel. A glow that flickers then
// costs one pass of table lookups instead of a gradient with a square root per pixel.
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

    const float scale;
    Patch background;
    RadialRamp chassisGlow, harmonicPanelGlow, bottomPanelGlow;
};

} // namespace velloran
