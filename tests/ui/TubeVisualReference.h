/*
 * Draws one tube panel from back to front, reading the size, the tube and the glow state from the
 * component handed to paint(). The constructor loads three pictures per tube model, and paint()
 * works out one image box that the glows, the reflection and the tube layers share. Two caches
 * stand between pictures and canvas: the layers resampled to the panel's size, and the bloom
 * recoloured for the over-glow. Both keep just their last result, so painting different tubes in
 * turn rebuilds them. The order of the drawing steps matters, since later ones blend over earlier
 * ones.
 */
#pragma once

// The tube picture as TubeVisualComponent painted it before its layer caches: every
// gradient rasterised and the reflection and over-glow resampled on each paint, the
// tube layers resampled once per size. The tests compare the component with it pixel
// by pixel, and the paint benchmark measures it beside the component.

#include "ui/Drawing.h"
#include "ui/Fonts.h"
#include "ui/Palette.h"
#include "ui/TubeGlow.h"
#include "ui/TubeVisualComponent.h"

#include <BinaryData.h>

#include <array>
#include <cmath>

namespace velloran::uitest
{

class TubeVisualReference
{
public:
    TubeVisualReference()
    {
        // The place of a name in this list is the index that paint() uses, so the order has to
        // follow TubeModel, and the list needs a name for each of the numTubeModels entries the
        // loop runs over.
        const char* const models[] = { "300b", "el34", "kt88", "12ax7", "2a3", "6l6gc", "6sn7" };
        for (size_t m = 0; m < images.size(); ++m)
        {
            images[m].dark = load (juce::String ("tube_") + models[m] + "_dark_png");
            images[m].lit = load (juce::String ("tube_") + models[m] + "_lit_png");
            images[m].bloom = load (juce::String ("tube_") + models[m] + "_bloom_png");
        }
    }

    // Paints what `tube` shows (its size, tube and public glow state) into g.
    void paint (juce::Graphics& g, const TubeVisualComponent& tube)
    {
        using drawing::alpha;
        const int tubeIndex = tube.getTubeIndex();
        const float W = (float) tube.getWidth(), H = (float) tube.getHeight();
        const float cx = 0.5f * W;

        // G stays uncapped for the bloom and the over-glow, while glow stops at 1 to keep the
        // radii and colour mixes below within their ranges.
        const float G = tubeGlow::flickeredBrightness (tube.brightness, tube.animationPhase);
        const float glow = juce::jmin (G, 1.0f);
        const auto& meta = TubeVisualComponent::getMeta ((TubeModel) tubeIndex);
        const auto& layers = images[(size_t) tubeIndex];

        const auto c1 = tubeGlow::glowColour (tube.oddBalance);
        const auto c2 = c1.interpolatedWith (juce::Colour (0xfffff2cc), 0.55f);
        // The glow colour at zero alpha rather than a transparent black, so the gradients fade out
        // without darkening towards their rim.
        const auto clear = c1.withAlpha ((juce::uint8) 0);

        {
            // Everything inside this block is cut to the rounded panel. The clip ends with the
            // block, so the border after it is drawn at its full width.
            juce::Graphics::ScopedSaveState clipState (g);
            juce::Path clip;
            clip.addRoundedRectangle (0.0f, 0.0f, W, H, 10.0f);
            g.reduceClipRegion (clip);

            g.setGradientFill (juce::ColourGradient (juce::Colour (0xff0b0a0e), cx, 0.0f, juce::Colour (0xff050407), cx, H, false));
            g.fillRect (0.0f, 0.0f, W, H);

            // The header gives way first on a low panel: 14 high from H = 26 upwards, 8 at H = 20
            // and 0 at H = 12 or less.
            const float hT = juce::jmin (juce::jmax (H - 12.0f, 0.0f), 14.0f);
            const juce::Rectangle<float> header (6.0f, 6.0f, juce::jmax (W - 12.0f, 0.0f), hT);
            // The tube fills the height between header and base, at least 40, at a width of
            // 0.7647059 of its height, unless that is wider than W - 10. For H = 200 and W = 100,
            // available is 146 and would need a width of 111.6, so the width becomes 90 and the
            // height 117.7.
            const float available = juce::jmax ((H - 38.0f) - (6.0f + hT) + 4.0f, 40.0f);
            const bool widthLimited = 0.7647059f * available > W - 10.0f;
            const float iw = widthLimited ? W - 10.0f : 0.7647059f * available;
            const float ih = widthLimited ? (W - 10.0f) / 0.7647059f : available;
            // Whichever side sets the scale, the bottom edge lands at H - 34, so the foot of the
            // tube overlaps the base strip by 4.
            const juce::Rectangle<float> imageBox (cx - 0.5f * iw, (H - 38.0f) - ih + 4.0f, iw, ih);
            const float gx = imageBox.getX() + meta.glowX * iw;
            const float gy = imageBox.getY() + meta.glowY * ih;

            if (G > 0.02f)
            {
                // The radius runs from 0.58 to 0.94 of the longer side. The rectangle covers the
                // whole panel, so this glow has no edge of its own.
                const float r1 = (0.36f * glow + 0.58f) * juce::jmax (W, H);
                fillRadial (g, alpha (c1, 0.46f * glow), gx, gy, clear, gx + r1, gy + 0.85f * r1, { 0.0f, 0.0f, W, H }, false);

                // The gradient ends at the corner point (r2, r2), 1.41 times r2 from the centre,
                // so at the rim of the ellipse the fade is about 71 % done and a faint edge
                // remains.
                const float r2 = (0.25f * glow + 0.48f) * iw;
                fillRadial (g, alpha (c2, 0.38f * glow), gx, gy, clear, gx + r2, gy + r2, { gx - r2, gy - r2, 2.0f * r2, 2.0f * r2 }, true);

                if (meta.hasBlueGlow && glow > 0.32f)
                {
                    // Starts from zero at the threshold, so the blue does not jump in: glow 0.32
                    // gives 0, 0.66 gives 0.12 and 1 gives 0.24. This gradient does end exactly at
                    // the rim of its ellipse.
                    const float a = 0.24f * (glow - 0.32f) / 0.68f;
                    const float r3 = 0.65f * iw;
                    const auto centre = imageBox.getCentre();
                    const juce::Colour blue (0xff4da6ff);
                    fillRadial (g, alpha (blue, a), centre.x, centre.y, blue.withAlpha ((juce::uint8) 0), centre.x + r3, centre.y,
                                { centre.x - r3, centre.y - r3, 2.0f * r3, 2.0f * r3 }, true);
                }
            }

            // Painted over the glows, so the base hides their lower part. The fill starts 2 above
            // the gradient, and those rows take its first colour.
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xff1b1822), cx, H - 38.0f, juce::Colour (0xff0b0a0e), cx, H, false));
            g.fillRect (0.0f, H - 40.0f, W, 40.0f);

            g.setColour (Palette::panelBorder.interpolatedWith (c1, 0.55f * glow).withAlpha ((juce::uint8) 0xa6));
            g.drawHorizontalLine (juce::roundToInt (H - 38.0f), 4.0f, W - 4.0f);

            if (G > 0.02f)
            {
                const float rw = (0.32f * glow + 0.62f) * W, rh = 12.0f * glow + 26.0f;
                fillRadial (g, alpha (c1, 0.42f * glow), cx, H - 34.0f, clear, cx + 0.5f * rw, H - 38.0f + rh, { cx - 0.5f * rw, H - 40.0f, rw, rh }, true);

                if (layers.bloom.isValid())
                {
                    juce::Graphics::ScopedSaveState reflectionState (g);
                    // The clip has to be set before the transform is added: afterwards the same
                    // numbers would be mirrored and squashed too.
                    g.reduceClipRegion (0, juce::roundToInt (H - 40.0f), juce::roundToInt (W), 40);
                    // Mirrors the bloom about y = H - 38, squashes it to 42 % and moves it down by
                    // 2. With H = 200, a point at y = 162 lands at 164 and one at y = 112 at 185.
                    g.addTransform (juce::AffineTransform (1.0f, 0.0f, 0.0f, 0.0f, -0.42f, 1.42f * (H - 38.0f) + 2.0f));
                    g.setOpacity (0.45f * glow);
                    g.drawImage (layers.bloom, imageBox, juce::RectanglePlacement::stretchToFit);
                }
            }

            const juce::Rectangle<float> socket (cx - 0.34f * iw, H - 41.5f, 0.68f * iw, 9.0f);
            g.setColour (juce::Colour (0xcc050407));
            g.fillEllipse (socket);
            g.setColour (juce::Colour (0x33ffffff).interpolatedWith (c1, 0.35f * glow));
            g.drawEllipse (socket, 0.9f);

            // Set after the reflection, which therefore keeps the context's earlier quality. The
            // scaled layers are drawn pixel for pixel, so this matters for the over-glow's
            // drawImageTransformed.
            g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
            const auto& scaled = getScaledLayers (tube, imageBox);
            if (scaled.dark.isValid())
            {
                g.setOpacity (1.0f);
                g.drawImageAt (scaled.dark, 0, 0);
            }
            if (scaled.lit.isValid() && G > 0.01f)
            {
                // The exponent below 1 lifts the lit layer early; it is fully opaque from a glow
                // of about 0.86.
                g.setOpacity (juce::jmin (1.12f * std::pow (glow, 0.78f), 1.0f));
                g.drawImageAt (scaled.lit, 0, 0);
            }
            if (scaled.bloom.isValid() && G > 0.04f)
            {
                // Uses G, so the bloom goes on growing past full brightness: 0.92 at G = 1, and
                // opaque from about 1.08.
                g.setOpacity (juce::jmin (0.92f * std::pow (G, 1.05f), 1.0f));
                g.drawImageAt (scaled.bloom, 0, 0);
            }
            if (layers.bloom.isValid() && G > 0.35f)
            {
                // Over-glow strength: 0 at the threshold, 0.5 at G = 0.75, and held at 0.95 from G
                // = 1.11. It also sets how far the picture outgrows the image box.
                const float e = juce::jmin (1.25f * (G - 0.35f), 0.95f);
                const auto& tinted = getTintedBloom (tubeIndex, c1.withAlpha (1.0f));
                const auto grown = imageBox.expanded (0.045f * e * iw, 0.035f * e * ih);
                // The tinted copy is made from the opaque colour and the strength goes in here, so
                // a change of brightness alone leaves the cached tint usable. Passing through a
                // Colour rounds the opacity to steps of 1/255.
                g.setOpacity (alpha (c1, 0.75f * e).getFloatAlpha());
                g.drawImageTransformed (
                    tinted,
                    juce::AffineTransform::scale (grown.getWidth() / (float) tinted.getWidth(), grown.getHeight() / (float) tinted.getHeight())
                        .translated (grown.getX(), grown.getY()));

                const float rc = (0.16f * e + 0.24f) * iw;
                fillRadial (g, alpha (c2, 0.32f * e), gx, gy, clear, gx + rc, gy + rc, { gx - rc, gy - rc, 2.0f * rc, 2.0f * rc }, true);
            }

            g.setOpacity (1.0f);
            g.setColour (tube.poweredOff ? alpha (Palette::textMuted, 0x8c) : alpha (c1, 0xd9));
            g.setFont (makeFont (9.5f));
            g.drawText (tube.poweredOff ? "POWER OFF" : "VACUUM TUBE", header, juce::Justification::centred, false);

            const float textWidth = juce::jmax (W - 16.0f, 0.0f);
            g.setColour (Palette::textPrimary);
            g.setFont (makeFont (12.5f));
            g.drawText (meta.name, juce::Rectangle<float> (8.0f, H - 36.0f, textWidth, 16.0f), juce::Justification::centred, false);

            g.setColour (Palette::textMuted.interpolatedWith (c1, 0.28f * glow));
            g.setFont (makeFont (9.0f));
            g.drawText (meta.topology, juce::Rectangle<float> (8.0f, H - 20.0f, textWidth, 16.0f), juce::Justification::centred, false);
        }

        // Inset by 0.6, about half the line width of 1.3, so that the stroke stays almost wholly
        // inside the panel.
        g.setColour (Palette::panelBorder.interpolatedWith (c1, 0.45f * glow));
        g.drawRoundedRectangle (0.6f, 0.6f, juce::jmax (W - 1.2f, 0.0f), juce::jmax (H - 1.2f, 0.0f), 10.0f, 1.3f);
    }

private:
    struct Layers
    {
        juce::Image dark, lit, bloom;
    };

    struct ScaledLayers
    {
        // -1 matches no tube, so the first paint builds the layers.
        int tubeIndex = -1;
        juce::Rectangle<float> box;
        juce::Image dark, lit, bloom;
    };

    struct TintedBloom
    {
        int tubeIndex = -1;
        juce::Colour colour;
        juce::Image image;
    };

    static juce::Image load (const juce::String& name)
    {
        int size = 0;
        const char* data = BinaryData::getNamedResource (name.toRawUTF8(), size);
        // A name without a resource gives a null image, which paint() and the scaling step skip by
        // testing isValid().
        return data != nullptr ? juce::ImageCache::getFromMemory (data, size) : juce::Image();
    }

    static void fillRadial (juce::Graphics& g, juce::Colour inner, float cx, float cy, juce::Colour outer, float ex, float ey,
                            juce::Rectangle<float> ellipseOrArea, bool ellipse)
    {
        g.setGradientFill (juce::ColourGradient (inner, cx, cy, outer, ex, ey, true));
        if (ellipse)
            g.fillEllipse (ellipseOrArea);
        else
            g.fillRect (ellipseOrArea);
    }

    const ScaledLayers& getScaledLayers (const TubeVisualComponent& tube, juce::Rectangle<float> imageBox)
    {
        const int width = tube.getWidth(), height = tube.getHeight();
        // The panel size is part of the key, read from the dark layer's bounds, because the cached
        // images are as large as the whole panel and not just the image box.
        if (scaledLayers.tubeIndex == tube.getTubeIndex() && scaledLayers.box == imageBox &&
            scaledLayers.dark.getBounds() == juce::Rectangle<int> (width, height))
            return scaledLayers;

        const auto& source = images[(size_t) tube.getTubeIndex()];
        const auto scale = [&] (const juce::Image& layer)
        {
            if (! layer.isValid() || width <= 0 || height <= 0)
                return juce::Image();
            // Panel-sized and cleared to transparent, with the layer drawn at its final place, so
            // paint() can put it at (0, 0) without resampling.
            juce::Image scaled (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
            juce::Graphics g (scaled);
            g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
            g.drawImage (layer, imageBox, juce::RectanglePlacement::stretchToFit);
            return scaled;
        };

        scaledLayers = { tube.getTubeIndex(), imageBox, scale (source.dark), scale (source.lit), scale (source.bloom) };
        return scaledLayers;
    }

    // Keeps the bloom's alpha and replaces its colour, pixel by pixel. The bloom must be valid,
    // which paint() checks before calling. The returned reference shows the new picture after a
    // call with another tube or colour.
    const juce::Image& getTintedBloom (int tubeIndex, juce::Colour colour)
    {
        if (tintedBloom.tubeIndex == tubeIndex && tintedBloom.colour == colour)
            return tintedBloom.image;

        const auto& bloom = images[(size_t) tubeIndex].bloom;
        juce::Image tinted (juce::Image::ARGB, bloom.getWidth(), bloom.getHeight(), true, juce::SoftwareImageType());
        {
            // The block ends the pixel access before the finished image is stored in the cache.
            const juce::Image::BitmapData source (bloom, juce::Image::BitmapData::readOnly);
            juce::Image::BitmapData target (tinted, juce::Image::BitmapData::writeOnly);
            for (int y = 0; y < bloom.getHeight(); ++y)
                for (int x = 0; x < bloom.getWidth(); ++x)
                    target.setPixelColour (x, y, colour.withAlpha (source.getPixelColour (x, y).getAlpha()));
        }

        tintedBloom = { tubeIndex, colour, tinted };
        return tintedBloom.image;
    }

    std::array<Layers, numTubeModels> images;
    ScaledLayers scaledLayers;
    TintedBloom tintedBloom;
};

} // namespace velloran::uitest
