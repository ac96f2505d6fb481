/*
 * Keeps drawn pictures and radial gradients as pixel images and puts them back at whole physical
 * pixels. A patch is cropped to what is visible, then drawn through a transform that undoes the
 * display scale. A ramp measures its distances once; each fill then builds a colour table, writes
 * the pixels the clip reaches into a shared image and draws that image. Buffers are reused between
 * fills, so a fill's pixels must be drawn before the next one overwrites them.
 */
#include "ui/PixelLayers.h"

#include <cmath>

namespace velloran
{

void Patch::cropToVisiblePixels()
{
    const auto visible = visibleBounds (image);
    if (visible == image.getBounds())
        return;
    // A clipped image still refers to the full one's pixels; the copy lets that larger memory go.
    image = visible.isEmpty() ? juce::Image() : image.getClippedImage (visible).createCopy();
    // The crop moved the image's top left corner, so the origin moves by as much and the picture
    // stays in place.
    origin += visible.getPosition();
}

juce::Rectangle<int> Patch::visibleBounds (const juce::Image& image)
{
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    // Starts inside out, so the first visible pixel sets all four edges. Right and bottom are
    // exclusive, hence the + 1 below.
    int left = pixels.width, right = 0, top = pixels.height, bottom = 0;
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
            if (reinterpret_cast<const juce::PixelARGB*> (pixels.getPixelPointer (x, y))->getAlpha() != 0)
            {
                left = juce::jmin (left, x);
                right = juce::jmax (right, x + 1);
                top = juce::jmin (top, y);
                bottom = juce::jmax (bottom, y + 1);
            }
    // With no visible pixel, left is still the width and right 0; the maximum turns that into an
    // empty rectangle instead of a negative size.
    return juce::Rectangle<int>::leftTopRightBottom (left, top, juce::jmax (left, right), juce::jmax (top, bottom));
}

juce::AffineTransform Patch::placement() const
{
    // At scale 2 an origin of (30, 10) becomes (15, 5) in component units, which the display's own
    // scale takes back to (30, 10).
    return juce::AffineTransform::translation ((float) origin.x, (float) origin.y).scaled (1.0f / scale);
}

void Patch::draw (juce::Graphics& g, float opacity) const
{
    if (! image.isValid())
        return;
    g.setOpacity (opacity);
    g.drawImageTransformed (image, placement());
}

//==============================================================================
RadialRamp::RadialRamp (juce::Rectangle<float> area, juce::Point<float> centre, float pixelScale)
    : physical ((area * pixelScale).getSmallestIntegerContainer()),
      scale (pixelScale),
      distances ((size_t) physical.getWidth() * (size_t) physical.getHeight()),
      pixels (juce::Image::ARGB, juce::jmax (1, physical.getWidth()), juce::jmax (1, physical.getHeight()), true, juce::SoftwareImageType()),
      entries ((size_t) juce::jmax (1, physical.getWidth()))
{
    const auto c = centre * scale;
    auto* d = distances.data();
    for (int y = physical.getY(); y < physical.getBottom(); ++y)
        for (int x = physical.getX(); x < physical.getRight(); ++x)
            *d++ = (float) std::hypot (x + 0.5 - c.x, y + 0.5 - c.y);
}

juce::Rectangle<int> RadialRamp::clippedBox (juce::Graphics& g, juce::Rectangle<float> area) const
{
    const auto visible = area.getIntersection (g.getClipBounds().toFloat());
    // Rounding outward can pass the edge of the measured area; the last intersection keeps every
    // index into the distances and pixels in range.
    return (visible * scale).getSmallestIntegerContainer().getIntersection (physical);
}

int radialGradientTable (juce::Colour colour, float physicalRadius, juce::HeapBlock<juce::PixelARGB>& table)
{
    // Both ends have the same colour and only the alpha falls, so the edge does not fade towards
    // black.
    const juce::ColourGradient gradient (colour, {}, colour.withAlpha ((juce::uint8) 0), { physicalRadius, 0.0f }, true);
    return gradient.createLookupTable ({}, table) - 1;
}

void drawAtPhysicalPixels (juce::Graphics& g, const juce::Image& image, juce::Point<int> origin, juce::Rectangle<int> box, float scale)
{
    g.setOpacity (1.0f);
    // `box` is shifted into the image's own coordinates: with the origin at x 30, a box at x 40
    // starts at column 10 and is still drawn at 40.
    g.drawImageTransformed (image.getClippedImage (box - origin),
                            juce::AffineTransform::translation ((float) box.getX(), (float) box.getY()).scaled (1.0f / scale));
}

void RadialRamp::fill (juce::Graphics& g, juce::Colour colour, float radius, juce::Rectangle<float> area, bool ellipse)
{
    const auto box = clippedBox (g, area);
    if (box.isEmpty() || radius <= 0.0f)
        return;

    const int last = radialGradientTable (colour, radius * scale, table);
    // Tiles the clip misses keep the pixels of an earlier fill. The whole box is drawn below all
    // the same, since that same clip hides them.
    forSpansInClip (g, box, scale, [&] (juce::Rectangle<int> span) { writeRamp (span - physical.getPosition(), last, radius * scale); });

    juce::Graphics::ScopedSaveState state (g);
    if (ellipse)
    {
        juce::Path shape;
        shape.addEllipse (area);
        // Only the clip makes the ellipse; the ramp is written as full rectangles, and the saved
        // state restores the caller's clip.
        g.reduceClipRegion (shape);
    }
    drawAtPhysicalPixels (g, pixels, physical.getPosition(), box, scale);
}

void RadialRamp::writeRamp (juce::Rectangle<int> box, int last, float radius)
{
    // With last 255 and radius 100 a step is 2.55 entries per pixel: distance 40 gives entry 102,
    // and from 100 on it stays at 255.
    const float toStep = (float) last / radius, lastEntry = (float) last;
    juce::Image::BitmapData target (pixels, box.getX(), box.getY(), box.getWidth(), box.getHeight(), juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < box.getHeight(); ++y)
    {
        // The entries first, in a loop of their own that takes several pixels at a time.
        const float* d = distances.data() + (size_t) (box.getY() + y) * (size_t) physical.getWidth() + (size_t) box.getX();
        // One row of scratch, as wide as `physical`, which a box from clippedBox never exceeds.
        int* entry = entries.data();
        for (int x = 0; x < box.getWidth(); ++x)
            entry[x] = radialGradientEntry (d[x], toStep, lastEntry);

        auto* line = reinterpret_cast<juce::PixelARGB*> (target.getLinePointer (y));
        for (int x = 0; x < box.getWidth(); ++x)
            line[x] = table[entry[x]];
    }
}

} // namespace velloran
