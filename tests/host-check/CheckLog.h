/*
 * Keeps the running tally of a validation run and prints a line per check as it happens. Both
 * kinds of check end in expect, the one place that counts, while notes leave the tally alone.
 */
#pragma once

#include <juce_core/juce_core.h>

#include <iostream>

namespace velloran::hostcheck
{

// Counts and prints the outcome of each check.
class CheckLog
{
public:
    // Hands the condition back so a caller can stop when later steps depend on it.
    bool expect (bool ok, const juce::String& what)
    {
        (ok ? passed : failed)++;
        std::cout << (ok ? "  ok      " : "  FAILED  ") << what << '\n';
        return ok;
    }

    template <typename A, typename B>
    bool expectEqual (const A& actual, const B& expected, const juce::String& what)
    {
        const auto ok = actual == expected;
        // The values are turned into text only on failure.
        return expect (ok, what + (ok ? juce::String() : " (got " + describe (actual) + ", expected " + describe (expected) + ")"));
    }

    void note (const juce::String& text) const { std::cout << "  note    " << text << '\n'; }

    int getPassed() const noexcept { return passed; }
    int getFailed() const noexcept { return failed; }

private:
    template <typename T>
    static juce::String describe (const T& value)
    {
        return juce::String (value);
    }
    // For a std::string this overload is preferred to the template.
    static juce::String describe (const std::string& value) { return value; }

    int passed = 0, failed = 0;
};

} // namespace velloran::hostcheck
