#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace velloran::render
{

// The whole tool behind main(): parses the arguments (without the program
// name), renders, writes reports to `out` and one line per error to `err`,
// and returns the exit code. Needs JUCE's message manager on this thread.
int runRenderer (const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

} // namespace velloran::render
