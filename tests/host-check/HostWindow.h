#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace velloran::hostcheck
{

// The host's plug-in window: a top-level window on the display that holds the
// plug-in's editor at its top left corner.
struct HostWindow : juce::Component
{
    HostWindow()
    {
        setOpaque (true);
        addToDesktop (juce::ComponentPeer::windowIsTemporary);
        setVisible (true);
    }
    ~HostWindow() override { removeFromDesktop(); }

    void show (juce::AudioProcessorEditor& editor)
    {
        addAndMakeVisible (editor);
        setSize (editor.getWidth(), editor.getHeight());
    }
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }
};

} // namespace velloran::hostcheck
