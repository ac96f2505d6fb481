#pragma once

namespace velloran
{

// The root tag of the plug-in's saved state, and of its preset files.
inline constexpr const char* stateRootTag = "VelloranState";

// The root's attribute that gives the format's version; a state without it is
// version 1 (as 1.0.0 wrote it). docs/saved-state.md says what each version
// adds and what never changes.
inline constexpr const char* stateVersionAttribute = "stateVersion";
inline constexpr int stateFormatVersion = 2;

} // namespace velloran
