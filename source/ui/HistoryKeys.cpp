/*
 * Ties two callbacks to the keyboard of one window at a time: listenTo moves this listener between
 * windows, and handle decides whether a key press runs a callback or passes on.
 */
#include "ui/HistoryKeys.h"

namespace velloran
{

HistoryKeys::HistoryKeys (std::function<void()> undoStep, std::function<void()> redoStep)
    : undo (std::move (undoStep)),
      redo (std::move (redoStep))
{
}

HistoryKeys::~HistoryKeys()
{
    listenTo (nullptr);
}

void HistoryKeys::listenTo (juce::Component* newWindow)
{
    if (window.getComponent() == newWindow)
        return;
    // The SafePointer turns null when its component is deleted, so a window that went first is not
    // touched.
    if (window != nullptr)
        window->removeKeyListener (this);
    window = newWindow;
    if (window != nullptr)
        window->addKeyListener (this);
}

bool HistoryKeys::handle (const juce::KeyPress& key) const
{
    const auto mods = key.getModifiers();
    if (! mods.isCommandDown() || mods.isAltDown())
        return false;

    // Upper-cased so that a key code of 'z' matches too.
    const auto code = juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) key.getKeyCode());
    if (code == 'Z' && ! mods.isShiftDown())
        undo();
    else if (code == 'Z' || (code == 'Y' && ! mods.isShiftDown()))
        redo();
    else
        return false;
    return true;
}

} // namespace velloran
