#include "platform/forms/ProgramEnd.h"

#include "platform/forms/Form.h"
#include "platform/ui/Ui.h"

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace dv {
namespace {

// The socket pair between the signal handler and the event loop: [0] written by the
// handler, [1] read by the notifier.
int signalPipe[2] = {-1, -1};
QSocketNotifier* notifier = nullptr;

void onSignal(int)
{
    const char c = 1;
    [[maybe_unused]] ssize_t n = ::write(signalPipe[0], &c, 1);
}

// The end waiting for the running handlers, polled from whatever event loop runs.
QPointer<QTimer> waiting;

// Ends the modal loops open now: message boxes, input boxes, file dialogs, modal windows,
// and a popup menu that is open.
void endModalLoops()
{
    while (QWidget* popup = QApplication::activePopupWidget()) {
        if (!popup->close())
            break;
    }
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->isModal())
            d->done(QDialog::Rejected);
    if (QWidget* w = QApplication::activeModalWidget())
        if (auto* d = qobject_cast<QDialog*>(w))
            d->done(QDialog::Rejected);
}

}  // namespace

TerminationSignals::TerminationSignals(std::function<void()> close)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0)
        return;
    notifier = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [close] {
        char c;
        [[maybe_unused]] ssize_t n = ::read(signalPipe[1], &c, 1);
        EndProgramFromOutside(close);
    });
    std::signal(SIGTERM, onSignal);
    std::signal(SIGHUP, onSignal);
    installed_ = true;
}

TerminationSignals::~TerminationSignals()
{
    if (!installed_)
        return;
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGHUP, SIG_DFL);
    delete notifier;
    notifier = nullptr;
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
}

void EndProgramFromOutside(std::function<void()> close)
{
    SetProgramEnding(true);
    endModalLoops();
    if (waiting)
        return;
    waiting = new QTimer;
    waiting->setInterval(10);
    QObject::connect(waiting, &QTimer::timeout, waiting, [close] {
        if (Form::DispatchDepth() > 0 || QApplication::activeModalWidget()) {
            endModalLoops();  // one a handler opened while it ran to its end
            return;
        }
        waiting->stop();
        waiting->deleteLater();
        close();
    });
    waiting->start();
}

bool ProgramEndPending() { return !waiting.isNull(); }

void ResetProgramEnd()
{
    delete waiting.data();
    SetProgramEnding(false);
}

}  // namespace dv
