/*
 * Turns the text a user typed for a program into a position in the list of names, trying the
 * strictest reading first. findProgram accepts an index or a whole name through
 * findProgramByIndexOrName, and searches by prefix only when that returns none. Its errors list
 * the known or the matching names.
 */
#include "ProgramLookup.h"

#include "RenderError.h"

#include <algorithm>
#include <cctype>

namespace velloran::render
{

namespace
{
std::string lowerCase (std::string text)
{
    std::transform (text.begin(), text.end(), text.begin(), [] (unsigned char c) { return (char) std::tolower (c); });
    return text;
}

// One to five digits, so std::stoi cannot overflow. "-1" and "3a" are treated as names.
bool isIndex (const std::string& text)
{
    return ! text.empty() && text.size() < 6 && std::all_of (text.begin(), text.end(), [] (unsigned char c) { return std::isdigit (c) != 0; });
}

std::string knownNames (const std::vector<std::string>& names)
{
    std::string list;
    for (size_t i = 0; i < names.size(); ++i)
        list += (i == 0 ? "" : ", ") + std::to_string (i) + " \"" + names[i] + "\"";
    return list;
}
}

std::optional<int> findProgramByIndexOrName (const std::vector<std::string>& programNames, const std::string& text)
{
    if (isIndex (text))
    {
        // An index outside the list throws here, so it is never tried as a name or prefix.
        const auto index = std::stoi (text);
        if (index >= (int) programNames.size())
            throw usageError ("no program with index " + text + " (known: " + knownNames (programNames) + ")");
        return index;
    }

    const auto wanted = lowerCase (text);
    for (size_t i = 0; i < programNames.size(); ++i)
        if (lowerCase (programNames[i]) == wanted)
            return (int) i;

    return std::nullopt;
}

int findProgram (const std::vector<std::string>& programNames, const std::string& text)
{
    if (const auto found = findProgramByIndexOrName (programNames, text))
        return *found;

    const auto wanted = lowerCase (text);
    std::vector<int> matches;

    // An empty text would be a prefix of every name, hence the check. With "Warm Tape" and "Warm
    // Tube", "warm ta" finds one and "warm" is ambiguous.
    for (size_t i = 0; i < programNames.size(); ++i)
        if (! wanted.empty() && lowerCase (programNames[i]).compare (0, wanted.size(), wanted) == 0)
            matches.push_back ((int) i);

    if (matches.size() == 1)
        return matches.front();

    if (matches.empty())
        throw usageError ("unknown program '" + text + "' (known: " + knownNames (programNames) + ")");

    std::string candidates;
    for (auto index : matches)
        candidates += (candidates.empty() ? "\"" : ", \"") + programNames[(size_t) index] + "\"";
    throw usageError ("program '" + text + "' is ambiguous: " + candidates);
}

} // namespace velloran::render
