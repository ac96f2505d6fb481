#include "Palette.h"
#include "TubeVisualComponent.h"
#include "UiTestSupport.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

namespace velloran
{
namespace
{

using namespace uitest;

const char* const modelNames[] = { "300b", "el34", "kt88", "12ax7", "2a3", "6l6gc", "6sn7" };

TEST (TubeImages, EveryLayerIsA260By340RgbaPngOfTheRightKind)
{
    juce::ScopedJuceInitialiser_GUI gui;
    for (int m = 0; m < 7; ++m)
    {
        const auto& meta = TubeVisualComponent::getMeta ((TubeModel) m);
        for (const char* layer : { "dark", "lit", "bloom" })
        {
            const auto name = juce::String ("tube_") + modelNames[m] + "_" + layer + "_png";
            SCOPED_TRACE (name.toStdString());
            int size = 0;
            const char* data = BinaryData::getNamedResource (name.toRawUTF8(), size);
            ASSERT_NE (data, nullptr);
            EXPECT_LT (size, 100 * 1024);
            const auto file = juce::File (VELLORAN_RESOURCES_DIR).getChildFile (juce::String ("tube_") + modelNames[m] + "_" + layer + ".png");
            EXPECT_EQ ((juce::int64) size, file.getSize()) << "the embedded bytes are our own file";
            EXPECT_EQ (juce::String (BinaryData::getNamedResourceOriginalFilename (name.toRawUTF8())),
                       juce::String ("tube_") + modelNames[m] + "_" + layer + ".png");

            const auto image = juce::ImageFileFormat::loadFrom (data, (size_t) size);
            ASSERT_TRUE (image.isValid());
            EXPECT_EQ (image.getWidth(), 260);
            EXPECT_EQ (image.getHeight(), 340);
            EXPECT_TRUE (image.hasAlphaChannel());
            EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0) << "transparent background";
            EXPECT_EQ (image.getPixelAt (259, 0).getAlpha(), 0);

            if (juce::String (layer) != "bloom")
                continue;

            // Only a soft glow: no opaque pixel, centred on the filament.
            double sum = 0.0, sx = 0.0, sy = 0.0;
            int maxAlpha = 0;
            for (int y = 0; y < 340; ++y)
                for (int x = 0; x < 260; ++x)
                {
                    const int a = image.getPixelAt (x, y).getAlpha();
                    maxAlpha = juce::jmax (maxAlpha, a);
                    sum += a;
                    sx += a * x;
                    sy += a * y;
                }
            EXPECT_LT (maxAlpha, 255);
            ASSERT_GT (sum, 0.0);
            EXPECT_NEAR (sx / sum, meta.glowX * 260.0, 5.0);
            EXPECT_NEAR (sy / sum, meta.glowY * 340.0, 5.0);
        }
    }
}

TEST (TubeImages, LookupRejectsUnknownNames)
{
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
    EXPECT_STREQ (BinaryData::originalFilenames[20], "tube_6sn7_bloom.png");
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
    const auto floorAt176 = juce::Colour (0xff1b1822).interpolatedWith (juce::Colour (0xff0b0a0e), 0.0f);
    EXPECT_PRED2 (nearColour, off.getPixelAt (10, 176), blended (floorAt176, Palette::panelBorder.withAlpha ((juce::uint8) 0xa6)));

    // Lit: the blue glow adds blue beside the tube (42, 100) for the power tubes only. The amber
    // halo adds about 0.28 as much blue as red; the blue glow raises that ratio.
    tube.poweredOff = false;
    tube.oddBalance = 0.0f;
    double maxPlainRatio = 0.0, minBlueRatio = 1.0e9;
    for (int m = 0; m < 7; ++m)
    {
        tube.setTubeIndex (m);
        tube.brightness = 1.0f;
        const auto lit = render (tube, 190, 214);
        saveArtefact (lit, juce::String ("tube-lit-") + modelNames[m]);
        tube.brightness = 0.3f; // below the blue glow's threshold
        const auto dim = render (tube, 190, 214);

        const auto bright = lit.getPixelAt (42, 100), dull = dim.getPixelAt (42, 100);
        const double ratio = double (bright.getBlue() - dull.getBlue()) / juce::jmax (1, bright.getRed() - dull.getRed());
        if (TubeVisualComponent::getMeta ((TubeModel) m).hasBlueGlow)
            minBlueRatio = juce::jmin (minBlueRatio, ratio);
        else
            maxPlainRatio = juce::jmax (maxPlainRatio, ratio);
    }
    EXPECT_GT (minBlueRatio, maxPlainRatio + 0.1) << minBlueRatio << " vs " << maxPlainRatio;
}

} // namespace
} // namespace velloran
