#pragma once

// Runs a function on a fresh thread that the kernel stops from making any
// system call (a seccomp filter that traps every call), and counts the calls
// it tried. Linux on x86-64 only; elsewhere isSupported() is false.

#include <functional>

namespace velloran::testing
{

struct SyscallTrapResult
{
    bool filterInstalled = false;
    int trappedCalls = 0;
    long firstTrappedCall = -1; // the call's number, for the failure message
};

bool isSyscallTrapSupported();

// fn runs on the trapped thread; whatever it does there must need no system call.
SyscallTrapResult runWithSyscallsTrapped (const std::function<void()>& fn);

// As above, but futex calls pass: a lock a host holds around each block may
// wait in the kernel. Locks the code itself takes are the lock counter's to find.
SyscallTrapResult runWithSyscallsTrappedExceptFutex (const std::function<void()>& fn);

} // namespace velloran::testing
