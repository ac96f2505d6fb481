// velloran-render: renders audio files through the Velloran processor offline.

#include "InterruptCleanup.h"
#include "Renderer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

int main (int argc, char** argv)
{
    // The processor needs JUCE's message manager; no display is opened.
    const juce::ScopedJuceInitialiser_GUI juce;
    velloran::render::installInterruptCleanup();
    return velloran::render::runRenderer ({ argv + 1, argv + argc }, std::cout, std::cerr);
}
