#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace velloran::hostcheck
{

// A user's mouse and keyboard on the virtual display, through the X server's
// test extension: the events reach whichever window is under the pointer,
// exactly as real ones do. Each call waits until the X server has them.
class UserInput
{
public:
    UserInput();
    ~UserInput();

    bool isAvailable() const noexcept { return display != nullptr; }

    enum class Key
    {
        space,
        returnKey,
        escape,
        undo,      // Ctrl+Z
        redo,      // Ctrl+Shift+Z
        redoWithY, // Ctrl+Y
    };

    enum class Button
    {
        left,
        right,
    };

    // Moves the pointer there, gives the window under it the keyboard (as a
    // window manager or an embedding host does) and clicks.
    void click (juce::Point<int> screenPosition, Button button = Button::left);
    void doubleClick (juce::Point<int> screenPosition);
    // Presses the left button at `from`, moves to `to` in small steps, and lets go
    // there; with Shift held throughout when asked.
    void drag (juce::Point<int> from, juce::Point<int> to, bool withShift = false);
    void moveTo (juce::Point<int> screenPosition);
    void press (Key key);

    // Types letters, digits and spaces, one key at a time (capitals with Shift).
    void type (const juce::String& text);

private:
    void* display = nullptr;
};

} // namespace velloran::hostcheck
