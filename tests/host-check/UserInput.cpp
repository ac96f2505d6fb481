/*
 * Plays clicks and key presses into the X server over a connection of its own, opened in the
 * constructor and closed in the destructor. A null display is the one mark of failure: click and
 * press then return without doing anything. Keys go to the window that has the focus, which click
 * sets.
 */
#include "UserInput.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace velloran::hostcheck
{

namespace
{
Display* asDisplay (void* display)
{
    return static_cast<Display*> (display);
}

// The innermost window under the pointer: the plug-in's own, inside the host's.
Window windowUnderPointer (Display* d)
{
    Window window = DefaultRootWindow (d), root = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned int mask = 0;

    // Each round goes one level down, to the child that holds the pointer; no child means the
    // innermost window is reached.
    while (XQueryPointer (d, window, &root, &child, &rootX, &rootY, &x, &y, &mask) && child != 0)
        window = child;

    return window;
}
}

UserInput::UserInput()
{
    auto* opened = XOpenDisplay (nullptr);
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;

    if (opened != nullptr && ! XTestQueryExtension (opened, &eventBase, &errorBase, &major, &minor))
    {
        XCloseDisplay (opened);
        opened = nullptr;
    }

    display = opened;
}

UserInput::~UserInput()
{
    if (display != nullptr)
        XCloseDisplay (asDisplay (display));
}

void UserInput::click (juce::Point<int> screenPosition)
{
    if (display == nullptr)
        return;

    auto* d = asDisplay (display);
    XTestFakeMotionEvent (d, -1, screenPosition.x, screenPosition.y, CurrentTime);
    // The pointer must have moved before the window under it is looked up below.
    XSync (d, False);

    // A click gives the window under it the keyboard, as a window manager
    // (or a host embedding a plug-in's window) does.
    XSetInputFocus (d, windowUnderPointer (d), RevertToParent, CurrentTime);
    XSync (d, False);

    XTestFakeButtonEvent (d, 1, True, CurrentTime);
    // The release comes 30 ms after the press, so the button is held for a moment.
    XTestFakeButtonEvent (d, 1, False, 30);
    XSync (d, False);
}

void UserInput::press (Key key)
{
    if (display == nullptr)
        return;

    auto* d = asDisplay (display);
    const auto code = XKeysymToKeycode (d, key == Key::space ? XK_space : XK_Return);
    XTestFakeKeyEvent (d, code, True, CurrentTime);
    XTestFakeKeyEvent (d, code, False, 30);
    XSync (d, False);
}

} // namespace velloran::hostcheck
