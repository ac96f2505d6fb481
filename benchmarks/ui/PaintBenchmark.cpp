// Paint cost of the display components at their editor sizes with the software
// renderer, and what one refresh tick of the editor costs on screen (the tick's
// work plus painting what it marked dirty into a real X window). The editor
// ticks about 30 times a second. Run it on a display (xvfb-run).

#include "ui/FrequencyAndCurveDisplay.h"
#include "ui/ChassisLayers.h"
#include "DisplayPreparation.h"
#include "PluginEditor.h"
#include "PluginProcessor.h"
#include "ui/TubeLookAndFeel.h"
#include "ui/TubeVisualComponent.h"
#include "TubeVisualReference.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <vector>

namespace juce
{
// One step of JUCE's message loop (juce_events); JUCE's own plug-in wrappers
// declare it the same way.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{

using namespace velloran;

// Lives until the process ends: JUCE's GUI must outlive every static benchmark object.
void gui()
{
    static auto* initialiser = []
    {
        hostcheck::createWindowManagerAtoms();
        return new juce::ScopedJuceInitialiser_GUI();
    }();
    juce::ignoreUnused (initialiser);
}

void paintInto (benchmark::State& state, juce::Component& component, int width, int height)
{
    component.setBounds (0, 0, width, height);
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    for (auto _ : state)
    {
        juce::Graphics g (image);
        component.paintEntireComponent (g, false);
    }
}

void BM_SpectrumDisplayPaint (benchmark::State& state)
{
    gui();
    VelloranAudioProcessor processor;
    TubeLookAndFeel lookAndFeel;
    SpectrumAndCurveDisplay display (processor.getAnalysis(), [&processor] { return processor.snapshotParameters(); });
    display.setLookAndFeel (&lookAndFeel);
    display.splitButton.setToggleState (state.range (0) != 0, juce::dontSendNotification);

    // Spectra with content, so every line is drawn.
    for (int line = 0; line < FrequencyAnalyser::numLines; ++line)
    {
        FrequencyAnalyser::Spectrum spectrum;
        for (size_t k = 0; k < spectrum.size(); ++k)
            spectrum[k] = -20.0f - 50.0f * (float) std::abs (std::sin (0.01 * (double) (k * (size_t) (line + 1))));
        display.getAnalyser().setSpectrum (line, spectrum);
    }

    paintInto (state, display, 832, 148);
    display.setLookAndFeel (nullptr);
}

// The tube picture lit (brightness 1) at a physical pixel scale: arg 0 the tube, arg 1
// the scale in percent (200: the 2x images), arg 2: 1 = the glow moves on every paint
// as it does with music playing (the flicker's phase steps as on each tick, the
// brightness wanders between 0.45 and 1.05), 0 = a steady glow. Arg 3: 1 = the paint
// as it was before its layer caches (every gradient drawn, the reflection and
// over-glow resampled on each paint), to compare.
void BM_TubeVisualPaint (benchmark::State& state)
{
    gui();
    TubeVisualComponent tube;
    tube.setTubeIndex ((int) state.range (0));
    tube.brightness = 1.0f;
    tube.oddBalance = 0.4f;
    tube.setBounds (0, 0, 190, 214);
    const float scale = (float) state.range (1) / 100.0f;
    const bool moving = state.range (2) != 0;
    uitest::TubeVisualReference reference;
    const bool old = state.range (3) != 0;

    juce::Image image (juce::Image::ARGB, juce::roundToInt (190 * scale), juce::roundToInt (214 * scale), true, juce::SoftwareImageType());
    int tick = 0;
    for (auto _ : state)
    {
        if (moving)
        {
            ++tick;
            tube.animationPhase = std::fmod (0.085f * (float) tick, juce::MathConstants<float>::twoPi);
            tube.brightness = 0.75f + 0.3f * std::sin (0.05f * (float) tick) * std::sin (0.31f * (float) tick);
        }
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        if (old)
            reference.paint (g, tube);
        else
            tube.paintEntireComponent (g, false);
    }
}

// The chassis' background with the tube's glow over the whole window, as a glow tick
// composes it, at a scale in percent (the window's geometry as the editor lays it out).
void BM_ChassisBackground (benchmark::State& state)
{
    gui();
    const float scale = (float) state.range (0) / 100.0f;
    const juce::Rectangle<float> harmonic (214.0f, 220.0f, 632.0f, 214.0f), bottom (14.0f, 444.0f, 832.0f, 114.0f);
    ChassisLayers layers ({ { 860.0f, 568.0f }, harmonic, bottom, { 109.0f, 327.0f }, { 204.0f, 327.0f }, { 109.0f, 436.0f } }, scale);
    juce::Image image (juce::Image::ARGB, juce::roundToInt (860 * scale), juce::roundToInt (568 * scale), true, juce::SoftwareImageType());
    int tick = 0;
    for (auto _ : state)
    {
        const float glow = 0.8f + 0.1f * (float) (++tick % 2); // a new glow on every paint
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        layers.drawBackground (g, juce::Colour (0xffff9a3c).withAlpha (0.24f * glow), (0.35f * glow + 0.75f) * 360.0f);
    }
}

// One full repaint of the editor window, children included, after it has settled on live audio.
void BM_EditorPaint (benchmark::State& state)
{
    gui();
    VelloranAudioProcessor processor;
    VelloranAudioProcessorEditor editor (processor);
    processor.getAnalysis().setInputLevels (0.7f, 0.0f);
    processor.getAnalysis().setOutputLevels (0.8f, 0.0f);
    for (int i = 0; i < 30; ++i)
        editor.timerCallback();
    paintInto (state, editor, 860, 568);
}

// One refresh tick with the split spectra on: 1600 new frames (33 ms at 48 kHz), five FFTs.
void BM_EditorTick (benchmark::State& state)
{
    gui();
    VelloranAudioProcessor processor;
    VelloranAudioProcessorEditor editor (processor);
    long n = 0;
    std::vector<float> out (1600);
    std::array<std::vector<float>, 4> orders;
    for (auto& order : orders)
        order.resize (1600);
    const float tapScale[] = { 0.1f, 0.05f, 0.02f, 0.01f };
    for (auto _ : state)
    {
        state.PauseTiming();
        for (size_t i = 0; i < 1600; ++i, ++n)
        {
            out[i] = (float) (0.5 * std::sin ((double) n * 0.0571));
            for (size_t order = 0; order < 4; ++order)
                orders[order][i] = tapScale[order] * out[i];
        }
        processor.getAnalysis().pushFrames (out.data(), out.data(), { out.data(), orders[0].data(), orders[1].data(), orders[2].data(), orders[3].data() },
                                            1600);
        state.ResumeTiming();

        editor.timerCallback();
    }
}

// A music-like stereo signal: chords with a slow swell, and its harmonic taps.
struct MusicFeed
{
    long n = 0;
    std::vector<float> out = std::vector<float> (1600);
    std::array<std::vector<float>, 4> orders { std::vector<float> (1600), std::vector<float> (1600), std::vector<float> (1600), std::vector<float> (1600) };

    void pushTick (AudioAnalysis& analysis, bool playing)
    {
        float peak = 0.0f;
        for (size_t i = 0; i < out.size(); ++i, ++n)
        {
            const double t = (double) n / 48000.0;
            const double swell = 0.35 + 0.3 * std::sin (2.0 * juce::MathConstants<double>::pi * 0.7 * t);
            const double x = swell *
                (std::sin (2.0 * juce::MathConstants<double>::pi * 110.0 * t) + 0.5 * std::sin (2.0 * juce::MathConstants<double>::pi * 277.2 * t) +
                 0.3 * std::sin (2.0 * juce::MathConstants<double>::pi * 1318.5 * t));
            out[i] = playing ? (float) x : 0.0f;
            peak = juce::jmax (peak, std::abs (out[i]));
            for (size_t order = 0; order < orders.size(); ++order)
                orders[order][i] = 0.1f / (float) (order + 1) * out[i] * out[i];
        }
        analysis.setInputLevels (peak, peak);
        analysis.setOutputLevels (peak, 0.9f * peak);
        analysis.pushFrames (out.data(), out.data(), { out.data(), orders[0].data(), orders[1].data(), orders[2].data(), orders[3].data() }, (int) out.size());
    }
};

// Waits (untimed) until the X server has taken the last frame, so the next one is painted.
void waitForServer (juce::ComponentPeer& peer)
{
    for (int i = 0; i < 20; ++i)
    {
        while (juce::dispatchNextMessageOnSystemQueue (true)) {}
        peer.performAnyPendingRepaintsNow();
        juce::Thread::sleep (1);
    }
}

// One refresh tick on screen: the timer's work, then painting whatever it marked
// dirty into the window. Arguments: 1 = music playing, 0 = silence after music (the
// meters and spectra settle); the window's size in percent.
void BM_EditorTickOnScreen (benchmark::State& state)
{
    gui();
    VelloranAudioProcessor processor;
    VelloranAudioProcessorEditor editor (processor);
    editor.stopTimer(); // only the benchmark's ticks: the editor's own timer would tick unmeasured while it waits
    editor.setSizePercent ((int) state.range (1));
    editor.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    editor.setVisible (true);
    auto& peer = *editor.getPeer();
    MusicFeed feed;
    const bool playing = state.range (0) != 0;
    for (int i = 0; i < 60; ++i) // settle: two seconds of music (then silence, if asked)
    {
        feed.pushTick (processor.getAnalysis(), i < 30 || playing);
        editor.timerCallback();
        peer.performAnyPendingRepaintsNow();
        waitForServer (peer);
    }

    for (auto _ : state)
    {
        state.PauseTiming();
        feed.pushTick (processor.getAnalysis(), playing);
        waitForServer (peer);
        state.ResumeTiming();

        editor.timerCallback();
        peer.performAnyPendingRepaintsNow();
    }
    editor.removeFromDesktop();
}

BENCHMARK (BM_EditorTickOnScreen)->ArgsProduct ({ { 1, 0 }, { 100, 200 } })->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_ChassisBackground)->Arg (100)->Arg (200)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_EditorPaint)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_EditorTick)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_SpectrumDisplayPaint)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_TubeVisualPaint)
    ->ArgsProduct ({ benchmark::CreateDenseRange (0, 6, 1), { 100, 200 }, { 0, 1 }, { 0, 1 } })
    ->ArgNames ({ "tube", "scale", "moving", "old" })
    ->Unit (benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
