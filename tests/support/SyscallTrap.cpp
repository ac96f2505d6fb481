/*
 * Runs a function on a new thread under a seccomp filter that turns its system calls into SIGSYS,
 * and reports how many it tried and the first one's number. The signal handler records into
 * process-wide atomics, which a run resets before the thread starts and reads after the join, so
 * runs must not overlap.
 */
#include "SyscallTrap.h"

#include <atomic>
#include <cstdlib>
#include <thread>

#if defined(__linux__) && defined(__x86_64__)
#include <csignal>
#include <cstddef>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#define VELLORAN_HAS_SYSCALL_TRAP 1
#else
#define VELLORAN_HAS_SYSCALL_TRAP 0
#endif

namespace velloran::testing
{

#if VELLORAN_HAS_SYSCALL_TRAP
namespace
{
std::atomic<int> trapped { 0 };
std::atomic<long> firstTrapped { -1 };
std::atomic<bool> counting { false };

// The trapped call is skipped; record it and carry on.
void onTrappedCall (int, siginfo_t* info, void*)
{
    if (! counting.load())
        return;

    long expected = -1;
    // Succeeds only while the value is still -1, so later calls leave the first number in place.
    firstTrapped.compare_exchange_strong (expected, (long) info->si_syscall);
    trapped.fetch_add (1);
}

bool installFilterOnThisThread (bool allowFutex)
{
    // Allowed: returning from the signal handler and ending the thread (and,
    // when asked, futex; otherwise the fourth test repeats the first).
    const unsigned extraAllowed = allowFutex ? SYS_futex : SYS_rt_sigreturn;
    // A jump's last two numbers say how many instructions to skip on a match and otherwise.
    // SYS_rt_sigreturn at index 4 skips 4 and lands on the ALLOW at index 9; a call that matches
    // nothing reaches the TRAP at index 8. Adding an instruction means recounting these.
    sock_filter program[] = {
        BPF_STMT (BPF_LD | BPF_W | BPF_ABS, (unsigned) offsetof (seccomp_data, arch)),
        BPF_JUMP (BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
        BPF_STMT (BPF_RET | BPF_K, SECCOMP_RET_TRAP),
        BPF_STMT (BPF_LD | BPF_W | BPF_ABS, (unsigned) offsetof (seccomp_data, nr)),
        BPF_JUMP (BPF_JMP | BPF_JEQ | BPF_K, SYS_rt_sigreturn, 4, 0),
        BPF_JUMP (BPF_JMP | BPF_JEQ | BPF_K, SYS_exit, 3, 0),
        BPF_JUMP (BPF_JMP | BPF_JEQ | BPF_K, SYS_exit_group, 2, 0),
        BPF_JUMP (BPF_JMP | BPF_JEQ | BPF_K, extraAllowed, 1, 0),
        BPF_STMT (BPF_RET | BPF_K, SECCOMP_RET_TRAP),
        BPF_STMT (BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog filter { (unsigned short) (sizeof (program) / sizeof (program[0])), program };

    // The kernel refuses a filter from an unprivileged thread without no_new_privs, hence the
    // order. The filter cannot be removed again, so it needs a thread that ends with the run.
    return prctl (PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && prctl (PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}
}

bool isSyscallTrapSupported()
{
    return true;
}

namespace
{
SyscallTrapResult runTrapped (const std::function<void()>& fn, bool allowFutex)
{
    struct sigaction action
    {
    };
    action.sa_sigaction = onTrappedCall;
    action.sa_flags = SA_SIGINFO;
    sigemptyset (&action.sa_mask);
    struct sigaction previous
    {
    };
    sigaction (SIGSYS, &action, &previous);

    trapped = 0;
    firstTrapped = -1;

    SyscallTrapResult result;

    std::thread worker (
        [&]
        {
            // Whatever a new thread does once, before the filter: the C library
            // gives the thread its own heap arena on the first allocation (mmap).
            void* volatile firstAllocation = std::malloc (64);
            // The volatile pointer keeps the compiler from dropping the malloc and free pair as
            // unused.
            std::free (firstAllocation);
            result.filterInstalled = installFilterOnThisThread (allowFutex);

            if (! result.filterInstalled)
                return;

            counting = true;
            fn();
            counting = false; // what the thread does while it ends is not ours
        });
    worker.join();

    // Must follow the join: calls made while the thread ends still raise SIGSYS, whose default
    // action ends the process.
    sigaction (SIGSYS, &previous, nullptr);
    result.trappedCalls = trapped.load();
    result.firstTrappedCall = firstTrapped.load();
    return result;
}
}

SyscallTrapResult runWithSyscallsTrapped (const std::function<void()>& fn)
{
    return runTrapped (fn, false);
}

SyscallTrapResult runWithSyscallsTrappedExceptFutex (const std::function<void()>& fn)
{
    return runTrapped (fn, true);
}

#else

bool isSyscallTrapSupported()
{
    return false;
}

SyscallTrapResult runWithSyscallsTrapped (const std::function<void()>&)
{
    // fn is not called; filterInstalled stays false, which tells this from a run that trapped
    // nothing.
    return {};
}

SyscallTrapResult runWithSyscallsTrappedExceptFutex (const std::function<void()>&)
{
    return {};
}

#endif

} // namespace velloran::testing
