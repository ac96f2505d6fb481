/*
 * Drives the whole plug-in editor against a real processor: layout, readouts, program selection,
 * undo and compare slots, window size, meters and rendered pictures. A change is made on one side,
 * by a parameter, a host program change or a control's callback, and then looked for on the other.
 * The editor picks up the processor's state on its timer, which the tests call by hand through
 * tick, so a change made outside the editor is checked after a tick. Window size and user presets
 * are kept in files, which two tests write, replace and delete as part of their steps.
 */
#include "editor/ControlList.h"
#include "ui/MeterScale.h"
#include "ui/Palette.h"
#include "PluginEditor.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <functional>
#include <map>
#include <set>
#include <typeinfo>
#include <thread>
#include <tuple>
#include <vector>

namespace velloran
{
namespace
{

using namespace uitest;

// The editor is the last member and so is destroyed first, while the processor and JUCE's GUI it
// depends on still exist. It is not created here, because several tests set the processor up
// before calling open.
struct EditorFixture : ::testing::Test
{
    ScopedTemporaryHome home;
    juce::ScopedJuceInitialiser_GUI gui;
    VelloranAudioProcessor processor;
    std::unique_ptr<VelloranAudioProcessorEditor> editor;

    // The new editor is built before the assignment destroys an old one, so tests that reopen call
    // editor.reset() first and the two do not overlap.
    void open() { editor = std::make_unique<VelloranAudioProcessorEditor> (processor); }
    // Runs the timer callback directly, so a test decides how many updates have happened and needs
    // no message loop.
    void tick (int count = 1)
    {
        for (int i = 0; i < count; ++i)
            editor->timerCallback();
    }
    // A control of the editor, found by its component ID as a host's test would.
    template <typename T>
    T& part (const char* id)
    {
        // Looks among the editor's direct children. A wrong type fails the cast and is reported
        // like a missing ID; the exception ends the test with that name instead of a null
        // dereference.
        auto* found = dynamic_cast<T*> (editor->findChildWithID (id));
        if (found == nullptr)
            throw std::runtime_error (std::string ("no control ") + id);
        return *found;
    }

    // The value in the parameter's own units, such as dB, not normalised to 0..1.
    float value (const char* id) { return processor.getParameterTree().getRawParameterValue (id)->load(); }
};

TEST_F (EditorFixture, LayoutMatchesTheFixedTable)
{
    open();
    using R = juce::Rectangle<int>;
    // The sizes follow two grids. Faders have columns of 122 px from x 228, with the slider inset
    // by 8 on both sides. Knobs have columns of 177 px from x 28, inset by 10: 28 + 177 = 205 is
    // the warmth label and 215 its slider.
    const std::pair<juce::Component*, R> expected[] = {
        { &part<juce::Button> ("powerSwitch"), { 280, 14, 86, 34 } },         { &part<juce::ComboBox> ("presetBox"), { 374, 16, 206, 30 } },
        { &part<juce::Button> ("oversampleButton"), { 592, 16, 66, 30 } },    { &part<juce::Button> ("tubeEqButton"), { 667, 16, 80, 30 } },
        { &part<juce::Button> ("autoGainButton"), { 756, 16, 88, 30 } },      { &part<SpectrumAndCurveDisplay> ("spectrumDisplay"), { 14, 86, 832, 124 } },
        { &part<TubeVisualComponent> ("tubeVisual"), { 14, 220, 190, 214 } }, { &part<juce::Button> ("antiImdButton"), { 748, 226, 84, 20 } },
        { &part<juce::Button> ("evenOnlyButton"), { 728, 270, 104, 30 } },    { &part<juce::Button> ("oddOnlyButton"), { 728, 307, 104, 30 } },
        { &part<juce::Button> ("balancedButton"), { 728, 344, 104, 30 } },    { &part<juce::Button> ("clearButton"), { 728, 381, 104, 30 } },
        { &part<juce::Label> ("h2ValueLabel"), { 228, 250, 122, 18 } },       { &part<juce::Slider> ("h2Slider"), { 236, 268, 106, 138 } },
        { &part<juce::Label> ("h2NameLabel"), { 228, 406, 122, 18 } },        { &part<juce::Label> ("h3ValueLabel"), { 350, 250, 122, 18 } },
        { &part<juce::Slider> ("h3Slider"), { 358, 268, 106, 138 } },         { &part<juce::Label> ("h3NameLabel"), { 350, 406, 122, 18 } },
        { &part<juce::Label> ("h4ValueLabel"), { 472, 250, 122, 18 } },       { &part<juce::Slider> ("h4Slider"), { 480, 268, 106, 138 } },
        { &part<juce::Label> ("h4NameLabel"), { 472, 406, 122, 18 } },        { &part<juce::Label> ("h5ValueLabel"), { 594, 250, 122, 18 } },
        { &part<juce::Slider> ("h5Slider"), { 602, 268, 106, 138 } },         { &part<juce::Label> ("h5NameLabel"), { 594, 406, 122, 18 } },
        { &part<juce::Label> ("driveLabel"), { 28, 472, 177, 15 } },          { &part<juce::Slider> ("driveSlider"), { 38, 487, 157, 45 } },
        { &part<juce::Label> ("driveValueLabel"), { 28, 532, 177, 16 } },     { &part<juce::Label> ("warmthLabel"), { 205, 472, 177, 15 } },
        { &part<juce::Slider> ("warmthSlider"), { 215, 487, 157, 45 } },      { &part<juce::Label> ("warmthValueLabel"), { 205, 532, 177, 16 } },
        { &part<juce::Label> ("mixLabel"), { 382, 472, 177, 15 } },           { &part<juce::Slider> ("mixSlider"), { 392, 487, 157, 45 } },
        { &part<juce::Label> ("mixValueLabel"), { 382, 532, 177, 16 } },      { &part<juce::Label> ("outputLabel"), { 559, 472, 177, 15 } },
        { &part<juce::Slider> ("outputSlider"), { 569, 487, 157, 45 } },      { &part<juce::Label> ("outputValueLabel"), { 559, 532, 177, 16 } },
    };
    for (const auto& [component, bounds] : expected)
        EXPECT_EQ (component->getBounds(), bounds) << component->getName() << " " << component->getBounds().toString();

    // These areas are painted by the editor itself and have no component to ask for bounds.
    const auto& painted = editor->getPaintedAreas();
    EXPECT_EQ (painted.logo, R (14, 10, 38, 42));
    EXPECT_EQ (painted.harmonicPanel, R (214, 220, 632, 214));
    EXPECT_EQ (painted.bottomPanel, R (14, 444, 832, 114));
    EXPECT_EQ (painted.inputMeter, R (752, 472, 36, 76));
    EXPECT_EQ (painted.outputMeter, R (796, 472, 36, 76));

    // A second pass at an unchanged size must give the same places; a layout that worked from its
    // own previous result would drift.
    editor->resized();
    EXPECT_EQ (part<juce::ComboBox> ("presetBox").getBounds(), R (374, 16, 206, 30)) << "layout is deterministic";
}

// Each entry of the control list gives its parameter a control with every part,
// each a child of the editor found by its ID, placed by the layout inside the
// window and clear of every other control: an entry without its place, or two
// in one place, shows here.
TEST_F (EditorFixture, EveryControlOfTheListHasItsPartsInAPlaceOfTheirOwn)
{
    open();
    // The suffixes that follow an entry's stem to make the component IDs. A kind missing here
    // makes parts.at throw, so a new kind has to be listed.
    const std::map<ControlKind, std::vector<const char*>> parts = { { ControlKind::knob, { "Slider", "Label", "ValueLabel" } },
                                                                    { ControlKind::fader, { "Slider", "NameLabel", "ValueLabel" } },
                                                                    { ControlKind::toggle, { "Button" } },
                                                                    { ControlKind::powerSwitch, { "Switch" } } };
    std::vector<juce::Component*> placed;
    std::set<Parameter> parameters;
    for (const auto& entry : editorControls())
    {
        // insert reports false for a parameter already seen. Together with the count at the end
        // this proves a one-to-one match: no duplicates, and as many entries as parameters.
        EXPECT_TRUE (parameters.insert (entry.parameter).second) << idOf (entry.parameter) << " has one control";
        for (const auto* part : parts.at (entry.kind))
        {
            const auto id = entry.stem() + part;
            auto* component = editor->findChildWithID (id);
            // ASSERT rather than EXPECT, since the next lines dereference the pointer.
            ASSERT_NE (component, nullptr) << id;
            EXPECT_TRUE (component->isVisible()) << id;
            EXPECT_FALSE (component->getBounds().isEmpty()) << id;
            EXPECT_TRUE (juce::Rectangle<int> (860, 568).contains (component->getBounds())) << id;
            // Compared with the components placed so far, which covers each pair once.
            for (auto* other : placed)
                EXPECT_FALSE (other->getBounds().intersects (component->getBounds())) << id << " and " << other->getComponentID();
            placed.push_back (component);
        }
    }
    EXPECT_EQ (parameters.size(), (size_t) numParameters) << "every parameter has a control";
}

// The knobs' and faders' tooltips say how to handle them and name the value a
// double-click returns to, the trim's its range, all from the parameter table.
TEST_F (EditorFixture, TooltipsComeFromTheTable)
{
    open();
    const std::pair<const char*, const char*> tips[] = {
        { "driveSlider", "Drive: how hard the tube is driven; the harmonics grow with its square (Shift: fine, double-click: 38 %)" },
        { "mixSlider", "Mix: dry and processed signal (Shift: fine, double-click: 100 %)" },
        { "outputSlider", "Output: trim, -12 to +12 dB (Shift: fine, double-click: 0 dB)" },
        { "h3Slider", "3rd harmonic (odd): edge and grit (Shift: fine, double-click: 0)" },
        { "powerSwitch", "Master Power: turns off vacuum tube and bypasses all processing" },
        { "autoGainButton", "Auto-Gain: keeps the level the same however many harmonics you add" },
    };
    // The tooltip interface is shared by sliders and buttons, so one cast serves both kinds.
    for (auto [id, tip] : tips)
        EXPECT_EQ (part<juce::SettableTooltipClient> (id).getTooltip(), juce::String (tip)) << id;
    EXPECT_EQ (part<juce::Button> ("autoGainButton").getButtonText(), "Auto-Gain") << "the parameter's name where the list gives no label";
    EXPECT_EQ (part<juce::Button> ("oversampleButton").getButtonText(), "4x OS");
}

TEST_F (EditorFixture, TimerWritesReadoutsAndGreysOutWarmthWithoutTubeEq)
{
    open();
    // Filled in on opening, before a tick: 0.85 shown in hundredths.
    EXPECT_EQ (part<juce::Label> ("h2ValueLabel").getText(), "85");

    // Changed on the processor and not through the controls, as a host's automation would, so the
    // texts below come from the tick.
    setParameter (processor, "outputGain", 3.0f);
    setParameter (processor, "tubeEq", 0.0f);
    setParameter (processor, "h3", 0.06f);
    tick();
    EXPECT_EQ (part<juce::Label> ("outputValueLabel").getText(), "+3.0 dB");
    EXPECT_EQ (part<juce::Label> ("warmthValueLabel").getText(), "OFF");
    EXPECT_FALSE (part<juce::Slider> ("warmthSlider").isEnabled());
    EXPECT_FLOAT_EQ (part<juce::Slider> ("warmthSlider").getAlpha(), 0.4f);
    EXPECT_EQ (part<juce::Label> ("driveValueLabel").getText(), "38%");
    EXPECT_EQ (part<juce::Label> ("h3ValueLabel").getText(), "6");

    struct Case
    {
        float db;
        const char* text;
    };
    // A gain of 0.04 dB reads 0.0 dB without a plus: the sign belongs to the rounded figure.
    for (const auto& c : { Case { 0.0f, "0.0 dB" }, Case { -6.5f, "-6.5 dB" }, Case { 0.04f, "0.0 dB" } })
    {
        setParameter (processor, "outputGain", c.db);
        tick();
        EXPECT_EQ (part<juce::Label> ("outputValueLabel").getText(), juce::String (c.text));
    }

    // The warmth setting survived while OFF was shown, as switching the EQ back on brings its 35 %
    // back.
    setParameter (processor, "tubeEq", 1.0f);
    tick();
    EXPECT_EQ (part<juce::Label> ("warmthValueLabel").getText(), "35%");
    EXPECT_TRUE (part<juce::Slider> ("warmthSlider").isEnabled());
    EXPECT_FLOAT_EQ (part<juce::Slider> ("warmthSlider").getAlpha(), 1.0f);
}

TEST_F (EditorFixture, MirrorsHostProgramChangesAndStepsOnTubeClicks)
{
    ASSERT_EQ ((int) numTubeModels, processor.getNumPrograms()) << "each program shows its own tube";
    // Programs count from 0 and the selector's IDs from 1, since JUCE uses ID 0 for no selection;
    // program 3 is therefore ID 4.
    processor.setCurrentProgram (3);
    open();
    EXPECT_EQ (part<juce::ComboBox> ("presetBox").getSelectedId(), 4);
    EXPECT_EQ (part<TubeVisualComponent> ("tubeVisual").getTubeIndex(), 3);

    // A host program change shows on the next tick. Detect applyProgram by a hand-set value surviving.
    processor.setCurrentProgram (5);
    setParameter (processor, "drive", 0.9f);
    tick();
    EXPECT_EQ (part<juce::ComboBox> ("presetBox").getSelectedId(), 6);
    EXPECT_EQ (part<TubeVisualComponent> ("tubeVisual").getTubeIndex(), 5);
    EXPECT_FLOAT_EQ (value ("drive"), 0.9f) << "mirroring does not apply the voicing again";

    // Program 6 is the last, so the click wraps round to 0. The selector and the tube follow at
    // once, without a tick.
    processor.setCurrentProgram (6);
    tick();
    part<TubeVisualComponent> ("tubeVisual").onTubeClicked();
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (part<juce::ComboBox> ("presetBox").getSelectedId(), 1);
    EXPECT_EQ (part<TubeVisualComponent> ("tubeVisual").getTubeIndex(), 0);
    EXPECT_NEAR (value ("drive"), 0.38f, 1e-6f) << "the tube click applied voicing 0";
}

TEST_F (EditorFixture, PickingAVoicingAppliesItEvenWhenItIsTheOneShown)
{
    processor.setCurrentProgram (2);
    open();

    // Counts the notifications that carry the program flag, so those about other changes add
    // nothing.
    struct ProgramWatcher : juce::AudioProcessorListener
    {
        int programChanges = 0;
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override { programChanges += details.programChanged; }
    } watcher;
    processor.addListener (&watcher);

    // What the selector's menu runs when the user picks an entry.
    auto pick = [this] (int index)
    {
        // Runs the item's own action, because a JUCE ComboBox sends no change when the ID already
        // selected is picked again, which is the case tested first.
        for (juce::PopupMenu::MenuItemIterator it (*part<juce::ComboBox> ("presetBox").getRootMenu()); it.next();)
            if (it.getItem().itemID == index + 1 && it.getItem().action != nullptr)
                it.getItem().action();
    };

    // A hand-set drive makes the reload visible: picking program 2 while it is already shown must
    // bring the preset's drive back.
    setParameter (processor, "drive", 0.9f);
    pick (2);
    EXPECT_NEAR (value ("drive"), dsp::VelloranEngine::getFactoryPresets()[2].parameters.drive, 1e-3f) << "re-choosing reloads the voicing";
    EXPECT_EQ (watcher.programChanges, 1) << "the host hears of the program";

    pick (4);
    EXPECT_EQ (processor.getCurrentProgram(), 4);
    EXPECT_EQ (part<juce::ComboBox> ("presetBox").getSelectedId(), 5);
    EXPECT_EQ (part<TubeVisualComponent> ("tubeVisual").getTubeIndex(), 4);
    EXPECT_EQ (watcher.programChanges, 2);

    part<TubeVisualComponent> ("tubeVisual").onTubeClicked();
    EXPECT_EQ (processor.getCurrentProgram(), 5);
    EXPECT_EQ (watcher.programChanges, 3) << "a tube click is a program change the host hears of";
    // The processor keeps a plain pointer to the watcher and outlives it, so it is removed before
    // the local goes.
    processor.removeListener (&watcher);
}

TEST_F (EditorFixture, DoubleClickReturnsFadersToZeroAndKnobsToTheirDefaults)
{
    open();
    // Faders return to 0 and not to the amount a fresh editor shows, which is 0.85 for h2; drive,
    // warmth and mix return to the settings they start with.
    const std::pair<juce::Slider*, double> controls[] = { { &part<juce::Slider> ("h2Slider"), 0.0 },     { &part<juce::Slider> ("h3Slider"), 0.0 },
                                                          { &part<juce::Slider> ("h4Slider"), 0.0 },     { &part<juce::Slider> ("h5Slider"), 0.0 },
                                                          { &part<juce::Slider> ("driveSlider"), 0.38 }, { &part<juce::Slider> ("warmthSlider"), 0.35 },
                                                          { &part<juce::Slider> ("mixSlider"), 1.0 },    { &part<juce::Slider> ("outputSlider"), 0.0 } };
    for (auto [slider, expected] : controls)
    {
        EXPECT_TRUE (slider->isDoubleClickReturnEnabled());
        EXPECT_NEAR (slider->getDoubleClickReturnValue(), expected, 1e-6) << slider->getName();
    }
}

TEST_F (EditorFixture, NoControlTakesTheKeyboardFromTheHost)
{
    open();
    // A std::function, so that the lambda can call itself and reach nested children as well.
    std::function<void (juce::Component&)> check = [&] (juce::Component& component)
    {
        // A click moves the keyboard focus when both flags are set, so a component may keep one of
        // them.
        EXPECT_FALSE (component.getWantsKeyboardFocus() && component.getMouseClickGrabsKeyboardFocus())
            << component.getComponentID() << " " << typeid (component).name();
        for (auto* child : component.getChildren())
            check (*child);
    };
    check (*editor);
    EXPECT_FALSE (editor->keyPressed (juce::KeyPress (juce::KeyPress::spaceKey))) << "keys the editor does not use go on to the host";
}

TEST_F (EditorFixture, ModeButtonsSetFourGesturesAndNothingElse)
{
    open();
    // Writes down what the host is told, in order: the start of a gesture, the new value, the end
    // of the gesture.
    struct Recorder : juce::AudioProcessorListener
    {
        std::vector<juce::String> events;
        void audioProcessorParameterChanged (juce::AudioProcessor* p, int index, float v) override
        {
            // The value arrives here normalised to 0..1, unlike the one the value helper reads.
            events.push_back ("set " + p->getParameters()[index]->getName (32) + " " + juce::String (v, 3));
        }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor* p, int index) override
        {
            events.push_back ("begin " + p->getParameters()[index]->getName (32));
        }
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor* p, int index) override
        {
            events.push_back ("end " + p->getParameters()[index]->getName (32));
        }
    } recorder;

    const float driveBefore = value ("drive");
    // Attached just for the click and removed before the assertions, because a failing ASSERT
    // returns at once and the processor would be left pointing at a dead local.
    processor.addListener (&recorder);
    part<juce::Button> ("evenOnlyButton").onClick();
    processor.removeListener (&recorder);

    ASSERT_EQ (recorder.events.size(), 12u);
    // The gestures follow one another and are not nested, so the events come in triplets: entries
    // 0 to 2 are the first gesture, 3 to 5 the second.
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_TRUE (recorder.events[3 * i].startsWith ("begin"));
        EXPECT_TRUE (recorder.events[3 * i + 1].startsWith ("set"));
        EXPECT_TRUE (recorder.events[3 * i + 2].startsWith ("end"));
    }
    EXPECT_FLOAT_EQ (value ("h2"), 0.95f);
    EXPECT_FLOAT_EQ (value ("h3"), 0.0f);
    EXPECT_FLOAT_EQ (value ("h4"), 0.2f);
    EXPECT_FLOAT_EQ (value ("h5"), 0.0f);
    // Compared exactly, as a parameter the button does not touch must keep the very same value.
    EXPECT_EQ (value ("drive"), driveBefore);

    // The value labels are written by the timer, hence the tick before reading them.
    part<juce::Button> ("clearButton").onClick();
    tick();
    for (auto* label :
         { &part<juce::Label> ("h2ValueLabel"), &part<juce::Label> ("h3ValueLabel"), &part<juce::Label> ("h4ValueLabel"), &part<juce::Label> ("h5ValueLabel") })
        EXPECT_EQ (label->getText(), "0");
}

TEST_F (EditorFixture, MetersAndGlowFollowTheirBallistics)
{
    open();
    // Rising, the meter covers 0.65 of the remaining distance per tick: 0.65, then 0.65 + 0.65 x
    // 0.35 = 0.8775. Falling, it loses 0.14 of its level: 0.8775 x 0.86 = 0.7547.
    processor.getAnalysis().setInputLevels (1.0f, 0.0f);
    tick();
    EXPECT_FLOAT_EQ (editor->getMeterLevel (0), 0.65f);
    tick();
    EXPECT_FLOAT_EQ (editor->getMeterLevel (0), 0.65f + 0.65f * 0.35f);
    processor.getAnalysis().setInputLevels (0.0f, 0.0f);
    const float before = editor->getMeterLevel (0);
    tick();
    EXPECT_FLOAT_EQ (editor->getMeterLevel (0), before - 0.14f * before);

    setParameter (processor, "power", 0.0f);
    // Enough ticks for the glow to die away completely; the comparison asks for exactly 0, not for
    // a small remainder.
    tick (200);
    EXPECT_EQ (editor->getGlowLevel(), 0.0f);
    EXPECT_EQ (part<TubeVisualComponent> ("tubeVisual").brightness, 0.0f);
    EXPECT_TRUE (part<TubeVisualComponent> ("tubeVisual").poweredOff);
}

TEST (MeterScale, SegmentCountsAndGeometry)
{
    struct Case
    {
        float level;
        int lit;
    };
    // Neighbouring rows bracket a segment's threshold: -3.0 dB lights 13 and -3.2 dB 12, -15.0 dB
    // lights 10 and -15.6 dB 9. Full scale lights 13 of 14, so the last is kept for levels above 0
    // dB. A level of 0 has no finite decibel value and must still give no segments.
    const Case cases[] = { { 0.0f, 0 },
                           { 0.00001f, 0 },
                           { 1.0f, 13 },
                           { juce::Decibels::decibelsToGain (1.2f), 14 },
                           { juce::Decibels::decibelsToGain (-15.0f), 10 },
                           { juce::Decibels::decibelsToGain (-15.6f), 9 },
                           { juce::Decibels::decibelsToGain (-3.0f), 13 },
                           { juce::Decibels::decibelsToGain (-3.2f), 12 },
                           { juce::Decibels::decibelsToGain (-53.0f), 0 } };
    for (const auto& c : cases)
        EXPECT_EQ (meterScale::litSegmentCount (c.level), c.lit) << c.level;

    // Input meter body (755, 474, 30, 58): bars 13.5 wide; the top segment starts 1.5 px inside the corner.
    const auto top = meterScale::segmentBounds (755.0f, 13.5f, 474.0f, 58.0f, 13);
    // The 1.5 px margin is taken on both sides, 13.5 - 3 = 10.5. In height there are 13 gaps and
    // two margins of 1.5, together 22.5, and the 14 segments share the remaining 35.5.
    EXPECT_FLOAT_EQ (top.getX(), 756.5f);
    EXPECT_NEAR (top.getY(), 475.5f, 1e-4);
    EXPECT_FLOAT_EQ (top.getWidth(), 10.5f);
    EXPECT_FLOAT_EQ (top.getHeight(), (58.0f - 22.5f) / 14.0f);
}

TEST_F (EditorFixture, RendersTheWholeWindow)
{
    open();
    processor.getAnalysis().setInputLevels (1.0f, 0.1f);
    // Thirty ticks bring the rising meter practically to its target, as the gap shrinks to 0.35 of
    // itself per tick.
    tick (30);
    auto image = render (*editor, 860, 568);
    saveArtefact (image, "editor-fresh");

    // Divider line at y 54, between the logo and the title.
    EXPECT_GT (image.getPixelAt (300, 54).getBrightness(), image.getPixelAt (300, 56).getBrightness());
    // Input meter, left bar full scale: 13 lit, the 13th red, the 14th unlit; right bar at -20 dB.
    const auto seg = [] (int i) { return meterScale::segmentBounds (755.0f, 13.5f, 474.0f, 58.0f, i).getCentre().roundToInt(); };
    EXPECT_PRED2 (nearColour, image.getPixelAt (seg (0).x, seg (0).y), Palette::meterGreen);
    EXPECT_PRED2 (nearColour, image.getPixelAt (seg (12).x, seg (12).y), Palette::meterRed);
    EXPECT_FALSE (near (image.getPixelAt (seg (13).x, seg (13).y), Palette::meterRed, 40));

    // Without Split, the harmonic levels' bars: the 2nd's (-27 dB) fills 55 % of its track.
    part<SpectrumAndCurveDisplay> ("spectrumDisplay").splitButton.setToggleState (false, juce::dontSendNotification);
    // The display sits at (14, 86), so its first chip begins at x 14 + 42 = 56 and the bar at 60;
    // row 135 is 86 + 49. Of a 40 px track 22 px are filled, so 10 px in is amber and 30 px in is
    // not.
    const auto splitOff = render (*editor, 860, 568);
    saveArtefact (splitOff, "editor-split-off");
    EXPECT_TRUE (near (splitOff.getPixelAt (52 + 4 + 4 + 10, 135), Palette::evenAmber, 40)) << describe (splitOff.getPixelAt (70, 135));
    EXPECT_FALSE (near (splitOff.getPixelAt (52 + 4 + 4 + 30, 135), Palette::evenAmber, 40));
    part<SpectrumAndCurveDisplay> ("spectrumDisplay").splitButton.setToggleState (true, juce::dontSendNotification);

    setParameter (processor, "power", 0.0f);
    tick (60);
    saveArtefact (render (*editor, 860, 568), "editor-power-off");
    // One saved picture per program and no checks; the ticks give the editor time to follow.
    for (int v = 0; v < processor.getNumPrograms(); ++v)
    {
        processor.applyProgram (v);
        tick (10);
        saveArtefact (render (*editor, 860, 568), "editor-voicing-" + juce::String (v));
    }
}

// The editor at another size: every area scaled by the same factor about the
// top left corner, and drawn at that resolution rather than magnified.
TEST_F (EditorFixture, SizesScaleTheWholeLayout)
{
    open();
    // The bounds at the opening size are the reference for the scaled ones. The count below guards
    // against an empty list, with which the loops would pass without checking a thing.
    std::vector<std::pair<juce::Component*, juce::Rectangle<int>>> atDesign;
    for (auto* child : editor->getChildren())
        if (! child->getComponentID().isEmpty())
            atDesign.emplace_back (child, child->getBoundsInParent());
    ASSERT_GE (atDesign.size(), 30u);

    // Requests outside 75 to 200 % are clamped: 500 gives the 200 % window, 860 x 2 by 568 x 2,
    // and 10 the 75 % one.
    const std::tuple<int, int, int> sizes[] = { { 200, 1720, 1136 }, { 150, 1290, 852 }, { 75, 645, 426 }, { 500, 1720, 1136 }, { 10, 645, 426 } };
    for (auto [percent, width, height] : sizes)
    {
        editor->setSizePercent (percent);
        EXPECT_EQ (editor->getWidth(), width) << percent << " %";
        EXPECT_EQ (editor->getHeight(), height) << percent << " %";
        // Taken from the resulting width, so that a clamped request is compared at the scale in
        // force.
        const float scale = (float) width / 860.0f;
        // Fractions are rounded outwards. At 75 % the selector, (374, 16, 206, 30), spans x 280.5
        // to 435 and y 12 to 34.5, hence (280, 12, 155, 23).
        for (auto [child, design] : atDesign)
            EXPECT_EQ (child->getBoundsInParent(), (design.toFloat() * scale).getSmallestIntegerContainer())
                << child->getComponentID() << " at " << percent << " %";
    }
}

// High-frequency energy: the summed squared steps between neighbouring pixels.
double sharpness (const juce::Image& image)
{
    double sum = 0.0;
    // The loops stop one short of the edge so that the right and lower neighbours exist; an image
    // one pixel wide or high gives 0.
    for (int y = 0; y + 1 < image.getHeight(); ++y)
        for (int x = 0; x + 1 < image.getWidth(); ++x)
        {
            const float b = image.getPixelAt (x, y).getBrightness();
            sum += juce::square (b - image.getPixelAt (x + 1, y).getBrightness()) + juce::square (b - image.getPixelAt (x, y + 1).getBrightness());
        }
    return sum;
}

// Compares a window drawn at 200 % with the 100 % picture enlarged to the same pixel size. Both
// show the same content, so a higher figure means finer detail; a window that was merely stretched
// would give a ratio near 1.
TEST_F (EditorFixture, DrawsSharpAtTwiceTheSize)
{
    open();
    tick (10);
    const auto atDesign = render (*editor, 860, 568);
    editor->setSizePercent (200);
    tick (1);
    const auto native = render (*editor, 1720, 1136);
    saveArtefact (native, "editor-200-percent");
    const auto magnified = atDesign.rescaled (1720, 1136, juce::Graphics::highResamplingQuality);

    // The whole window, the header's text, and the tube picture.
    const juce::Rectangle<int> areas[] = { { 0, 0, 1720, 1136 }, { 100, 20, 500, 80 }, { 28, 440, 380, 428 } };
    // The areas are in 200 % pixels: the tube's is twice its layout bounds of (14, 220, 190, 214).
    for (const auto& area : areas)
    {
        const double ratio = sharpness (native.getClippedImage (area)) / sharpness (magnified.getClippedImage (area));
        // Stores the measured ratio in the test report, so it can be read after a pass too.
        RecordProperty (("sharpness ratio " + area.toString()).toStdString(), juce::String (ratio, 2).toStdString());
        EXPECT_GT (ratio, 1.3) << "native 200 % against 100 % magnified, in " << area.toString();
    }
}

// The size is this user's choice, kept in a settings file of its own; the
// plug-in's saved state does not change with it.
TEST_F (EditorFixture, RemembersTheChosenSizeForTheNextWindow)
{
    const auto file = EditorSizeSetting::getFile();
    // Starts without a stored size, or the 100 % expected below would depend on what was there
    // before.
    file.deleteFile();
    juce::MemoryBlock before, after;
    processor.getStateInformation (before);

    open();
    EXPECT_EQ (editor->getSizePercent(), 100);
    editor->setSizePercent (150);
    // The first window is gone before the second opens, so the size has to have outlived it.
    editor.reset();
    open();
    EXPECT_EQ (editor->getSizePercent(), 150);
    processor.getStateInformation (after);
    EXPECT_EQ (before, after);

    // Positive numbers are clamped to 75..200. Text that is no number and a negative one count as
    // no choice and give 100, so -150 does not become 75.
    const std::pair<const char*, int> stored[] = { { "125", 125 }, { "500", 200 }, { "3", 75 }, { "abc", 100 }, { "", 100 }, { "-150", 100 } };
    for (auto [text, expected] : stored)
    {
        // The file is replaced while no editor is open, in the XML form of a JUCE PropertiesFile.
        editor.reset();
        file.replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES><VALUE name=\"editorSizePercent\" val=\"" + juce::String (text) +
                              "\"/></PROPERTIES>\n");
        open();
        EXPECT_EQ (editor->getSizePercent(), expected) << "stored \"" << text << "\"";
    }

    editor.reset();
    // Not XML at all: opening has to fall back to the default size instead of failing.
    file.replaceWithText ("not a settings file");
    open();
    EXPECT_EQ (editor->getSizePercent(), 100) << "a damaged file";
    editor.reset();
    file.deleteFile();
}

// The strip under the header: A/B, copy, undo and redo (buttons and keys), and the
// delta monitor, each reaching the processor; screenshots of it to look at.
TEST_F (EditorFixture, ComparisonStripDrivesSlotsHistoryAndDelta)
{
    open();
    auto& bar = part<ComparisonBar> ("comparisonBar");
    // The strip's buttons are children of the bar and not of the editor, so part would not find
    // them.
    const auto button = [&] (const char* id) -> juce::Button& { return *dynamic_cast<juce::Button*> (bar.findChildWithID (id)); };
    // JUCE's commandModifier is Cmd on macOS and Ctrl on Windows and Linux.
    const auto undoKey = juce::KeyPress ('z', juce::ModifierKeys::commandModifier, 0);
    const auto redoKey = juce::KeyPress ('z', juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier, 0);

    part<juce::Button> ("evenOnlyButton").onClick();
    EXPECT_FLOAT_EQ (value ("h3"), 0.0f);
    EXPECT_TRUE (editor->keyPressed (undoKey));
    EXPECT_FLOAT_EQ (value ("h2"), 0.85f) << "the one-click mix is one step";
    EXPECT_FLOAT_EQ (value ("h3"), 0.06f);
    EXPECT_TRUE (editor->keyPressed (redoKey));
    EXPECT_FLOAT_EQ (value ("h3"), 0.0f);
    // Y with the command modifier is taken as well. The redo before it left nothing to redo, so
    // this checks that the editor claims the key.
    EXPECT_TRUE (editor->keyPressed (juce::KeyPress ('y', juce::ModifierKeys::commandModifier, 0)));
    EXPECT_FALSE (editor->keyPressed (juce::KeyPress (juce::KeyPress::spaceKey))) << "other keys stay the host's";

    button ("slotBButton").onClick();
    EXPECT_EQ (processor.getActiveSlot(), CompareSlots::Slot::b);
    // The text is B, an arrow in UTF-8, and A. The A is written as \x41 because a plain A after
    // \x92 would be read as a further hex digit of that escape.
    EXPECT_EQ (button ("copySlotButton").getButtonText(), juce::String (juce::CharPointer_UTF8 ("B\xe2\x86\x92\x41")));
    // Made while slot B is active, so going back to A must show A's own 0.38.
    setParameter (processor, "drive", 0.9f);
    button ("slotAButton").onClick();
    EXPECT_NEAR (value ("drive"), 0.38f, 1e-6f) << "A plays again";
    EXPECT_TRUE (button ("slotAButton").getToggleState());
    // Switching slots is itself a step in the history, so undo returns to B instead of taking back
    // the drive change.
    button ("undoButton").onClick();
    EXPECT_EQ (processor.getActiveSlot(), CompareSlots::Slot::b) << "the switch is undone";

    EXPECT_FALSE (processor.isDeltaMonitorOn());
    button ("deltaButton").onClick();
    EXPECT_TRUE (processor.isDeltaMonitorOn());
    // The ticks come before the check of the button's lit state, which has to agree with the
    // processor by then.
    tick (2);
    EXPECT_TRUE (button ("deltaButton").getToggleState());
    saveArtefact (render (*editor, 860, 568), "editor-header-compare-delta-on");
    saveArtefact (render (*editor, 860, 568).getClippedImage ({ 0, 0, 860, 90 }), "editor-header");
    button ("deltaButton").onClick();
    EXPECT_FALSE (processor.isDeltaMonitorOn());
}

TEST_F (EditorFixture, OpensAndClosesWhileAudioRuns)
{
    // Prepared before the thread starts, as JUCE requires before the first processBlock.
    processor.prepareToPlay (48000.0, 256);
    std::atomic<bool> running { true };
    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> buffer (2, 256);
            juce::MidiBuffer midi;
            while (running.load())
            {
                // The block is refilled on each pass because processBlock works in place and
                // overwrites it. The sine restarts every time; its exact shape does not matter
                // here.
                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < 256; ++i)
                        buffer.setSample (c, i, 0.3f * std::sin ((float) i * 0.07f));
                processor.processBlock (buffer, midi);
            }
        });

    // Opens, updates and closes the editor while processBlock runs on the other thread. No value
    // is checked: the test passes if neither side crashes or hangs.
    for (int round = 0; round < 20; ++round)
    {
        open();
        tick (3);
        editor.reset();
    }
    // The order matters: the thread uses the processor and the flag by reference, so it is stopped
    // and joined before the resources are released. A std::thread destroyed unjoined would end the
    // program.
    running.store (false);
    audio.join();
    processor.releaseResources();
}

TEST_F (EditorFixture, SizeMenuOffersEverySizeAndShowsTheVersion)
{
    open();
    juce::StringArray items;
    juce::String ticked, disabled;
    // The menu is built without being shown, so its entries can be read directly.
    const auto menu = editor->createSizeMenu();
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        // Headings and dividers are not choices and would add entries to the joined list.
        if (item.isSectionHeader || item.isSeparator)
            continue;
        items.add (item.text);
        if (item.isTicked)
            ticked = item.text;
        if (! item.isEnabled)
            disabled = item.text;
    }
    // The version macro is a string literal that the compiler joins to the text before it.
    EXPECT_EQ (items.joinIntoString ("|"), juce::String ("75 %|100 %|125 %|150 %|200 %|Velloran " VELLORAN_VERSION));
    EXPECT_EQ (ticked, juce::String ("100 %"));
    EXPECT_EQ (disabled, juce::String ("Velloran " VELLORAN_VERSION)) << "the version is shown, not a command";
}

// A window never opens larger than the screen's work area (with room for a title
// bar, a frame and a host's bar), and never below 75 %.
TEST (EditorSize, FitsTheWorkArea)
{
    // The figures fit 80 px held back from the height and rounding down: 900 - 80 = 820, and 820 /
    // 568 = 1.443 gives 144. A size that fits is kept, so 100 stays 100; 640 x 480 would give 70
    // and is raised to 75. The area's origin plays no part, and an empty area leaves the request
    // as it is.
    const std::tuple<int, juce::Rectangle<int>, int> cases[] = {
        { 200, { 0, 0, 1400, 900 }, 144 },     { 150, { 0, 0, 1400, 900 }, 144 }, { 100, { 0, 0, 1400, 900 }, 100 },
        { 200, { 0, 0, 2560, 1440 }, 200 },    { 200, { 0, 0, 1280, 720 }, 112 }, { 200, { 0, 0, 800, 600 }, 91 },
        { 200, { 1920, 30, 1400, 870 }, 139 }, { 200, { 0, 0, 640, 480 }, 75 },   { 125, {}, 125 },
    };
    for (auto [percent, area, expected] : cases)
        EXPECT_EQ (VelloranAudioProcessorEditor::percentFitting (percent, area), expected) << percent << " % on " << area.toString();
}

// Edited settings are marked in the selector ("KT88 - Push-Pull Tetrode*"), for a
// voicing (POWER and Anti-IMD aside, which a voicing leaves as they are) and for
// a user preset; the mark goes when the values are back. The selector's text
// stays the name.
TEST_F (EditorFixture, MarksSettingsEditedSinceTheyWereLoaded)
{
    processor.setCurrentProgram (2);
    open();
    tick();
    EXPECT_FALSE (editor->isMarkedModified());
    // Kept to prove later that choosing program 2 again restores it.
    const auto drive = value ("drive");

    struct Edit
    {
        const char* id;
        float value;
        bool marksAVoicing, marksAPreset;
    };
    // Anti-IMD is where the two references differ: it counts as an edit of a preset but not of a
    // voicing. Power marks neither.
    const Edit edits[] = { { "drive", 0.9f, true, true },       { "h4", 0.5f, true, true },      { "tubeEq", 0.0f, true, true },
                           { "outputGain", -3.0f, true, true }, { "power", 0.0f, false, false }, { "antiImd", 0.0f, false, true } };
    // Makes one edit at a time and puts the old value back, so the next starts from unmarked
    // settings. The mark must vanish with the old value, which a flag merely set by an edit would
    // not do.
    const auto checkEdits = [&] (bool preset)
    {
        for (const auto& edit : edits)
        {
            // Names the edit in a failure message, as the checks are the same lines for the whole
            // table.
            SCOPED_TRACE (juce::String (edit.id) + (preset ? " of a user preset" : " of a voicing"));
            const auto before = value (edit.id);
            setParameter (processor, edit.id, edit.value);
            tick();
            EXPECT_EQ (editor->isMarkedModified(), preset ? edit.marksAPreset : edit.marksAVoicing);
            EXPECT_FALSE (part<juce::ComboBox> ("presetBox").getText().endsWith ("*"));
            setParameter (processor, edit.id, before);
            tick();
            EXPECT_FALSE (editor->isMarkedModified()) << "back to the loaded value";
        }
    };
    checkEdits (false);

    // An edit of the user's (a gesture), undone.
    auto* h3 = processor.getParameterTree().getParameter ("h3");
    // The gesture makes the change a step that undo can take back, which is how a drag by the user
    // arrives.
    h3->beginChangeGesture();
    h3->setValueNotifyingHost (0.9f);
    h3->endChangeGesture();
    tick();
    EXPECT_TRUE (editor->isMarkedModified());
    processor.undo();
    tick();
    EXPECT_FALSE (editor->isMarkedModified()) << "undone";

    setParameter (processor, "drive", 0.9f);
    tick();
    saveArtefact (render (*editor, 860, 568).getClippedImage ({ 360, 10, 240, 42 }), "selector-modified");
    processor.setCurrentProgram (6); // the longest name
    setParameter (processor, "drive", 0.9f);
    tick();
    EXPECT_TRUE (editor->isMarkedModified());
    saveArtefact (render (*editor, 860, 568).getClippedImage ({ 360, 10, 240, 42 }), "selector-modified-long-name");
    // Goes from program 6 back to 2 and applies it, which clears the mark and restores the drive
    // noted at the start.
    editor->chooseProgram (2);
    tick();
    EXPECT_FALSE (editor->isMarkedModified()) << "the voicing chosen";
    EXPECT_NEAR (value ("drive"), drive, 1e-6f);

    // Edited and then saved under a name: the edited values become the new reference, and from
    // here on edits are compared with the preset.
    setParameter (processor, "h2", 0.2f);
    editor->getPresetMenu().saveAs ("Thin");
    tick();
    EXPECT_EQ (part<juce::ComboBox> ("presetBox").getText(), "Thin");
    EXPECT_FALSE (editor->isMarkedModified()) << "what was saved is what plays";
    checkEdits (true);

    setParameter (processor, "h2", 0.7f);
    tick();
    EXPECT_TRUE (editor->isMarkedModified());
    UserPresetStore store; // the menu's folder
    // Overwrites the preset from outside the editor with the settings now playing, h2 at 0.7
    // included. The next tick must notice that the stored reference has changed.
    ASSERT_EQ (store.save ("Thin", processor.createPresetText(), UserPresetStore::Existing::replace), UserPresetStore::Outcome::done);
    tick();
    EXPECT_FALSE (editor->isMarkedModified()) << "the preset replaced holds what plays";

    // Without the file there is nothing to compare with, so even a real edit goes unmarked.
    store.find ("Thin")->file.deleteFile();
    setParameter (processor, "h2", 0.1f);
    tick();
    EXPECT_FALSE (editor->isMarkedModified()) << "what a preset gone from the folder held is unknown";
}

} // namespace
} // namespace velloran
