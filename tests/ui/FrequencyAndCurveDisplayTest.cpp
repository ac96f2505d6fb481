/*
 * Checks the spectrum and curve display on three levels: the layout and label functions as plain
 * arithmetic, the analyser's levels after frames have been pushed, and pixels of rendered images.
 * In the fixture a processor supplies the analysis ring and the parameter snapshot that the
 * display reads; pushFrames stands in for the audio thread, and updateSpectrum is then called by
 * hand to take in what was pushed. The Split button decides which spectra move, so it has to be in
 * the right state before the ticks whose result is read. A new display starts with Split on, which
 * some tests rely on.
 */
#include "ui/FrequencyAndCurveDisplay.h"
#include "ui/DisplayLayout.h"
#include "ui/Palette.h"
#include "ui/TubeLookAndFeel.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

#include <cmath>

namespace velloran
{
namespace
{

using namespace uitest;

TEST (DisplayLayout, GeometryAtTheEditorSizeAndWhenNarrow)
{
    // Both panel widths fit 0.6 of what a 10 px gap leaves: 0.6 x (832 - 10) = 493.2 here, and 0.6
    // x (90 - 10) = 48 in the narrow case further down.
    const juce::Rectangle<float> full (0.0f, 0.0f, 832.0f, 148.0f);
    const float s = displayLayout::spectrumPanelWidth (832.0f);
    EXPECT_FLOAT_EQ (s, 493.2f);

    // The plot spans y 28 to 124 and the 14 px label strip ends at 138, 10 px above the panel's
    // lower edge.
    const auto plot = displayLayout::spectrumPlot (full.withWidth (s));
    EXPECT_EQ (plot.plot.getPosition(), juce::Point<float> (38.0f, 28.0f));
    EXPECT_FLOAT_EQ (plot.plot.getHeight(), 96.0f);
    EXPECT_FLOAT_EQ (plot.plot.getBottom() + plot.frequencyLabelHeight, 138.0f);

    const auto badge = displayLayout::thdBadge (full.withWidth (s));
    EXPECT_FLOAT_EQ (badge.getWidth(), 92.0f);
    EXPECT_FLOAT_EQ (badge.getHeight(), 18.0f);
    EXPECT_FLOAT_EQ (badge.getY(), 5.0f);

    EXPECT_EQ (displayLayout::splitButtonBounds (832, 148), juce::Rectangle<int> (319, 4, 64, 20));

    // The curve panel starts 10 px after the spectrum panel, at 493.2 + 10. Its square is 110 px,
    // the 148 px height less 28 above and 10 below, so it ends level with the frequency labels.
    const auto curve = displayLayout::curvePanel (full);
    EXPECT_FLOAT_EQ (curve.getHeight(), 148.0f);
    EXPECT_FLOAT_EQ (curve.getX(), 503.2f);
    const auto square = displayLayout::curveSquare (curve);
    EXPECT_FLOAT_EQ (square.getWidth(), 110.0f);
    EXPECT_FLOAT_EQ (square.getHeight(), 110.0f);
    EXPECT_FLOAT_EQ (square.getY(), 28.0f);

    // At 90 px the spectrum panel is 48 wide and its plot has no width left.
    EXPECT_FLOAT_EQ (displayLayout::spectrumPanelWidth (90.0f), 48.0f);
    // The plot loses 38 px on the left and 10 on the right: 48 - 38 - 10 = 0.
    EXPECT_FLOAT_EQ (displayLayout::spectrumPlot ({ 0.0f, 0.0f, 48.0f, 148.0f }).plot.getWidth(), 0.0f);

    // A rate of 8000 Hz is treated as 22050, giving bins of about 10.77 Hz instead of 3.91; 48000
    // is used as it is, 23.4375 Hz per bin.
    EXPECT_DOUBLE_EQ (FrequencyAnalyser::binWidthHz (8000.0), 22050.0 / 2048.0);
    EXPECT_DOUBLE_EQ (FrequencyAnalyser::binWidthHz (48000.0), 48000.0 / 2048.0);
}

TEST (DisplayText, ModeLabelsAndBadgeColoursFollowTheSettings)
{
    struct Case
    {
        float h2, h3, h4, h5, drive, mix;
        bool bypass;
        const char* label;
    };
    // The first three rows differ in how the harmonics divide into even and odd. The last four
    // reach LINEAR by separate routes: no harmonics, drive at 0.005, mix at 0.005, and bypass.
    const Case cases[] = {
        { 0.85f, 0.06f, 0.05f, 0.0f, 0.38f, 1.0f, false, "ASYM / EVEN" }, { 0.0f, 1.0f, 0.0f, 0.0f, 0.42f, 1.0f, false, "SYM / ODD" },
        { 0.5f, 0.5f, 0.0f, 0.0f, 0.5f, 1.0f, false, "HYBRID TUBE" },     { 0.0f, 0.0f, 0.0f, 0.0f, 0.5f, 1.0f, false, "LINEAR" },
        { 0.85f, 0.0f, 0.0f, 0.0f, 0.005f, 1.0f, false, "LINEAR" },       { 0.85f, 0.0f, 0.0f, 0.0f, 0.5f, 0.005f, false, "LINEAR" },
        { 0.85f, 0.0f, 0.0f, 0.0f, 0.5f, 1.0f, true, "LINEAR" },
    };
    for (const auto& c : cases)
    {
        dsp::TubeParameters p;
        p.h2 = c.h2;
        p.h3 = c.h3;
        p.h4 = c.h4;
        p.h5 = c.h5;
        p.drive = c.drive;
        p.mix = c.mix;
        p.powerOff = c.bypass;
        EXPECT_EQ (SpectrumAndCurveDisplay::curveModeLabel (p), juce::String (c.label)) << c.label;
    }

    // Equal parts of 2nd and 3rd are the midpoint of the share. The 4th and 5th are zeroed
    // explicitly so that the struct's defaults cannot tip it.
    dsp::TubeParameters equal;
    equal.h2 = equal.h3 = 0.5f;
    equal.h4 = equal.h5 = 0.0f;
    EXPECT_FLOAT_EQ (SpectrumAndCurveDisplay::oddShare (equal), 0.5f);

    struct Badge
    {
        float thd;
        bool off;
        juce::Colour colour;
    };
    // The limits belong to the lower band: exactly 8 % is still amber and exactly 14 % still
    // copper. With the off flag set the reading no longer matters, or 20 would be red.
    const Badge badges[] = { { 8.0f, false, Palette::evenAmber },
                             { 8.01f, false, Palette::oddCopper },
                             { 14.0f, false, Palette::oddCopper },
                             { 14.01f, false, juce::Colour (0xffff4d4d) },
                             { 20.0f, true, Palette::textMuted } };
    for (const auto& b : badges)
        EXPECT_EQ (SpectrumAndCurveDisplay::thdBadgeColour (b.thd, b.off), b.colour) << b.thd;
}

// Member order matters: JUCE's GUI is up before the components and gone after them, and the
// display is destroyed before the processor whose analysis it was given and which its lambda
// reads.
struct DisplayFixture : ::testing::Test
{
    juce::ScopedJuceInitialiser_GUI gui;
    VelloranAudioProcessor processor;
    TubeLookAndFeel lookAndFeel;
    SpectrumAndCurveDisplay display { processor.getAnalysis(), [this] { return processor.snapshotParameters(); } };

    DisplayFixture() { display.setLookAndFeel (&lookAndFeel); }
    // The component holds its look by a non-owning pointer, so it is detached before the members
    // go.
    ~DisplayFixture() override { display.setLookAndFeel (nullptr); }

    // Writes frames into the analysis ring as the audio thread would: the
    // output (both channels) and the fundamental follow the sine, the 2nd
    // harmonic's tap half of it.
    void pushFrames (int count, double frequency, float amplitude, double sampleRate = 48000.0)
    {
        std::vector<float> sine ((size_t) count), half ((size_t) count), silence ((size_t) count, 0.0f);
        for (size_t i = 0; i < (size_t) count; ++i)
        {
            // The running count keeps the phase continuous from one push to the next. At 1000 Hz,
            // 1600 frames are 33.3 cycles, so restarting at zero would put a jump into the window
            // and smear the peak.
            sine[i] = amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * (double) writtenSoFar++ / sampleRate);
            half[i] = 0.5f * sine[i];
        }
        processor.getAnalysis().pushFrames (sine.data(), sine.data(), { sine.data(), half.data(), silence.data(), silence.data(), silence.data() }, count);
    }

    long writtenSoFar = 0;
};

TEST_F (DisplayFixture, SteadySineOnABinCentreReadsItsLevel)
{
    // With Split off the whole-output spectrum, index 0, is the one that updates; the indices from
    // 1 are the per-order lines.
    display.splitButton.setToggleState (false, juce::dontSendNotification);
    const int bin = 100;
    // 100 x 23.4375 = 2343.75 Hz, exactly on the bin, so no level is lost between bins.
    const double frequency = bin * 48000.0 / 2048.0;
    float previous = -90.0f;
    // 1600 frames at 48 kHz are a thirtieth of a second. The first push is shorter than the
    // 2048-point transform, so the level has to climb to its value, and it must do so without
    // overshooting and dropping back.
    for (int tick = 0; tick < 20; ++tick)
    {
        pushFrames (1600, frequency, 0.5f);
        display.updateSpectrum();
        EXPECT_GE (display.getAnalyser().getSpectrum (0)[bin], previous - 1e-3f) << "approaches from below, tick " << tick;
        previous = display.getAnalyser().getSpectrum (0)[bin];
    }
    EXPECT_NEAR (display.getAnalyser().getSpectrum (0)[bin], -6.02f, 0.05f) << "amplitude 0.5 in both channels: -6.02 dBFS";
    EXPECT_LT (display.getAnalyser().getSpectrum (0)[bin + 10], -40.0f);
    EXPECT_EQ (display.getAnalyser().getSpectrum (1)[bin], -90.0f) << "per-order spectra are frozen while Split is off";
    EXPECT_EQ (processor.getAnalysis().getNumReady(), 0) << "each tick empties the ring";
}

// The level axis is dBFS of the mono sum (L + R) / 2: a steady sine at X dBFS in
// both channels peaks at X on the drawn curve, one in the left channel alone 6 dB
// lower, wherever the sine lies between the bins and across the whole axis.
TEST_F (DisplayFixture, SinesPeakAtTheirLevelInDbfsOnTheDrawnCurve)
{
    display.splitButton.setToggleState (false, juce::dontSendNotification);
    display.setBounds (0, 0, 832, 148);
    const auto plot = displayLayout::spectrumPlot (juce::Rectangle<float> (0.0f, 0.0f, displayLayout::spectrumPanelWidth (832.0f), 148.0f)).plot;
    struct Case
    {
        double frequency;
        float dbfs;
        bool leftOnly;
        float expectedPeak;
    };
    // One silent channel halves the mono sum, 20 log10 (0.5) = -6.02 dB: -12 becomes -18.02 and
    // -30 becomes -36.02.
    const Case cases[] = {
        { 1000.0, -12.0f, false, -12.0f }, // 42.67 bins: off the bin centre
        { 1000.0, -12.0f, true, -18.02f },
        { 100.0 * 48000.0 / 2048.0, -6.0f, false, -6.0f }, // on a bin centre
        { 100.5 * 48000.0 / 2048.0, -6.0f, false, -6.0f }, // halfway between two bins: the most the window loses
        { 80.0, -20.0f, false, -20.0f },
        { 10000.0, -3.0f, false, -3.0f }, // where one point of the curve spans several bins
        { 15000.0, -30.0f, true, -36.02f },
    };
    for (const auto& c : cases)
    {
        const float amplitude = juce::Decibels::decibelsToGain (c.dbfs);
        std::vector<float> sine (1600), silence (1600, 0.0f);
        long n = 0;
        float peak = -90.0f;
        // The cases share one display, so these thirty pushes, one second of audio, must also let
        // the peak of the case before fade below the new one.
        for (int tick = 0; tick < 30; ++tick)
        {
            for (auto& v : sine)
                v = amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * c.frequency * (double) n++ / 48000.0);
            processor.getAnalysis().pushFrames (sine.data(), c.leftOnly ? silence.data() : sine.data(),
                                                { silence.data(), silence.data(), silence.data(), silence.data(), silence.data() }, 1600);
            display.updateSpectrum();
        }
        juce::Path line, fill;
        display.traceSpectrumCurve (display.getAnalyser().getSpectrum (0), plot, -90.0f, 0.0f, 48000.0 / 2048.0, line, &fill, peak);
        EXPECT_NEAR (peak, c.expectedPeak, 0.25f) << c.frequency << " Hz at " << c.dbfs << (c.leftOnly ? " dBFS, left only" : " dBFS");
        // The curve's highest point is drawn at that level on the axis.
        const float top = plot.getBottom() - (c.expectedPeak + 90.0f) / 90.0f * plot.getHeight();
        // For -12 dBFS on a plot from y 28 to 124: 124 - 78 / 90 x 96 = 40.8.
        EXPECT_NEAR (line.getBounds().getY(), top, 0.4f) << c.frequency << " Hz";
    }
}

TEST_F (DisplayFixture, EmptyRingFallsToTheFloorAndSplitFreezesTheOthers)
{
    for (int tick = 0; tick < 10; ++tick)
    {
        pushFrames (1600, 1000.0, 0.5f);
        display.updateSpectrum();
    }
    const auto fundamentalAfterSplit = display.getAnalyser().getSpectrum (1);
    EXPECT_GT (*std::max_element (fundamentalAfterSplit.begin(), fundamentalAfterSplit.end()), -10.0f);
    // Bin 43 is the nearest to 1000 Hz: 1000 / 23.4375 = 42.67.
    EXPECT_EQ (display.getAnalyser().getSpectrum (0)[43], -90.0f) << "the whole-output spectrum is frozen while Split is on";

    display.splitButton.setToggleState (false, juce::dontSendNotification);
    pushFrames (1600, 1000.0, 0.5f);
    display.updateSpectrum();
    // Frames did arrive on this tick, so the frozen lines hold their level; it is an empty ring
    // that makes them fall as well.
    EXPECT_EQ (display.getAnalyser().getSpectrum (1), fundamentalAfterSplit);

    const float before = display.getAnalyser().getSpectrum (1)[43];
    display.updateSpectrum(); // nothing arrived: everything falls 1.5 dB
    EXPECT_FLOAT_EQ (display.getAnalyser().getSpectrum (1)[43], juce::jmax (before - 1.5f, -90.0f));
    // Sixty ticks of 1.5 dB cover 90 dB, the whole way from 0 to the floor. The values are clamped
    // there, so exact equality holds.
    for (int tick = 0; tick < 60; ++tick)
        display.updateSpectrum();
    for (int line = 0; line < FrequencyAnalyser::numLines; ++line)
        for (float v : display.getAnalyser().getSpectrum (line))
            ASSERT_EQ (v, -90.0f);
}

TEST_F (DisplayFixture, RenderShowsGridBadgeAndLegend)
{
    // Drawn with Split still on; the legend check at the end reads this image.
    const auto split = render (display, 832, 148);
    saveArtefact (split, "display-split-on");
    display.splitButton.setToggleState (false, juce::dontSendNotification);
    const auto whole = render (display, 832, 148);
    saveArtefact (whole, "display-split-off");

    // Grid lines inside the plot (px 38, pw 445.2, pb 124, ph 96), away from labels and curves.
    const auto gridColour = blended (Palette::displayBg, Palette::panelBorder.withAlpha ((juce::uint8) 0x8c));
    EXPECT_PRED2 (nearColour, whole.getPixelAt (juce::roundToInt (38.0f + 445.2f * 0.55184644f), 90), gridColour);
    const auto levelColour = blended (Palette::displayBg, Palette::panelBorder.withAlpha ((juce::uint8) 0x73));
    // 0.46666667 is 42 / 90, the height of -48 dBFS on the axis, which lands on row 79.
    EXPECT_PRED2 (nearColour, whole.getPixelAt (300, juce::roundToInt (124.0f - 0.46666667f * 96.0f)), levelColour);

    // Default voicing: THD 4.4 % gives the amber badge.
    const auto badgeFill = blended (Palette::displayBg, Palette::evenAmber.withAlpha ((juce::uint8) 0x26));
    EXPECT_PRED2 (nearColour, whole.getPixelAt (395, 20), badgeFill);

    // Without Split, four chips (48 x 24 from (42, 30), 52 apart) of each order's level
    // against the fundamental: 2nd -27 dB fills 55 % of its bar, 5th (off) none.
    const auto chip = blended (Palette::displayBg, Palette::panelBg.withAlpha ((juce::uint8) 0xd9));
    EXPECT_PRED2 (nearColour, whole.getPixelAt (42 + 52 * 3 + 24, 30 + 15), chip);
    const auto bar = blended (chip, Palette::evenAmber.withAlpha ((juce::uint8) 0xe6));
    // 55 % of a 40 px track is 22 px, so the pixel 20 px into the bar is filled and the one 25 px
    // in is bare track.
    for (int x : { 42 + 6, 42 + 4 + 20 })
        EXPECT_PRED2 (nearColour, whole.getPixelAt (x, 30 + 24 - 5), bar) << x;
    EXPECT_PRED2 (nearColour, whole.getPixelAt (42 + 4 + 25, 30 + 24 - 5), Palette::trackDark) << "past -27 dB";
    EXPECT_PRED2 (nearColour, whole.getPixelAt (42 + 52 * 3 + 6, 30 + 24 - 5), Palette::trackDark) << "5th off";
    // These pushes serve the saved picture; the check after them reads the earlier Split image.
    for (int tick = 0; tick < 20; ++tick)
    {
        pushFrames (1600, 1000.0, juce::Decibels::decibelsToGain (-12.0f));
        display.updateSpectrum();
    }
    saveArtefact (render (display, 832, 148), "display-split-off-sine-at-12-dbfs");
    EXPECT_PRED2 (nearColour, split.getPixelAt (38 + 4 + 39 * 4 + 4 + 4, 30 + 7), juce::Colour (0xffff4571)) << "5th swatch";
}

// The pointer on the badge, a harmonic level chip or the spectrum says what it shows.
TEST_F (DisplayFixture, TooltipsSayWhatTheBadgeLevelsAndAxisShow)
{
    display.setBounds (0, 0, 832, 148);
    display.splitButton.setToggleState (false, juce::dontSendNotification);
    struct Case
    {
        juce::Point<float> at;
        const char* says;
    };
    // Points inside the badge, the first chip, the plot and the curve panel; the last has no
    // tooltip.
    const Case cases[] = { { { 440.0f, 14.0f }, "static curve" }, { { 440.0f, 14.0f }, "Anti-IMD" },     { { 60.0f, 40.0f }, "against the fundamental" },
                           { { 300.0f, 100.0f }, "dBFS" },        { { 300.0f, 100.0f }, "(L + R) / 2" }, { { 700.0f, 80.0f }, "" } };
    for (const auto& c : cases)
    {
        const auto tip = display.tooltipAt (c.at);
        // An empty expectation needs its own branch, because a string contains the empty string
        // whatever its text.
        EXPECT_TRUE (juce::String (c.says).isEmpty() ? tip.isEmpty() : tip.contains (c.says)) << c.at.toString() << ": " << tip;
    }
    display.splitButton.setToggleState (true, juce::dontSendNotification);
    EXPECT_TRUE (display.tooltipAt ({ 60.0f, 40.0f }).contains ("dBFS")) << "with Split the chips name the lines";
}

TEST_F (DisplayFixture, PowerOffShowsAMutedBadgeAndTheIdentityCurve)
{
    setParameter (processor, "power", 0.0f);
    const auto image = render (display, 832, 148);
    saveArtefact (image, "display-power-off");

    const auto mutedFill = blended (Palette::displayBg, Palette::textMuted.withAlpha ((juce::uint8) 0x14));
    EXPECT_PRED2 (nearColour, image.getPixelAt (395, 20), mutedFill);

    // The identity curve runs along the diagonal of the 110 px square at (612.6, 28).
    const auto onDiagonal = image.getPixelAt (juce::roundToInt (612.6f + 55.0f), juce::roundToInt (28.0f + 55.0f));
    // The square is centred in the curve panel: 503.2 + (328.8 - 110) / 2 = 612.6. Input equals
    // output at its centre, pixel (668, 83), and a strong red component there means the stroke
    // passes through it.
    EXPECT_GT (onDiagonal.getRed(), 200) << describe (onDiagonal);
}

} // namespace
} // namespace velloran
