#pragma once

namespace velloran
{

// The root tag of the plug-in's saved state, and of its preset files.
inline constexpr const char* stateRootTag = "VelloranState";

} // namespace velloran
