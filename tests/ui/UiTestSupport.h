#pragma once

// Shared helpers for the headless component tests: a processor whose parameters
// can be set by id, rendering a component into an image, and saving renders
// as PNG artefacts in the build folder to look at.

#include "PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <cstdlib>

namespace velloran::uitest
{

inline void setParameter (VelloranAudioProcessor& processor, const juce::String& id, float plainValue)
{
    auto* parameter = processor.getParameterTree().getParameter (id);
    jassert (parameter != nullptr);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
}

inline juce::Image render (juce::Component& component, int width, int height)
{
    component.setBounds (0, 0, width, height);
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    component.paintEntireComponent (g, false);
    return image;
}

// An empty home folder of this test's own while it lives, so the editor's
// per-user settings (its remembered size) never reach another test.
class ScopedTemporaryHome
{
public:
    ScopedTemporaryHome()
    {
        folder.createDirectory();
        const char* old = std::getenv ("HOME");
        previous = old != nullptr ? old : "";
        setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
    }
    ~ScopedTemporaryHome()
    {
        setenv ("HOME", previous.toRawUTF8(), 1);
        folder.deleteRecursively();
    }

private:
    // A name no other test process can pick at the same moment.
    juce::File folder { juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("velloran-home-" + juce::Uuid().toString()) };
    juce::String previous;
};

inline void saveArtefact (const juce::Image& image, const juce::String& name)
{
    const auto folder = juce::File (VELLORAN_ARTEFACT_DIR);
    folder.createDirectory();
    auto file = folder.getChildFile (name + ".png");
    file.deleteFile();
    juce::FileOutputStream stream (file);
    if (stream.openedOk())
        juce::PNGImageFormat().writeImageToStream (image, stream);
}

// Colour of `over` drawn with its alpha onto the opaque `under`.
inline juce::Colour blended (juce::Colour under, juce::Colour over)
{
    return under.overlaidWith (over);
}

inline bool near (juce::Colour a, juce::Colour b, int tolerance = 3)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance &&
        std::abs (a.getBlue() - b.getBlue()) <= tolerance && std::abs (a.getAlpha() - b.getAlpha()) <= tolerance;
}

inline bool nearColour (juce::Colour a, juce::Colour b)
{
    return near (a, b);
}

inline std::string describe (juce::Colour c)
{
    return c.toDisplayString (true).toStdString();
}

} // namespace velloran::uitest
