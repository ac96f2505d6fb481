// Paint cost of the display components at their editor sizes with the software
// renderer. The editor repaints them about 30 times a second.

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

BENCHMARK (BM_SpectrumDisplayPaint)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_TubeVisualPaint)->DenseRange (0, 6)->Unit (benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
