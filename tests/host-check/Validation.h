#pragma once

#include "CheckLog.h"
#include "HostedComparison.h"

namespace velloran::hostcheck
{

// What a strict plug-in validator does with the built plug-in, one group of
// checks per function. Each loads the instances it needs through load.

// Scans and instantiates several times, with the instances alive together:
// identity, buses, parameters, programs, latency and tail each time, and no
// state shared between instances.
void checkRepeatedInstantiation (Format format, const InstanceFactory& load, CheckLog& log);

// One instance prepared again and again at 44.1, 48, 96 and 192 kHz and block
// sizes 1 to 4096, also blocks larger than announced and irregular ones; fed
// silence, full-scale noise, DC, square waves and NaN/Inf bursts. The output
// stays finite and bounded, and silence in gives silence out.
void checkRatesBlocksAndSignals (Format format, const InstanceFactory& load, CheckLog& log);

// Random parameter changes before every block, the switches among them,
// compared sample for sample with the in-process processor; then 4x
// oversampling toggled while audio runs, and the host hearing each latency
// change with no editor open.
void checkRandomAutomation (Format format, const InstanceFactory& load, CheckLog& log);

// State saved from one instance and restored into a fresh one: the same
// parameter values and the same output. Every program selected through the host.
void checkStateAndPrograms (Format format, const InstanceFactory& load, CheckLog& log);

// Over ten random seeds, through the host: every parameter moved to a random
// normalised value and a saved state restored reads back the saved values
// (switches exactly 0 or 1); a fresh instance restored from a block saved
// after random values reads back those values.
void checkRestoredHostValues (Format format, const InstanceFactory& load, CheckLog& log);

// The host's bypass: the output is the input delayed by the reported latency
// once the fade is over, switching it while a sine plays makes no click, and
// the plug-in's saved block stays as it was.
void checkHostBypass (Format format, const InstanceFactory& load, CheckLog& log);

// Through the host's text conversions: every shown text reads back to its
// value, and the typed forms users use read as meant.
void checkTypedValues (Format format, const InstanceFactory& load, CheckLog& log);

// Each saved state that JUCE 7's XML reader cannot take in bounded time or
// memory (tests/state/HostileStates.h), as the host keeps it: it returns
// within 2 s, and the instance plays on with the values it had.
void checkHostileStates (Format format, const InstanceFactory& load, CheckLog& log);

// The reported latency against the delay measured on a pulse, at each rate.
void checkMeasuredLatency (Format format, const InstanceFactory& load, CheckLog& log);

// The latency a host reads once it prepared (by default and after a restored
// state), and with 4x switched while audio runs: an LV2 host reads it with
// the block whose output it describes, a VST3 host hears it on its message
// thread; either way it matches the delay measured on a pulse.
void checkLatencyFollowsTheSwitch (Format format, const InstanceFactory& load, CheckLog& log);

// Needs a display. Opens and closes the editor many times while another
// thread processes audio and the host automates parameters, then destroys the
// plug-in with its editor open.
void checkEditorWhileAudioRuns (Format format, const InstanceFactory& load, CheckLog& log);

// Needs a display with the X test extension. Clicks in the editor as a user
// does: the tube steps to the next program and a VST3 host's program follows;
// Space after a click on each kind of control changes no parameter.
void checkEditorAsAUserClicks (Format format, const InstanceFactory& load, CheckLog& log);

} // namespace velloran::hostcheck
