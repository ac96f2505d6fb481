/*
 * Draws the modified mark over the combo box's own label and opens a menu that fillMenu fills
 * afresh at each opening. The menu's result is ignored here, so a choice acts through the menu
 * items themselves.
 */
#include "editor/PresetBox.h"

#include "ui/ModifiedMark.h"

namespace velloran
{

// The mark right after the name (the name may have been fitted to the box).
void PresetBox::paintOverChildren (juce::Graphics& g)
{
    if (! modified)
        return;
    for (auto* child : getChildren())
        if (auto* nameLabel = dynamic_cast<juce::Label*> (child))
        {
            const auto font = nameLabel->getFont();
            const auto area = nameLabel->getBorderSize().subtractedFrom (nameLabel->getBounds()).toFloat();
            const auto markWidth = font.getStringWidthFloat (ModifiedMark::mark) + 2.0f;
            // A name wider than the label would push the mark out, so x stops at the right edge:
            // with an area from 10 to 110, a 60 wide name puts it at 71, a 120 wide one at 110.
            const auto x = juce::jmin (area.getX() + font.getStringWidthFloat (getText()) + 1.0f, area.getRight());
            g.setColour (nameLabel->findColour (juce::Label::textColourId));
            g.setFont (font);
            g.drawText (ModifiedMark::mark, juce::Rectangle<float> (x, area.getY(), markWidth, area.getHeight()), juce::Justification::centredLeft, false);
            return;
        }
}

void PresetBox::showPopup()
{
    juce::PopupMenu menu;
    if (fillMenu)
        fillMenu (menu);
    menu.setLookAndFeel (&getLookAndFeel());
    const auto options = juce::PopupMenu::Options()
                             .withTargetComponent (this)
                             .withMinimumWidth (getWidth())
                             .withMaximumNumColumns (1)
                             .withStandardItemHeight (juce::roundToInt ((float) getHeight() * 0.8f));
    // Returns while the menu is still open. The box may be deleted before it closes, which makes
    // the SafePointer null; otherwise hidePopup tells the combo box its menu is gone.
    menu.showMenuAsync (options,
                        [box = SafePointer<PresetBox> (this)] (int)
                        {
                            if (box != nullptr)
                                box->hidePopup();
                        });
}

} // namespace velloran
