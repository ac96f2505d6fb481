/*
 * Checks the embedded tube pictures and the component that shows a tube. The image tests look up
 * each layer by name, decode it and measure its size, transparency and glow centre. The component
 * tests share a fixture: they set the tube's public state, paint it into software images and judge
 * the pixels at chosen points, against a reference painter given the same tube, or between two
 * pixel scales. Small helpers do the rendering and measuring.
 */
#include "ui/Palette.h"
#include "ui/TubeVisualComponent.h"
#include "TubeVisualReference.h"
#include "UiTestSupport.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

#include <iostream>

namespace velloran
{
namespace
{

using namespace uitest;

// Indexed by TubeModel value, so the order must follow that enum, with one entry for each of its
// numTubeModels values. The names are also part of the resource file names.
const char* const modelNames[] = { "300b", "el34", "kt88", "12ax7", "2a3", "6l6gc", "6sn7" };

TEST (TubeImages, EveryLayerIsAnRgbaPngOfTheRightKindInBothSizes)
{
    juce::ScopedJuceInitialiser_GUI gui;
    struct Set
    {
        const char* suffix;
        int width, height, maxBytes;
    };
    for (const Set set : { Set { "", 260, 340, 100 * 1024 }, Set { "_2x", 520, 680, 350 * 1024 } })
        for (int m = 0; m < (int) numTubeModels; ++m)
        {
            const auto& meta = TubeVisualComponent::getMeta ((TubeModel) m);
            for (const char* layer : { "dark", "lit", "bloom" })
            {
                const auto file = juce::String ("tube_") + modelNames[m] + "_" + layer + set.suffix + ".png";
                // The lookup name is the file name with its dot replaced: tube_kt88_lit_2x.png is
                // found as tube_kt88_lit_2x_png.
                const auto name = file.replaceCharacter ('.', '_');
                SCOPED_TRACE (name.toStdString());
                int size = 0;
                const char* data = BinaryData::getNamedResource (name.toRawUTF8(), size);
                // Fatal, because the decoding below reads through this pointer; a missing image
                // ends the whole test, not just its own round of the loop.
                ASSERT_NE (data, nullptr);
                EXPECT_LT (size, set.maxBytes);
                EXPECT_EQ ((juce::int64) size, juce::File (VELLORAN_RESOURCES_DIR).getChildFile (file).getSize()) << "the embedded bytes are our own file";
                EXPECT_EQ (juce::String (BinaryData::getNamedResourceOriginalFilename (name.toRawUTF8())), file);

                const auto image = juce::ImageFileFormat::loadFrom (data, (size_t) size);
                ASSERT_TRUE (image.isValid());
                EXPECT_EQ (image.getWidth(), set.width);
                EXPECT_EQ (image.getHeight(), set.height);
                EXPECT_TRUE (image.hasAlphaChannel());
                EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0) << "transparent background";
                EXPECT_EQ (image.getPixelAt (set.width - 1, 0).getAlpha(), 0);

                if (juce::String (layer) != "bloom")
                    continue;

                // Only a soft glow: no opaque pixel, centred on the filament.
                double sum = 0.0, sx = 0.0, sy = 0.0;
                int maxAlpha = 0;
                for (int y = 0; y < set.height; ++y)
                    for (int x = 0; x < set.width; ++x)
                    {
                        const int a = image.getPixelAt (x, y).getAlpha();
                        maxAlpha = juce::jmax (maxAlpha, a);
                        // Alpha serves as the weight, so sx / sum and sy / sum give the glow's
                        // centre of mass in pixels. Two equally opaque pixels at x 100 and x 140
                        // would put it at 120.
                        sum += a;
                        sx += a * x;
                        sy += a * y;
                    }
                EXPECT_LT (maxAlpha, 255);
                // An entirely transparent bloom stops here, before the divisions by sum.
                ASSERT_GT (sum, 0.0);
                // Five pixels at 260 wide and ten at 520, so both sizes are held to the same
                // relative accuracy. glowX and glowY are fractions of the image's width and
                // height.
                const double tolerance = 5.0 * set.width / 260.0;
                EXPECT_NEAR (sx / sum, meta.glowX * (double) set.width, tolerance);
                EXPECT_NEAR (sy / sum, meta.glowY * (double) set.height, tolerance);
            }
        }
}

TEST (TubeImages, LookupRejectsUnknownNames)
{
    // Starts at a nonzero value, so the 0 expected below proves that the failed lookup wrote it.
    int size = 123;
    EXPECT_EQ (BinaryData::getNamedResource ("tube_kt88_lit", size), nullptr);
    EXPECT_EQ (size, 0);
    size = 123;
    EXPECT_EQ (BinaryData::getNamedResource ("", size), nullptr);
    EXPECT_EQ (size, 0);
    EXPECT_EQ (BinaryData::getNamedResource (nullptr, size), nullptr);
    EXPECT_EQ (BinaryData::getNamedResourceOriginalFilename ("nope"), nullptr);
    EXPECT_EQ (BinaryData::namedResourceListSize, 42); // each image at 1x and 2x
    EXPECT_STREQ (BinaryData::namedResourceList[0], "tube_300b_dark_png");
    // The 21 images at 1x (7 models x 3 layers) come before the 21 at 2x, so index 20 is the last
    // 1x name and 41 the last of all.
    EXPECT_STREQ (BinaryData::originalFilenames[20], "tube_6sn7_bloom.png");
    EXPECT_STREQ (BinaryData::originalFilenames[41], "tube_6sn7_bloom_2x.png");
}

struct TubeFixture : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI gui;
    TubeVisualComponent tube;
};

TEST_F (TubeFixture, IndexIsClampedAndClicksWithoutDragStepTheVoicing)
{
    tube.setTubeIndex (9);
    EXPECT_EQ (tube.getTubeIndex(), 6);
    tube.setTubeIndex (-1);
    EXPECT_EQ (tube.getTubeIndex(), 0);
    EXPECT_EQ (tube.getTooltip(), "Click to swap vacuum tube presets");

    int clicks = 0;
    tube.onTubeClicked = [&] { ++clicks; };
    tube.setBounds (0, 0, 190, 214);
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    // Handed straight to mouseUp, so no window or message loop is needed. The last argument says
    // whether the mouse was dragged since the press: false here, true for the second event, which
    // ends 40 pixels from its start.
    const juce::MouseEvent click (source, { 50.0f, 50.0f }, juce::ModifierKeys::rightButtonModifier, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &tube, &tube, now,
                                  { 50.0f, 50.0f }, now, 1, false);
    tube.mouseUp (click);
    EXPECT_EQ (clicks, 1) << "any button counts";

    const juce::MouseEvent drag (source, { 90.0f, 50.0f }, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &tube, &tube, now, { 50.0f, 50.0f }, now, 1, true);
    tube.mouseUp (drag);
    EXPECT_EQ (clicks, 1) << "a drag is not a click";
}

TEST_F (TubeFixture, PoweredOffIsDarkAndOnlyPowerTubesGlowBlue)
{
    // Off: brightness 0 draws base colours only; the separator is panelBorder alpha 0xa6.
    tube.brightness = 0.0f;
    tube.poweredOff = true;
    const auto off = render (tube, 190, 214);
    saveArtefact (off, "tube-power-off");
    // At proportion 0 the blend returns its first colour unchanged, so y 176 is taken as the very
    // start of the floor's gradient. The separator, about 65 percent opaque (0xa6), is then laid
    // over it.
    const auto floorAt176 = juce::Colour (0xff1b1822).interpolatedWith (juce::Colour (0xff0b0a0e), 0.0f);
    EXPECT_PRED2 (nearColour, off.getPixelAt (10, 176), blended (floorAt176, Palette::panelBorder.withAlpha ((juce::uint8) 0xa6)));

    // Lit: the blue glow adds blue beside the tube (42, 100) for the power tubes only. The amber
    // halo adds about 0.28 as much blue as red; the blue glow raises that ratio.
    tube.poweredOff = false;
    tube.oddBalance = 0.0f;
    // The closest values of the two groups: the highest ratio without a blue glow and the lowest
    // with one. Comparing these two covers every pairing of models at once.
    double maxPlainRatio = 0.0, minBlueRatio = 1.0e9;
    for (int m = 0; m < (int) numTubeModels; ++m)
    {
        tube.setTubeIndex (m);
        tube.brightness = 1.0f;
        const auto lit = render (tube, 190, 214);
        saveArtefact (lit, juce::String ("tube-lit-") + modelNames[m]);
        tube.brightness = 0.3f; // below the blue glow's threshold
        const auto dim = render (tube, 190, 214);

        // Subtracting the dim render removes what both pictures share and leaves the light that
        // the higher brightness adds. With red up 50 and blue up 14, the ratio is 0.28. jmax keeps
        // the divisor at 1 or more where red did not rise.
        const auto bright = lit.getPixelAt (42, 100), dull = dim.getPixelAt (42, 100);
        const double ratio = double (bright.getBlue() - dull.getBlue()) / juce::jmax (1, bright.getRed() - dull.getRed());
        if (TubeVisualComponent::getMeta ((TubeModel) m).hasBlueGlow)
            minBlueRatio = juce::jmin (minBlueRatio, ratio);
        else
            maxPlainRatio = juce::jmax (maxPlainRatio, ratio);
    }
    EXPECT_GT (minBlueRatio, maxPlainRatio + 0.1) << minBlueRatio << " vs " << maxPlainRatio;
}

// The picture painted into an image at a physical pixel scale (the editor's scaling
// transform and the display's scale end up as one transform like this).
juce::Image renderAt (TubeVisualComponent& tube, float scale)
{
    // The component keeps its logical size at any scale; only the image and the transform grow.
    // Scale 2 gives 380 x 428 pixels.
    tube.setBounds (0, 0, 190, 214);
    juce::Image image (juce::Image::ARGB, juce::roundToInt (190 * scale), juce::roundToInt (214 * scale), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    tube.paintEntireComponent (g, false);
    return image;
}

struct Difference
{
    // The largest difference in a single channel, alpha included, and how many pixels differ at
    // all. Equal pictures leave both at 0 and the position at the origin.
    int largest = 0, pixels = 0;
    juce::Point<int> where;
};

Difference compare (const juce::Image& a, const juce::Image& b)
{
    Difference d;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            const int most = juce::jmax (std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()), std::abs (p.getBlue() - q.getBlue()),
                                         std::abs (p.getAlpha() - q.getAlpha()));
            // Counted before d is replaced below, so the new record carries the running total
            // along. The strict comparison keeps the first of several equally large differences,
            // in row order.
            d.pixels += most > 0 ? 1 : 0;
            if (most > d.largest)
                d = { most, d.pixels, { x, y } };
        }
    return d;
}

// Where two renders differ, 40 times as bright: white for 6/255 or more.
juce::Image differenceImage (const juce::Image& a, const juce::Image& b)
{
    juce::Image out (juce::Image::ARGB, a.getWidth(), a.getHeight(), true, juce::SoftwareImageType());
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            // A difference of 2 shows as 80. The limit comes before the cast because a uint8 would
            // wrap: 7 x 40 = 280 would turn into 24.
            const auto level = [] (int d) { return (juce::uint8) juce::jmin (255, 40 * std::abs (d)); };
            out.setPixelAt (x, y, juce::Colour (level (p.getRed() - q.getRed()), level (p.getGreen() - q.getGreen()), level (p.getBlue() - q.getBlue())));
        }
    return out;
}

// Sum of squared differences between neighbouring pixels' colours inside an area.
double detail (const juce::Image& image, juce::Rectangle<int> area)
{
    double sum = 0.0;
    for (int y = area.getY(); y < area.getBottom() - 1; ++y)
        for (int x = area.getX(); x < area.getRight() - 1; ++x)
        {
            const auto p = image.getPixelAt (x, y);
            for (const auto q : { image.getPixelAt (x + 1, y), image.getPixelAt (x, y + 1) })
                for (const auto channel : { &juce::Colour::getRed, &juce::Colour::getGreen, &juce::Colour::getBlue })
                {
                    // Squaring favours abrupt edges: one step of 10 adds 100, while the same rise
                    // spread over two steps of 5 adds only 50. A blurred picture therefore scores
                    // lower than a sharp one.
                    const double step = (p.*channel)() - (q.*channel)();
                    sum += step * step;
                }
        }
    return sum;
}

struct Glow
{
    float brightness, animationPhase;
};

TEST_F (TubeFixture, CachedLayersPaintWhatEveryGradientDrawnAnewPainted)
{
    TubeVisualReference reference;
    // 0.75625 overdrives the bloom to halfway between two of the sizes it is kept at.
    const Glow glows[] = { { 0.0f, 0.0f }, { 0.1f, 0.4f }, { 0.35f, 0.0f }, { 0.6f, 2.0f }, { 0.75625f, 0.0f }, { 1.0f, 0.0f }, { 1.15f, 1.3f } };
    Difference worst;
    juce::String worstCase;
    int cases = 0, casesDiffering = 0;
    // Paints the tube's present state both ways and allows 2/255 per channel between them. One
    // component serves all the cases, so anything it keeps from an earlier state is put to the
    // test too.
    const auto check = [&] (const juce::String& name)
    {
        const auto cached = render (tube, 190, 214);
        juce::Image drawnAnew (juce::Image::ARGB, 190, 214, true, juce::SoftwareImageType());
        {
            juce::Graphics g (drawnAnew);
            reference.paint (g, tube);
        }
        const auto d = compare (cached, drawnAnew);
        EXPECT_LE (d.largest, 2) << name << ": " << d.pixels << " pixels differ, most at " << d.where.toString() << " ("
                                 << describe (cached.getPixelAt (d.where.x, d.where.y)) << " instead of "
                                 << describe (drawnAnew.getPixelAt (d.where.x, d.where.y)) << ")";
        ++cases;
        casesDiffering += d.pixels > 0 ? 1 : 0;
        if (d.largest > worst.largest)
        {
            worst = d;
            worstCase = name;
            saveArtefact (cached, "tube-cached-worst");
            saveArtefact (drawnAnew, "tube-drawn-anew-worst");
            saveArtefact (differenceImage (cached, drawnAnew), "tube-difference-worst");
        }
    };

    for (int m = 0; m < (int) numTubeModels; ++m)
    {
        tube.setTubeIndex (m);
        for (const auto glow : glows)
            for (const float oddBalance : { 0.0f, 1.0f })
            {
                // Set again for each case, because the fading loop below leaves it true for the
                // next model.
                tube.poweredOff = false;
                tube.brightness = glow.brightness;
                tube.animationPhase = glow.animationPhase;
                tube.oddBalance = oddBalance;
                check (juce::String (modelNames[m]) + " glow " + juce::String (glow.brightness) + " odd " + juce::String (oddBalance));
            }
        // These cases keep the animationPhase 1.3 and oddBalance 1 left by the last glow. Each
        // model has 7 x 2 + 2 = 16 cases, 112 in all.
        for (const float fading : { 0.0f, 0.3f })
        {
            tube.poweredOff = true;
            tube.brightness = fading;
            check (juce::String (modelNames[m]) + " powered off at " + juce::String (fading));
        }
    }
    std::cout << cases << " cases, " << casesDiffering << " with differing pixels; largest difference " << worst.largest << "/255 (" << worstCase << ", "
              << worst.where.toString() << ")" << std::endl;
}

TEST_F (TubeFixture, AtTwiceThePixelsTheTubeIsDrawnSharpNotScaledUp)
{
    tube.brightness = 0.8f;
    const auto tubeArea = juce::Rectangle<int> (35, 20, 120, 160); // the image box at 190 x 214
    double sharpest = 0.0, softest = 1.0e9;
    for (int m = 0; m < (int) numTubeModels; ++m)
    {
        tube.setTubeIndex (m);
        const auto single = renderAt (tube, 1.0f);
        const auto twice = renderAt (tube, 2.0f);
        saveArtefact (twice, juce::String ("tube-2x-") + modelNames[m]);

        juce::Image scaledUp (juce::Image::ARGB, twice.getWidth(), twice.getHeight(), true, juce::SoftwareImageType());
        {
            juce::Graphics g (scaledUp);
            g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
            g.drawImageTransformed (single, juce::AffineTransform::scale (2.0f));
        }
        // Both images have the same size and are measured over the same area, doubled to 240 x 320
        // at (70, 40), so the sums compare directly. Enlarging the 1x render adds pixels but no
        // new detail, which is what the ratio brings out.
        const double ratio = detail (twice, tubeArea * 2) / detail (scaledUp, tubeArea * 2);
        EXPECT_GT (ratio, 1.5) << modelNames[m];
        sharpest = juce::jmax (sharpest, ratio);
        softest = juce::jmin (softest, ratio);

        // Halved again, the sharp picture is the 1x picture: nothing moved.
        const auto halved = twice.rescaled (190, 214, juce::Graphics::highResamplingQuality);
        double sum = 0.0;
        for (int y = 0; y < 214; ++y)
            for (int x = 0; x < 190; ++x)
            {
                const auto p = halved.getPixelAt (x, y), q = single.getPixelAt (x, y);
                sum += std::abs (p.getRed() - q.getRed()) + std::abs (p.getGreen() - q.getGreen()) + std::abs (p.getBlue() - q.getBlue());
            }
        // The mean difference per colour channel, over 3 x 190 x 214 = 121980 values. Small
        // resampling differences average out below the limit, while a drawing that moved between
        // the scales would raise the mean.
        EXPECT_LT (sum / (3.0 * 190 * 214), 2.0) << modelNames[m];
    }
    std::cout << "high-frequency energy of the 2x render over the 1x render scaled up twice: " << softest << " to " << sharpest << std::endl;
}

} // namespace
} // namespace velloran
