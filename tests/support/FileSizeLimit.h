// While a FileSizeLimit lives, no file of the test process may grow past `bytes`: a write past
// it fails with the system's own "File too large", as a write fails on a disk that fills, in
// the test's temporary folder and without any device. The signal the system sends with the
// refused write, which would end the test, is ignored meanwhile.
#pragma once

#include <algorithm>
#include <csignal>
#include <sys/resource.h>

namespace dv::test {

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &before_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lower = before_;
        lower.rlim_cur = std::min(bytes, before_.rlim_max);
        ::setrlimit(RLIMIT_FSIZE, &lower);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &before_);
        std::signal(SIGXFSZ, previous_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit before_{};
    void (*previous_)(int) = nullptr;
};

}  // namespace dv::test
