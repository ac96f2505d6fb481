#pragma once

#include "dsp/TubeParameters.h"
#include "parameters/ParameterValues.h"

namespace velloran
{

// The mapping between the host's parameters and the engine's record, as each
// parameter's row in the table gives it. A switch is on from 0.5.

dsp::TubeParameters engineRecordOf (const ParameterValues& values) noexcept;

// The plain values of a record; switches are 0 or 1.
ParameterValues parameterValuesOf (const dsp::TubeParameters& record) noexcept;

} // namespace velloran
