#include "setup/DataViewSession.h"

namespace dv::dataview {

namespace {
Session& current()
{
    static Session s;
    return s;
}
}  // namespace

void SetSession(Session session) { current() = std::move(session); }
void ClearSession() { current() = {}; }
bool ViewOpen() { return static_cast<bool>(current().keep); }
bool ChangesPending() { return current().changed && current().changed(); }

void ShowPending()
{
    if (auto show = current().show)
        show();
}

void KeepEditsAndClose()
{
    // The window clears the session as it closes; keep the call alive meanwhile.
    if (auto keep = current().keep)
        keep();
}

bool TakeBackEditsAndClose()
{
    auto takeBack = current().takeBack;
    return !takeBack || takeBack();
}

}  // namespace dv::dataview
