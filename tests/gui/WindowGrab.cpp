#include "WindowGrab.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace velloran::guitest
{

juce::Image grabWindow (void* nativeWindowHandle, int width, int height)
{
    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return {};

    juce::Image image;
    const auto window = (Window) (juce::pointer_sized_uint) nativeWindowHandle;
    if (auto* x = XGetImage (display, window, 0, 0, (unsigned) width, (unsigned) height, AllPlanes, ZPixmap))
    {
        image = juce::Image (juce::Image::RGB, width, height, false);
        for (int y = 0; y < height; ++y)
            for (int px = 0; px < width; ++px)
            {
                const auto p = XGetPixel (x, px, y);
                image.setPixelAt (px, y, juce::Colour ((juce::uint8) (p >> 16), (juce::uint8) (p >> 8), (juce::uint8) p));
            }
        XDestroyImage (x);
    }
    XCloseDisplay (display);
    return image;
}

} // namespace velloran::guitest
