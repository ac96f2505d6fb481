// The editor on a real X window repaints only what changed on each tick. After
// any sequence of ticks, what the window shows must be what a full paint of the
// editor's current state draws: this compares the two pixel by pixel.

#include "DisplayPreparation.h"
#include "PluginEditor.h"
#include "PluginProcessor.h"
#include "settings/UserPresetStore.h"
#include "WindowGrab.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace juce
{
// One step of JUCE's message loop (juce_events); JUCE's own plug-in wrappers
// declare it the same way.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace velloran
{
namespace
{

struct WindowManagerAtoms
{
    WindowManagerAtoms() { hostcheck::createWindowManagerAtoms(); }
};

// At each whole size the window can take (the scale makes every area whole pixels).
struct OnScreen : ::testing::TestWithParam<int>
{
    WindowManagerAtoms atoms; // before JUCE starts
    juce::ScopedJuceInitialiser_GUI gui;
    VelloranAudioProcessor processor;
    std::unique_ptr<VelloranAudioProcessorEditor> editor;
    long sample = 0;

    OnScreen()
    {
        processor.setRateAndBufferSizeDetails (48000.0, 512);
        processor.prepareToPlay (48000.0, 512);
        editor = std::make_unique<VelloranAudioProcessorEditor> (processor);
        editor->stopTimer(); // the test ticks
        editor->setSizePercent (GetParam());
        editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        editor->setVisible (true);
        // The pointer rests off the window, so no tooltip comes up over what is compared.
        juce::Desktop::setMousePosition (juce::Desktop::getInstance().getDisplays().getTotalBounds (true).getBottomRight() - juce::Point<int> (1, 1));
        settle();
    }

    ~OnScreen() override { editor->removeFromDesktop(); }

    // Lets the X server take every pending frame and paints what is still dirty.
    void settle (int milliseconds = 30)
    {
        for (int i = 0; i < milliseconds; ++i)
        {
            while (juce::dispatchNextMessageOnSystemQueue (true)) {}
            editor->getPeer()->performAnyPendingRepaintsNow();
            juce::Thread::sleep (1);
        }
    }

    // One editor tick after 33 ms of audio (a swelling chord, or silence) went through the processor.
    void tick (bool playing)
    {
        juce::AudioBuffer<float> audio (2, 1600);
        for (int i = 0; i < audio.getNumSamples(); ++i, ++sample)
        {
            const double t = (double) sample / 48000.0;
            const double swell = 0.3 + 0.25 * std::sin (2.0 * juce::MathConstants<double>::pi * 0.8 * t);
            const auto x =
                (float) (swell *
                         (std::sin (2.0 * juce::MathConstants<double>::pi * 110.0 * t) + 0.6 * std::sin (2.0 * juce::MathConstants<double>::pi * 277.2 * t)));
            audio.setSample (0, i, playing ? x : 0.0f);
            audio.setSample (1, i, playing ? 0.8f * x : 0.0f);
        }
        juce::MidiBuffer midi;
        for (int start = 0; start < audio.getNumSamples(); start += 400)
        {
            juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), 2, start, 400);
            processor.processBlock (block, midi);
        }
        editor->timerCallback();
        editor->getPeer()->performAnyPendingRepaintsNow();
        settle();
    }

    // The largest difference of any colour channel between the window and a full
    // paint, and where it is.
    void expectWindowMatchesFullPaint (const juce::String& scene)
    {
        settle (100); // a loaded X server may take a while to show the last frame
        const auto shown = guitest::grabWindow (editor->getPeer()->getNativeHandle(), editor->getWidth(), editor->getHeight());
        ASSERT_TRUE (shown.isValid()) << "needs an X display (run under xvfb-run)";
        const auto full = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
        int worst = 0, over = 0;
        juce::Point<int> at;
        for (int y = 0; y < shown.getHeight(); ++y)
            for (int x = 0; x < shown.getWidth(); ++x)
            {
                const auto a = shown.getPixelAt (x, y), b = full.getPixelAt (x, y);
                const int d = juce::jmax (std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()), std::abs (a.getBlue() - b.getBlue()));
                over += d > 2 ? 1 : 0;
                if (d > worst)
                {
                    worst = d;
                    at = { x, y };
                }
            }
        // JUCE's software renderer can round a pixel on the edge of a repainted rectangle
        // a few steps differently from a paint of the whole window (seen: one pixel by
        // 3/255 at 100 %, a lamp's edge by up to 6/255 at 200 % after powering off): a
        // few such pixels pass, anything stale (a missed repaint) does not.
        const auto where = scene + ": " + juce::String (over) + " pixels differ by more than 2/255, the most (" + juce::String (worst) + ") at " +
            juce::String (at.x) + ", " + juce::String (at.y) + " in " + editor->getComponentAt (at)->getComponentID();
        EXPECT_LE (over, 4 * GetParam() / 100) << where;
        EXPECT_LE (worst, GetParam() > 100 ? 8 : 4) << where;
    }

    void setParameter (Parameter parameter, float plainValue)
    {
        auto* p = processor.getParameterTree().getParameter (idOf (parameter));
        p->setValueNotifyingHost (p->convertTo0to1 (plainValue));
    }
};

TEST_P (OnScreen, WindowMatchesAFullPaintAfterEveryKindOfTick)
{
    for (int i = 0; i < 3; ++i)
        tick (false);
    expectWindowMatchesFullPaint ("fresh");

    for (int i = 0; i < 40; ++i)
        tick (true);
    expectWindowMatchesFullPaint ("with signal");

    for (int program = 0; program < 7; ++program)
    {
        editor->chooseProgram (program);
        for (int i = 0; i < 12; ++i)
            tick (true);
        expectWindowMatchesFullPaint ("voicing " + juce::String (program));
    }

    for (int i = 0; i < 90; ++i)
        tick (false);
    expectWindowMatchesFullPaint ("after silence");

    setParameter (Parameter::power, 0.0f);
    for (int i = 0; i < 60; ++i)
        tick (true);
    expectWindowMatchesFullPaint ("powered off");
}

INSTANTIATE_TEST_SUITE_P (Sizes, OnScreen, ::testing::Values (100, 200));

// The voicing menu as a user sees it, with user presets (one of them unusable) below
// the factory voicings: a screenshot to look at, kept as an artefact.
TEST (VoicingMenu, ShowsFactoryAndUserPresets)
{
    WindowManagerAtoms atoms;
    juce::ScopedJuceInitialiser_GUI gui;
    UserPresetStore store;
    ASSERT_EQ (store.save ("Warm Bass", "<VelloranState/>", UserPresetStore::Existing::replace), UserPresetStore::Outcome::done);
    store.getFolder().getChildFile ("Broken.xml").replaceWithText ("not a preset");

    VelloranAudioProcessor processor;
    {
        VelloranAudioProcessorEditor editor (processor);
        editor.stopTimer();
        editor.addToDesktop (juce::ComponentPeer::windowIsTemporary);
        editor.setVisible (true);
        editor.getPeer()->grabFocus(); // JUCE closes menus of an application without the focus
        dynamic_cast<juce::ComboBox*> (editor.findChildWithID ("presetBox"))->showPopup();
        for (int i = 0; i < 300; ++i)
        {
            while (juce::dispatchNextMessageOnSystemQueue (true)) {}
            juce::Thread::sleep (1);
        }
        const auto screen = guitest::grabScreen();
        ASSERT_TRUE (screen.isValid());
        const auto folder = juce::File (VELLORAN_ARTEFACT_DIR);
        folder.createDirectory();
        juce::FileOutputStream stream (folder.getChildFile ("voicing-menu.png"));
        stream.setPosition (0);
        stream.truncate();
        juce::PNGImageFormat().writeImageToStream (screen.getClippedImage ({ 0, 0, 900, 700 }), stream);
        EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus()) << "the menu was open";
        editor.removeFromDesktop();
    }
    store.getFolder().deleteRecursively();
}

} // namespace
} // namespace velloran
