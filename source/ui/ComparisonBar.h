#pragma once

#include "ui/ComparisonModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace velloran
{

// The strip under the header for comparing and stepping back: the settings slots
// "A" and "B" with the copy button ("A→B" while A plays, "B→A" while B does), undo
// and redo, and the "Δ" monitor, which lets a user hear only what the tube adds and
// is shown clearly lit while on. The editor's timer calls refresh() so the strip
// follows changes made anywhere (host, keyboard, other controls).
class ComparisonBar : public juce::Component
{
public:
    explicit ComparisonBar (ComparisonModel& model);

    void resized() override;
    void paint (juce::Graphics& g) override;

    void refresh();

private:
    ComparisonModel& model;
    juce::ToggleButton slotAButton { "A" };
    juce::ToggleButton slotBButton { "B" };
    juce::TextButton copyButton { juce::CharPointer_UTF8 ("A\xe2\x86\x92\x42") };
    // Undo and redo as curved arrows, drawn as paths: no font needs to have them.
    class ArrowButton : public juce::TextButton
    {
    public:
        explicit ArrowButton (bool pointsRight);
        void paintButton (juce::Graphics&, bool highlighted, bool down) override;

    private:
        bool pointsRight;
    };
    ArrowButton undoButton { false };
    ArrowButton redoButton { true };
    juce::ToggleButton deltaButton { juce::CharPointer_UTF8 ("\xce\x94") };
    juce::Rectangle<int> deltaNotice;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ComparisonBar)
};

} // namespace velloran
