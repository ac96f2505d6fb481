/*
 * Shows the selected tube as stacked pictures whose opacities and halos follow a smoothed,
 * flickering glow. Control comes in ticks: follow moves the brightness, colour balance and phase
 * towards their targets, then repaintIfChanged compares the result with what the last paint
 * recorded and asks for a new one only if the pixels would visibly move. A paint takes its still
 * parts from Layers, drawn once for a tube, size and display scale, and the overdriven bloom from
 * OverGlow, which keeps the sizes it has drawn. Both are replaced together, since OverGlow relies
 * on the bloom, box and scale it was started with.
 */
#include "ui/TubeVisualComponent.h"

#include "ui/Drawing.h"
#include "ui/Fonts.h"
#include "ui/Palette.h"
#include "ui/PixelLayers.h"
#include "ui/TubeGlow.h"

#include <BinaryData.h>

#include <cmath>

namespace velloran
{
using drawing::alpha;

namespace
{
constexpr std::array<TubeMeta, numTubeModels> kMeta { {
    { "300B", "SINGLE-ENDED TRIODE", 0.498f, 0.587f, false },
    { "EL34", "SINGLE-ENDED PENTODE", 0.495f, 0.43f, true },
    { "KT88", "PUSH-PULL TETRODE", 0.496f, 0.531f, true },
    { "12AX7", "DUAL-TRIODE PREAMP", 0.5f, 0.577f, false },
    { "2A3", "DIRECT-HEATED TRIODE", 0.507f, 0.467f, false },
    { "6L6GC", "PUSH-PULL BEAM TETRODE", 0.496f, 0.546f, true },
    { "6SN7GT", "DUAL-TRIODE LINE STAGE", 0.505f, 0.43f, false },
} };

struct ImageResource
{
    // Points at the encoded PNG inside the binary; nothing here owns or frees it.
    const char* data;
    int size;
};

// dark, lit, bloom of each model, in model order: 260 x 340, and the same at 520 x 680.
const std::array<std::array<ImageResource, 3>, numTubeModels> imageResources { {
    { { { BinaryData::tube_300b_dark_png, BinaryData::tube_300b_dark_pngSize },
        { BinaryData::tube_300b_lit_png, BinaryData::tube_300b_lit_pngSize },
        { BinaryData::tube_300b_bloom_png, BinaryData::tube_300b_bloom_pngSize } } },
    { { { BinaryData::tube_el34_dark_png, BinaryData::tube_el34_dark_pngSize },
        { BinaryData::tube_el34_lit_png, BinaryData::tube_el34_lit_pngSize },
        { BinaryData::tube_el34_bloom_png, BinaryData::tube_el34_bloom_pngSize } } },
    { { { BinaryData::tube_kt88_dark_png, BinaryData::tube_kt88_dark_pngSize },
        { BinaryData::tube_kt88_lit_png, BinaryData::tube_kt88_lit_pngSize },
        { BinaryData::tube_kt88_bloom_png, BinaryData::tube_kt88_bloom_pngSize } } },
    { { { BinaryData::tube_12ax7_dark_png, BinaryData::tube_12ax7_dark_pngSize },
        { BinaryData::tube_12ax7_lit_png, BinaryData::tube_12ax7_lit_pngSize },
        { BinaryData::tube_12ax7_bloom_png, BinaryData::tube_12ax7_bloom_pngSize } } },
    { { { BinaryData::tube_2a3_dark_png, BinaryData::tube_2a3_dark_pngSize },
        { BinaryData::tube_2a3_lit_png, BinaryData::tube_2a3_lit_pngSize },
        { BinaryData::tube_2a3_bloom_png, BinaryData::tube_2a3_bloom_pngSize } } },
    { { { BinaryData::tube_6l6gc_dark_png, BinaryData::tube_6l6gc_dark_pngSize },
        { BinaryData::tube_6l6gc_lit_png, BinaryData::tube_6l6gc_lit_pngSize },
        { BinaryData::tube_6l6gc_bloom_png, BinaryData::tube_6l6gc_bloom_pngSize } } },
    { { { BinaryData::tube_6sn7_dark_png, BinaryData::tube_6sn7_dark_pngSize },
        { BinaryData::tube_6sn7_lit_png, BinaryData::tube_6sn7_lit_pngSize },
        { BinaryData::tube_6sn7_bloom_png, BinaryData::tube_6sn7_bloom_pngSize } } },
} };
// Must keep the order of the table above, as the same index picks from either. These are decoded
// only when a display scale above 1 first needs them.
const std::array<std::array<ImageResource, 3>, numTubeModels> imageResources2x { {
    { { { BinaryData::tube_300b_dark_2x_png, BinaryData::tube_300b_dark_2x_pngSize },
        { BinaryData::tube_300b_lit_2x_png, BinaryData::tube_300b_lit_2x_pngSize },
        { BinaryData::tube_300b_bloom_2x_png, BinaryData::tube_300b_bloom_2x_pngSize } } },
    { { { BinaryData::tube_el34_dark_2x_png, BinaryData::tube_el34_dark_2x_pngSize },
        { BinaryData::tube_el34_lit_2x_png, BinaryData::tube_el34_lit_2x_pngSize },
        { BinaryData::tube_el34_bloom_2x_png, BinaryData::tube_el34_bloom_2x_pngSize } } },
    { { { BinaryData::tube_kt88_dark_2x_png, BinaryData::tube_kt88_dark_2x_pngSize },
        { BinaryData::tube_kt88_lit_2x_png, BinaryData::tube_kt88_lit_2x_pngSize },
        { BinaryData::tube_kt88_bloom_2x_png, BinaryData::tube_kt88_bloom_2x_pngSize } } },
    { { { BinaryData::tube_12ax7_dark_2x_png, BinaryData::tube_12ax7_dark_2x_pngSize },
        { BinaryData::tube_12ax7_lit_2x_png, BinaryData::tube_12ax7_lit_2x_pngSize },
        { BinaryData::tube_12ax7_bloom_2x_png, BinaryData::tube_12ax7_bloom_2x_pngSize } } },
    { { { BinaryData::tube_2a3_dark_2x_png, BinaryData::tube_2a3_dark_2x_pngSize },
        { BinaryData::tube_2a3_lit_2x_png, BinaryData::tube_2a3_lit_2x_pngSize },
        { BinaryData::tube_2a3_bloom_2x_png, BinaryData::tube_2a3_bloom_2x_pngSize } } },
    { { { BinaryData::tube_6l6gc_dark_2x_png, BinaryData::tube_6l6gc_dark_2x_pngSize },
        { BinaryData::tube_6l6gc_lit_2x_png, BinaryData::tube_6l6gc_lit_2x_pngSize },
        { BinaryData::tube_6l6gc_bloom_2x_png, BinaryData::tube_6l6gc_bloom_2x_pngSize } } },
    { { { BinaryData::tube_6sn7_dark_2x_png, BinaryData::tube_6sn7_dark_2x_pngSize },
        { BinaryData::tube_6sn7_lit_2x_png, BinaryData::tube_6sn7_lit_2x_pngSize },
        { BinaryData::tube_6sn7_bloom_2x_png, BinaryData::tube_6sn7_bloom_2x_pngSize } } },
} };

juce::Image load (const ImageResource& r)
{
    // The cache may hand out one shared image for repeated calls, so callers only read from it.
    // Data that cannot be decoded gives an invalid image, which the drawing code checks for.
    return juce::ImageCache::getFromMemory (r.data, r.size);
}

// Where the parts of the picture sit at a size, in component coordinates.
struct Layout
{
    float width, height, cx;
    juce::Rectangle<float> header, imageBox;
    juce::Point<float> glowCentre;

    // All positions derive from the size and the tube's glow centre. The floor line lies 38 px
    // above the bottom, and the image keeps its ratio of 260 to 340, about 0.7647.
    Layout (float w, float h, const TubeMeta& meta)
        : width (w),
          height (h),
          cx (0.5f * w)
    {
        // The header, the image box standing on the floor line, the floor strip below.
        const float hT = juce::jmin (juce::jmax (h - 12.0f, 0.0f), 14.0f);
        // The header is 14 px high and gives way first in a very low component, down to nothing.
        header = { 6.0f, 6.0f, juce::jmax (w - 12.0f, 0.0f), hT };
        // The height between the header and the floor line, plus 4 px that the image reaches below
        // that line; never under 40. At a height of 300 that is 262 - 20 + 4 = 246.
        const float available = juce::jmax ((h - 38.0f) - (6.0f + hT) + 4.0f, 40.0f);
        // At 200 by 300 the full height needs 188 px of width and 190 are free, so the height
        // decides. At 150 by 300 only 140 are free, so the width decides and the image becomes
        // about 183 px high.
        const bool widthLimited = 0.7647059f * available > w - 10.0f;
        const float iw = widthLimited ? w - 10.0f : 0.7647059f * available;
        const float ih = widthLimited ? (w - 10.0f) / 0.7647059f : available;
        // Anchored at the bottom, so a narrower component lowers the tube's top and leaves its
        // foot 4 px below the floor line.
        imageBox = { cx - 0.5f * iw, (h - 38.0f) - ih + 4.0f, iw, ih };
        glowCentre = { imageBox.getX() + meta.glowX * iw, imageBox.getY() + meta.glowY * ih };
    }

    juce::Rectangle<float> bounds() const { return { width, height }; }
    // Begins 2 px above the floor line, so the separator is drawn on top of the floor.
    juce::Rectangle<float> floorStrip() const { return { 0.0f, height - 40.0f, width, 40.0f }; }
    juce::Rectangle<float> nameBox() const { return { 8.0f, height - 36.0f, juce::jmax (width - 16.0f, 0.0f), 16.0f }; }
    juce::Rectangle<float> topologyBox() const { return nameBox().translated (0.0f, 16.0f); }
    // Straddles the floor line, from 3.5 px above it to 5.5 px below, with 68 % of the image's
    // width.
    juce::Rectangle<float> socket() const { return { cx - 0.34f * imageBox.getWidth(), height - 41.5f, 0.68f * imageBox.getWidth(), 9.0f }; }
    juce::Point<float> floorGlowCentre() const { return { cx, height - 34.0f }; }
};

// The image layers' opacities and the over-glow's strength for a flickered glow
// (up to 1.15): what a paint draws, and what decides whether a tick repaints.
float litOpacity (float flickered)
{
    // Rises quickly at first and is full from a glow of about 0.865; a glow of 0.5 already gives
    // about 0.65.
    return flickered > 0.01f ? juce::jmin (1.12f * std::pow (juce::jmin (flickered, 1.0f), 0.78f), 1.0f) : 0.0f;
}

float bloomOpacity (float flickered)
{
    // The glow is not cut at 1 here, so the bloom goes on growing after the lit picture is full:
    // 0.92 at a glow of 1, full at about 1.08.
    return flickered > 0.04f ? juce::jmin (0.92f * std::pow (flickered, 1.05f), 1.0f) : 0.0f;
}

// How far the bloom is overdriven: 0 up to a flickered glow of 0.35.
float overdrive (float flickered)
{
    // Reaches its cap of 0.95 at a glow of 1.11, just under the highest glow. The cap also bounds
    // the number of steps OverGlow can meet.
    return flickered > 0.35f ? juce::jmin (1.25f * (flickered - 0.35f), 0.95f) : 0.0f;
}

// The glow one paint shows, from where the animation stands.
struct Glow
{
    // The order of these members matters: the constructor derives the level from the flickered
    // glow and the core from the colour, and members are initialised in the order they are
    // declared.
    float flickered;           // up to 1.15
    float level;               // limited to 1: for alphas and sizes
    juce::Colour colour, core; // amber towards orange-red as the odd share grows; the hotter core

    Glow (float brightness, float animationPhase, float oddBalance)
        : flickered (tubeGlow::flickeredBrightness (brightness, animationPhase)),
          level (juce::jmin (flickered, 1.0f)),
          colour (tubeGlow::glowColour (oddBalance)),
          core (colour.interpolatedWith (juce::Colour (0xfffff2cc), 0.55f))
    {
    }

    // Below this the halos are skipped altogether, as when the tube has faded out after power off.
    bool hasHalos() const { return flickered > 0.02f; }
};

void fillRadial (juce::Graphics& g, juce::Colour inner, juce::Point<float> centre, juce::Colour outer, juce::Point<float> edge, juce::Rectangle<float> ellipse)
{
    // The gradient is radial: the distance from the centre to the edge point is the radius at
    // which the outer colour is reached.
    g.setGradientFill (juce::ColourGradient (inner, centre, outer, edge, true));
    g.fillEllipse (ellipse);
}

} // namespace

// Everything in the picture that does not change with the glow, drawn once for one tube, component
// size and display scale. A paint then only combines these parts at varying opacities. An object
// is never updated; getLayers builds a new one when any of the three differs.
class TubeVisualComponent::Layers
{
public:
    // The layout needs the tube's data and the ramps need the layout, so those members have to
    // stay declared in that order.
    Layers (const TubeImages& source, int tube, juce::Rectangle<int> componentSize, float physicalScale)
        : tubeIndex (tube),
          size (componentSize),
          scale (physicalScale),
          meta (kMeta[(size_t) tube]),
          layout ((float) componentSize.getWidth(), (float) componentSize.getHeight(), meta),
          glowRamp (layout.bounds(), layout.glowCentre, scale),
          floorRamp (layout.floorStrip(), layout.floorGlowCentre(), scale)
    {
        const auto W = layout.width, H = layout.height, cx = layout.cx;
        outline.addRoundedRectangle (0.0f, 0.0f, W, H, 10.0f);
        juce::Path rim;
        rim.addRoundedRectangle (0.6f, 0.6f, juce::jmax (W - 1.2f, 0.0f), juce::jmax (H - 1.2f, 0.0f), 10.0f);
        // The outline is turned into a fillable shape here, so that a paint need not stroke it
        // again. The scale raises the accuracy of the curves to that of the display.
        juce::PathStrokeType (1.3f).createStrokedPath (border, rim, {}, scale);
        juce::Path socketRim;
        socketRim.addEllipse (layout.socket());
        juce::PathStrokeType (0.9f).createStrokedPath (socketOutline, socketRim, {}, scale);

        background = Patch::render (layout.bounds(), scale,
                                    [&] (juce::Graphics& g)
                                    {
                                        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff0b0a0e), cx, 0.0f, juce::Colour (0xff050407), cx, H, false));
                                        g.fillRect (layout.bounds());
                                    });
        floor = Patch::render (layout.floorStrip(), scale,
                               [&] (juce::Graphics& g)
                               {
                                   // The gradient begins at the floor line, so the 2 px of the
                                   // strip above it take the first colour unchanged.
                                   g.setGradientFill (juce::ColourGradient (juce::Colour (0xff1b1822), cx, H - 38.0f, juce::Colour (0xff0b0a0e), cx, H, false));
                                   g.fillRect (layout.floorStrip());
                               });

        const auto box = layout.imageBox;
        // Resamples a picture to the box at the display's resolution once, which is too costly for
        // each paint. The box has the picture's own ratio, so stretching does not distort it. An
        // invalid picture leaves the patch empty.
        const auto layer = [&] (const juce::Image& image)
        {
            return Patch::render (box, scale,
                                  [&] (juce::Graphics& g)
                                  {
                                      if (image.isValid())
                                      {
                                          g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
                                          g.drawImage (image, box, juce::RectanglePlacement::stretchToFit);
                                      }
                                  });
        };
        dark = layer (source.dark);
        lit = layer (source.lit);
        bloom = layer (source.bloom);

        // The glow mirrored in the floor, squeezed to 42 % below the separator.
        if (source.bloom.isValid())
            reflection = Patch::render (layout.floorStrip(), scale,
                                        [&] (juce::Graphics& g)
                                        {
                                            // The clip is set before the transform so that it
                                            // counts in component coordinates; set afterwards it
                                            // would be flipped and squeezed too.
                                            g.reduceClipRegion (0, juce::roundToInt (H - 40.0f), juce::roundToInt (W), 40);
                                            // Maps y to -0.42 y + 1.42 (H - 38) + 2. The floor
                                            // line lands at H - 36, and a point 50 px above it
                                            // lands 21 px further down, at H - 15. Only about the
                                            // lowest 86 px above the line therefore fit into the
                                            // strip.
                                            g.addTransform (juce::AffineTransform (1.0f, 0.0f, 0.0f, 0.0f, -0.42f, 1.42f * (H - 38.0f) + 2.0f));
                                            g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
                                            g.drawImage (source.bloom, box, juce::RectanglePlacement::stretchToFit);
                                        });

        // The power tubes' blue glow at its strongest; its shape never changes.
        if (meta.hasBlueGlow)
        {
            // The disc is 1.3 times as wide as the image box, so it is cut to the component's
            // bounds before a patch is made for it.
            const float r3 = 0.65f * box.getWidth();
            const auto centre = box.getCentre();
            const auto disc = juce::Rectangle<float> (2.0f * r3, 2.0f * r3).withCentre (centre);
            blueGlow =
                Patch::render (disc.getIntersection (layout.bounds()), scale,
                               [&] (juce::Graphics& g) {
                                   // Fades to the same blue at alpha 0, so that only the strength
                                   // changes towards the rim and not the hue.
                                   fillRadial (g, blue.withAlpha (blueGlowAlpha), centre, blue.withAlpha ((juce::uint8) 0), centre.translated (r3, 0.0f), disc);
                               });
        }
    }

    bool isFor (int tube, juce::Rectangle<int> componentSize, float physicalScale) const
    {
        // Comparing the scale exactly is right here: the stored value is a copy of an earlier one,
        // so an unchanged display gives an equal number.
        return tube == tubeIndex && componentSize == size && physicalScale == scale;
    }

    const juce::Colour blue { 0xff4da6ff };
    const juce::uint8 blueGlowAlpha = 61; // its strongest, 0.24

    const int tubeIndex;
    const juce::Rectangle<int> size;
    const float scale;
    // Refers to the constant table, which outlives every Layers object.
    const TubeMeta& meta;
    const Layout layout;
    juce::Path outline, border, socketOutline;
    Patch background, floor, reflection, blueGlow, dark, lit, bloom;
    RadialRamp glowRamp, floorRamp;
};

// The bloom flooded with the glow colour and grown as the glow overdrives, drawn at
// the sizes it was last shown at: its growth is rounded to a step that moves its
// pixels by less than one 8-bit level. Music sweeps the glow over many steps and
// back, so every step shown is kept (up to 62 of them) while they fit a memory
// budget; past it the oldest goes.
class TubeVisualComponent::OverGlow
{
public:
    // Returns the patch for this colour and overdrive, drawing it only if it is not kept yet. The
    // reference holds until the next call, which may move or drop the entries, so draw it at once.
    // The bloom, box and scale are not part of the key: an object may serve only one set of
    // Layers.
    const Patch& get (const Layers& layers, const juce::Image& bloom, juce::Colour colour, float overdrive)
    {
        if (colour != tintColour || ! tinted.isValid())
        {
            // The kept sizes carry the old colour, so they go along with the tinted picture.
            tintColour = colour;
            sizes.clear();
            keptBytes = 0;
            tinted = tint (bloom, colour);
        }

        // An overdrive of 0.503 gives step 32 and is drawn as exactly 0.5. The patch is rendered
        // from the step and not from the value passed in, so its size does not depend on which
        // glow came first.
        const int step = juce::roundToInt (overdrive * stepsPerUnit);
        for (auto& size : sizes)
            if (size.step == step)
                return size.patch;

        auto patch = render (layers, (float) step / stepsPerUnit);
        // Room is made before the new patch is added. The loop also ends when nothing is left, so
        // a patch larger than the whole budget is still kept and returned. The order is that of
        // drawing; showing an entry again does not renew it.
        while (! sizes.empty() && keptBytes + bytesOf (patch) > memoryBudget)
        {
            keptBytes -= bytesOf (sizes.front().patch);
            sizes.erase (sizes.begin());
        }
        keptBytes += bytesOf (patch);
        sizes.push_back ({ step, std::move (patch) });
        return sizes.back().patch;
    }

private:
    static constexpr float stepsPerUnit = 64.0f;
    // A patch of 200 by 257 px takes about 0.2 MB at scale 1, so every step fits. At scale 2 it
    // takes about 0.8 MB and some 20 fit.
    static constexpr size_t memoryBudget = 16 * 1024 * 1024;

    // Counts 4 bytes per pixel; an empty patch costs nothing.
    static size_t bytesOf (const Patch& patch) { return patch.image.isValid() ? (size_t) patch.image.getWidth() * (size_t) patch.image.getHeight() * 4 : 0; }

    Patch render (const Layers& layers, float overdrive) const
    {
        const auto box = layers.layout.imageBox;
        // Grows on all four sides around the box's centre: at the full 0.95 by about 4.3 % of the
        // width on the left and on the right.
        const auto grown = box.expanded (0.045f * overdrive * box.getWidth(), 0.035f * overdrive * box.getHeight());
        return Patch::render (grown, layers.scale,
                              [&] (juce::Graphics& g)
                              {
                                  g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
                                  // The tinted picture has its own pixel size, so it is first
                                  // scaled to the grown box and then moved to its corner.
                                  g.drawImageTransformed (tinted,
                                                          juce::AffineTransform::scale (grown.getWidth() / (float) tinted.getWidth(),
                                                                                        grown.getHeight() / (float) tinted.getHeight())
                                                              .translated (grown.getX(), grown.getY()));
                              });
    }

    // The bloom's shape in one colour: the same as filling its alpha channel with the
    // colour, without building a clip mask from it.
    static juce::Image tint (const juce::Image& bloom, juce::Colour colour)
    {
        // A software image keeps its pixels in main memory, where the loop below writes them one
        // by one.
        juce::Image tinted (juce::Image::ARGB, bloom.getWidth(), bloom.getHeight(), true, juce::SoftwareImageType());
        const juce::Image::BitmapData source (bloom, juce::Image::BitmapData::readOnly);
        juce::Image::BitmapData target (tinted, juce::Image::BitmapData::writeOnly);
        // Takes only the alpha from the bloom; its colours, and the alpha of the colour passed in,
        // have no effect. Visiting each pixel is slow, which is why get repeats it only for a new
        // colour.
        for (int y = 0; y < bloom.getHeight(); ++y)
            for (int x = 0; x < bloom.getWidth(); ++x)
                target.setPixelColour (x, y, colour.withAlpha (source.getPixelColour (x, y).getAlpha()));
        return tinted;
    }

    struct Size
    {
        // The rounded overdrive, which is the key within one colour.
        int step;
        Patch patch;
    };

    juce::Colour tintColour;
    juce::Image tinted;
    std::vector<Size> sizes;
    // Always the sum of bytesOf over the kept sizes; each change of the list has to adjust it as
    // well.
    size_t keptBytes = 0;
};

TubeVisualComponent::TubeVisualComponent()
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setTooltip ("Click to swap vacuum tube presets");

    // The normal size of every model is loaded up front, so switching tubes at scale 1 never has
    // to decode a picture.
    for (size_t m = 0; m < images.size(); ++m)
    {
        images[m].dark = load (imageResources[m][0]);
        images[m].lit = load (imageResources[m][1]);
        images[m].bloom = load (imageResources[m][2]);
    }
}

// Defined here because Layers and OverGlow are complete types only in this file, and the pointers
// that own them need that to delete them.
TubeVisualComponent::~TubeVisualComponent() = default;

const TubeMeta& TubeVisualComponent::getMeta (TubeModel model)
{
    // There is no range check, so the model has to be a valid one.
    return kMeta[(size_t) model];
}

void TubeVisualComponent::setTubeIndex (int index)
{
    // Indices out of range go to the nearest model. Only a real change repaints, and the new
    // layers are built during that paint, when getLayers notices the different index.
    const int clamped = juce::jlimit (0, (int) images.size() - 1, index);
    if (clamped == tubeIndex)
        return;
    tubeIndex = clamped;
    repaint();
}

const TubeVisualComponent::TubeImages& TubeVisualComponent::getImages (bool twiceTheSize)
{
    const auto m = (size_t) tubeIndex;
    if (! twiceTheSize)
        return images[m];

    // The three pictures are loaded together, so the dark one stands for the whole set. The result
    // stays for the component's lifetime.
    auto& set = images2x[m];
    if (! set.dark.isValid())
        set = { load (imageResources2x[m][0]), load (imageResources2x[m][1]), load (imageResources2x[m][2]) };
    return set;
}

TubeVisualComponent::Layers& TubeVisualComponent::getLayers (float scale)
{
    // Tube, size and scale are checked at each paint, so neither a resize nor a move to another
    // display needs to clear anything itself.
    if (layers == nullptr || ! layers->isFor (tubeIndex, getLocalBounds(), scale))
    {
        layers.reset(); // the old layers go before the new ones are drawn
        // Any scale above 1, such as 1.25, takes the large pictures, so that they are reduced
        // rather than enlarged where possible.
        layers = std::make_unique<Layers> (getImages (scale > 1.0f), tubeIndex, getLocalBounds(), scale);
        // Starts empty along with the layers, since its patches fit only the previous bloom, box
        // and scale.
        overGlow = std::make_unique<OverGlow>();
    }
    return *layers;
}

namespace
{
// How far the picture's pixels can move between two glows, in 8-bit steps: the
// layers' opacities, the halos' strengths and the tint, summed as an upper bound.
float pixelMove (float flickeredA, juce::Colour colourA, float flickeredB, juce::Colour colourB)
{
    // Limited to 0 to 1 like the level a paint uses for its halos, while the opacities below take
    // the unlimited glow as the paint does.
    const float glowA = juce::jmax (juce::jmin (flickeredA, 1.0f), 0.0f), glowB = juce::jmax (juce::jmin (flickeredB, 1.0f), 0.0f);
    // The largest difference of any one channel, already in 8-bit steps, so it is not multiplied
    // by 255 below.
    const float tint = (float) juce::jmax (std::abs (colourA.getRed() - colourB.getRed()), std::abs (colourA.getGreen() - colourB.getGreen()),
                                           std::abs (colourA.getBlue() - colourB.getBlue()));
    // The weights 0.46 and 0.75 are the strengths paint uses for the ambient glow and the
    // over-glow; change them in both places. A tint that differs by 1 counts 0.44 at a glow of
    // 0.8, which is below the threshold, but 0.55 at full glow, which repaints.
    return 255.0f *
        (std::abs (litOpacity (flickeredA) - litOpacity (flickeredB)) + std::abs (bloomOpacity (flickeredA) - bloomOpacity (flickeredB)) +
         0.46f * std::abs (glowA - glowB) + 0.75f * std::abs (overdrive (flickeredA) - overdrive (flickeredB))) +
        0.55f * juce::jmax (glowA, glowB) * tint;
}
} // namespace

// One step of the animation, meant to be called at a steady rate, as all its factors are per call.
// It only moves the state; repaintIfChanged decides whether that shows.
void TubeVisualComponent::follow (const tubeGlow::Settings& settings, float outputLevel)
{
    const float brightnessTarget = tubeGlow::brightnessTarget (settings, outputLevel);
    // Each call covers a fixed share of the remaining way, more when rising than when falling.
    // Towards a target of 1 it goes 0.2, 0.36, 0.488; from 1 towards 0 it goes 0.86, 0.74.
    brightness += (brightnessTarget > brightness ? 0.2f : 0.14f) * (brightnessTarget - brightness);
    // The steps above only approach zero, so the last bit is cut off. From full brightness this
    // happens after about 36 calls.
    if (settings.poweredOff && brightness < 0.005f)
        brightness = 0.0f;
    oddBalance += 0.18f * (tubeGlow::oddTarget (settings) - oddBalance);
    poweredOff = settings.poweredOff;
    // A full turn of the phase takes about 74 calls. The step is far smaller than a turn, so one
    // subtraction is enough to bring it back into range.
    animationPhase += 0.085f;
    if (animationPhase > juce::MathConstants<float>::twoPi)
        animationPhase -= juce::MathConstants<float>::twoPi;
}

void TubeVisualComponent::repaintIfChanged()
{
    // Compared with the glow last painted, not with the last tick, so that moves too small to show
    // on their own add up until they pass the threshold.
    const float flickered = tubeGlow::flickeredBrightness (brightness, animationPhase);
    const auto colour = tubeGlow::glowColour (oddBalance);
    // Power is compared separately because the header's text switches at once, while the
    // brightness has hardly begun to fade.
    if (poweredOff != shownGlow.poweredOff || pixelMove (flickered, colour, shownGlow.flickered, shownGlow.colour) >= tubeGlow::repaintThreshold)
        repaint();
}

void TubeVisualComponent::mouseUp (const juce::MouseEvent& e)
{
    // Acts on release, and only if the mouse was not dragged. The callback may be unset, and
    // calling an empty one would throw.
    if (! e.mouseWasDraggedSinceMouseDown() && onTubeClicked)
        onTubeClicked();
}

// Paints from back to front: background, halos, floor with its reflection, socket, tube,
// over-glow, texts and finally the border. Any change in what depends on the glow also has to be
// reflected in pixelMove, or repaints will be skipped wrongly.
void TubeVisualComponent::paint (juce::Graphics& g)
{
    // The scale of the surface being painted, so the cached parts match its real pixels.
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    auto& parts = getLayers (scale);
    const auto& layout = parts.layout;
    const Glow glow (brightness, animationPhase, oddBalance);
    // Recorded from the same values this paint uses, as the reference for the next
    // repaintIfChanged.
    shownGlow = { glow.flickered, glow.colour, poweredOff };
    const float W = layout.width, H = layout.height, cx = layout.cx;
    const auto box = layout.imageBox;
    const auto glowCentre = layout.glowCentre;

    {
        // Everything in this block is cut to the rounded outline; the clip ends with the block.
        juce::Graphics::ScopedSaveState clipState (g);
        g.reduceClipRegion (parts.outline);
        parts.background.draw (g);

        if (glow.hasHalos())
        {
            // Ambient and inner glow around the filament, and the power tubes' blue glow.
            const float r1 = (0.36f * glow.level + 0.58f) * juce::jmax (W, H);
            // The ambient glow covers the whole component. At a level of 1, r1 is 0.94 times the
            // longer side.
            parts.glowRamp.fill (g, alpha (glow.colour, 0.46f * glow.level), std::hypot (r1, 0.85f * r1), layout.bounds(), false);
            const float r2 = (0.25f * glow.level + 0.48f) * box.getWidth();
            // The distance given is that from the centre to the corner of the square around the
            // circle, 1.41 times the circle's own radius.
            parts.glowRamp.fill (g, alpha (glow.core, 0.38f * glow.level), juce::MathConstants<float>::sqrt2 * r2,
                                 juce::Rectangle<float> (2.0f * r2, 2.0f * r2).withCentre (glowCentre), true);
            // The blue comes in from a level of 0.32 and is strongest at 1. The patch already
            // holds the strongest alpha, so the wanted alpha is divided by it: at a level of 0.66
            // the opacity is about one half.
            if (parts.meta.hasBlueGlow && glow.level > 0.32f)
                parts.blueGlow.draw (g, (float) alpha (parts.blue, 0.24f * (glow.level - 0.32f) / 0.68f).getAlpha() / (float) parts.blueGlowAlpha);
        }

        // The floor is opaque and hides the ambient glow in its strip, so its own glow and the
        // reflection have to follow it.
        parts.floor.draw (g);
        g.setColour (Palette::panelBorder.interpolatedWith (glow.colour, 0.55f * glow.level).withAlpha ((juce::uint8) 0xa6));
        g.drawHorizontalLine (juce::roundToInt (H - 38.0f), 4.0f, W - 4.0f);

        if (glow.hasHalos())
        {
            // At a level of 1 the ellipse is 0.94 of the width and 38 px high, which still fits
            // the floor strip of 40 px.
            const float rw = (0.32f * glow.level + 0.62f) * W, rh = 12.0f * glow.level + 26.0f;
            parts.floorRamp.fill (g, alpha (glow.colour, 0.42f * glow.level), std::hypot (0.5f * rw, rh - 4.0f), { cx - 0.5f * rw, H - 40.0f, rw, rh }, true);
            parts.reflection.draw (g, 0.45f * glow.level);
        }

        // Drawn before the tube, so that the tube's foot covers the socket.
        g.setColour (juce::Colour (0xcc050407));
        g.fillEllipse (layout.socket());
        g.setColour (juce::Colour (0x33ffffff).interpolatedWith (glow.colour, 0.35f * glow.level));
        g.fillPath (parts.socketOutline);

        // The dark picture is the base at full strength; the lit one and the bloom are laid over
        // it, so a tube without power still shows.
        parts.dark.draw (g);
        if (const float opacity = litOpacity (glow.flickered); opacity > 0.0f)
            parts.lit.draw (g, opacity);
        if (const float opacity = bloomOpacity (glow.flickered); opacity > 0.0f)
            parts.bloom.draw (g, opacity);

        // The same set the layers were made from; OverGlow tints the picture itself, not the patch
        // already scaled to the box.
        const auto& source = getImages (scale > 1.0f);
        if (const float e = overdrive (glow.flickered); e > 0.0f && source.bloom.isValid())
        {
            // Overdriven: the bloom's shape flooded with the glow colour, and a hot core.
            overGlow->get (parts, source.bloom, glow.colour.withAlpha (1.0f), e).draw (g, alpha (glow.colour, 0.75f * e).getFloatAlpha());
            // The hot core grows with the overdrive, from 0.24 to about 0.39 of the image's width.
            const float rc = (0.16f * e + 0.24f) * box.getWidth();
            parts.glowRamp.fill (g, alpha (glow.core, 0.32f * e), juce::MathConstants<float>::sqrt2 * rc,
                                 juce::Rectangle<float> (2.0f * rc, 2.0f * rc).withCentre (glowCentre), true);
        }

        // Texts are drawn as they are: through a cached mask they come out a shade heavier.
        g.setOpacity (1.0f);
        // The header follows the power switch at once, even while the tube is still fading.
        g.setColour (poweredOff ? alpha (Palette::textMuted, 0x8c) : alpha (glow.colour, 0xd9));
        g.setFont (makeFont (9.5f));
        g.drawText (poweredOff ? "POWER OFF" : "VACUUM TUBE", layout.header, juce::Justification::centred, false);
        g.setColour (Palette::textPrimary);
        g.setFont (makeFont (12.5f));
        g.drawText (parts.meta.name, layout.nameBox(), juce::Justification::centred, false);
        g.setColour (Palette::textMuted.interpolatedWith (glow.colour, 0.28f * glow.level));
        g.setFont (makeFont (9.0f));
        g.drawText (parts.meta.topology, layout.topologyBox(), juce::Justification::centred, false);
    }

    // Drawn after the rounded clip has ended, so that the clip's edge does not thin out the outer
    // side of the line.
    g.setColour (Palette::panelBorder.interpolatedWith (glow.colour, 0.45f * glow.level));
    g.fillPath (parts.border);
}

} // namespace velloran
