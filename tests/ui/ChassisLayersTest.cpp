// The chassis' cached layers must draw what the renderer's own gradients draw: the
// background and the tube's glow composed in one pass, and the panels' glows from
// measured distances, at every scale the editor shows, also inside a clip of a few strips.

#include "ui/ChassisLayers.h"
#include "ui/Palette.h"

#include <gtest/gtest.h>

namespace velloran
{
namespace
{

constexpr float width = 860.0f, height = 568.0f;
const juce::Point<float> tubeCentre { 109.0f, 327.0f };
const juce::Rectangle<float> harmonicPanel { 214.0f, 220.0f, 632.0f, 214.0f };
const juce::Rectangle<float> bottomPanel { 14.0f, 444.0f, 832.0f, 114.0f };

ChassisLayers::Geometry geometry()
{
    return { { width, height }, harmonicPanel, bottomPanel, tubeCentre, { harmonicPanel.getX() - 10.0f, harmonicPanel.getCentreY() }, { 109.0f, 436.0f } };
}

// The largest difference in any channel between two renders, inside `area` (physical pixels).
int largestDifference (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    int largest = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            largest = juce::jmax (largest, std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()), std::abs (p.getBlue() - q.getBlue()));
            largest = juce::jmax (largest, std::abs (p.getAlpha() - q.getAlpha()));
        }
    return largest;
}

template <typename Drawing>
juce::Image renderAt (float scale, const juce::RectangleList<int>& clip, Drawing&& draw)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt (width * scale), juce::roundToInt (height * scale), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    g.reduceClipRegion (clip);
    draw (g);
    return image;
}

// The way the chassis was drawn with the renderer's gradients.
void drawWithGradients (juce::Graphics& g, juce::Colour glow, float radius)
{
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff17151c), 0.0f, 0.0f, Palette::chassisDark, 0.0f, height, false));
    g.fillAll();
    g.setGradientFill (juce::ColourGradient (glow, tubeCentre, glow.withAlpha ((juce::uint8) 0), tubeCentre.translated (radius, 0.0f), true));
    g.fillRect (juce::Rectangle<float> (width, height));
}

// The editor's glows are faint (at most 0.24 alpha over some 400 px); the steep,
// opaque ones make any shift of the centre, the rows or the table show.
struct Case
{
    float scale;
    juce::uint32 colour;
    float radius;
};

class ChassisScales : public testing::TestWithParam<Case>
{
};

TEST_P (ChassisScales, BackgroundAndGlowMatchTheRenderersGradients)
{
    const auto [scale, colourValue, radius] = GetParam();
    const juce::Colour colour (colourValue);
    ChassisLayers layers (geometry(), scale);

    const juce::RectangleList<int> whole (juce::Rectangle<int> (860, 568));
    const auto expected = renderAt (scale, whole, [&] (juce::Graphics& g) { drawWithGradients (g, colour, radius); });
    const auto composed = renderAt (scale, whole, [&] (juce::Graphics& g) { layers.drawBackground (g, colour, radius); });
    EXPECT_LE (largestDifference (expected, composed, expected.getBounds()), 2);

    // A repaint of a few strips: inside them the same pixels, and nothing outside.
    juce::RectangleList<int> strips;
    strips.add ({ 0, 0, 860, 40 });
    strips.add ({ 200, 300, 30, 200 });
    const auto partial = renderAt (scale, strips, [&] (juce::Graphics& g) { layers.drawBackground (g, colour, radius); });
    for (auto strip : strips)
    {
        const auto physical = (strip.toFloat() * scale).getSmallestIntegerContainer().reduced (1);
        EXPECT_LE (largestDifference (expected, partial, physical), 2) << strip.toString();
    }
    EXPECT_EQ (partial.getPixelAt (juce::roundToInt (600 * scale), juce::roundToInt (200 * scale)).getAlpha(), 0);
}

TEST_P (ChassisScales, PanelGlowsMatchTheRenderersGradients)
{
    const auto [scale, colourValue, radius] = GetParam();
    const juce::Colour colour (colourValue);
    const juce::Point<float> centre (harmonicPanel.getX() - 10.0f, harmonicPanel.getCentreY());
    ChassisLayers layers (geometry(), scale);

    const juce::RectangleList<int> whole (juce::Rectangle<int> (860, 568));
    const auto expected =
        renderAt (scale, whole,
                  [&] (juce::Graphics& g)
                  {
                      g.fillAll (Palette::panelBg);
                      g.setGradientFill (juce::ColourGradient (colour, centre, colour.withAlpha ((juce::uint8) 0), centre.translated (radius, 0.0f), true));
                      g.fillRect (harmonicPanel);
                  });
    const auto ramped = renderAt (scale, whole,
                                  [&] (juce::Graphics& g)
                                  {
                                      g.fillAll (Palette::panelBg);
                                      layers.harmonicPanelGlow.fill (g, colour, radius, harmonicPanel, false);
                                  });
    EXPECT_LE (largestDifference (expected, ramped, (harmonicPanel * scale).getSmallestIntegerContainer().reduced (1)), 2);
}

INSTANTIATE_TEST_SUITE_P (Cases, ChassisScales,
                          testing::Values (Case { 1.0f, 0x3dffb547, 400.0f }, Case { 0.75f, 0x1cff5f24, 310.0f }, Case { 1.25f, 0x30ff8a30, 380.0f },
                                           Case { 2.0f, 0x3dffb547, 414.0f }, Case { 1.0f, 0xffff2020, 150.0f }, Case { 1.5f, 0xff20ff60, 120.0f },
                                           Case { 2.0f, 0xffffffff, 200.0f }));

} // namespace
} // namespace velloran
