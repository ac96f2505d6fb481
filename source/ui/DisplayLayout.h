#pragma once

// Geometry of the spectrum and transfer-curve display, kept apart from the
// drawing so it can be checked on its own.

#include <juce_graphics/juce_graphics.h>

#include <array>

namespace velloran::displayLayout
{

// Width of the spectrum panel: three fifths of what is left after the 10 px gap.
inline float spectrumPanelWidth (float width)
{
    return juce::jmin (width, (width - 10.0f) * 0.6f);
}

inline juce::Rectangle<int> splitButtonBounds (int width, int height)
{
    const int s = juce::jmin (width, (int) ((float) (width - 10) * 0.6f));
    int a = juce::jmax (s - 20, 0);
    a = juce::jmax (a - 94, 0); // room for the THD badge
    a = a - juce::jmin (a, 6);  // gap to the badge
    const int bw = juce::jmin (a, 64);
    return { 10 + a - bw, 4, bw, juce::jmin (juce::jmax (height - 8, 0), 20) };
}

inline juce::Rectangle<float> curvePanel (juce::Rectangle<float> bounds)
{
    bounds.removeFromLeft (spectrumPanelWidth (bounds.getWidth()));
    bounds.removeFromLeft (10.0f);
    return bounds;
}

inline constexpr float panelCornerRadius = 8.0f;

// The parts of the display its two panels cover entirely, so nothing behind them
// ever shows: 3 px in from their edges, every pixel is inside the rounded corners
// ((8 - 3) x sqrt 2 < 8) and past the antialiased edge.
inline std::array<juce::Rectangle<float>, 2> coveredAreas (juce::Rectangle<float> bounds)
{
    static_assert (panelCornerRadius <= 8.0f, "a larger corner needs a larger inset");
    return { bounds.withWidth (spectrumPanelWidth (bounds.getWidth())).reduced (3.0f), curvePanel (bounds).reduced (3.0f) };
}

inline juce::Rectangle<float> titleBox (juce::Rectangle<float> area)
{
    return area.reduced (10.0f, 6.0f).removeFromTop (14.0f);
}

inline juce::Rectangle<float> thdBadge (juce::Rectangle<float> spectrumPanel)
{
    return spectrumPanel.reduced (10.0f, 5.0f).removeFromRight (92.0f).removeFromTop (18.0f);
}

struct PlotLayout
{
    juce::Rectangle<float> plot;  // where the spectra are drawn
    float levelLabelWidth = 0.0f; // width of the level-label column left of the plot
    float frequencyLabelHeight = 0.0f;
};

inline PlotLayout spectrumPlot (juce::Rectangle<float> spectrumPanel)
{
    auto r = spectrumPanel.reduced (10.0f, 10.0f);
    r.removeFromTop (18.0f);
    PlotLayout layout;
    layout.levelLabelWidth = r.removeFromLeft (28.0f).getWidth();
    layout.frequencyLabelHeight = r.removeFromBottom (14.0f).getHeight();
    layout.plot = r;
    return layout;
}

// Chip i (0 to 3) of the harmonic levels shown without Split, in the plot's top left corner.
inline juce::Rectangle<float> harmonicLevelChip (juce::Rectangle<float> plot, int i)
{
    return { plot.getX() + 4.0f + 52.0f * (float) i, plot.getY() + 2.0f, 48.0f, 24.0f };
}

// The square transfer-curve plot, centred below the title band of the curve panel.
inline juce::Rectangle<float> curveSquare (juce::Rectangle<float> curvePanelArea)
{
    auto r = curvePanelArea.reduced (12.0f, 10.0f);
    r.removeFromTop (18.0f);
    const float side = juce::jmin (r.getWidth(), r.getHeight());
    return { r.getX() + (r.getWidth() - side) * 0.5f, r.getY() + (r.getHeight() - side) * 0.5f, side, side };
}

} // namespace velloran::displayLayout
