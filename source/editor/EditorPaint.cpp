#include "PluginEditor.h"

#include "ui/DisplayLayout.h"
#include "ui/Drawing.h"
#include "ui/Fonts.h"
#include "ui/MeterScale.h"
#include "ui/Palette.h"
#include "ui/TubeGlow.h"

// The chassis the editor paints itself (header, logo, panels, meters, the tube's
// glow around it) and the repaints of only what moved since it was painted.

namespace velloran
{
using drawing::alpha;

namespace
{
// What the painting and the repaints after a tick both work out, each once.

// The radius of the tube's glow on the chassis.
float chassisGlowRadius (float glow)
{
    return (0.35f * glow + 0.75f) * 360.0f;
}

// The radius of the glow falling on the amplifier panel from above the tube.
float bottomPanelGlowRadius (float panelHeight)
{
    return std::hypot (170.0f, panelHeight + 28.0f);
}

// The glow spilling into the harmonic panel: a circle centred this far left of it.
constexpr float harmonicPanelGlowRadius = 200.0f;
constexpr float harmonicPanelGlowOffset = 10.0f;

// The logo with its glow around it.
juce::Rectangle<int> logoWithGlow (juce::Rectangle<int> logo)
{
    return logo.expanded (logo.getWidth() / 4 + 2);
}

// A radial gradient that fades to transparent leaves everything beyond its radius
// untouched, so only the part of the area inside the circle's bounds needs filling.
juce::Rectangle<float> withinRadius (juce::Point<float> centre, float radius, juce::Rectangle<float> area)
{
    return area.getIntersection (juce::Rectangle<float> (2.0f * radius, 2.0f * radius).withCentre (centre).expanded (1.0f));
}

void fillClippedRadial (juce::Graphics& g, juce::Rectangle<float> panel, RadialRamp& ramp, juce::Colour colour, juce::Point<float> centre, float radius)
{
    juce::Graphics::ScopedSaveState state (g);
    juce::Path clip;
    clip.addRoundedRectangle (panel, 10.0f);
    g.reduceClipRegion (clip);
    ramp.fill (g, colour, radius, withinRadius (centre, radius, panel), false);
}
} // namespace

ChassisLayers& VelloranAudioProcessorEditor::getChassisLayers (float physicalScale)
{
    if (chassisLayers == nullptr || ! chassisLayers->isFor (physicalScale))
    {
        chassisLayers.reset();
        const auto harmonic = painted.harmonicPanel.toFloat(), bottom = painted.bottomPanel.toFloat();
        const auto tube = tubeVisual.getBounds();
        const juce::Point<float> tubeCentre ((float) (tube.getX() + tube.getWidth() / 2), (float) (tube.getY() + tube.getHeight() / 2));
        chassisLayers = std::make_unique<ChassisLayers> (ChassisLayers::Geometry { juce::Rectangle<float> ((float) editorWidth, (float) editorHeight),
                                                                                   harmonic,
                                                                                   bottom,
                                                                                   tubeCentre,
                                                                                   { harmonic.getX() - 10.0f, harmonic.getCentreY() },
                                                                                   { tubeCentre.x, bottom.getY() - 8.0f } },
                                                         physicalScale);
    }
    return *chassisLayers;
}

void VelloranAudioProcessorEditor::repaintWhatChanged()
{
    comparisonBar.refresh();
    tubeVisual.repaintIfChanged();
    spectrumDisplay.refresh();
    repaintChassisIfGlowMoved();

    // The logo's glow, filament and outline follow glowLevel with at most 0.55 of its range.
    if (std::abs (glowLevel - shownLogoGlow) * 0.55f * 255.0f >= tubeGlow::repaintThreshold || (glowLevel > 0.01f) != (shownLogoGlow > 0.01f))
    {
        shownLogoGlow = glowLevel;
        repaint (toWindow (logoWithGlow (painted.logo)));
    }

    const juce::Rectangle<int> meterAreas[] = { painted.inputMeter, painted.inputMeter, painted.outputMeter, painted.outputMeter };
    for (int i = 0; i < 4; ++i)
    {
        const auto shown = meterAsShown (i);
        if (shown != shownMeters[(size_t) i])
        {
            shownMeters[(size_t) i] = shown;
            repaint (toWindow (meterAreas[i]));
        }
    }
}

VelloranAudioProcessorEditor::MeterShown VelloranAudioProcessorEditor::meterAsShown (int index) const
{
    const auto& hold = getPeakHold (index);
    return { meterScale::litSegmentCount (getMeterLevel (index)), meterScale::litSegmentCount (hold.getHeld()) - 1, hold.isClipped() };
}

juce::String VelloranAudioProcessorEditor::getTooltip()
{
    return tooltipAt (getMouseXYRelative().toFloat() / getScale());
}

juce::String VelloranAudioProcessorEditor::tooltipAt (juce::Point<float> logical) const
{
    if (painted.inputMeter.toFloat().contains (logical) || painted.outputMeter.toFloat().contains (logical))
        return "Peak meters: each bar holds its highest peak for two seconds; the top segment lights red on a peak above 0 dBFS and stays lit. "
               "Click to clear";
    return {};
}

bool VelloranAudioProcessorEditor::clearMeterAt (juce::Point<float> logical)
{
    const std::pair<juce::Rectangle<int>, int> areas[] = { { painted.inputMeter, 0 }, { painted.outputMeter, 2 } };
    for (auto [area, first] : areas)
        if (area.toFloat().contains (logical))
        {
            peakHolds[(size_t) first].clear();
            peakHolds[(size_t) first + 1].clear();
            repaint (toWindow (area));
            return true;
        }
    return false;
}

// The tube's glow tints the chassis around it, the two panels' left parts and their
// borders. Those pixels move by at most about 115 steps per unit of glow (the
// borders' tint) and by 0.45 of a colour change: below the threshold, nothing is repainted.
void VelloranAudioProcessorEditor::repaintChassisIfGlowMoved()
{
    const float glow = juce::jmin (tubeGlow::flickeredBrightness (tubeVisual.brightness, tubeVisual.animationPhase), 1.0f);
    const auto colour = tubeGlow::glowColour (tubeVisual.oddBalance);
    const auto channelMove = [] (juce::Colour a, juce::Colour b)
    { return (float) juce::jmax (std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()), std::abs (a.getBlue() - b.getBlue())); };
    const float move = 115.0f * std::abs (glow - chassisGlow.glow) + 0.45f * juce::jmax (glow, chassisGlow.glow) * channelMove (colour, chassisGlow.colour);
    if (move < tubeGlow::repaintThreshold)
        return;

    // The display's panels hide the chassis behind them: their insides are left alone.
    juce::RectangleList<int> region (toWindow (chassisGlowBounds (juce::jmax (glow, chassisGlow.glow))));
    for (const auto& covered : displayLayout::coveredAreas (spectrumDisplay.getBounds().toFloat()))
        region.subtract (insideInWindow (covered));
    for (const auto& part : region)
        repaint (part);
    chassisGlow = { glow, colour };
}

// Everything the glow reaches: its circle around the tube, and the tinted left
// parts of both panels with their borders (see paint).
juce::Rectangle<int> VelloranAudioProcessorEditor::chassisGlowBounds (float glow) const
{
    const auto centre = tubeVisual.getBounds().getCentre();
    const int radius = (int) std::ceil (chassisGlowRadius (glow)) + 2;
    const juce::Rectangle<int> circle (centre.x - radius, centre.y - radius, 2 * radius, 2 * radius);

    const int harmonicReach = (int) (harmonicPanelGlowRadius - harmonicPanelGlowOffset) + 2;
    const auto harmonic = painted.harmonicPanel.withWidth (juce::jmin (painted.harmonicPanel.getWidth(), harmonicReach));
    const int bottomReach = (int) std::ceil (bottomPanelGlowRadius ((float) painted.bottomPanel.getHeight())) + 2;
    const auto bottom = painted.bottomPanel.withRight (juce::jmin (painted.bottomPanel.getRight(), centre.x + bottomReach));
    return circle.getUnion (harmonic).getUnion (bottom).getIntersection ({ editorWidth, editorHeight });
}

//==============================================================================
void VelloranAudioProcessorEditor::paint (juce::Graphics& g)
{
    g.addTransform (juce::AffineTransform::scale (getScale()));
    auto& layers = getChassisLayers (g.getInternalContext().getPhysicalPixelScaleFactor());
    const float W = (float) editorWidth;
    const float glow = chassisGlow.glow;
    const auto c1 = chassisGlow.colour;
    const auto tubeBounds = tubeVisual.getBounds();
    const float tx = (float) (tubeBounds.getX() + tubeBounds.getWidth() / 2);

    const bool glowing = glow > 0.02f && tubeBounds.getWidth() > 0 && tubeBounds.getHeight() > 0;
    layers.drawBackground (g, glowing ? alpha (c1, 0.24f * glow) : juce::Colours::transparentBlack, chassisGlowRadius (glow));

    g.setColour (Palette::panelBorder.withAlpha ((juce::uint8) 0xcc));
    if (W > 28.0f)
        g.fillRect (14.0f, 54.0f, W - 28.0f, 1.0f);

    // Each part is drawn only where the clip reaches it: a repaint of a few strips
    // leaves the rest alone, and no path is built and clipped for nothing.
    const auto reaches = [&g] (juce::Rectangle<int> area) { return g.clipRegionIntersects (area.expanded (1)); };

    // Logo badge: a little tube whose filament follows the header glow.
    if (reaches (logoWithGlow (painted.logo)))
    {
        const auto logo = painted.logo.toFloat();
        const float lx = logo.getX() + 0.5f * logo.getWidth(), ly = logo.getY() + 0.5f * logo.getHeight();
        const float r = 0.46f * juce::jmin (logo.getWidth(), logo.getHeight());
        const bool lit = glowLevel > 0.01f;
        if (lit)
        {
            g.setGradientFill (juce::ColourGradient (alpha (Palette::evenAmber, 0.55f * glowLevel), lx, ly, Palette::oddCopper.withAlpha ((juce::uint8) 0),
                                                     lx + 1.4f * r, ly + 1.4f * r, true));
            g.fillEllipse (lx - 1.35f * r, ly - 1.35f * r, 2.7f * r, 2.7f * r);
        }
        const juce::Rectangle<float> plate (lx - 0.52f * r, ly - 0.85f * r, 1.04f * r, 1.55f * r);
        g.setColour (juce::Colour (0xff23202a));
        g.fillRoundedRectangle (plate, 0.48f * r);
        g.setColour (lit ? alpha (Palette::evenAmber, 0.45f + 0.45f * glowLevel) : Palette::panelBorder.brighter (0.15f));
        g.drawRoundedRectangle (plate, 0.48f * r, 1.3f);
        g.setColour (lit ? alpha (Palette::evenAmber.brighter (0.35f), 0.45f + 0.55f * glowLevel) : juce::Colour (0xff34303d));
        g.fillRoundedRectangle (lx - 0.16f * r, ly - 0.35f * r, 0.32f * r, 0.72f * r, 2.5f);
        g.setColour (juce::Colour (0xff3a3544));
        g.fillRoundedRectangle (lx - 0.44f * r, plate.getBottom() - 2.0f, 0.88f * r, 0.32f * r, 2.0f);
    }

    if (reaches (painted.header))
    {
        g.setColour (Palette::textPrimary);
        g.setFont (makeFont (18.0f));
        g.drawText ("VELLORAN", juce::Rectangle<float> (56.0f, 10.0f, 210.0f, 22.0f), juce::Justification::left, false);
        g.setColour (Palette::evenAmber.withAlpha ((juce::uint8) 0xd9));
        g.setFont (makeFont (9.5f));
        g.drawText ("KELVARN AUDIO - VACUUM TUBE EMULATOR", juce::Rectangle<float> (56.0f, 31.0f, 236.0f, 14.0f), juce::Justification::left, false);
    }

    // Harmonic panel, with the tube's glow spilling in from the left.
    if (reaches (painted.harmonicPanel))
    {
        const auto q = painted.harmonicPanel.toFloat();
        const float qc = q.getY() + 0.5f * q.getHeight();
        g.setColour (Palette::panelBg.withAlpha ((juce::uint8) 0xf0));
        g.fillRoundedRectangle (q, 10.0f);
        if (glow > 0.02f)
            fillClippedRadial (g, q, layers.harmonicPanelGlow, alpha (c1, 0.15f * glow), { q.getX() - harmonicPanelGlowOffset, qc }, harmonicPanelGlowRadius);
        g.setGradientFill (
            juce::ColourGradient (Palette::panelBorder.interpolatedWith (c1, 0.45f * glow), q.getX(), qc, Palette::panelBorder, q.getX() + 140.0f, qc, false));
        g.drawRoundedRectangle (q, 10.0f, 1.2f);
        g.setColour (Palette::textMuted);
        g.setFont (makeFont (10.5f));
        g.drawText ("HARMONIC ORDER MIXER  (CHEBYSHEV SYNTHESIS)", juce::Rectangle<float> (q.getX() + 14.0f, q.getY() + 8.0f, 340.0f, 16.0f),
                    juce::Justification::left, false);
    }

    // Amplifier panel, with the glow falling from the tube above.
    if (reaches (painted.bottomPanel))
    {
        const auto b = painted.bottomPanel.toFloat();
        g.setColour (Palette::panelBg.withAlpha ((juce::uint8) 0xf2));
        g.fillRoundedRectangle (b, 10.0f);
        if (glow > 0.02f)
            fillClippedRadial (g, b, layers.bottomPanelGlow, alpha (c1, 0.13f * glow), { tx, b.getY() - 8.0f }, bottomPanelGlowRadius (b.getHeight()));
        g.setGradientFill (juce::ColourGradient (Palette::panelBorder.interpolatedWith (c1, 0.36f * glow), tx, b.getY(), Palette::panelBorder, tx + 180.0f,
                                                 b.getBottom(), false));
        g.drawRoundedRectangle (b, 10.0f, 1.2f);
        g.setColour (Palette::textMuted);
        g.setFont (makeFont (10.5f));
        g.drawText ("AMPLIFIER STAGE", juce::Rectangle<float> (b.getX() + 14.0f, b.getY() + 8.0f, 180.0f, 16.0f), juce::Justification::left, false);
    }

    if (reaches (painted.inputMeter))
        drawStereoMeter (g, painted.inputMeter.toFloat(), 0, "IN");
    if (reaches (painted.outputMeter))
        drawStereoMeter (g, painted.outputMeter.toFloat(), 2, "OUT");
}

// Each bar: the lit segments of its level, the segment of its held peak, and the
// top segment as the clip light, bright red while lit.
void VelloranAudioProcessorEditor::drawStereoMeter (juce::Graphics& g, juce::Rectangle<float> area, int firstMeter, const juce::String& label) const
{
    const float x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const float lh = juce::jmin (h, 14.0f);
    g.setColour (Palette::textMuted);
    g.setFont (makeFont (9.5f));
    g.drawText (label, juce::Rectangle<float> (x, y + h - lh, w, lh), juce::Justification::centred, false);

    const float mx = x + 3.0f, my = y + 2.0f;
    const float mw = juce::jmax (w - 6.0f, 0.0f), mh = juce::jmax (h - lh - 4.0f, 0.0f);
    const float barWidth = (mw - 3.0f) * 0.5f;

    const std::pair<float, int> bars[] = { { mx, firstMeter }, { mx + barWidth + 3.0f, firstMeter + 1 } };
    for (auto [barX, meter] : bars)
    {
        g.setColour (Palette::displayBg);
        g.fillRoundedRectangle (barX, my, barWidth, mh, 2.5f);

        const auto shown = meterAsShown (meter);
        constexpr int clipLight = meterScale::numSegments - 1;
        for (int i = 0; i < meterScale::numSegments; ++i)
        {
            const bool lit = i < shown.segments || i == shown.heldSegment || (i == clipLight && shown.clipped);
            g.setColour (meterScale::segmentColour (i, lit, Palette::meterGreen, Palette::meterAmber, Palette::meterRed,
                                                    Palette::trackDark.withAlpha ((juce::uint8) 0xbf)));
            g.fillRoundedRectangle (meterScale::segmentBounds (barX, barWidth, my, mh, i), 1.0f);
        }
        if (shown.clipped)
        {
            g.setColour (Palette::meterRed.brighter (0.4f));
            g.fillRoundedRectangle (meterScale::segmentBounds (barX, barWidth, my, mh, clipLight).expanded (0.0f, 0.5f), 1.0f);
        }
    }
}

} // namespace velloran
