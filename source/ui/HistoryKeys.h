#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace velloran
{

// Ctrl+Z undoes; Ctrl+Shift+Z and Ctrl+Y redo (Cmd on a Mac), wherever in the
// window the keyboard is. No control of the editor takes the keyboard, so keys
// reach the window itself: this listens there, and lets every other key pass.
class HistoryKeys : public juce::KeyListener
{
public:
    HistoryKeys (std::function<void()> undo, std::function<void()> redo);
    ~HistoryKeys() override;

    // Listens on `window` (the component that owns the native window) instead of
    // the one before; null stops listening.
    void listenTo (juce::Component* window);

    // Undoes or redoes when the key is one of the shortcuts; false for any other key.
    bool handle (const juce::KeyPress& key) const;

    bool keyPressed (const juce::KeyPress& key, juce::Component*) override { return handle (key); }

private:
    std::function<void()> undo, redo;
    juce::Component::SafePointer<juce::Component> window;

    JUCE_DECLARE_NON_COPYABLE (HistoryKeys)
};

} // namespace velloran
