#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace velloran
{

// A control's value as text; a double-click opens it for typing a new one,
// which Return or a click elsewhere hands to onValueTyped (Escape keeps the old).
class ValueReadout : public juce::Label
{
public:
    ValueReadout();

    // Shows the value's text, unless the user is typing one.
    void showValue (const juce::String& text);

    // Whether a double-click opens it for typing. The readout itself never takes
    // the keyboard from the host; only its text field does, while it is open.
    void allowTyping (bool allowed);

    std::function<void (const juce::String&)> onValueTyped;

private:
    void textWasEdited() override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ValueReadout)
};

} // namespace velloran
