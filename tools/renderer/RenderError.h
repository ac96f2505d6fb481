#pragma once

#include <stdexcept>
#include <string>

namespace velloran::render
{

// Exit codes: 1 for a file or processing failure, 2 for a bad command line.
enum ExitCode
{
    exitOk = 0,
    exitFailure = 1,
    exitUsage = 2
};

// Anything the renderer refuses: one line for stderr and the exit code to return.
struct RenderError : std::runtime_error
{
    RenderError (const std::string& message, int code = exitFailure)
        : std::runtime_error (message),
          exitCode (code)
    {
    }

    int exitCode;
};

inline RenderError usageError (const std::string& message)
{
    return { message, exitUsage };
}

} // namespace velloran::render
