#pragma once

#include <functional>

namespace velloran::hostcheck
{

// Runs JUCE's message loop on this (the message) thread until the condition
// holds; false when it still does not after ten seconds.
bool pumpMessagesUntil (const std::function<bool()>& condition);

} // namespace velloran::hostcheck
