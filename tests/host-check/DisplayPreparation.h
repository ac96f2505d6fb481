#pragma once

namespace velloran::hostcheck
{

// JUCE's X11 code looks up the window manager's atoms (WM_STATE and others)
// once, without creating them; on a virtual display with no window manager
// they do not exist yet, JUCE then sets or reads property 0, and Xlib treats
// that as a fatal error. Creating the atoms before JUCE starts avoids it.
// Does nothing without a display.
void createWindowManagerAtoms();

} // namespace velloran::hostcheck
