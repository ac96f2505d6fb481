// The editor's faders, knobs and readouts under the mouse and the keyboard as a
// user handles them: real mouse events on the controls, typed values through the
// readouts' own text fields, and what the host and the undo history see.

#include "MessagePump.h"
#include "PluginEditor.h"
#include "ui/MeterScale.h"
#include "ui/Palette.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace velloran
{
namespace
{

using namespace uitest;

constexpr auto left = juce::ModifierKeys::leftButtonModifier;
constexpr auto right = juce::ModifierKeys::rightButtonModifier;
constexpr auto shift = juce::ModifierKeys::shiftModifier;
constexpr auto ctrl = juce::ModifierKeys::ctrlModifier;
constexpr auto alt = juce::ModifierKeys::altModifier;

struct ControlsFixture : ::testing::Test
{
    ScopedTemporaryHome home;
    juce::ScopedJuceInitialiser_GUI gui;
    VelloranAudioProcessor processor;
    std::unique_ptr<VelloranAudioProcessorEditor> editor = std::make_unique<VelloranAudioProcessorEditor> (processor);

    template <typename T>
    T& part (const char* id)
    {
        auto* found = dynamic_cast<T*> (editor->findChildWithID (id));
        if (found == nullptr)
            throw std::runtime_error (std::string ("no control ") + id);
        return *found;
    }

    float value (const char* id) { return processor.getParameterTree().getRawParameterValue (id)->load(); }
    bool hasUndoStep() { return processor.getUndoHistory().canUndo(); }

    // A press at `from`, moves through `path` (relative to `from`), and the release
    // where the last move ended, as the mouse sends them to the control.
    void gesture (juce::Component& c, juce::Point<float> from, std::initializer_list<juce::Point<float>> path, int mods)
    {
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        const auto now = juce::Time::getCurrentTime();
        const juce::ModifierKeys keys (mods);
        const auto event = [&] (juce::Point<float> at, juce::ModifierKeys m, bool dragged)
        { return juce::MouseEvent (source, at, m, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, from, now, 1, dragged); };
        c.mouseDown (event (from, keys, false));
        auto at = from;
        for (auto step : path)
        {
            at = from + step;
            c.mouseDrag (event (at, keys, true));
        }
        c.mouseUp (event (at, keys.withoutMouseButtons(), path.size() > 0));
    }

    void doubleClick (juce::Component& c, juce::Point<float> at)
    {
        gesture (c, at, {}, left);
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        const auto now = juce::Time::getCurrentTime();
        c.mouseDoubleClick (juce::MouseEvent (source, at, left, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, at, now, 2, false));
    }

    // Where a fader's cap is drawn, `offset` pixels below its centre.
    juce::Point<float> cap (juce::Slider& fader, float offset = 0.0f)
    {
        return { (float) fader.getWidth() * 0.5f, (float) fader.getPositionOfValue (fader.getValue()) + offset };
    }
    juce::Point<float> centre (juce::Component& c) { return c.getLocalBounds().getCentre().toFloat(); }
};

// Shift is the fine mode (a tenth of the speed, also pressed mid-drag); Ctrl and
// Alt change nothing (no velocity mode, no Alt-click reset); only a double-click resets.
TEST_F (ControlsFixture, ShiftDragsFineAndOnlyADoubleClickResets)
{
    auto& drive = part<juce::Slider> ("driveSlider");
    const float start = value ("drive");

    gesture (drive, centre (drive), { { 0.0f, -10.0f }, { 0.0f, -20.0f } }, left);
    const float normalStep = value ("drive") - start;
    EXPECT_NEAR (normalStep, 20.0f / 250.0f, 0.0015f) << "20 px up of 250 px for the whole range";

    struct Case
    {
        const char* what;
        int mods;
        float share; // of the normal step
    };
    const Case cases[] = { { "Shift", shift, 0.1f }, { "Ctrl", ctrl, 1.0f }, { "Alt", alt, 1.0f } };
    for (const auto& c : cases)
    {
        setParameter (processor, "drive", start);
        gesture (drive, centre (drive), { { 0.0f, -10.0f }, { 0.0f, -20.0f } }, left | c.mods);
        EXPECT_NEAR (value ("drive") - start, c.share * normalStep, 0.0015f) << c.what;
    }

    // Shift pressed halfway: the first 10 px at full speed, the next 10 fine.
    setParameter (processor, "drive", start);
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    const auto p = centre (drive);
    const auto event = [&] (float dy, int mods) {
        return juce::MouseEvent (source, p.translated (0.0f, dy), juce::ModifierKeys (mods), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &drive, &drive, now, p, now, 1,
                                 true);
    };
    drive.mouseDown (event (0.0f, left));
    drive.mouseDrag (event (-10.0f, left));
    drive.mouseDrag (event (-20.0f, left | shift));
    drive.mouseUp (event (-20.0f, 0));
    EXPECT_NEAR (value ("drive") - start, 0.55f * normalStep, 0.0015f);

    auto& h3 = part<juce::Slider> ("h3Slider");
    gesture (h3, cap (h3, -40.0f), {}, left | alt);
    EXPECT_GT (value ("h3"), 0.06f) << "an Alt-click is a plain click: the fader goes to the pointer";
    doubleClick (h3, cap (h3));
    EXPECT_EQ (value ("h3"), 0.0f) << "the double-click resets";
    doubleClick (drive, centre (drive));
    EXPECT_NEAR (value ("drive"), 0.38f, 1e-6f);
}

// A fader goes to the pointer only on a plain left press off its cap: a right
// press, a press on the cap and any press with Shift take it where it is, and a
// gesture that ends where it began leaves no step to undo.
TEST_F (ControlsFixture, PressesThatMoveNothingLeaveFadersAndHistoryAlone)
{
    auto& h2 = part<juce::Slider> ("h2Slider");
    auto& mix = part<juce::Slider> ("mixSlider");
    struct Case
    {
        const char* what;
        juce::Slider* control;
        bool onCap;
        float offset; // from the cap, or the knob's centre
        std::initializer_list<juce::Point<float>> path;
        int mods;
    };
    const Case cases[] = {
        { "right-click above a fader", &h2, true, -50.0f, {}, right },
        { "right-drag on a fader", &h2, true, -50.0f, { { 0.0f, 30.0f } }, right },
        { "click on a fader's cap, off its centre", &h2, true, 5.0f, {}, left },
        { "Shift-click above a fader", &h2, true, -50.0f, {}, left | shift },
        { "drag of a fader and back", &h2, true, 0.0f, { { 0.0f, -30.0f }, { 0.0f, 0.0f } }, left },
        { "click on a knob", &mix, false, 0.0f, {}, left },
        { "drag of a knob past its end and back", &mix, false, 0.0f, { { 0.0f, -80.0f }, { 0.0f, 0.0f } }, left },
        { "Shift-drag of a knob and back", &mix, false, 0.0f, { { 0.0f, 40.0f }, { 0.0f, 0.0f } }, left | shift },
    };
    for (const auto& c : cases)
    {
        const float h2Before = value ("h2"), mixBefore = value ("mix");
        const auto at = c.onCap ? cap (*c.control, c.offset) : centre (*c.control);
        gesture (*c.control, at, c.path, c.mods);
        EXPECT_EQ (value ("h2"), h2Before) << c.what;
        EXPECT_EQ (value ("mix"), mixBefore) << c.what;
        EXPECT_FALSE (hasUndoStep()) << c.what;
    }

    gesture (h2, cap (h2, -50.0f), {}, left);
    EXPECT_GT (value ("h2"), 0.85f) << "a plain click above the cap takes the fader there";
    EXPECT_TRUE (hasUndoStep());
}

// Double-click a readout, type, press Return: the text is read as the host reads
// it, limited to the range, and set as one undoable gesture; the editor's ticks
// leave the field open while the user types.
TEST_F (ControlsFixture, TypedValuesAreReadAsTheHostReadsThem)
{
    struct Case
    {
        const char* readout;
        const char* parameter;
        const char* typed;
        float expected;
        const char* shown;
    };
    const Case cases[] = {
        { "h2ValueLabel", "h2", "42", 0.42f, "42" },
        { "h3ValueLabel", "h3", "12.5 %", 0.125f, "12" },
        { "h4ValueLabel", "h4", "0.3", 0.3f, "30" },
        { "driveValueLabel", "drive", "55%", 0.55f, "55%" },
        { "mixValueLabel", "mix", "150", 1.0f, "100%" }, // at 100 % already
        { "mixValueLabel", "mix", "-20", 0.0f, "0%" },
        { "outputValueLabel", "outputGain", "-3 dB", -3.0f, "-3.0 dB" },
        { "outputValueLabel", "outputGain", "+4.5", 4.5f, "+4.5 dB" },
        { "warmthValueLabel", "warmth", "20", 0.2f, "20%" },
    };
    for (const auto& c : cases)
    {
        auto& readout = part<juce::Label> (c.readout);
        processor.getUndoHistory().clear();
        const float before = value (c.parameter);
        doubleClick (readout, centre (readout));
        auto* field = readout.getCurrentTextEditor();
        ASSERT_NE (field, nullptr) << c.readout << ": a double-click opens it for typing";
        editor->timerCallback();
        ASSERT_EQ (readout.getCurrentTextEditor(), field) << "a tick leaves the field open";
        field->setText (c.typed, false);
        field->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        hostcheck::runQueuedMessages();

        EXPECT_NEAR (value (c.parameter), c.expected, 1e-6f) << c.typed;
        EXPECT_EQ (readout.getText(), juce::String (c.shown)) << c.typed;
        EXPECT_EQ (hasUndoStep(), before != value (c.parameter)) << c.typed << ": one step, if anything changed";
    }

    // Text without a number, and Escape, change nothing.
    auto& drive = part<juce::Label> ("driveValueLabel");
    for (auto key : { juce::KeyPress::returnKey, juce::KeyPress::escapeKey })
    {
        processor.getUndoHistory().clear();
        doubleClick (drive, centre (drive));
        drive.getCurrentTextEditor()->setText (key == juce::KeyPress::returnKey ? "loud" : "90", false);
        drive.getCurrentTextEditor()->keyPressed (juce::KeyPress (key));
        hostcheck::runQueuedMessages();
        EXPECT_NEAR (value ("drive"), 0.55f, 1e-6f);
        EXPECT_FALSE (hasUndoStep());
        editor->timerCallback();
        EXPECT_EQ (drive.getText(), "55%");
    }

    // WARMTH takes no typing while the Tube EQ is off, as its knob takes no drag.
    setParameter (processor, "tubeEq", 0.0f);
    editor->timerCallback();
    auto& warmth = part<juce::Label> ("warmthValueLabel");
    doubleClick (warmth, centre (warmth));
    EXPECT_EQ (warmth.getCurrentTextEditor(), nullptr);

    // Closed, no readout wants the keyboard (a window wanting it keeps a host's
    // menus open after the editor closes), whatever the Tube EQ did.
    setParameter (processor, "tubeEq", 1.0f);
    editor->timerCallback();
    for (auto* id : { "h2ValueLabel", "h5ValueLabel", "driveValueLabel", "warmthValueLabel", "mixValueLabel", "outputValueLabel" })
        EXPECT_FALSE (part<juce::Label> (id).getWantsKeyboardFocus()) << id;
}

// The meters hold each bar's highest peak for two seconds and light the clip light
// on any peak above 0 dBFS, also one from a block between two ticks, until a click
// on that meter clears it.
TEST_F (ControlsFixture, MetersHoldPeaksAndKeepTheClipLightUntilClicked)
{
    auto& analysis = processor.getAnalysis();
    const auto tick = [&] (float outLeft, float outRight)
    {
        analysis.setInputLevels (0.1f, 0.1f);
        analysis.setOutputLevels (outLeft, outRight);
        analysis.setOutputLevels (0.1f, 0.1f); // the block the tick reads
        editor->timerCallback();
    };
    // Output meter body (799, 474, 30 x 58): bars 13.5 wide at 799 and 815.5.
    const auto segmentColour = [&] (const juce::Image& image, int bar, int i)
    {
        const auto at = meterScale::segmentBounds (bar == 0 ? 799.0f : 815.5f, 13.5f, 474.0f, 58.0f, i).getCentre().roundToInt();
        return image.getPixelAt (at.x, at.y);
    };
    const auto unlit = blended (Palette::displayBg, Palette::trackDark.withAlpha ((juce::uint8) 0xbf));

    tick (1.2f, 0.5f);
    tick (0.1f, 0.1f);
    for (int i = 0; i < 20; ++i)
        tick (0.1f, 0.1f);
    EXPECT_TRUE (editor->getPeakHold (2).isClipped()) << "+1.6 dBFS between two ticks";
    EXPECT_FALSE (editor->getPeakHold (3).isClipped());
    EXPECT_FALSE (editor->getPeakHold (0).isClipped());
    EXPECT_FLOAT_EQ (editor->getPeakHold (3).getHeld(), 0.5f);

    auto image = render (*editor, 860, 568);
    saveArtefact (image.getClippedImage ({ 740, 460, 100, 100 }), "meters-held-and-clipped");
    EXPECT_TRUE (near (segmentColour (image, 0, 13), Palette::meterRed.brighter (0.4f), 6)) << "clip light, left";
    EXPECT_PRED2 (nearColour, segmentColour (image, 1, 13), unlit) << "no clip on the right";
    // Right bar at -20 dB lights 8 segments; its held -6 dB peak lights the 12th.
    EXPECT_PRED2 (nearColour, segmentColour (image, 1, 7), Palette::meterGreen);
    EXPECT_PRED2 (nearColour, segmentColour (image, 1, 9), unlit);
    EXPECT_PRED2 (nearColour, segmentColour (image, 1, 11), Palette::meterAmber);

    for (int i = 0; i < PeakHold::holdTicks; ++i)
        tick (0.1f, 0.1f);
    EXPECT_FLOAT_EQ (editor->getPeakHold (3).getHeld(), 0.1f) << "after two seconds the hold falls to the peaks since";
    EXPECT_TRUE (editor->getPeakHold (2).isClipped()) << "the clip light stays";

    const auto& areas = editor->getPaintedAreas();
    EXPECT_TRUE (editor->tooltipAt (areas.outputMeter.getCentre().toFloat()).contains ("Click to clear"));
    EXPECT_TRUE (editor->tooltipAt (areas.header.getCentre().toFloat()).isEmpty());
    gesture (*editor, areas.inputMeter.getCentre().toFloat(), {}, left);
    EXPECT_TRUE (editor->getPeakHold (2).isClipped()) << "a click on the input meter leaves the output's";
    gesture (*editor, areas.outputMeter.getCentre().toFloat(), {}, left);
    EXPECT_FALSE (editor->getPeakHold (2).isClipped());
    EXPECT_EQ (editor->getPeakHold (3).getHeld(), 0.0f);
    tick (0.1f, 0.1f);
    EXPECT_PRED2 (nearColour, segmentColour (render (*editor, 860, 568), 0, 13), unlit) << "the light is out";
}

} // namespace
} // namespace velloran
