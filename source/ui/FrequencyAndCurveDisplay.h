#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "audio/AudioAnalysis.h"
#include "dsp/TubeParameters.h"
#include "ui/DisplayLayout.h"
#include "ui/FrequencyAnalyser.h"

#include <array>
#include <functional>

namespace velloran
{

// The editor's wide display strip: on the left the live output spectrum (whole, or
// split into the fundamental and each harmonic order) with the THD badge, on the
// right the tube's static transfer curve. The editor's timer calls refresh(),
// which feeds the spectra and repaints only what moved: the plot while the
// spectra change, everything when the settings the badge, legend and curve show
// change.
class SpectrumAndCurveDisplay : public juce::Component, public juce::TooltipClient
{
public:
    // The analysis feed it shows, and where the settings that play come from.
    SpectrumAndCurveDisplay (AudioAnalysis& analysis, std::function<dsp::TubeParameters()> currentSettings);
    ~SpectrumAndCurveDisplay() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    // Drains the analysis feed and updates the smoothed spectra. Does not
    // repaint; false when the spectra stayed as they were (silence, settled at the floor).
    bool updateSpectrum();

    // The spectra drawn; a benchmark may set them.
    FrequencyAnalyser& getAnalyser() noexcept { return analyser; }
    const FrequencyAnalyser& getAnalyser() const noexcept { return analyser; }

    // One editor tick: updateSpectrum, then a repaint of what changed.
    void refresh();

    // What the part of the display under the pointer shows: the THD badge, the
    // harmonic levels, the spectrum's scale.
    juce::String getTooltip() override;
    juce::String tooltipAt (juce::Point<float> position) const;

    void drawSpectrumPanel (juce::Graphics& g, juce::Rectangle<float> area) const;
    void drawPanelFrame (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& title) const;
    void traceSpectrumCurve (const FrequencyAnalyser::Spectrum& spectrum, juce::Rectangle<float> area, float floorDb, float ceilingDb, double binWidthHz,
                             juce::Path& line, juce::Path* fill, float& peakDb) const;

    struct HarmonicLineStyle
    {
        int order;
        const char* label;
        juce::uint32 colour;
        float lineWidth;
        bool filled;
    };

    static const std::array<HarmonicLineStyle, 5> harmonicLineStyles;

    // What the settings sound like, for the curve's label and colour and the THD badge.
    static juce::String curveModeLabel (const dsp::TubeParameters& p);
    static float oddShare (const dsp::TubeParameters& p);
    static juce::Colour thdBadgeColour (float thdPercent, bool poweredOff);

    AudioAnalysis& analysis;
    std::function<dsp::TubeParameters()> currentSettings;
    AudioAnalysis::Reader analysisReader; // the taps flow while this display exists
    juce::ToggleButton splitButton { "Split" };

private:
    FrequencyAnalyser analyser;
    dsp::TubeParameters shownSettings;

    void drawThdBadge (juce::Graphics& g, juce::Rectangle<float> badge, float thdPercent, bool poweredOff) const;
    void drawFrequencyGrid (juce::Graphics& g, const displayLayout::PlotLayout& layout) const;
    void drawLevelGrid (juce::Graphics& g, juce::Rectangle<float> area, const displayLayout::PlotLayout& layout) const;
    void drawWholeSpectrum (juce::Graphics& g, juce::Rectangle<float> plot) const;
    void drawOrderSpectra (juce::Graphics& g, juce::Rectangle<float> plot) const;
    void drawOrderLegend (juce::Graphics& g, juce::Rectangle<float> plot) const;
    void drawTransferCurve (juce::Graphics& g, juce::Rectangle<float> curvePanel) const;
    void drawHarmonicLevels (juce::Graphics& g, juce::Rectangle<float> plot, const dsp::HarmonicReadout& readout) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SpectrumAndCurveDisplay)
};

} // namespace velloran
