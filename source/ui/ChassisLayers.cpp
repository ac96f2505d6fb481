#include "ChassisLayers.h"

#include "Palette.h"

namespace velloran
{

ChassisLayers::ChassisLayers (const Geometry& geometry, float pixelScale)
    : scale (pixelScale),
      chassisGlow (geometry.window, geometry.tubeCentre, pixelScale),
      harmonicPanelGlow (geometry.harmonicPanel, geometry.harmonicGlowCentre, pixelScale),
      bottomPanelGlow (geometry.bottomPanel, geometry.bottomGlowCentre, pixelScale)
{
    // A window dragged to a size between the aspect ratio's whole pixels may show a
    // row or column more than the design's; the gradient runs on there unchanged.
    const auto window = geometry.window;
    background = Patch::render (window.withSizeKeepingCentre (window.getWidth() + 4.0f, window.getHeight() + 4.0f), pixelScale,
                                [&] (juce::Graphics& g)
                                {
                                    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff17151c), 0.0f, 0.0f, Palette::chassisDark, 0.0f,
                                                                             window.getBottom(), false));
                                    g.fillAll();
                                });
}

} // namespace velloran
