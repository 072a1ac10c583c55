#include "platform/ui/Ui.h"

#include <stdexcept>

namespace dv {
namespace {

// Until the program or a test installs a service, nobody is there to answer.
class NoUi : public Ui {
public:
    int MsgBox(const QString& prompt, int, const QString& title) override
    {
        throw std::logic_error(("message box with no user interface: " + title + ": " + prompt)
                                   .toStdString());
    }
    QString InputBox(const QString& prompt, const QString& title, const QString&) override
    {
        throw std::logic_error(("input box with no user interface: " + title + ": " + prompt)
                                   .toStdString());
    }
};

NoUi noUi;
Ui* current = &noUi;

}  // namespace

Ui& ui() { return *current; }

namespace {
bool ending = false;
}

bool ProgramEnding() { return ending; }
void SetProgramEnding(bool on) { ending = on; }

int UnansweredMsgBox(int buttons)
{
    switch (buttons & 7) {
    case mb::OKCancel:
    case mb::YesNoCancel:
    case mb::RetryCancel: return mb::Cancel;
    case mb::YesNo: return mb::No;
    case mb::AbortRetryIgnore: return mb::Abort;
    default: return mb::OK;
    }
}

Ui* setUi(Ui* service)
{
    Ui* previous = current;
    current = service ? service : &noUi;
    return previous;
}

}  // namespace dv
