/*
 * Draws two panels side by side: the live output spectrum with its THD badge, and the static
 * transfer curve of the current settings. On each tick refresh() drains the audio feed into the
 * analyser, compares the settings with those last shown and asks for a repaint; painting then
 * reads the analyser and the settings without changing either. The Split button's state steers
 * both sides, choosing the lines the analyser works on and the ones drawn. Drawing and tooltips
 * take their rectangles from the same displayLayout functions, so a tooltip's area matches what is
 * painted there.
 */
#include "ui/FrequencyAndCurveDisplay.h"

#include "ui/DisplayLayout.h"
#include "ui/Drawing.h"
#include "ui/Fonts.h"
#include "ui/Palette.h"
#include "dsp/VelloranEngine.h"

#include <cmath>

namespace velloran
{
using drawing::alpha;
using drawing::roundStroke;

namespace
{
// The plot's range is the analyser's own, so a bin resting at the analyser's floor lies exactly on
// the plot's bottom edge.
constexpr float floorDb = FrequencyAnalyser::floorDb;
constexpr float ceilingDb = FrequencyAnalyser::ceilingDb;
constexpr float harmonicLevelFloorDb = -60.0f; // an empty bar

struct GridLine
{
    float value;
    float fraction;
    const char* label;
};

// Fractions of ln (f / 25) / ln (800), and of the -90..0 dB range from the bottom.
constexpr GridLine frequencyGrid[] = { { 50.0f, 0.10369293f, "50" },
                                       { 200.0f, 0.31107885f, "200" },
                                       { 1000.0f, 0.55184644f, "1k" },
                                       { 5000.0f, 0.79261410f, "5k" },
                                       { 15000.0f, 0.95696348f, "15k" } };
// (-24 + 90) / 90 = 0.7333. These fractions are written out, so a change of the analyser's floor
// or ceiling must be carried over here or the labels no longer fit the curve.
constexpr GridLine levelGrid[] = { { -24.0f, 0.73333335f, "-24" }, { -48.0f, 0.46666667f, "-48" }, { -72.0f, 0.2f, "-72" } };

}

const std::array<SpectrumAndCurveDisplay::HarmonicLineStyle, 5> SpectrumAndCurveDisplay::harmonicLineStyles { {
    { 1, "1st", 0xffeae4da, 1.5f, true },
    { 2, "2nd", 0xffffb03b, 1.8f, false },
    { 3, "3rd", 0xffff6436, 1.8f, false },
    { 4, "4th", 0xfff5e05b, 1.5f, false },
    { 5, "5th", 0xffff4571, 1.5f, false },
} };

// The feed is kept by reference and must outlive this component.
SpectrumAndCurveDisplay::SpectrumAndCurveDisplay (AudioAnalysis& feed, std::function<dsp::TubeParameters()> settings)
    : analysis (feed),
      currentSettings (std::move (settings)),
      analysisReader (feed)
{
    splitButton.setToggleState (true, juce::dontSendNotification);
    splitButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    splitButton.setTooltip ("Toggle separate live spectrum lines for 1st, 2nd, 3rd, 4th, and 5th harmonic orders");
    // The click repaints at once with what the newly chosen lines last held; they catch up from
    // the next refresh() that finds frames.
    splitButton.onClick = [this] { repaint(); };
    addAndMakeVisible (splitButton);
}

SpectrumAndCurveDisplay::~SpectrumAndCurveDisplay() = default;

void SpectrumAndCurveDisplay::resized()
{
    splitButton.setBounds (displayLayout::splitButtonBounds (getWidth(), getHeight()));
}

//==============================================================================
juce::String SpectrumAndCurveDisplay::curveModeLabel (const dsp::TubeParameters& p)
{
    // One side must exceed the other by more than 1.6 times to name the curve. Even 0.6 against
    // odd 0.3 passes (0.6 > 0.48) and reads "ASYM / EVEN"; 0.5 against 0.4 passes neither way and
    // reads "HYBRID TUBE".
    const float even = p.h2 + p.h4;
    const float odd = p.h3 + p.h5;
    const float total = even + odd;
    // The condition is stated positively and then negated, so a NaN in a sum, the drive or the mix
    // also ends up as "LINEAR".
    if (! (total > 0.01f && ! p.powerOff && p.drive > 0.01f && p.mix > 0.01f))
        return "LINEAR";
    if (even > 1.6f * odd)
        return "ASYM / EVEN";
    if (odd > 1.6f * even)
        return "SYM / ODD";
    return "HYBRID TUBE";
}

float SpectrumAndCurveDisplay::oddShare (const dsp::TubeParameters& p)
{
    // The test on the total avoids 0 / 0 when all four harmonics are off; the share is then 0,
    // which colours the curve as purely even.
    const float total = (p.h2 + p.h4) + (p.h3 + p.h5);
    return total > 0.0001f ? (p.h3 + p.h5) / total : 0.0f;
}

juce::Colour SpectrumAndCurveDisplay::thdBadgeColour (float thdPercent, bool poweredOff)
{
    if (poweredOff)
        return Palette::textMuted;
    // Both limits are exclusive: exactly 14 % is still copper and exactly 8 % still amber.
    if (thdPercent > 14.0f)
        return juce::Colour (0xffff4d4d);
    return thdPercent > 8.0f ? Palette::oddCopper : Palette::evenAmber;
}

//==============================================================================
void SpectrumAndCurveDisplay::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    drawSpectrumPanel (g, bounds.withWidth (displayLayout::spectrumPanelWidth (bounds.getWidth())));

    const auto curvePanel = displayLayout::curvePanel (bounds);
    drawPanelFrame (g, curvePanel, "TUBE TRANSFER CURVE");
    if (g.clipRegionIntersects (curvePanel.reduced (9.0f).getSmallestIntegerContainer())) // not for a repaint of its corners alone
        drawTransferCurve (g, curvePanel);
}

void SpectrumAndCurveDisplay::drawPanelFrame (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& title) const
{
    // The background fill covers the whole area, so the frame has to be drawn before anything
    // inside the panel.
    g.setColour (Palette::displayBg);
    g.fillRoundedRectangle (area, displayLayout::panelCornerRadius);
    g.setColour (Palette::panelBorder);
    g.drawRoundedRectangle (area, displayLayout::panelCornerRadius, 1.2f);

    g.setColour (Palette::textMuted);
    g.setFont (makeFont (10.5f));
    g.drawText (title, displayLayout::titleBox (area), juce::Justification::left, false);
}

void SpectrumAndCurveDisplay::drawSpectrumPanel (juce::Graphics& g, juce::Rectangle<float> area) const
{
    drawPanelFrame (g, area, "LIVE OUTPUT SPECTRUM");

    // One snapshot of the settings feeds the badge and the harmonic bars, so the two agree within
    // a paint.
    const auto p = currentSettings();
    const auto readout = dsp::VelloranEngine::computeHarmonicReadout (p);
    drawThdBadge (g, displayLayout::thdBadge (area), readout.thdPercent, p.powerOff);

    // The grids go down first, so the spectra are painted over them.
    const auto layout = displayLayout::spectrumPlot (area);
    drawFrequencyGrid (g, layout);
    drawLevelGrid (g, area, layout);

    // A repaint of the panel's corners alone (the chassis' glow behind them) leaves the spectra be.
    if (! g.clipRegionIntersects (layout.plot.expanded (4.0f).getSmallestIntegerContainer()))
        return;

    if (splitButton.getToggleState())
    {
        drawOrderSpectra (g, layout.plot);
        drawOrderLegend (g, layout.plot);
    }
    else
    {
        drawWholeSpectrum (g, layout.plot);
        drawHarmonicLevels (g, layout.plot, readout);
    }
}

void SpectrumAndCurveDisplay::drawThdBadge (juce::Graphics& g, juce::Rectangle<float> badge, float thdPercent, bool poweredOff) const
{
    const auto c = thdBadgeColour (thdPercent, poweredOff);
    g.setColour (alpha (c, poweredOff ? 0x14 : 0x26));
    g.fillRoundedRectangle (badge, 4.0f);
    g.setColour (alpha (c, poweredOff ? 0x59 : 0xa6));
    g.drawRoundedRectangle (badge, 4.0f, 0.9f);
    g.setColour (c);
    g.setFont (makeFont (10.5f));
    g.drawText ("THD " + juce::String ((double) thdPercent, 1) + "%", badge, juce::Justification::centred, false);
}

// The frequencies' lines across the plot, their labels below it.
void SpectrumAndCurveDisplay::drawFrequencyGrid (juce::Graphics& g, const displayLayout::PlotLayout& layout) const
{
    const auto plot = layout.plot;
    g.setFont (makeFont (9.5f, false));
    for (const auto& line : frequencyGrid)
    {
        // Frequencies are spaced logarithmically: on a plot 400 wide, 1 kHz lies 0.5518 x 400,
        // about 221, from the left edge.
        const float x = plot.getX() + plot.getWidth() * line.fraction;
        g.setColour (alpha (Palette::panelBorder, 0x8c));
        g.drawVerticalLine (juce::roundToInt (x), plot.getY(), plot.getBottom());
        g.setColour (alpha (Palette::textMuted, 0xcc));
        g.drawText (line.label, juce::Rectangle<float> (x - 16.0f, plot.getBottom(), 32.0f, layout.frequencyLabelHeight), juce::Justification::centred, false);
    }
}

// The levels' lines across the plot, their labels left of it, with 0 at the top and the unit below.
void SpectrumAndCurveDisplay::drawLevelGrid (juce::Graphics& g, juce::Rectangle<float> area, const displayLayout::PlotLayout& layout) const
{
    const auto plot = layout.plot;
    const float lw = layout.levelLabelWidth;
    g.setFont (makeFont (9.0f, false));
    g.setColour (alpha (Palette::textMuted, 0xd1));
    g.drawText ("0", juce::Rectangle<float> (area.getX() + 10.0f, plot.getY() - 6.0f, lw - 4.0f, 12.0f), juce::Justification::centredRight, false);
    g.drawText ("dBFS", juce::Rectangle<float> (area.getX() + 8.0f, plot.getBottom(), lw, layout.frequencyLabelHeight), juce::Justification::centredRight,
                false);
    for (const auto& line : levelGrid)
    {
        // Fractions count from the bottom while y grows downward, hence the subtraction: on a plot
        // 300 high, -24 dB lies 220 above the bottom.
        const float y = plot.getBottom() - line.fraction * plot.getHeight();
        g.setColour (alpha (Palette::panelBorder, 0x73));
        g.drawHorizontalLine (juce::roundToInt (y), plot.getX(), plot.getRight());
        g.setColour (alpha (Palette::textMuted, 0xd1));
        g.drawText (line.label, juce::Rectangle<float> (area.getX() + 10.0f, y - 6.0f, lw - 4.0f, 12.0f), juce::Justification::centredRight, false);
    }
}

// Without Split: the whole output's spectrum, filled below its line.
void SpectrumAndCurveDisplay::drawWholeSpectrum (juce::Graphics& g, juce::Rectangle<float> plot) const
{
    juce::Path line, fill;
    float peak = floorDb;
    // This curve is drawn even when it lies flat on the floor, unlike the harmonic lines, so the
    // peak has no say here.
    traceSpectrumCurve (analyser.getSpectrum (0), plot, floorDb, ceilingDb, FrequencyAnalyser::binWidthHz (analysis.getSampleRate()), line, &fill, peak);
    g.setGradientFill (juce::ColourGradient (alpha (Palette::evenAmber, 0x5c), plot.getX(), plot.getY(), alpha (Palette::oddCopper, 0x08), plot.getX(),
                                             plot.getBottom(), false));
    g.fillPath (fill);
    g.setColour (Palette::evenAmber);
    g.strokePath (line, roundStroke (1.8f));
}

// With Split: the fundamental's spectrum filled, each harmonic order's as a
// glowing line while it rises above the floor.
void SpectrumAndCurveDisplay::drawOrderSpectra (juce::Graphics& g, juce::Rectangle<float> plot) const
{
    const double binWidthHz = FrequencyAnalyser::binWidthHz (analysis.getSampleRate());
    for (const auto& style : harmonicLineStyles)
    {
        const juce::Colour colour (style.colour);
        juce::Path line, fill;
        float peak = floorDb;
        // An outline for filling is built just for the fundamental; the other orders pass null and
        // skip that work.
        traceSpectrumCurve (analyser.getSpectrum (style.order), plot, floorDb, ceilingDb, binWidthHz, line, style.filled ? &fill : nullptr, peak);
        if (style.filled)
        {
            g.setGradientFill (
                juce::ColourGradient (alpha (colour, 0x29), plot.getX(), plot.getY(), alpha (colour, 0x03), plot.getX(), plot.getBottom(), false));
            g.fillPath (fill);
            g.setColour (alpha (colour, 0xb8));
            g.strokePath (line, roundStroke (style.lineWidth));
        }
        else if (peak > -88.5f)
        {
            // The order needs a point above -88.5 dB, 1.5 dB over the floor, or it isn't drawn;
            // otherwise silent orders would pile up as flat lines along the bottom. The wide,
            // faint stroke must come first, so that the narrow, bright one lies on top of its
            // glow.
            g.setColour (alpha (colour, 0x3d));
            g.strokePath (line, roundStroke (style.lineWidth + 2.2f));
            g.setColour (alpha (colour, 0xf2));
            g.strokePath (line, roundStroke (style.lineWidth));
        }
    }
}

// With Split: a chip per order along the plot's top, its colour and name.
void SpectrumAndCurveDisplay::drawOrderLegend (juce::Graphics& g, juce::Rectangle<float> plot) const
{
    g.setFont (makeFont (9.5f));
    for (size_t i = 0; i < harmonicLineStyles.size(); ++i)
    {
        const auto& style = harmonicLineStyles[i];
        const juce::Colour colour (style.colour);
        // Chips are 36 wide at a pitch of 39, leaving gaps of 3; the fifth ends 4 + 4 x 39 + 36 =
        // 196 from the plot's left edge.
        const float xi = plot.getX() + 4.0f + 39.0f * (float) i, yi = plot.getY() + 2.0f, cy = yi + 7.5f;
        g.setColour (alpha (Palette::panelBg, 0xc7));
        g.fillRoundedRectangle (xi, yi, 36.0f, 15.0f, 3.0f);
        g.setColour (colour);
        g.fillRoundedRectangle (xi + 4.0f, cy - 1.2f, 8.0f, 2.4f, 1.0f);
        g.setColour (colour.brighter (0.15f));
        g.drawText (style.label, juce::Rectangle<float> (xi + 13.0f, yi, 23.0f, 15.0f), juce::Justification::centredLeft, false);
    }
}

// Without Split: each order's level against the fundamental, as the settings set it
// (the levels the THD badge sums), in dB and as a bar from -60 to 0 dB.
void SpectrumAndCurveDisplay::drawHarmonicLevels (juce::Graphics& g, juce::Rectangle<float> plot, const dsp::HarmonicReadout& readout) const
{
    struct Item
    {
        const char* label;
        float level;
        juce::Colour colour;
    };
    const Item items[] = { { "2nd", readout.h2, Palette::evenAmber },
                           { "3rd", readout.h3, Palette::oddCopper },
                           { "4th", readout.h4, Palette::evenAmber },
                           { "5th", readout.h5, Palette::oddCopper } };
    g.setFont (makeFont (9.5f));
    for (int i = 0; i < 4; ++i)
    {
        const auto& item = items[i];
        const auto chip = displayLayout::harmonicLevelChip (plot, i);
        // A level of 0.5 gives -6 dB and a share of (-6 + 60) / 60 = 0.9. Zero has no logarithm,
        // so -1000 stands in for it: the share is limited to 0 and the text below reads "off".
        const float db = item.level > 0.0f ? 20.0f * std::log10 (item.level) : -1000.0f;
        const float share = juce::jlimit (0.0f, 1.0f, (db - harmonicLevelFloorDb) / -harmonicLevelFloorDb);

        g.setColour (alpha (Palette::panelBg, 0xd9));
        g.fillRoundedRectangle (chip, 3.0f);
        const auto track = juce::Rectangle<float> (chip.getX() + 4.0f, chip.getBottom() - 7.0f, chip.getWidth() - 8.0f, 4.0f);
        g.setColour (Palette::trackDark);
        g.fillRoundedRectangle (track, 2.0f);
        if (share > 0.0f)
        {
            g.setColour (alpha (item.colour, 0xe6));
            // A bar is at least 4 wide, as much as it is high, so that its rounded ends keep their
            // shape and a very low level still shows as a dot.
            g.fillRoundedRectangle (track.withWidth (juce::jmax (track.getWidth() * share, 4.0f)), 2.0f);
        }

        const auto text = juce::Rectangle<float> (chip.getX() + 4.0f, chip.getY() + 2.0f, chip.getWidth() - 8.0f, 12.0f);
        g.setColour (alpha (item.colour, 0xf2));
        g.drawText (item.label, text, juce::Justification::centredLeft, false);
        g.setColour (alpha (Palette::textPrimary, 0xd9));
        // The text reaches lower than the bar: a level of 0.0005 has an empty bar but still reads
        // -66. From -100 dB down it reads "off".
        g.drawText (db > -100.0f ? juce::String (juce::roundToInt (db)) : juce::String ("off"), text, juce::Justification::centredRight, false);
    }
}

juce::String SpectrumAndCurveDisplay::getTooltip()
{
    // The lookup itself takes any position and needs no mouse.
    return tooltipAt (getMouseXYRelative().toFloat());
}

juce::String SpectrumAndCurveDisplay::tooltipAt (juce::Point<float> position) const
{
    // The badge and the chips are tested before the whole panel, whose general text would
    // otherwise answer for them. Positions outside the spectrum panel, such as the transfer curve,
    // give an empty string and so no tooltip.
    const auto bounds = getLocalBounds().toFloat();
    const auto panel = bounds.withWidth (displayLayout::spectrumPanelWidth (bounds.getWidth()));
    if (displayLayout::thdBadge (panel).contains (position))
        return "THD of the static curve for these settings, from the four harmonic levels; with Anti-IMD on, the output measures lower (the "
               "badge reads 10 to 25 % above it)";
    const auto plot = displayLayout::spectrumPlot (panel).plot;
    // The level chips are painted just without Split, so they answer under the same condition.
    if (! splitButton.getToggleState())
        for (int i = 0; i < 4; ++i)
            if (displayLayout::harmonicLevelChip (plot, i).contains (position))
                return "Each harmonic's level against the fundamental in dB, as the settings set it (bar: -60 to 0 dB)";
    if (panel.contains (position))
        return "Live output spectrum in dBFS, of the mono sum (L + R) / 2: a sine at -12 dBFS in both channels peaks at -12, in one channel only at -18";
    return {};
}

void SpectrumAndCurveDisplay::traceSpectrumCurve (const FrequencyAnalyser::Spectrum& spectrum, juce::Rectangle<float> area, float floor, float ceiling,
                                                  double binWidthHz, juce::Path& line, juce::Path* fill, float& peakDb) const
{
    const float ax = area.getX(), ay = area.getY(), aw = area.getWidth(), ah = area.getHeight();
    const float ab = ay + ah;
    // About one point per pixel of width, and at least 32, which also keeps the divisor n - 1
    // above zero on a tiny plot.
    const int n = juce::jmax (32, (int) aw);
    peakDb = floor;

    // t runs from 0 to 1 across the plot. Halfway, 25 x 800^0.5 is 707 Hz, which at 48 kHz (23.44
    // Hz a bin) is bin 30.17.
    const auto binAt = [binWidthHz] (float t) { return (float) ((double) std::pow (10.0f, t * 2.90309f + 1.39794f) / binWidthHz); }; // 25 x 800^t Hz
    for (int i = 0; i < n; ++i)
    {
        const float t = (float) i / (float) (n - 1);
        const float b = binAt (t);
        // Bin 0, the constant offset, is left out, and k + 1 must stay a valid index. If the plot
        // reaches past the last bin, as it does at a rate of 22.05 kHz, u is limited to 1 and the
        // curve stays level at the last bin's value.
        const int k = juce::jlimit (1, FrequencyAnalyser::numBins - 2, (int) b);
        const float u = juce::jlimit (0.0f, 1.0f, b - (float) k);
        // Blending the two nearest bins keeps the low end smooth, where several points fall
        // between one bin and the next: bin 30.17 takes 83 % of bin 30 and 17 % of bin 31.
        float d = spectrum[(size_t) k] * (1.0f - u) + spectrum[(size_t) k + 1] * u;

        // A point shows the highest bin within half a step of it, so no peak falls between points.
        const float halfStep = 0.5f / (float) (n - 1);
        // With 400 points at 48 kHz, the point near 10 kHz (bin 426.7) spans bins 424 to 430 and
        // takes their highest. Near 100 Hz (bin 4.27) first is 5 and last is 4, so the loop does
        // nothing and the blended value stands.
        const int first = juce::jmax (1, (int) std::ceil (binAt (t - halfStep)));
        const int last = juce::jmin (FrequencyAnalyser::numBins - 1, (int) binAt (t + halfStep));
        for (int j = first; j <= last; ++j)
            d = juce::jmax (d, spectrum[(size_t) j]);
        // Taken before the limiting below, from the values the curve shows; callers use it to
        // decide whether a line is worth drawing.
        peakDb = juce::jmax (d, peakDb);

        const float v = juce::jlimit (0.0f, 1.0f, (d - floor) / (ceiling - floor));
        const float x = ax + t * aw, y = ab - v * ah;

        if (i == 0)
        {
            line.startNewSubPath (x, y);
            if (fill != nullptr)
            {
                // The fill starts on the bottom edge below the first point, then follows the
                // curve.
                fill->startNewSubPath (x, ab);
                fill->lineTo (x, y);
            }
        }
        else
        {
            line.lineTo (x, y);
            if (fill != nullptr)
                fill->lineTo (x, y);
        }
    }

    if (fill != nullptr)
    {
        // The last point has t = 1 and so lies at ax + aw; dropping straight down from there and
        // closing the path completes the shape along the bottom.
        fill->lineTo (ax + aw, ab);
        fill->closeSubPath();
    }
}

void SpectrumAndCurveDisplay::drawTransferCurve (juce::Graphics& g, juce::Rectangle<float> curvePanel) const
{
    // Input runs from -1 to 1 across the square and output from -1 to 1 up it, so the centre lines
    // mark zero.
    const auto square = displayLayout::curveSquare (curvePanel);
    const float sx = square.getX(), sy = square.getY(), side = square.getWidth();
    const float sr = sx + side, sb = sy + side;

    g.setColour (alpha (Palette::panelBorder, 0xbf));
    g.drawHorizontalLine (juce::roundToInt (sy + side * 0.5f), sx, sr);
    g.drawVerticalLine (juce::roundToInt (sx + side * 0.5f), sy, sb);
    g.drawRect (square, 0.8f);

    // The dashed diagonal is output equal to input, the reference against which the curve's bend
    // shows.
    juce::Path unity, dashes;
    unity.startNewSubPath (sx, sb);
    unity.lineTo (sr, sy);
    const float dashLengths[] = { 4.0f, 4.0f };
    // The dashes, 4 on and 4 off, come back as outlines already given their width, which is why
    // they are filled and not stroked.
    juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
        .createDashedStroke (dashes, unity, dashLengths, 2, juce::AffineTransform());
    g.setColour (alpha (Palette::textMuted, 0x61));
    g.fillPath (dashes);

    const auto p = currentSettings();
    juce::Path curve;
    for (int i = 0; i <= 128; ++i)
    {
        // 129 points in steps of 1/64: i = 64 lands exactly on 0 and i = 128 on 1.
        const double x = i == 0 ? -1.0 : -1.0 + i / 64.0;
        const double y = dsp::VelloranEngine::evaluateTransferCurve (x, p);
        // Output beyond full scale may leave the square a little and is then held: 1.05 maps to
        // 1.025, or 5 above the top of a square 200 high.
        const auto v = (float) ((juce::jlimit (-1.05, 1.05, y) + 1.0) * 0.5);
        const juce::Point<float> point (sx + (float) ((x + 1.0) * 0.5) * side, sb - v * side);
        if (i == 0)
            curve.startNewSubPath (point);
        else
            curve.lineTo (point);
    }

    // The colour slides from amber for purely even harmonics to copper for purely odd ones, in
    // step with the label's balance.
    const auto cc = Palette::evenAmber.interpolatedWith (Palette::oddCopper, oddShare (p));
    g.setColour (alpha (cc, 0x47));
    g.strokePath (curve, roundStroke (5.5f));
    g.setColour (cc);
    g.strokePath (curve, roundStroke (2.2f));

    g.setColour (alpha (cc, 0xe6));
    g.setFont (makeFont (9.5f));
    // The label shares the title's box: the title is set to the left and this to the right.
    g.drawText (curveModeLabel (p), displayLayout::titleBox (curvePanel), juce::Justification::right, false);
}

//==============================================================================
void SpectrumAndCurveDisplay::refresh()
{
    // This runs before the settings are compared, whatever the outcome, so the feed is drained on
    // every tick and the full repaint below shows the new spectra too.
    const bool spectraMoved = updateSpectrum();
    const auto settings = currentSettings();
    if (settings != shownSettings)
    {
        // Remembered before the repaint, so unchanged settings don't trigger a full repaint again
        // on the next tick.
        shownSettings = settings;
        repaint();
    }
    else if (spectraMoved)
    {
        const auto bounds = getLocalBounds().toFloat();
        const auto plot = displayLayout::spectrumPlot (bounds.withWidth (displayLayout::spectrumPanelWidth (bounds.getWidth()))).plot;
        // The widest stroke, the glow at 1.8 + 2.2 = 4, reaches 2 beyond a curve running along the
        // plot's edge; without the margin, traces of it would stay behind.
        repaint (plot.expanded (2.0f).getSmallestIntegerContainer());
    }
}

bool SpectrumAndCurveDisplay::updateSpectrum()
{
    // Passing the button's state limits the analysis to the lines now on show.
    return analyser.update (analysis, splitButton.getToggleState());
}

} // namespace velloran
