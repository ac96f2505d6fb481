/*
 * Names what kind of thing a path leads to, so that a caller can refuse it with a reason before
 * opening it. The kind comes from the file system's status, and an empty text means no objection.
 */
#include "FileKind.h"

#include <filesystem>

namespace velloran::render
{

namespace
{
std::string describeIfNotRegularFile (const juce::File& file)
{
    namespace fs = std::filesystem;
    // status() follows symbolic links, and with an error code it does not throw: a lookup that
    // fails outright comes back as none, which raises no objection.
    std::error_code error;
    const auto status = fs::status (fs::path (file.getFullPathName().toStdString()), error);

    switch (status.type())
    {
        case fs::file_type::regular:
        case fs::file_type::not_found:
        case fs::file_type::none: return {};
        case fs::file_type::directory: return "a folder";
        case fs::file_type::fifo: return "a FIFO";
        case fs::file_type::block:
        case fs::file_type::character: return "a device";
        case fs::file_type::socket: return "a socket";
        case fs::file_type::symlink:
        case fs::file_type::unknown: break;
    }
    return "a special file";
}
}

std::string whyNotARegularFile (const juce::File& file)
{
    const auto kind = describeIfNotRegularFile (file);
    if (kind.empty() || kind == "a folder")
        return kind.empty() ? kind : "it is " + kind;
    return "it is " + kind + ", not a regular file";
}

} // namespace velloran::render
