#pragma once

#include "RenderLoop.h"

namespace velloran::render
{

// A one-line bar on stderr, redrawn in place. Only for a terminal, and only
// when the audio is long enough for a wait to be noticed; otherwise empty.
ProgressCallback makeProgressBar (double audioSeconds);

} // namespace velloran::render
