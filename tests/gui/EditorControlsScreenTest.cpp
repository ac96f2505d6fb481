// The editor's controls on a real window, driven by the X server's test input as
// a user's mouse and keyboard: a value typed into a readout after a double-click,
// Shift for fine drags, and a right-click that leaves a fader alone.

#include "DisplayPreparation.h"
#include "MessagePump.h"
#include "PluginEditor.h"
#include "PluginProcessor.h"
#include "UiTestSupport.h"
#include "UserInput.h"

#include <gtest/gtest.h>

namespace velloran
{
namespace
{

using hostcheck::pumpMessagesFor;
using hostcheck::pumpMessagesUntil;
using hostcheck::UserInput;

struct ControlsOnScreen : ::testing::Test
{
    uitest::ScopedTemporaryHome home;
    struct Atoms
    {
        Atoms() { hostcheck::createWindowManagerAtoms(); }
    } atoms; // before JUCE starts
    juce::ScopedJuceInitialiser_GUI gui;
    VelloranAudioProcessor processor;
    std::unique_ptr<VelloranAudioProcessorEditor> editor = std::make_unique<VelloranAudioProcessorEditor> (processor);
    UserInput user;

    ControlsOnScreen()
    {
        editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        editor->setVisible (true);
        pumpMessagesFor (200);
    }
    ~ControlsOnScreen() override
    {
        editor->removeFromDesktop();
        editor.reset();
        pumpMessagesFor (50);
    }

    juce::Component& part (const char* id) { return *editor->findChildWithID (id); }
    juce::Point<int> onScreen (const char* id, juce::Point<int> offset = {}) { return part (id).getScreenBounds().getCentre() + offset; }
    float value (const char* id) { return processor.getParameterTree().getRawParameterValue (id)->load(); }
    bool settles (const std::function<bool()>& condition) { return pumpMessagesUntil (condition); }
};

TEST_F (ControlsOnScreen, TypedValuesFineDragsAndRightClicks)
{
    ASSERT_TRUE (user.isAvailable()) << "needs an X display (run under xvfb-run)";

    // Double-click DRIVE's readout, type over it, Return.
    auto& readout = dynamic_cast<juce::Label&> (part ("driveValueLabel"));
    user.doubleClick (onScreen ("driveValueLabel"));
    ASSERT_TRUE (settles ([&] { return readout.isBeingEdited(); })) << "a double-click opens the readout for typing";
    pumpMessagesFor (100);
    user.type ("55");
    user.press (UserInput::Key::returnKey);
    EXPECT_TRUE (settles ([&] { return std::abs (value ("drive") - 0.55f) < 1e-6f; })) << value ("drive");
    EXPECT_TRUE (settles ([&] { return ! readout.isBeingEdited(); }));
    editor->timerCallback();
    EXPECT_EQ (readout.getText(), "55%");

    // 40 px up on the knob: 16 % of the range, and with Shift a tenth of that.
    struct Case
    {
        bool withShift;
        float change;
    };
    for (const auto& c : { Case { false, 0.16f }, Case { true, 0.016f } })
    {
        const float before = value ("mix") > 0.5f ? 0.3f : value ("mix");
        uitest::setParameter (processor, "mix", before);
        pumpMessagesFor (50);
        user.drag (onScreen ("mixSlider"), onScreen ("mixSlider", { 0, -40 }), c.withShift);
        EXPECT_TRUE (settles ([&] { return std::abs (value ("mix") - (before + c.change)) < 0.003f; }))
            << (c.withShift ? "Shift: " : "plain: ") << value ("mix") - before;
    }

    // A right-click above a fader's cap moves nothing and leaves nothing to undo.
    processor.getUndoHistory().clear();
    const float h2 = value ("h2");
    user.click (onScreen ("h2Slider", { 0, -50 }), UserInput::Button::right);
    pumpMessagesFor (200);
    EXPECT_EQ (value ("h2"), h2);
    EXPECT_FALSE (processor.getUndoHistory().canUndo());
}

} // namespace
} // namespace velloran
