// A process stopped by SIGINT, SIGTERM or SIGHUP (Ctrl+C, a kill, a closed terminal) leaves none
// of its working files behind. Each file or folder the process makes for a while is listed here
// as it is made (RemovedOnStop), with the stop signals held back from its making to its listing
// (StopSignalsHeld), so that none is made and left unlisted. The handler that EndCleanlyOnStop
// installs removes what is listed (a folder with all it holds), writes one line on standard error
// and ends the process by the same signal, so that the program that started it sees it ended so.
// The list is kept in fixed slots of C strings, and the handler uses only calls that a signal
// handler may make (unlink, rmdir, getdents64, write, poll).
#pragma once

#include <QByteArray>
#include <csignal>

namespace dv {

// Holds SIGINT, SIGTERM and SIGHUP back in this thread for its life; one that comes meanwhile
// stops the process once they are let through. For making a file and listing it, and for putting
// a finished file in place and saying so, as one step.
class StopSignalsHeld {
public:
    StopSignalsHeld();
    ~StopSignalsHeld();
    StopSignalsHeld(const StopSignalsHeld&) = delete;
    StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;

private:
    sigset_t before_;
};

// A file, or a folder with all it holds, that a stop removes, for as long as this lives (or
// until Forget). A path too long for a slot, or one past the slots there are, is not listed.
class RemovedOnStop {
public:
    RemovedOnStop() = default;
    explicit RemovedOnStop(const QByteArray& path, bool folder = false);
    ~RemovedOnStop() { Forget(); }
    RemovedOnStop(RemovedOnStop&& other) noexcept : slot_(other.slot_) { other.slot_ = -1; }
    RemovedOnStop& operator=(RemovedOnStop&& other) noexcept;
    RemovedOnStop(const RemovedOnStop&) = delete;
    RemovedOnStop& operator=(const RemovedOnStop&) = delete;

    void Forget();

private:
    int slot_ = -1;
};

// Installs the handler for SIGINT, SIGTERM and SIGHUP (a signal the process was started with
// ignored stays ignored, as nohup asks). What is listed is removed, then the stop line is
// written on standard error (waiting for room where it takes none for a moment), and the process
// ends by the signal. Another thread that takes the signal hands it to
// the main thread, which removes the files while nothing of the process writes them.
void EndCleanlyOnStop();
// The line a stop writes, its first "%s" the signal's name ("stopped by %s" until it is set):
// what the process leaves. The text is kept, not copied, and must live until the process ends
// (or the next call).
void SetStopLine(const char* line);

}  // namespace dv
