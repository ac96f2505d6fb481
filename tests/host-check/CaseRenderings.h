#pragma once

#include "CheckLog.h"
#include "HostedComparison.h"

namespace velloran::hostcheck
{

// The hosted plug-in's output for a fixed table of cases (every program at three
// rates and two block patterns, oversampling and the band split switched off,
// and the validator's signals), written as raw little-endian 32-bit floats so
// that the builds of two systems can be compared sample by sample.
// The inputs of those cases go to inputFileOf (target), so that a difference
// between two systems' outputs can be told apart from one in their inputs.
bool writeCaseRenderings (Format format, const InstanceFactory& load, const juce::File& target, CheckLog& log);
juce::File inputFileOf (const juce::File& renderings);

// Compares two such files: how many samples are bit-identical, and whether the
// largest difference is within bound.
void compareCaseRenderings (const juce::File& first, const juce::File& second, double bound, CheckLog& log);

} // namespace velloran::hostcheck
