#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

namespace velloran
{

// The seven tube models; a factory voicing index is a tube index.
enum class TubeModel
{
    t300B = 0,
    EL34,
    KT88,
    t12AX7,
    t2A3,
    t6L6GC,
    t6SN7GT
};

struct TubeMeta
{
    const char* name;
    const char* topology;
    float glowX; // filament glow centre, as fractions of the drawn image
    float glowY;
    bool hasBlueGlow; // power pentodes and tetrodes
};

// The picture of the selected tube: three stacked image layers lit to a glow level
// that the editor's timer sets, with halos, a floor reflection and the tube's name.
// A click (without a drag) asks the editor to step to the next voicing.
class TubeVisualComponent : public juce::Component, public juce::SettableTooltipClient
{
public:
    TubeVisualComponent();
    ~TubeVisualComponent() override;

    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    // Repaints when what the picture shows has moved visibly (tubeGlow::repaintThreshold)
    // since it was last painted (the editor's timer sets the fields below first).
    void repaintIfChanged();

    void setTubeIndex (int index);
    int getTubeIndex() const noexcept { return tubeIndex; }

    static const TubeMeta& getMeta (TubeModel model);

    struct TubeImages
    {
        juce::Image dark, lit, bloom;
    };

    std::function<void()> onTubeClicked;

private:
    std::array<TubeImages, 7> images;
    int tubeIndex = 0;

public:
    // Written by the editor's timer before it repaints.
    float brightness = 0.5f;
    float oddBalance = 0.15f;
    float animationPhase = 0.0f;
    bool poweredOff = false;

private:
    // The layers resampled into the current image box once, so a repaint only blends them.
    struct ScaledLayers
    {
        int tubeIndex = -1;
        juce::Rectangle<float> box;
        juce::Image dark, lit, bloom;
    };

    const ScaledLayers& getScaledLayers (juce::Rectangle<float> imageBox) const;

    // The bloom's shape flooded with one colour: the same picture as filling the bloom's
    // alpha channel with that colour, without building a clip mask on every paint.
    struct TintedBloom
    {
        int tubeIndex = -1;
        juce::Colour colour;
        juce::Image image;
    };

    const juce::Image& getTintedBloom (juce::Colour colour) const;

    // The glow as last painted.
    struct ShownGlow
    {
        float flickered = -1.0f;
        juce::Colour colour;
        bool poweredOff = false;
    };
    ShownGlow shownGlow;

    mutable ScaledLayers scaledLayers;
    mutable TintedBloom tintedBloom;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TubeVisualComponent)
};

} // namespace velloran
