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
bool TransactionPending() { return static_cast<bool>(current().commit); }
bool ChangesPending() { return current().changed && current().changed(); }

void ShowPending()
{
    if (auto show = current().show)
        show();
}

void CommitPending()
{
    // The window clears the session as it closes; keep the call alive meanwhile.
    if (auto commit = current().commit)
        commit();
}

void RollBackPending()
{
    if (auto rollBack = current().rollBack)
        rollBack();
}

}  // namespace dv::dataview
