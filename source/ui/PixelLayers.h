#pragma once

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <vector>

// Layers of a picture kept as images at the physical pixel scale they are shown at:
// drawn back, their pixels land one to one on the window's, so a paint blends them
// without resampling.
namespace velloran
{

// Part of the picture drawn once at a physical pixel scale.
struct Patch
{
    juce::Image image;
    juce::Point<int> origin; // in physical pixels of the component
    float scale = 1.0f;

    template <typename Drawing>
    static Patch render (juce::Rectangle<float> area, float scale, Drawing&& draw)
    {
        const auto physical = (area * scale).getSmallestIntegerContainer();
        Patch patch { {}, physical.getPosition(), scale };
        if (physical.isEmpty())
            return patch;
        patch.image = juce::Image (juce::Image::ARGB, physical.getWidth(), physical.getHeight(), true, juce::SoftwareImageType());
        {
            juce::Graphics g (patch.image);
            g.addTransform (juce::AffineTransform::scale (scale).translated ((float) -physical.getX(), (float) -physical.getY()));
            draw (g);
        }
        patch.cropToVisiblePixels();
        return patch;
    }

    // Transparent pixels change nothing when blended: they are left out.
    void cropToVisiblePixels();
    static juce::Rectangle<int> visibleBounds (const juce::Image& image);

    juce::AffineTransform placement() const;
    void draw (juce::Graphics& g, float opacity = 1.0f) const;
};

// The software renderer's table for a radial gradient from `colour` at the centre to
// transparent at `physicalRadius`; returns the index of its last (transparent) entry.
int radialGradientTable (juce::Colour colour, float physicalRadius, juce::HeapBlock<juce::PixelARGB>& table);

// The entry of that table for a pixel `distance` from the centre, where `toStep` is
// last / radius: the nearest one, held at the last (transparent) from the radius on.
inline int radialGradientEntry (float distance, float toStep, float lastEntry)
{
    return (int) std::min (distance * toStep + 0.5f, lastEntry);
}

// Draws `box` of `image` (physical pixels at `scale`; `origin` is the image's top left
// in them) one to one onto the physical pixels it covers.
void drawAtPhysicalPixels (juce::Graphics& g, const juce::Image& image, juce::Point<int> origin, juce::Rectangle<int> box, float scale);

// Calls `spanInClip` with the parts of `box` (physical pixels at `scale`) the graphics'
// clip reaches. A repaint of a few strips has a clip whose bounds are large: only the
// tiles the clip reaches count, a band of tiles at a time, neighbours joined so
// that each row is read in long runs.
template <typename SpanFunction>
void forSpansInClip (juce::Graphics& g, juce::Rectangle<int> box, float scale, SpanFunction&& spanInClip)
{
    constexpr int tileSize = 32;
    for (int y = box.getY(); y < box.getBottom(); y += tileSize)
    {
        const int height = juce::jmin (tileSize, box.getBottom() - y);
        int spanStart = -1;
        for (int x = box.getX(); x < box.getRight(); x += tileSize)
        {
            const auto tile = juce::Rectangle<int> (x, y, juce::jmin (tileSize, box.getRight() - x), height);
            const bool inClip = g.clipRegionIntersects ((tile.toFloat() / scale).getSmallestIntegerContainer());
            if (inClip && spanStart < 0)
                spanStart = x;
            if (! inClip && spanStart >= 0)
            {
                spanInClip (juce::Rectangle<int> (spanStart, y, x - spanStart, height));
                spanStart = -1;
            }
        }
        if (spanStart >= 0)
            spanInClip (juce::Rectangle<int> (spanStart, y, box.getRight() - spanStart, height));
    }
}

// A radial gradient from a colour at a centre to transparent at a radius, drawn
// exactly as the software renderer draws one (its lookup table of up to 256 steps,
// read at each pixel's centre) but for any radius and colour without a square root
// per pixel: the distances from the centre to the physical pixels are measured once.
class RadialRamp
{
public:
    RadialRamp (juce::Rectangle<float> area, juce::Point<float> centre, float pixelScale);

    // Fills `area` (an ellipse, if asked), in component coordinates, with the
    // gradient; only the part inside the graphics' clip is computed.
    void fill (juce::Graphics& g, juce::Colour colour, float radius, juce::Rectangle<float> area, bool ellipse);

private:
    juce::Rectangle<int> clippedBox (juce::Graphics& g, juce::Rectangle<float> area) const;

    // Writes the ramp of `table` (its entries 0 .. last spread over the radius).
    void writeRamp (juce::Rectangle<int> box, int last, float radius);

    juce::Rectangle<int> physical;
    float scale;
    std::vector<float> distances;
    juce::Image pixels;
    juce::HeapBlock<juce::PixelARGB> table;
    std::vector<int> entries; // a row's entries in the table
};

} // namespace velloran
