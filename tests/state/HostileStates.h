#pragma once

// Saved-state texts that JUCE 7's XML reader and value tree cannot take in
// bounded time or memory, each with (part of) the reason the plug-in gives
// when it refuses one; and the largest texts it takes. Shared by the state
// tests, the host check and the restore benchmark.

#include <string>
#include <vector>

namespace velloran::hostile
{

inline std::string repeated (const std::string& piece, int times)
{
    std::string text;
    text.reserve (piece.size() * (size_t) times);
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

inline std::string nested (int depth)
{
    return repeated ("<a>", depth) + repeated ("</a>", depth);
}

inline std::string withChildren (int children)
{
    return "<VelloranState>" + repeated ("<PARAM id=\"x\" value=\"0\"/>", children) + "</VelloranState>";
}

inline std::string withAttributes (int attributes)
{
    std::string text = "<VelloranState";
    for (int i = 0; i < attributes; ++i)
        text += " a" + std::to_string (i) + "=\"1\"";
    return text + "/>";
}

inline std::string elementsOfAttributes (int elements, int attributes)
{
    std::string element = "<a";
    for (int i = 0; i < attributes; ++i)
        element += " a" + std::to_string (i) + "=\"1\"";
    return "<VelloranState>" + repeated (element + "/>", elements - 1) + "</VelloranState>";
}

// A hundred bytes that expand to gigabytes: each entity ten of the one before.
inline std::string entityExpansion()
{
    return "<!DOCTYPE v [<!ENTITY a \"aaaaaaaaaa\">\n<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">\n"
           "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]><VelloranState x=\"&c;\"/>";
}

struct Case
{
    const char* name;
    std::string text;
    const char* reason;
};

inline std::vector<Case> refusedTexts()
{
    return {
        { "30,000 elements nested", nested (30000), "nests elements deeper than" },
        { "20,000 children", withChildren (20000), "holds more than" },
        { "1,000,000 attributes (12 MB)", withAttributes (1000000), "is larger than" },
        { "80,000 attributes (under 1 MB)", withAttributes (80000), "has an element with more than" },
        { "entities", entityExpansion(), "document type or entity declaration" },
        { "a document type alone", "<!doctype VelloranState><VelloranState/>", "document type or entity declaration" },
        { "a character reference cut by a zero byte", std::string ("<VelloranState><PARAM x=\"&#x10F\0\"/><?xml version=\"1.0\"?>a</VelloranState>", 73),
          "zero byte inside its text" },
    };
}

// At the limits, and the largest text that passes: taken.
inline std::vector<Case> takenTexts()
{
    return {
        { "16 levels", "<VelloranState>" + nested (15) + "</VelloranState>", "" },
        { "512 elements", withChildren (511), "" },
        { "256 attributes", withAttributes (256), "" },
        { "a value of almost 1 MB", "<VelloranState x=\"" + std::string (1000000, 'v') + "\"/>", "" },
        { "511 elements of 200 attributes (0.9 MB)", elementsOfAttributes (512, 200), "" },
    };
}

} // namespace velloran::hostile
