#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace velloran::hostcheck
{

// The host's plug-in window: a top-level window on the display that holds the
// plug-in's editor at its top left corner, above a strip of the host's own (where
// a click gives the host the keyboard back). It counts the keys that reach it as
// a host's transport and undo shortcuts would.
struct HostWindow : juce::Component
{
    static constexpr int hostStripHeight = 40;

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
        setSize (editor.getWidth(), editor.getHeight() + hostStripHeight);
    }
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }

    // The middle of the host's own strip, on the screen.
    juce::Point<int> hostStripCentre() const { return getScreenPosition() + juce::Point<int> (getWidth() / 2, getHeight() - hostStripHeight / 2); }

    bool keyPressed (const juce::KeyPress& key) override
    {
        if (key == juce::KeyPress::spaceKey)
            ++spacePresses;
        else if (key.getModifiers().isCommandDown() && juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) key.getKeyCode()) == 'Z')
            ++undoPresses;
        return true;
    }

    int spacePresses = 0, undoPresses = 0;
};

} // namespace velloran::hostcheck
