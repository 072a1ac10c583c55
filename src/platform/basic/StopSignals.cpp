#include "platform/basic/StopSignals.h"

#include "platform/basic/FileError.h"

#include <atomic>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace dv {

namespace {

// The signals that stop a run: Ctrl+C, a kill, the terminal closed.
constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr const char* kStopNames[] = {"SIGINT", "SIGTERM", "SIGHUP"};

sigset_t stopSet()
{
    sigset_t set;
    ::sigemptyset(&set);
    for (const int s : kStopSignals)
        ::sigaddset(&set, s);
    return set;
}

// One listed path. `state` says whether the handler may read it: a slot being filled is skipped.
enum SlotState : int { Free, Filling, Listed };
struct Slot {
    std::atomic<int> state{Free};
    bool folder = false;
    char path[PATH_MAX] = {};
};
// As many as a process makes at once: its working folder, an output's temporary file beside the
// file it replaces, a file it made.
Slot listing[16];

std::atomic<const char*> stopLine{"stopped by %s"};

// Removes what the folder open on fd holds, folders in it too (to a depth of 8); the folder stays.
void emptyFolder(int fd, int depth)
{
    alignas(8) char entries[4096];
    for (bool removed = true; removed;) {
        removed = false;
        if (::lseek(fd, 0, SEEK_SET) < 0)
            return;
        for (;;) {
            const long n = ::syscall(SYS_getdents64, fd, entries, sizeof entries);
            if (n <= 0)
                break;
            for (long at = 0; at < n;) {
                const auto* entry = reinterpret_cast<const struct dirent64*>(entries + at);
                at += entry->d_reclen;
                const char* name = entry->d_name;
                if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
                    continue;
                if (::unlinkat(fd, name, 0) == 0) {
                    removed = true;
                    continue;
                }
                if (errno != EISDIR || depth >= 8)
                    continue;
                const int inner = ::openat(fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
                if (inner >= 0) {
                    emptyFolder(inner, depth + 1);
                    ::close(inner);
                }
                removed = ::unlinkat(fd, name, AT_REMOVEDIR) == 0 || removed;
            }
        }
    }
}

// The stop's line waits a little for room, never for ever: the stop signals are held while
// the handler runs, and a reader that never reads must not keep the process from ending.
constexpr int kLineWaitMs = 2000;

void writeText(const char* text) { WriteWaitingForRoom(STDERR_FILENO, text, std::strlen(text), kLineWaitMs); }

void onStop(int signal)
{
    const int saved = errno;
    // The main thread removes the files, while it makes none: another thread hands the signal on.
    const pid_t process = ::getpid();
    if (::syscall(SYS_gettid) != process) {
        ::syscall(SYS_tgkill, process, process, signal);
        errno = saved;
        return;
    }
    for (Slot& slot : listing) {
        if (slot.state.load(std::memory_order_acquire) != Listed)
            continue;
        if (!slot.folder) {
            ::unlink(slot.path);
            continue;
        }
        const int fd = ::open(slot.path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0) {
            emptyFolder(fd, 0);
            ::close(fd);
        }
        ::rmdir(slot.path);
    }
    const char* name = "a signal";
    for (size_t i = 0; i < std::size(kStopSignals); ++i)
        if (kStopSignals[i] == signal)
            name = kStopNames[i];
    // The line with the signal's name in place of its first "%s".
    const char* line = stopLine.load();
    const char* at = std::strstr(line, "%s");
    WriteWaitingForRoom(STDERR_FILENO, line, at ? size_t(at - line) : std::strlen(line), kLineWaitMs);
    if (at) {
        writeText(name);
        writeText(at + 2);
    }
    writeText("\n");
    // Ended by the signal itself, as the system ends a process that does not handle it.
    struct sigaction end { };
    end.sa_handler = SIG_DFL;
    ::sigemptyset(&end.sa_mask);
    ::sigaction(signal, &end, nullptr);
    ::raise(signal);
    sigset_t let;
    ::sigemptyset(&let);
    ::sigaddset(&let, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &let, nullptr);
    errno = saved;
}

}  // namespace

StopSignalsHeld::StopSignalsHeld()
{
    const sigset_t set = stopSet();
    ::pthread_sigmask(SIG_BLOCK, &set, &before_);
}

StopSignalsHeld::~StopSignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &before_, nullptr); }

RemovedOnStop::RemovedOnStop(const QByteArray& path, bool folder)
{
    if (path.isEmpty() || size_t(path.size()) >= sizeof listing[0].path)
        return;
    for (int i = 0; i < int(std::size(listing)); ++i) {
        int free = Free;
        if (!listing[i].state.compare_exchange_strong(free, Filling))
            continue;
        std::memcpy(listing[i].path, path.constData(), size_t(path.size()) + 1);
        listing[i].folder = folder;
        listing[i].state.store(Listed, std::memory_order_release);
        slot_ = i;
        return;
    }
}

RemovedOnStop& RemovedOnStop::operator=(RemovedOnStop&& other) noexcept
{
    if (this != &other) {
        Forget();
        slot_ = other.slot_;
        other.slot_ = -1;
    }
    return *this;
}

void RemovedOnStop::Forget()
{
    if (slot_ >= 0)
        listing[slot_].state.store(Free, std::memory_order_release);
    slot_ = -1;
}

void EndCleanlyOnStop()
{
    struct sigaction stop { };
    stop.sa_handler = onStop;
    stop.sa_mask = stopSet();  // one stop at a time
    stop.sa_flags = SA_RESTART;
    for (const int s : kStopSignals) {
        struct sigaction was { };
        if (::sigaction(s, nullptr, &was) == 0 && was.sa_handler == SIG_IGN)
            continue;
        ::sigaction(s, &stop, nullptr);
    }
}

void SetStopLine(const char* line) { stopLine.store(line); }

}  // namespace dv
