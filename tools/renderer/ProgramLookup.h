#pragma once

#include <optional>
#include <string>
#include <vector>

namespace velloran::render
{

// The program a user means by `text`: an index ("3"), a whole name, or a
// prefix that only one name starts with, all without regard to case.
// Throws a usage RenderError for an unknown or ambiguous text.
int findProgram (const std::vector<std::string>& programNames, const std::string& text);

// Only an index or a whole name: none when `text` is neither (a prefix, say).
// Throws a usage RenderError for an index outside the list.
std::optional<int> findProgramByIndexOrName (const std::vector<std::string>& programNames, const std::string& text);

} // namespace velloran::render
