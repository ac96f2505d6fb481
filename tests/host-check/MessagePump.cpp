/*
 * Steps JUCE's message loop by hand, one message at a time with short sleeps when none is waiting,
 * so that a check can let posted messages run and then carry on.
 */
#include "MessagePump.h"

#include <juce_events/juce_events.h>

namespace juce
{
// One step of JUCE's message loop (juce_events); JUCE's own plug-in wrappers
// declare it the same way.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace velloran::hostcheck
{

bool pumpMessagesUntil (const std::function<bool()>& condition)
{
    const auto giveUpAt = juce::Time::getMillisecondCounter() + 10000;

    // The condition is tested first: if it already holds, no message is run.
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > giveUpAt)
            return false;

        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    }

    return true;
}

void pumpMessagesFor (int milliseconds, const std::function<void()>& between)
{
    const auto until = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
    // The ten-second limit of pumpMessagesUntil applies here too.
    pumpMessagesUntil (
        [&]
        {
            if (between)
                between();
            return juce::Time::getMillisecondCounter() >= until;
        });
}

void runQueuedMessages()
{
    // Three empty polls in a row are needed, and a message in between starts the count again.
    for (int quiet = 0; quiet < 3;)
    {
        if (juce::dispatchNextMessageOnSystemQueue (true))
            quiet = 0;
        else
        {
            ++quiet;
            juce::Thread::sleep (2);
        }
    }
}

} // namespace velloran::hostcheck
