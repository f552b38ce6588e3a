/*
 * Makes real writes fail by lowering the Linux file size limit of the process from inside a
 * Windows program running under Wine. The constructor ignores the signal first and lowers the
 * limit second; the destructor undoes both in reverse order.
 */
#include "tests/install/FileSizeLimit.h"

#include <windows.h>

namespace {

#if defined(__x86_64__)
constexpr long long kSysRtSigaction = 13;
constexpr long long kSysGetrlimit = 97;
constexpr long long kSysSetrlimit = 160;
constexpr long long kSigXfsz = 25;
constexpr long long kRlimitFsize = 1;

long long LinuxCall(long long number, long long a, long long b, long long c, long long d)
{
    long long result;
    // The kernel takes the fourth argument in r10, and the syscall instruction itself overwrites
    // rcx and r11.
    register long long r10 asm("r10") = d;
    asm volatile("syscall" : "=a"(result) : "a"(number), "D"(a), "S"(b), "d"(c), "r"(r10) : "rcx", "r11", "memory");
    return result;
}
#endif

bool UnderWine()
{
    // Wine's ntdll exports this function and Windows' own does not; Linux call numbers would mean
    // something else there.
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

}  // namespace

FileSizeLimit::FileSizeLimit(std::uint64_t bytes)
{
#if defined(__x86_64__)
    if (!UnderWine())
        return;
    // By default SIGXFSZ ends the process; ignored, the write returns an error instead.
    const std::uint64_t ignore[4] = {1 /* SIG_IGN */, 0, 0, 0};
    if (LinuxCall(kSysRtSigaction, kSigXfsz, reinterpret_cast<long long>(ignore),
                  reinterpret_cast<long long>(m_previousSignal), 8) != 0)
        return;
    LinuxCall(kSysGetrlimit, kRlimitFsize, reinterpret_cast<long long>(m_previous), 0, 0);
    // Only the soft limit drops. Keeping the hard one lets the destructor raise it again without
    // privileges.
    const std::uint64_t limit[2] = {bytes, m_previous[1]};
    m_active = LinuxCall(kSysSetrlimit, kRlimitFsize, reinterpret_cast<long long>(limit), 0, 0) == 0;
#endif
}

FileSizeLimit::~FileSizeLimit()
{
#if defined(__x86_64__)
    if (!UnderWine())
        return;
    LinuxCall(kSysSetrlimit, kRlimitFsize, reinterpret_cast<long long>(m_previous), 0, 0);
    LinuxCall(kSysRtSigaction, kSigXfsz, reinterpret_cast<long long>(m_previousSignal), 0, 8);
#endif
}
