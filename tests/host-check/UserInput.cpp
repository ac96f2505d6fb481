/*
 * Drives the X server through its XTest extension, so that a test can point, click, drag and type
 * like a user. The constructor opens the one connection that the public methods share, and without
 * it each of them returns without doing anything. Each action queues its fake events in order,
 * with short delays between some of them, and ends in XSync, which waits until the server has
 * processed the requests. Mouse presses depend on the pointer being moved first, because the
 * keyboard focus goes to whatever window lies under it.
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

    // Each pass goes one level down, from the root to the child that holds the pointer; child is 0
    // once no deeper window contains it.
    while (XQueryPointer (d, window, &root, &child, &rootX, &rootY, &x, &y, &mask) && child != 0)
        window = child;

    return window;
}
}

UserInput::UserInput()
{
    auto* opened = XOpenDisplay (nullptr);
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;

    // A server without XTest counts as no display at all: the connection is closed here, and the
    // null pointer makes isAvailable() false.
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

void UserInput::moveTo (juce::Point<int> screenPosition)
{
    if (display == nullptr)
        return;

    auto* d = asDisplay (display);
    XTestFakeMotionEvent (d, -1, screenPosition.x, screenPosition.y, CurrentTime);
    XSync (d, False);
}

void UserInput::click (juce::Point<int> screenPosition, Button button)
{
    if (display == nullptr)
        return;

    auto* d = asDisplay (display);
    // The move comes first, since windowUnderPointer asks the server where the pointer is now.
    moveTo (screenPosition);

    // A click gives the window under it the keyboard, as a window manager
    // (or a host embedding a plug-in's window) does.
    XSetInputFocus (d, windowUnderPointer (d), RevertToParent, CurrentTime);
    XSync (d, False);

    // X numbers the buttons 1 left, 2 middle, 3 right.
    const auto x11Button = button == Button::left ? 1u : 3u;
    XTestFakeButtonEvent (d, x11Button, True, CurrentTime);
    // The last argument is a delay in milliseconds: the button stays down for 30 ms.
    XTestFakeButtonEvent (d, x11Button, False, 30);
    XSync (d, False);
}

void UserInput::doubleClick (juce::Point<int> screenPosition)
{
    click (screenPosition);
    click (screenPosition);
}

void UserInput::drag (juce::Point<int> from, juce::Point<int> to, bool withShift)
{
    if (display == nullptr)
        return;
    auto* d = asDisplay (display);
    moveTo (from);
    XSetInputFocus (d, windowUnderPointer (d), RevertToParent, CurrentTime);
    const auto shift = XKeysymToKeycode (d, XK_Shift_L);
    // Shift goes down before the button and comes up after it, so the press, every move and the
    // release all carry the modifier.
    if (withShift)
        XTestFakeKeyEvent (d, shift, True, CurrentTime);
    XTestFakeButtonEvent (d, 1, True, CurrentTime);
    XSync (d, False);
    constexpr int steps = 10;
    for (int i = 1; i <= steps; ++i)
    {
        // Multiplying before dividing keeps the integer steps accurate and ends exactly on the
        // target: from x 100 to 125, step 1 gives 100 + 25 / 10 = 102 and step 10 gives 100 + 250
        // / 10 = 125.
        const auto at = from + (to - from) * i / steps;
        XTestFakeMotionEvent (d, -1, at.x, at.y, 15);
    }
    XTestFakeButtonEvent (d, 1, False, 30);
    if (withShift)
        XTestFakeKeyEvent (d, shift, False, CurrentTime);
    XSync (d, False);
}

namespace
{
// Presses a key with its modifiers held, then lets all of them go.
void strike (Display* d, KeySym symbol, std::initializer_list<KeySym> modifiers)
{
    // Modifiers go down before the key and are released after it; one left down would alter the
    // keys struck next.
    for (auto modifier : modifiers)
        XTestFakeKeyEvent (d, XKeysymToKeycode (d, modifier), True, CurrentTime);
    const auto code = XKeysymToKeycode (d, symbol);
    XTestFakeKeyEvent (d, code, True, CurrentTime);
    XTestFakeKeyEvent (d, code, False, 30);
    for (auto modifier : modifiers)
        XTestFakeKeyEvent (d, XKeysymToKeycode (d, modifier), False, CurrentTime);
    XSync (d, False);
}
} // namespace

void UserInput::press (Key key)
{
    if (display == nullptr)
        return;

    auto* d = asDisplay (display);
    switch (key)
    {
        case Key::space: strike (d, XK_space, {}); break;
        case Key::returnKey: strike (d, XK_Return, {}); break;
        case Key::escape: strike (d, XK_Escape, {}); break;
        case Key::undo: strike (d, XK_z, { XK_Control_L }); break;
        case Key::redo: strike (d, XK_z, { XK_Control_L, XK_Shift_L }); break;
        case Key::redoWithY: strike (d, XK_y, { XK_Control_L }); break;
    }
}

void UserInput::type (const juce::String& text)
{
    if (display == nullptr)
        return;

    auto* d = asDisplay (display);
    // For letters and digits the X keysym equals the character code, so the cast is enough. Both
    // cases of a letter share one key, hence the explicit Shift for capitals.
    for (auto c : text)
    {
        if (c == ' ')
            strike (d, XK_space, {});
        else if (juce::CharacterFunctions::isUpperCase (c))
            strike (d, (KeySym) juce::CharacterFunctions::toLowerCase (c), { XK_Shift_L });
        else
            strike (d, (KeySym) c, {});
    }
}

} // namespace velloran::hostcheck
