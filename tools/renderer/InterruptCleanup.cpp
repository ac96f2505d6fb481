/*
 * Keeps the path of one temporary file in static storage, where a signal handler can unlink it
 * without allocating.
 */
#include "InterruptCleanup.h"

#ifndef _WIN32
#include <csignal>
#include <cstring>
#include <unistd.h>
#endif

namespace velloran::render
{

#ifndef _WIN32
namespace
{
// Only what a signal handler may touch: a fixed buffer and a flag.
char pendingPath[4096];
volatile std::sig_atomic_t pending = 0;

extern "C" void removePendingAndEnd (int signalNumber)
{
    if (pending != 0)
        ::unlink (pendingPath);
    // With the default action restored, raising the signal again ends the process by that signal.
    std::signal (signalNumber, SIG_DFL);
    std::raise (signalNumber);
}
}

void installInterruptCleanup()
{
    for (const auto signalNumber : { SIGINT, SIGTERM, SIGHUP })
        std::signal (signalNumber, removePendingAndEnd);
}

void removeOnInterrupt (const std::string& path)
{
    // Lowered while the buffer changes, so that the handler does not use a half-copied path.
    pending = 0;
    if (path.size() >= sizeof (pendingPath))
        return;
    std::memcpy (pendingPath, path.c_str(), path.size() + 1);
    pending = 1;
}

void keepOnInterrupt()
{
    pending = 0;
}
#else
void installInterruptCleanup() {}
void removeOnInterrupt (const std::string&) {}
void keepOnInterrupt() {}
#endif

} // namespace velloran::render
