#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace velloran
{

// The voicing selector: shows what plays (the voicing, or the user preset
// loaded); its menu is built as it opens (see PresetMenu), and what it does is
// up to the menu's items, never a selection of the box's.
class PresetBox : public juce::ComboBox
{
public:
    std::function<void (juce::PopupMenu&)> fillMenu;
    bool modified = false; // drawn as a mark after the name

    void showPopup() override;
    void paintOverChildren (juce::Graphics& g) override;
};

} // namespace velloran
