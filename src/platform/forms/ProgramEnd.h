// Ending the program from outside: a termination signal (SIGTERM when the system shuts down
// or someone ends the process, SIGHUP when its terminal closes) or the end of the desktop
// session.
//
// A signal may arrive while a handler is running a modal loop of its own (a message box, an
// input box, a file dialog, a modal window). The window it belongs to must outlive that
// handler: the handler goes on once its dialog returns and may touch its window's controls.
// So the end is made in two steps: every modal loop is ended at once and every later
// question is answered without being shown (ProgramEnding), and the closing itself runs only
// once no handler is running any more (Form::DispatchDepth() is 0) and no modal window is
// open.
#pragma once

#include <functional>

namespace dv {

// Installs handlers of SIGTERM and SIGHUP that call EndProgramFromOutside(close) from the
// event loop (the signal handler itself only writes a byte to a socket). One at a time;
// the destructor puts the default handlers back.
class TerminationSignals {
public:
    explicit TerminationSignals(std::function<void()> close);
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;
    bool Installed() const { return installed_; }

private:
    bool installed_ = false;
};

// Ends every modal loop, makes every later question answer itself (SetProgramEnding), and
// runs close once control is back in the program's own event loop with no handler running.
// A second call while the first waits does nothing more.
void EndProgramFromOutside(std::function<void()> close);

// For tests: whether an end waits for its handlers, and forgetting it (the flag of
// ProgramEnding is cleared too).
bool ProgramEndPending();
void ResetProgramEnd();

}  // namespace dv
