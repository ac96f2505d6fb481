/*
 * Lays out six buttons over a ComparisonModel and keeps no settings of its own. A click calls the
 * model and then refresh, which reads the state back and updates the lit slot, the copy label, the
 * enabled arrows and the delta button. That button's toggle state doubles as the record of what is
 * shown: refresh compares it with the model and paint reads it. The model is held by reference, so
 * it must outlive the bar.
 */
#include "ui/ComparisonBar.h"

#include "ui/Drawing.h"
#include "ui/Fonts.h"
#include "ui/Palette.h"

namespace velloran
{

namespace
{
const juce::Colour deltaLit (0xffff4d4d);
}

ComparisonBar::ArrowButton::ArrowButton (bool right)
    : pointsRight (right)
{
}

// An arc over the top ending in a head pointing down: to the left for undo,
// mirrored for redo.
void ComparisonBar::ArrowButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    // The base class draws the button's body; no text was given to it, so the arrow stands alone.
    juce::TextButton::paintButton (g, highlighted, down);

    const auto centre = getLocalBounds().toFloat().getCentre();
    const float r = 4.5f, cx = centre.x + 1.0f, cy = centre.y + 1.5f;
    // JUCE measures these angles clockwise from 12 o'clock, so the arc runs from 2.4 (lower right)
    // back over the top to -pi/2, the leftmost point (cx - r, cy). The head is centred on that
    // same x, so a change to r moves both together.
    juce::Path arc;
    arc.addCentredArc (cx, cy, r, r, 0.0f, 2.4f, -juce::MathConstants<float>::halfPi, true);
    juce::Path head;
    head.addTriangle (cx - r - 3.2f, cy - 1.0f, cx - r + 3.2f, cy - 1.0f, cx - r, cy + 3.4f);

    // Mirroring about the button's centre also flips the 1 px offset in cx: in a button 32 px wide
    // the head's tip moves from x = 12.5 to 19.5.
    const auto mirror = pointsRight ? juce::AffineTransform::scale (-1.0f, 1.0f, centre.x, centre.y) : juce::AffineTransform();
    g.setColour (findColour (juce::TextButton::textColourOffId).withMultipliedAlpha (isEnabled() ? 1.0f : 0.4f));
    g.strokePath (arc, drawing::roundStroke (1.6f), mirror);
    g.fillPath (head, mirror);
}

ComparisonBar::ComparisonBar (ComparisonModel& m)
    : model (m)
{
    const std::tuple<juce::Button*, const char*, const char*> buttons[] = {
        { &slotAButton, "slotAButton", "Settings A: what plays while lit" },
        { &slotBButton, "slotBButton", "Settings B: what plays while lit (starts as a copy of A)" },
        { &copyButton, "copySlotButton", "Copy the settings that play to the other slot" },
        { &undoButton, "undoButton", "Undo (Ctrl+Z)" },
        { &redoButton, "redoButton", "Redo (Ctrl+Shift+Z or Ctrl+Y)" },
        { &deltaButton, "deltaButton", "\xce\x94: hear only what the tube adds (the output minus the input); not saved" },
    };
    for (auto [button, id, tip] : buttons)
    {
        button->setComponentID (id);
        button->setTooltip (juce::String::fromUTF8 (tip));
        button->setMouseCursor (juce::MouseCursor::PointingHandCursor);
        // Neither tabbing nor clicking moves the keyboard focus here, so using the strip does not
        // take it from another component.
        button->setWantsKeyboardFocus (false);
        button->setMouseClickGrabsKeyboardFocus (false);
        addAndMakeVisible (*button);
    }
    // The casts give the braced list a single element type, which the loop needs to deduce it.
    for (juce::TextButton* button : { &copyButton, static_cast<juce::TextButton*> (&undoButton), static_cast<juce::TextButton*> (&redoButton) })
        button->setColour (juce::TextButton::textColourOffId, Palette::textPrimary);

    // The buttons show the processor's state (refresh); a click asks for a change.
    for (auto* button : { &slotAButton, &slotBButton, &deltaButton })
        button->setClickingTogglesState (false);
    slotAButton.onClick = [this]
    {
        model.selectSlot (CompareSlots::Slot::a);
        refresh();
    };
    slotBButton.onClick = [this]
    {
        model.selectSlot (CompareSlots::Slot::b);
        refresh();
    };
    copyButton.onClick = [this]
    {
        model.copyActiveSlotToOther();
        refresh();
    };
    undoButton.onClick = [this]
    {
        model.undo();
        refresh();
    };
    redoButton.onClick = [this]
    {
        model.redo();
        refresh();
    };
    deltaButton.onClick = [this]
    {
        model.setDeltaMonitorOn (! model.isDeltaMonitorOn());
        refresh();
    };
    refresh();
}

void ComparisonBar::refresh()
{
    const bool onA = model.getActiveSlot() == CompareSlots::Slot::a;
    // Without dontSendNotification a toggle change would count as a click, and run onClick back
    // into the model.
    slotAButton.setToggleState (onA, juce::dontSendNotification);
    slotBButton.setToggleState (! onA, juce::dontSendNotification);
    // The letter after the arrow is written as \x42 or \x41 because B and A are hex digits: typed
    // plainly, they would be taken into the \x92 escape before them.
    copyButton.setButtonText (juce::CharPointer_UTF8 (onA ? "A\xe2\x86\x92\x42" : "B\xe2\x86\x92\x41"));

    undoButton.setEnabled (model.canUndo());
    redoButton.setEnabled (model.canRedo());

    const bool delta = model.isDeltaMonitorOn();
    // Repaints the notice only on a change, as refresh also runs from a timer.
    if (deltaButton.getToggleState() != delta)
    {
        deltaButton.setToggleState (delta, juce::dontSendNotification);
        repaint (deltaNotice);
    }
}

void ComparisonBar::resized()
{
    auto area = getLocalBounds();
    slotAButton.setBounds (area.removeFromLeft (40));
    slotBButton.setBounds (area.removeFromLeft (40));
    area.removeFromLeft (4);
    copyButton.setBounds (area.removeFromLeft (52));
    area.removeFromLeft (16);
    undoButton.setBounds (area.removeFromLeft (32));
    area.removeFromLeft (4);
    redoButton.setBounds (area.removeFromLeft (32));

    // The left group uses 220 px and this side asks for 300. In a bar under 520 px wide the
    // notice, taken last, gets only what is left.
    deltaButton.setBounds (area.removeFromRight (44));
    area.removeFromRight (6);
    deltaNotice = area.removeFromRight (250);
}

// While the monitor is on, a lit notice says what is heard, so nobody mixes with it on.
void ComparisonBar::paint (juce::Graphics& g)
{
    if (! deltaButton.getToggleState())
        return;
    const auto notice = deltaNotice.toFloat().reduced (0.0f, 2.0f);
    g.setColour (deltaLit.withAlpha ((juce::uint8) 0x33));
    g.fillRoundedRectangle (notice, 4.0f);
    g.setColour (deltaLit);
    g.drawRoundedRectangle (notice, 4.0f, 1.0f);
    g.setFont (makeFont (10.5f));
    g.drawText (juce::CharPointer_UTF8 ("\xce\x94 ON: ONLY WHAT THE TUBE ADDS"), notice, juce::Justification::centred, false);
}

} // namespace velloran
