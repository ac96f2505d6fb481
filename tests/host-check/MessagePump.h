#pragma once

#include <functional>

namespace velloran::hostcheck
{

// Runs JUCE's message loop on this (the message) thread until the condition
// holds; false when it still does not after ten seconds.
bool pumpMessagesUntil (const std::function<bool()>& condition);

// Runs JUCE's message loop for the given time, calling between (when given)
// after each message or idle millisecond.
void pumpMessagesFor (int milliseconds, const std::function<void()>& between = {});

// Runs every message already queued, and what those queue in turn, until the
// queue has stayed empty for a few milliseconds.
void runQueuedMessages();

} // namespace velloran::hostcheck
