#include "ui/ChassisLayers.h"

#include "ui/Palette.h"

#include <cmath>

namespace velloran
{

ChassisLayers::ChassisLayers (const Geometry& geometry, float pixelScale)
    : scale (pixelScale),
      harmonicPanelGlow (geometry.harmonicPanel, geometry.harmonicGlowCentre, pixelScale),
      bottomPanelGlow (geometry.bottomPanel, geometry.bottomGlowCentre, pixelScale),
      physicalWindow ((geometry.window * pixelScale).getSmallestIntegerContainer()),
      glowCentre ((double) geometry.tubeCentre.x * pixelScale - 0.5, (double) geometry.tubeCentre.y * pixelScale - 0.5),
      backgroundGradient (juce::Colour (0xff17151c), 0.0f, 0.0f, Palette::chassisDark, 0.0f, geometry.window.getBottom(), false)
{
    // The background's colour on each physical row, as the renderer draws the gradient.
    juce::Image column (juce::Image::ARGB, 1, juce::jmax (1, physicalWindow.getBottom()), true, juce::SoftwareImageType());
    {
        juce::Graphics g (column);
        g.addTransform (juce::AffineTransform::scale (pixelScale));
        g.setGradientFill (backgroundGradient);
        g.fillAll();
    }
    const juce::Image::BitmapData pixels (column, juce::Image::BitmapData::readOnly);
    for (int y = physicalWindow.getY(); y < physicalWindow.getBottom(); ++y)
        rowColours.push_back (*reinterpret_cast<const juce::PixelARGB*> (pixels.getPixelPointer (0, y)));
    opaquePixels =
        juce::Image (juce::Image::RGB, juce::jmax (1, physicalWindow.getWidth()), juce::jmax (1, physicalWindow.getHeight()), false, juce::SoftwareImageType());
    entries.resize ((size_t) juce::jmax (1, physicalWindow.getWidth()));
}

void ChassisLayers::drawBackground (juce::Graphics& g, juce::Colour colour, float radius)
{
    const auto fillWithGradient = [&]
    {
        g.setGradientFill (backgroundGradient);
        g.fillAll();
    };
    if (colour.isTransparent() || radius <= 0.0f)
    {
        fillWithGradient();
        return;
    }
    const auto clipBox = (g.getClipBounds().toFloat() * scale).getSmallestIntegerContainer();
    const auto box = clipBox.getIntersection (physicalWindow);
    if (box != clipBox)
        fillWithGradient(); // a window a pixel larger than the design shows the background alone there
    if (box.isEmpty())
        return;

    // The renderer's radial gradient: its lookup table over the radius, read at each
    // pixel's centre, transparent from the radius on.
    const double physicalRadius = (double) radius * scale;
    const int last = radialGradientTable (colour, (float) physicalRadius, table);
    blended.resize ((size_t) last + 1);
    blendedEntries = 0; // a new table
    forSpansInClip (g, box, scale, [&] (juce::Rectangle<int> span) { composeRows (span, last, physicalRadius); });

    drawAtPhysicalPixels (g, opaquePixels, physicalWindow.getPosition(), box, scale);
}

void ChassisLayers::composeRows (juce::Rectangle<int> span, int last, double radius)
{
    const double toStep = (double) last / radius;
    juce::Image::BitmapData target (opaquePixels, span.getX() - physicalWindow.getX(), span.getY() - physicalWindow.getY(), span.getWidth(), span.getHeight(),
                                    juce::Image::BitmapData::writeOnly);
    for (int row = 0; row < span.getHeight(); ++row)
    {
        // The background is one colour a row, and only a few colours in all: each
        // entry of the table blended over it is worked out once per colour.
        const int y = span.getY() + row;
        const auto rowColour = rowColours[(size_t) (y - physicalWindow.getY())];
        if (blendedFor.getNativeARGB() != rowColour.getNativeARGB() || blendedEntries != last + 1)
        {
            blendedFor = rowColour;
            blendedEntries = last + 1;
            for (int k = 0; k <= last; ++k)
            {
                blended[(size_t) k] = rowColour;
                blended[(size_t) k].blend (table[k]);
            }
        }

        entriesAlongRow (span.getX(), span.getWidth(), (float) ((double) y - glowCentre.y), (float) toStep, last);
        const juce::PixelARGB* over = blended.data();
        const int* entry = entries.data();
        auto* line = reinterpret_cast<juce::PixelRGB*> (target.getLinePointer (row));
        for (int i = 0; i < span.getWidth(); ++i)
            line[i].set (over[entry[i]]);
    }
}

// Each pixel's entry in the table. A loop of its own, in single precision, so that
// the square roots are taken four at a time.
void ChassisLayers::entriesAlongRow (int x, int count, float dy, float toStep, int last)
{
    jassert ((int) entries.size() >= count);
    int* entry = entries.data();
    const float left = (float) ((double) x - glowCentre.x), dy2 = dy * dy, lastEntry = (float) last;
    for (int i = 0; i < count; ++i)
    {
        const float dx = left + (float) i;
        entry[i] = radialGradientEntry (std::sqrt (dx * dx + dy2), toStep, lastEntry);
    }
}

} // namespace velloran
