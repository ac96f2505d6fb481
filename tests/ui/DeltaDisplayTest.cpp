// In "Δ" the spectrum shows what is heard: the processor, playing a sine with
// the default voicing, feeds the display; the fundamental's line falls, the
// harmonics' lines stay. Renders of both to look at.

#include "ui/FrequencyAndCurveDisplay.h"
#include "ui/TubeLookAndFeel.h"
#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velloran
{
namespace
{

using namespace uitest;

struct Shown
{
    FrequencyAnalyser::Spectrum fundamental, second;
    juce::Image image;
};

Shown showSineThrough (bool delta)
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 320;
    VelloranAudioProcessor processor;
    TubeLookAndFeel lookAndFeel;
    SpectrumAndCurveDisplay display { processor.getAnalysis(), [&processor] { return processor.snapshotParameters(); } };
    display.setLookAndFeel (&lookAndFeel);

    processor.setDeltaMonitorOn (delta);
    processor.prepareToPlay (rate, blockSize);

    // 1 kHz on a bin centre of the display's FFT, so that each line reads its level.
    const double frequency = 43.0 * rate / FrequencyAnalyser::fftSize;
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    long sample = 0;
    for (int tick = 0; tick < 30; ++tick)
    {
        for (int b = 0; b < 5; ++b)
        {
            for (int i = 0; i < blockSize; ++i, ++sample)
                for (int ch = 0; ch < 2; ++ch)
                    block.setSample (ch, i, 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * frequency * (double) sample / rate));
            processor.processBlock (block, midi);
        }
        display.updateSpectrum();
    }

    Shown shown { display.getAnalyser().getSpectrum (1), display.getAnalyser().getSpectrum (2), render (display, 832, 148) };
    display.setLookAndFeel (nullptr);
    processor.releaseResources();
    return shown;
}

TEST (DeltaSpectrum, TheFundamentalLineFallsAndTheHarmonicsStay)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    const auto normal = showSineThrough (false), delta = showSineThrough (true);
    saveArtefact (normal.image, "display-sine-normal");
    saveArtefact (delta.image, "display-sine-delta");

    EXPECT_GT (normal.fundamental[43], -12.0f);
    EXPECT_LT (delta.fundamental[43], normal.fundamental[43] - 40.0f) << "in delta the fundamental is not heard";
    EXPECT_NEAR (delta.second[86], normal.second[86], 0.01f) << "the 2nd harmonic is heard as loud as in the output";
}

} // namespace
} // namespace velloran
