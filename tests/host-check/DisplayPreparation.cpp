#include "DisplayPreparation.h"

#include <X11/Xlib.h>

#include <initializer_list>

namespace velloran::hostcheck
{

void createWindowManagerAtoms()
{
    // The connection stays open: an X server with no clients left resets and
    // forgets its atoms.
    static Display* const display = XOpenDisplay (nullptr);
    if (display != nullptr)
    {
        // Every name JUCE looks up without creating.
        for (const auto* name :
             { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "WM_STATE", "_NET_WM_PING", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE",
               "_NET_WM_STATE_HIDDEN", "_NET_WM_STATE_FULLSCREEN", "_NET_FRAME_EXTENTS", "_NET_WORKAREA", "_MOTIF_WM_HINTS", "_WIN_HINTS", "KWM_WIN_DECORATION",
               "_KDE_NET_WM_WINDOW_TYPE_OVERRIDE", "_NET_WM_ALLOWED_ACTIONS", "_NET_WM_WINDOW_TYPE_COMBO", "_NET_WM_WINDOW_TYPE_NORMAL" })
            XInternAtom (display, name, False);
    }
}

} // namespace velloran::hostcheck
