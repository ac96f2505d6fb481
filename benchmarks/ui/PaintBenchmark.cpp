// Paint cost of the display components at their editor sizes with the software
// renderer. The editor repaints them about 30 times a second.

#include "PluginEditor.h"
#include "PluginProcessor.h"
#include "SpectrumAndCurveDisplay.h"
#include "TubeLookAndFeel.h"
#include "TubeVisualComponent.h"

#include <benchmark/benchmark.h>

#include <cmath>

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
    processor.inputPeakLeft.store (0.7f);
    processor.outputPeakLeft.store (0.8f);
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
    for (auto _ : state)
    {
        state.PauseTiming();
        int start1, size1, start2, size2;
        processor.analysisFifo.prepareToWrite (1600, start1, size1, start2, size2);
        for (auto [start, size] : { std::pair { start1, size1 }, std::pair { start2, size2 } })
            for (int i = 0; i < size; ++i, ++n)
            {
                const auto v = (float) (0.5 * std::sin ((double) n * 0.0571));
                processor.analysisFrames[(size_t) (start + i)] = { v, v, 0.1f * v, 0.05f * v, 0.02f * v, 0.01f * v };
            }
        processor.analysisFifo.finishedWrite (size1 + size2);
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
