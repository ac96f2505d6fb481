// Paint cost of the display components at their editor sizes with the software
// renderer. The editor repaints them about 30 times a second.

#include "PluginEditor.h"
#include "PluginProcessor.h"
#include "SpectrumAndCurveDisplay.h"
#include "TubeLookAndFeel.h"
#include "TubeVisualComponent.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <vector>

namespace
{

using namespace velloran;

struct Gui
{
    juce::ScopedJuceInitialiser_GUI initialiser;
};

Gui& gui()
{
    static Gui instance;
    return instance;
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
    SpectrumAndCurveDisplay display (processor);
    display.setLookAndFeel (&lookAndFeel);
    display.splitButton.setToggleState (state.range (0) != 0, juce::dontSendNotification);

    // Spectra with content, so every line is drawn.
    for (size_t a = 0; a < display.spectrumDb.size(); ++a)
        for (size_t k = 0; k < display.spectrumDb[a].size(); ++k)
            display.spectrumDb[a][k] = -20.0f - 50.0f * (float) std::abs (std::sin (0.01 * (double) (k * (a + 1))));

    paintInto (state, display, 832, 148);
    display.setLookAndFeel (nullptr);
}

void BM_TubeVisualPaint (benchmark::State& state)
{
    gui();
    TubeVisualComponent tube;
    tube.setTubeIndex ((int) state.range (0));
    tube.brightness = 1.0f;
    tube.oddBalance = 0.4f;
    paintInto (state, tube, 190, 214);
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

BENCHMARK (BM_EditorPaint)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_EditorTick)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_SpectrumDisplayPaint)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_TubeVisualPaint)->DenseRange (0, 6)->Unit (benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
