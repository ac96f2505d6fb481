#pragma once

#include "ui/TubeGlow.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>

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

inline constexpr size_t numTubeModels = (size_t) TubeModel::t6SN7GT + 1;

struct TubeMeta
{
    const char* name;
    const char* topology;
    float glowX; // filament glow centre, as fractions of the drawn image
    float glowY;
    bool hasBlueGlow; // power pentodes and tetrodes
};

// The picture of the selected tube: three stacked image layers lit to a glow level
// that follows the settings and the output level the editor's timer hands it, with halos, a floor reflection and the tube's name.
// A click (without a drag) asks the editor to step to the next voicing. It draws at
// the physical resolution of the context it paints into (the 520 x 680 images above
// a scale of 1), and a paint mostly blends layers cached for that size and scale.
class TubeVisualComponent : public juce::Component, public juce::SettableTooltipClient
{
public:
    TubeVisualComponent();
    ~TubeVisualComponent() override;

    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    // One step of the picture's animation (one editor tick): the glow eases toward
    // what the settings and the output level (the louder meter's level) call for,
    // and the filament's flicker moves on.
    void follow (const tubeGlow::Settings& settings, float outputLevel);

    // Repaints when what the picture shows has moved visibly (tubeGlow::repaintThreshold)
    // since it was last painted.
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
    std::array<TubeImages, numTubeModels> images;
    int tubeIndex = 0;

public:
    // Where the animation stands (see follow); tests may set it directly.
    float brightness = 0.5f;
    float oddBalance = 0.15f;
    float animationPhase = 0.0f;
    bool poweredOff = false;

private:
    // The parts of the picture that only change with its size, the physical pixel
    // scale it is drawn at and the tube, drawn once at that scale; and the over-glow
    // at the sizes it was last drawn at.
    class Layers;
    class OverGlow;

    Layers& getLayers (float scale);
    const TubeImages& getImages (bool twiceTheSize);

    // The glow as last painted.
    struct ShownGlow
    {
        float flickered = -1.0f;
        juce::Colour colour;
        bool poweredOff = false;
    };
    ShownGlow shownGlow;

    std::array<TubeImages, numTubeModels> images2x; // decoded when first drawn at a physical scale above 1
    std::unique_ptr<Layers> layers;
    std::unique_ptr<OverGlow> overGlow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TubeVisualComponent)
};

} // namespace velloran
