#pragma once

#include "PluginProcessor.h"

#include <functional>
#include <vector>

namespace velloran::fixtures
{

// One saved situation: a name, and what a user does to a new instance to get there.
struct FixtureCase
{
    const char* name;
    std::function<void (VelloranAudioProcessor&, const juce::File& presetFolder)> setUp;
};

// Every situation the saved states must bring back: each program, values off
// every grid, POWER off, 4x off, A/B with B in use and B active, a user preset loaded.
std::vector<FixtureCase> fixtureCases();

// The user preset files written beside the states: name and settings.
std::vector<FixtureCase> presetCases();

} // namespace velloran::fixtures
