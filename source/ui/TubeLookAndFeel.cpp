/*
 * Paints buttons, toggles, faders, knobs, dialogs and tooltips from plain shapes, gradients and
 * palette colours. The constructor fills the colour table, which JUCE's own drawing and the dialog
 * and tooltip methods here read back. Buttons, toggles and the combo box take their backgrounds
 * and outlines straight from the palette instead, so a colour set on such a component does not
 * reach them, while faders and knobs look up their accent on the component first. The drawing
 * methods keep no state between calls: what they paint follows from their arguments, the component
 * and the colours.
 */
#include "ui/TubeLookAndFeel.h"

#include "ui/Drawing.h"
#include "ui/Fonts.h"
#include "ui/Palette.h"
#include "ui/ParameterSlider.h"

namespace velloran
{
using drawing::roundStroke;

namespace
{
// Squeezes a label that would not fit its box (down to 70 % width) instead of cutting it off.
juce::Font fittedFont (juce::Font font, const juce::String& text, float width)
{
    // Measured at the font's natural width; the font is a copy, so the squeeze below stays with
    // this one label.
    const float needed = font.getStringWidthFloat (text);
    // A text of 100 px in a box of 80 gets a scale of 0.8. In a box of 50 it stops at 0.7 and
    // still needs 70 px, so very long texts can overrun. A width of zero leaves the font as it is.
    if (needed > width && width > 0.0f)
        font.setHorizontalScale (juce::jmax (0.7f, width / needed));
    return font;
}

// A tooltip's text: centred lines of balanced length, at most 360 px wide.
juce::TextLayout layoutTooltip (const juce::String& text, juce::Colour colour)
{
    // Both getTooltipBounds and drawTooltip build their layout here, so the lines break at the
    // same places when the tip is measured and when it is drawn. Another font or width in only one
    // of them would make the text miss its window.
    juce::AttributedString s;
    s.setJustification (juce::Justification::centred);
    s.append (text, makeFont (13.0f, false), colour);
    juce::TextLayout layout;
    layout.createLayoutWithBalancedLineLengths (s, 360.0f);
    return layout;
}

// A colour set on the component or a parent, or amber when it is fully transparent.
juce::Colour accentOrAmber (const juce::Component& c, int colourId)
{
    // The lookup also goes through the parents, so a colour set on a panel can serve the sliders
    // inside it. Only an alpha of exactly 0 counts as unset; a faint colour is kept.
    const auto colour = c.findColour (colourId, true);
    return colour.getAlpha() == 0 ? Palette::evenAmber : colour;
}
}

// Sets the defaults for components that use this look; a colour set on a single component still
// wins wherever findColour is asked.
TubeLookAndFeel::TubeLookAndFeel()
{
    setColour (juce::ResizableWindow::backgroundColourId, Palette::chassisDark);
    setColour (juce::Label::textColourId, Palette::textPrimary);
    setColour (juce::ComboBox::backgroundColourId, Palette::panelBg);
    setColour (juce::ComboBox::outlineColourId, Palette::panelBorder);
    setColour (juce::ComboBox::textColourId, Palette::textPrimary);
    setColour (juce::ComboBox::arrowColourId, Palette::evenAmber);
    setColour (juce::PopupMenu::backgroundColourId, Palette::panelBg);
    setColour (juce::PopupMenu::textColourId, Palette::textPrimary);
    // The cast picks the overload that takes alpha as 0 to 255 rather than as a float from 0 to 1;
    // 0x40 is 64 of 255, about a quarter.
    setColour (juce::PopupMenu::highlightedBackgroundColourId, Palette::evenAmber.withAlpha ((juce::uint8) 0x40));
    setColour (juce::PopupMenu::highlightedTextColourId, Palette::textPrimary);

    // Dialogs, their name field, and tooltips.
    setColour (juce::AlertWindow::backgroundColourId, Palette::panelBg);
    setColour (juce::AlertWindow::textColourId, Palette::textPrimary);
    setColour (juce::AlertWindow::outlineColourId, Palette::evenAmber.withAlpha ((juce::uint8) 0x99));
    setColour (juce::TextEditor::backgroundColourId, Palette::displayBg);
    setColour (juce::TextEditor::textColourId, Palette::textPrimary);
    setColour (juce::TextEditor::highlightColourId, Palette::evenAmber.withAlpha ((juce::uint8) 0x55));
    setColour (juce::TextEditor::highlightedTextColourId, Palette::textPrimary);
    setColour (juce::TextEditor::outlineColourId, Palette::panelBorder);
    setColour (juce::TextEditor::focusedOutlineColourId, Palette::evenAmber);
    setColour (juce::CaretComponent::caretColourId, Palette::evenAmber);
    setColour (juce::TooltipWindow::backgroundColourId, Palette::panelBg);
    setColour (juce::TooltipWindow::textColourId, Palette::textPrimary);
    setColour (juce::TooltipWindow::outlineColourId, Palette::panelBorder.brighter (0.3f));
}

TubeLookAndFeel::~TubeLookAndFeel() = default;

//==============================================================================
void TubeLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool highlighted, bool down)
{
    // One pixel of inset keeps the outline's stroke inside the component. Being pressed wins over
    // being hovered for the fill, while the outline reacts to hovering alone.
    const auto r = button.getLocalBounds().toFloat().reduced (1.0f);
    g.setColour (down ? Palette::panelBg.brighter (0.14f) : highlighted ? Palette::panelBg.brighter (0.07f) : Palette::panelBg);
    g.fillRoundedRectangle (r, 5.0f);
    g.setColour (highlighted ? Palette::evenAmber.withAlpha ((juce::uint8) 0x99) : Palette::panelBorder);
    g.drawRoundedRectangle (r, 5.0f, 1.0f);
}

void TubeLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down)
{
    // The component ID alone selects the power design, so a button that loses or changes it falls
    // back to the lamp design, which has no pressed state.
    if (button.getComponentID() == "powerSwitch")
        drawPowerSwitch (g, button, highlighted, down);
    else
        drawLampToggle (g, button, highlighted);
}

void TubeLookAndFeel::drawLampToggle (juce::Graphics& g, juce::ToggleButton& button, bool highlighted)
{
    const bool on = button.getToggleState();
    const auto r = button.getLocalBounds().toFloat().reduced (1.5f);
    // Judged after the inset of 1.5 px on each side: a button 25 px high leaves 22 and is compact,
    // one 26 px high leaves 23 and is not.
    const bool compact = r.getHeight() < 23.0f;

    // The on state is tested first, so hovering changes the fill only while the toggle is off.
    g.setColour (on ? Palette::evenAmber.withAlpha ((juce::uint8) 0x2e) : highlighted ? Palette::panelBg.brighter (0.08f) : Palette::panelBg);
    g.fillRoundedRectangle (r, 6.0f);
    g.setColour (on ? Palette::evenAmber.withAlpha ((juce::uint8) 0xd9) : Palette::panelBorder);
    g.drawRoundedRectangle (r, 6.0f, 1.2f);

    const float q = compact ? 2.6f : 3.5f;
    const float lx = compact ? 7.9f : 9.0f;
    // Half the inset height plus the inset itself gives the button's vertical centre.
    const float cy = r.getHeight() * 0.5f + 1.5f;
    if (on)
    {
        // The halo has twice the lamp's radius around the same centre and goes first, so the lamp
        // covers its middle.
        g.setColour (Palette::evenAmber.withAlpha ((juce::uint8) 0x59));
        g.fillEllipse (lx + q - 2.0f * q, cy - 2.0f * q, 4.0f * q, 4.0f * q);
    }
    g.setColour (on ? Palette::evenAmber : Palette::textMuted.withAlpha ((juce::uint8) 0x66));
    g.fillEllipse (lx, cy - q, 2.0f * q, 2.0f * q);

    // The compact halo ends at 7.9 + 2.6 + 5.2 = 15.7 px and the large one at 9 + 3.5 + 7 = 19.5
    // px, so the text starts about 2 to 3 px further right. Change these together with the lamp's
    // size and position.
    const float textX = compact ? 17.5f : 22.5f; // clear of the lamp's glow
    // Leaves 5 px free at the right and never goes negative: a button 90 px wide has its right
    // edge at 88.5, which gives a large label 61 px.
    const float textWidth = juce::jmax (0.0f, juce::jmax (0.0f, r.getRight() - textX) - 5.0f);
    g.setColour (on ? Palette::textPrimary : Palette::textMuted);
    g.setFont (fittedFont (makeFont (compact ? 10.5f : 12.0f), button.getButtonText(), textWidth));
    g.drawText (button.getButtonText(), juce::Rectangle<float> (textX, 1.5f, textWidth, r.getHeight()), juce::Justification::centred, false);
}

void TubeLookAndFeel::drawPowerSwitch (juce::Graphics& g, juce::ToggleButton& button, bool highlighted, bool down)
{
    const bool on = button.getToggleState();
    const float width = (float) button.getWidth(), height = (float) button.getHeight();

    g.setColour (Palette::displayBg);
    g.fillRoundedRectangle (1.0f, 1.0f, juce::jmax (0.0f, width - 2.0f), juce::jmax (0.0f, height - 2.0f), 7.0f);

    // The raised face inside the dark well, 3 px in from each side. The limits at zero keep the
    // rectangle valid when the button is smaller than its margins.
    const juce::Rectangle<float> b (3.0f, 3.0f, juce::jmax (0.0f, width - 6.0f), juce::jmax (0.0f, height - 6.0f));
    const juce::Colour top = on ? juce::Colour (0xff3e2c1b) : juce::Colour (highlighted ? 0xff282530 : 0xff211e28);
    const juce::Colour bottom = on ? juce::Colour (0xff241a12) : juce::Colour (0xff141219);
    g.setGradientFill (juce::ColourGradient (top, 3.0f, 3.0f, bottom, 3.0f, 3.0f + b.getHeight(), false));
    g.fillRoundedRectangle (b, 5.5f);

    if (on)
    {
        g.setColour (Palette::evenAmber.withAlpha ((juce::uint8) (highlighted ? 0xf2 : 0xc7)));
        g.drawRoundedRectangle (b, 5.5f, 1.3f);
    }
    else
    {
        g.setColour (Palette::panelBorder.brighter (highlighted ? 0.25f : 0.05f));
        g.drawRoundedRectangle (b, 5.5f, 1.1f);
    }

    // While held down, the symbol and the label move down together by 0.8 px; the face stays where
    // it is.
    const float press = down ? 0.8f : 0.0f;
    const float cy = 3.0f + b.getHeight() * 0.5f + press;

    if (on)
    {
        // The halo's radius of 10.64 is 1.9 times the ring's 5.6, and it shares the ring's centre.
        g.setColour (Palette::evenAmber.withAlpha ((juce::uint8) 0x52));
        g.fillEllipse (18.0f - 10.64f, cy - 10.64f, 21.28f, 21.28f);
    }

    // The power symbol: an open ring with its gap at the top, and a bar through the gap.
    g.setColour (on ? Palette::evenAmber.brighter (0.25f) : Palette::textMuted.withAlpha ((juce::uint8) 0xa6));
    juce::Path ring;
    // JUCE measures these angles clockwise from the top, so starting at 0.55 and stopping 0.55
    // short of a full turn leaves a gap of 1.1 radians, about 63 degrees, centred at the top.
    ring.addCentredArc (18.0f, cy, 5.6f, 5.6f, 0.0f, 0.55f, juce::MathConstants<float>::twoPi - 0.55f, true);
    g.strokePath (ring, roundStroke (1.8f));
    // The bar starts 1.2 px above the ring's radius of 5.6 and ends just short of its centre.
    g.drawLine (18.0f, cy - 6.8f, 18.0f, cy - 0.8f, 1.8f);

    g.setColour (on ? Palette::textPrimary : Palette::textMuted.withAlpha ((juce::uint8) 0xbf));
    g.setFont (makeFont (11.0f));
    // The label runs from x = 27, right of the ring, to 4 px before the face's right edge: a
    // switch 100 px wide has a face of 94 px and 66 px for the text.
    const float labelWidth = juce::jmax (0.0f, juce::jmax (0.0f, (3.0f + b.getWidth()) - 27.0f) - 4.0f);
    g.drawText (on ? "POWER" : "OFF", juce::Rectangle<float> (27.0f, 3.0f + press, labelWidth, b.getHeight()), juce::Justification::centred, false);
}

//==============================================================================
void TubeLookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool, int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&)
{
    const juce::Rectangle<float> r (1.0f, 1.0f, juce::jmax (0.0f, (float) width - 2.0f), juce::jmax (0.0f, (float) height - 2.0f));
    g.setColour (Palette::displayBg);
    g.fillRoundedRectangle (r, 6.0f);
    g.setColour (Palette::panelBorder);
    g.drawRoundedRectangle (r, 6.0f, 1.1f);

    // The arrow is centred in the button area that JUCE passes in, not in the whole box, so it
    // follows the box's own layout of text and button.
    const float cx = (float) buttonX + (float) buttonW * 0.5f;
    const float cy = (float) buttonY + (float) buttonH * 0.5f;
    juce::Path arrow;
    arrow.startNewSubPath (cx - 4.0f, cy - 2.0f);
    arrow.lineTo (cx, cy + 2.5f);
    arrow.lineTo (cx + 4.0f, cy - 2.0f);
    g.setColour (Palette::evenAmber);
    g.strokePath (arrow, roundStroke (1.6f));
}

//==============================================================================
void TubeLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float minSliderPos, float maxSliderPos,
                                        juce::Slider::SliderStyle style, juce::Slider& slider)
{
    juce::ignoreUnused (minSliderPos, maxSliderPos);
    // Only the vertical fader has a design of its own; other linear styles go to the base class.
    if (style != juce::Slider::LinearVertical)
    {
        juce::LookAndFeel_V4::drawLinearSlider (g, x, y, width, height, sliderPos, 0.0f, 0.0f, style, slider);
        return;
    }

    const auto fill = accentOrAmber (slider, juce::Slider::trackColourId);
    const float cx = (float) x + (float) width * 0.5f;
    // The travel stops 8 px short of both ends of the area, which therefore has to be at least 16
    // px high for the limits below to stay in order.
    const float top = (float) y + 8.0f;
    const float bottom = (float) (y + height) - 8.0f;
    const float span = bottom - top;

    g.setColour (Palette::panelBorder.brighter (0.15f));
    for (float t : { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f })
    {
        // Rounded to whole rows so that the one-pixel marks do not blur over two. With y = 0 and a
        // height of 116 the travel is 8 to 108 and the marks fall at 8, 33, 58, 83 and 108.
        const auto ty = (float) juce::roundToInt (top + t * span);
        g.fillRect (cx - 14.0f, ty, 6.0f, 1.0f);
        g.fillRect (cx + 8.0f, ty, 6.0f, 1.0f);
    }

    const juce::Rectangle<float> track (cx - 4.0f, top, 8.0f, span);
    g.setColour (Palette::displayBg);
    g.fillRoundedRectangle (track, 4.0f);
    g.setColour (Palette::panelBorder);
    g.drawRoundedRectangle (track, 4.0f, 1.0f);

    // Keeps the cap's centre on the track even if the position passed in lies outside it.
    const float thumbY = juce::jlimit (top, bottom, sliderPos);
    // At the bottom of the travel there is nothing to fill, and the gradient would have no length
    // to run over.
    if (bottom - thumbY > 1.0f)
    {
        g.setColour (fill.withAlpha ((juce::uint8) 0x40));
        g.fillRoundedRectangle (cx - 6.8f, thumbY, 13.6f, bottom - thumbY, 5.0f);
        g.setGradientFill (juce::ColourGradient (fill.brighter (0.2f), cx, thumbY, fill.darker (0.35f), cx, bottom, false));
        g.fillRoundedRectangle (cx - 3.04f, thumbY, 6.08f, bottom - thumbY, 3.0f);
    }

    constexpr float capHalf = ParameterSlider::capHalfHeight; // where a press takes the fader without moving it
    // The cap is centred on the clamped position, so at either end it reaches half its height past
    // the track.
    const juce::Rectangle<float> cap (cx - 14.0f, thumbY - capHalf, 28.0f, 2.0f * capHalf);
    g.setGradientFill (
        juce::ColourGradient (juce::Colour (0xff423d4d), cx - 14.0f, thumbY - capHalf, juce::Colour (0xff201d27), cx - 14.0f, thumbY + capHalf, false));
    g.fillRoundedRectangle (cap, 4.0f);
    g.setColour (juce::Colour (0x44ffffff));
    g.drawRoundedRectangle (cap, 4.0f, 1.0f);
    g.setColour (fill);
    // The accent bar marks the cap's middle, which is the exact position of the value.
    g.fillRoundedRectangle (cx - 8.0f, thumbY - 1.2f, 16.0f, 2.4f, 1.0f);
}

void TubeLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float rotaryStartAngle, float rotaryEndAngle,
                                        juce::Slider& slider)
{
    // The margin of 4 px leaves room for the wide stroke below: the value's halo reaches radius -
    // 3 + 3.75, that is 0.75 px beyond the radius. An area of 60 by 60 gives a radius of 26, an
    // arc at 23 and a knob of 17.
    const auto b = juce::Rectangle<int> (x, y, width, height).toFloat().reduced (4.0f);
    const float radius = juce::jmin (b.getWidth(), b.getHeight()) * 0.5f;
    const float cx = b.getCentreX(), cy = b.getCentreY();
    const float arcRadius = radius - 3.0f;
    const auto fill = accentOrAmber (slider, juce::Slider::rotarySliderFillColourId);

    juce::Path background;
    background.addCentredArc (cx, cy, arcRadius, arcRadius, 0.0f, rotaryStartAngle, rotaryEndAngle, true);
    g.setColour (Palette::trackDark);
    g.strokePath (background, roundStroke (3.5f));

    // The position is a share from 0 to 1 of the sweep; at 0.5 the angle lies midway between start
    // and end. The value's arc and the pointer both use it, so they always agree.
    const float angle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);
    // At the start of the range only the dark track shows.
    if (sliderPos > 0.001f)
    {
        juce::Path value;
        value.addCentredArc (cx, cy, arcRadius, arcRadius, 0.0f, rotaryStartAngle, angle, true);
        g.setColour (fill.withAlpha ((juce::uint8) 0x47));
        g.strokePath (value, roundStroke (7.5f));
        g.setColour (fill);
        g.strokePath (value, roundStroke (3.5f));
    }

    const float kr = radius - 9.0f;
    g.setGradientFill (
        juce::ColourGradient (juce::Colour (0xff322e3a), cx - 0.4f * kr, cy - 0.5f * kr, juce::Colour (0xff17151c), cx + 0.6f * kr, cy + 0.7f * kr, true));
    g.fillEllipse (cx - kr, cy - kr, 2.0f * kr, 2.0f * kr);
    g.setColour (juce::Colour (0x33ffffff));
    g.drawEllipse (cx - kr, cy - kr, 2.0f * kr, 2.0f * kr, 1.0f);

    juce::Path pointer;
    // Drawn pointing straight up around the origin. With a knob radius of 17 it runs from 14 px to
    // about 3.5 px above the centre.
    pointer.addRoundedRectangle (-1.3f, 3.0f - kr, 2.6f, 0.62f * kr, 1.2f, 1.2f, true, true, true, true);
    g.setColour (fill);
    // The rotation has to come before the move: turned afterwards, the pointer would swing around
    // the component's corner instead of the knob's centre.
    g.fillPath (pointer, juce::AffineTransform::rotation (angle).translated (cx, cy));
}

//==============================================================================
juce::Font TubeLookAndFeel::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    // Full size from a button height of 20 px; a button 15 px high gets 9.
    return makeFont (juce::jmin (12.0f, (float) buttonHeight * 0.6f));
}

juce::Font TubeLookAndFeel::getComboBoxFont (juce::ComboBox& box)
{
    // Shrinks only for boxes lower than about 15.3 px; one 12 px high gets 10.2.
    return makeFont (juce::jmin (13.0f, (float) box.getHeight() * 0.85f));
}

juce::Font TubeLookAndFeel::getPopupMenuFont()
{
    return makeFont (15.0f, false);
}

void TubeLookAndFeel::drawPopupMenuSectionHeaderWithOptions (juce::Graphics& g, const juce::Rectangle<int>& area, const juce::String& sectionName,
                                                             const juce::PopupMenu::Options&)
{
    g.setFont (makeFont (11.0f));
    g.setColour (Palette::evenAmber);
    // The text sits at the bottom of the upper four fifths of the row, which leaves a gap before
    // the first item. The product is taken before the integer division: 22 px gives 88 / 5 = 17.
    g.drawFittedText (sectionName.toUpperCase(), area.getX() + 12, area.getY(), area.getWidth() - 16, area.getHeight() * 4 / 5, juce::Justification::bottomLeft,
                      1);
}

//==============================================================================
juce::Font TubeLookAndFeel::getAlertWindowTitleFont()
{
    return makeFont (15.0f);
}

juce::Font TubeLookAndFeel::getAlertWindowMessageFont()
{
    return makeFont (14.0f, false);
}

juce::Font TubeLookAndFeel::getAlertWindowFont()
{
    return makeFont (12.0f, false);
}

void TubeLookAndFeel::drawAlertBox (juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>& textArea, juce::TextLayout& textLayout)
{
    // The window is square: its corners take the chassis colour, the panel inside is rounded.
    g.fillAll (Palette::chassisDark);
    const auto panel = alert.getLocalBounds().toFloat().reduced (1.5f);
    g.setColour (alert.findColour (juce::AlertWindow::backgroundColourId));
    g.fillRoundedRectangle (panel, 8.0f);
    g.setColour (alert.findColour (juce::AlertWindow::outlineColourId));
    g.drawRoundedRectangle (panel, 8.0f, 1.2f);
    // JUCE has already laid out the message and chosen its area, so it is only drawn here, after
    // the panel that would otherwise cover it.
    textLayout.draw (g, textArea.toFloat());
}

//==============================================================================
juce::Rectangle<int> TubeLookAndFeel::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos, juce::Rectangle<int> parentArea)
{
    // Black is a placeholder, as this layout is only measured. The window gets 8 px more on each
    // side and 4 px more above and below.
    const auto layout = layoutTooltip (tipText, juce::Colours::black);
    const auto w = (int) (layout.getWidth() + 16.0f);
    const auto h = (int) (layout.getHeight() + 8.0f);
    // The tip opens towards the middle of the parent area. With an area from 0 to 800 and a width
    // of 150, a pointer at 600 puts it at 438, ending 12 px left of the pointer, and a pointer at
    // 100 puts it at 124. Whatever still sticks out is moved back inside.
    return juce::Rectangle<int> (screenPos.x > parentArea.getCentreX() ? screenPos.x - (w + 12) : screenPos.x + 24,
                                 screenPos.y > parentArea.getCentreY() ? screenPos.y - (h + 6) : screenPos.y + 6, w, h)
        .constrainedWithin (parentArea);
}

void TubeLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    const auto bounds = juce::Rectangle<int> (width, height).toFloat();
    g.setColour (findColour (juce::TooltipWindow::backgroundColourId));
    g.fillRoundedRectangle (bounds, 5.0f);
    g.setColour (findColour (juce::TooltipWindow::outlineColourId));
    g.drawRoundedRectangle (bounds.reduced (0.5f), 5.0f, 1.0f);
    // Laid out again with the real colour; the centred justification shares the extra space evenly
    // around the text.
    layoutTooltip (text, findColour (juce::TooltipWindow::textColourId)).draw (g, bounds);
}

} // namespace velloran
