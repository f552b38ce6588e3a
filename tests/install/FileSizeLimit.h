// A real short write: while one of these lives, the kernel lets this process's writes grow a
// file only up to a limit (RLIMIT_FSIZE), as a full medium or a quota would. Wine runs the
// process as a Linux x86-64 process, so the limit is set with the kernel's own calls; the
// signal the kernel sends on an over-long write is ignored, so the write just comes up short.
#pragma once
#include <cstdint>

class FileSizeLimit {
public:
    explicit FileSizeLimit(std::uint64_t bytes);
    ~FileSizeLimit();
    bool active() const { return m_active; }

private:
    bool m_active = false;
    std::uint64_t m_previous[2] = {};       // soft and hard limit before
    std::uint64_t m_previousSignal[4] = {};  // SIGXFSZ action before
};
