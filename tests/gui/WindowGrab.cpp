/*
 * Copies pixels from the X server into a JUCE image. Both public functions open a connection of
 * their own, pass a window (a given one or the root) to the shared helper and close the connection
 * again. The image holds its own copy of the pixels, so it outlives the connection.
 */
#include "WindowGrab.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace velloran::guitest
{

namespace
{
juce::Image grab (Display* display, Window window, int width, int height)
{
    juce::Image image;
    // A null result leaves the image default-constructed, so callers can test isValid().
    if (auto* x = XGetImage (display, window, 0, 0, (unsigned) width, (unsigned) height, AllPlanes, ZPixmap))
    {
        image = juce::Image (juce::Image::RGB, width, height, false);
        for (int y = 0; y < height; ++y)
            for (int px = 0; px < width; ++px)
            {
                const auto p = XGetPixel (x, px, y);
                // Each cast keeps the low eight bits: 0x336699 gives red 0x33, green 0x66, blue
                // 0x99.
                image.setPixelAt (px, y, juce::Colour ((juce::uint8) (p >> 16), (juce::uint8) (p >> 8), (juce::uint8) p));
            }
        XDestroyImage (x);
    }
    return image;
}
} // namespace

juce::Image grabWindow (void* nativeWindowHandle, int width, int height)
{
    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return {};
    auto image = grab (display, (Window) (juce::pointer_sized_uint) nativeWindowHandle, width, height);
    XCloseDisplay (display);
    return image;
}

juce::Image grabScreen()
{
    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return {};
    const int screen = DefaultScreen (display);
    auto image = grab (display, RootWindow (display, screen), DisplayWidth (display, screen), DisplayHeight (display, screen));
    XCloseDisplay (display);
    return image;
}

} // namespace velloran::guitest
