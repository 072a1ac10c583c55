// Loaded before the C library (LD_PRELOAD) into a program under test: a read (pread) or a write
// (pwrite, write) of a file whose path holds the text of DRAVIK_READ_ERROR or
// DRAVIK_WRITE_ERROR fails with the system's "Input/output error" (EIO), at an offset of
// DRAVIK_ERROR_FROM bytes or more (0 when not set), as a disk that fails does. Nothing is
// changed while neither is set; both are read at each call, so a test may set them as it goes.
// The first write of a file whose path holds the text of DRAVIK_WRITE_STOP stops the process
// (SIGSTOP) before it is made, so that a test finds it there, at that step, as often as it runs.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <csignal>
#include <dlfcn.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

// Whether the path of the file open on fd holds `part` (never an empty or missing one).
bool holds(int fd, const char* part)
{
    if (part == nullptr || *part == 0)
        return false;
    char link[64], path[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = ::readlink(link, path, sizeof path - 1);
    if (n < 0)
        return false;
    path[n] = 0;
    return std::strstr(path, part) != nullptr;
}

bool fails(int fd, const char* variable, off_t offset)
{
    const char* from = std::getenv("DRAVIK_ERROR_FROM");
    const char* part = std::getenv(variable);
    return part != nullptr && *part != 0 && offset >= (from ? std::atoll(from) : 0) && holds(fd, part);
}

// Stops the process at its first write of a file whose path holds DRAVIK_WRITE_STOP.
void stopAtFirstWrite(int fd)
{
    static bool stopped = false;
    if (!stopped && holds(fd, std::getenv("DRAVIK_WRITE_STOP"))) {
        stopped = true;
        ::raise(SIGSTOP);
    }
}

template <class F>
F next(const char* name)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

// Tells a test that the failures can be made.
int dravik_io_errors = 1;

ssize_t pread64(int fd, void* buffer, size_t count, off_t offset)
{
    static const auto real = next<ssize_t (*)(int, void*, size_t, off_t)>("pread64");
    if (fails(fd, "DRAVIK_READ_ERROR", offset)) {
        errno = EIO;
        return -1;
    }
    return real(fd, buffer, count, offset);
}
ssize_t pread(int fd, void* buffer, size_t count, off_t offset) { return pread64(fd, buffer, count, offset); }

ssize_t pwrite64(int fd, const void* buffer, size_t count, off_t offset)
{
    static const auto real = next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite64");
    stopAtFirstWrite(fd);
    if (fails(fd, "DRAVIK_WRITE_ERROR", offset)) {
        errno = EIO;
        return -1;
    }
    return real(fd, buffer, count, offset);
}
ssize_t pwrite(int fd, const void* buffer, size_t count, off_t offset) { return pwrite64(fd, buffer, count, offset); }

ssize_t write(int fd, const void* buffer, size_t count)
{
    static const auto real = next<ssize_t (*)(int, const void*, size_t)>("write");
    if (fd > 2)
        stopAtFirstWrite(fd);
    if (fd > 2 && fails(fd, "DRAVIK_WRITE_ERROR", ::lseek(fd, 0, SEEK_CUR))) {
        errno = EIO;
        return -1;
    }
    return real(fd, buffer, count);
}

}  // extern "C"
