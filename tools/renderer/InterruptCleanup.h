#pragma once

#include <string>

namespace velloran::render
{

// Ctrl-C (or a kill) during a long render would leave the half-written
// temporary output behind: these remove it, and the program then ends as the
// signal says. One file at a time; POSIX only (elsewhere they do nothing).
void installInterruptCleanup();
void removeOnInterrupt (const std::string& path);
void keepOnInterrupt();

} // namespace velloran::render
