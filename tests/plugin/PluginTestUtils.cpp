#include "PluginTestUtils.h"

#include <thread>

namespace juce
{
// JUCE's own step of the message loop (juce_events); the test thread is the
// message thread, and JUCE's public dispatch-until call needs modal loops,
// which the plug-in does not enable.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace velloran::testutil
{

bool pumpMessagesUntil (const std::function<bool()>& condition, int maximumMilliseconds)
{
    const auto giveUpAt = juce::Time::getMillisecondCounter() + (juce::uint32) maximumMilliseconds;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > giveUpAt)
            return false;

        if (! juce::dispatchNextMessageOnSystemQueue (true))
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    return true;
}

void pumpMessagesFor (int milliseconds)
{
    const auto until = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    pumpMessagesUntil ([until] { return juce::Time::getMillisecondCounter() >= until; }, milliseconds + 1000);
}

} // namespace velloran::testutil
