#pragma once

#include "DemoSignal.h"
#include "dsp/VelloranEngine.h"

#include <string>

namespace velloran::render
{

// The level of each harmonic order (2nd to 5th) of the demo's steady tone in the
// rendered audio, and the THD, next to what the engine's readout predicts for
// the same settings.
std::string formatHarmonicReport (const juce::AudioBuffer<float>& rendered, const DemoSignal& demo, const dsp::TubeParameters& settings,
                                  const std::string& settingsName);

} // namespace velloran::render
