// The data-view window's transaction as the rest of the program sees it. While the window is
// open, everything written to the working database belongs to one transaction that its Done
// commits and its Cancel rolls back. A command that unloads the main window (File > Open,
// New, Save, Save As, a recent file, Exit) must first settle that transaction, or the
// window's closing would roll the edits back unasked:
//
//   if (dataview::TransactionPending()) {
//       ask whether to keep the data view's changes;
//       Yes: dataview::CommitPending();   No: dataview::RollBackPending();   Cancel: stop
//   }
//
// Both close the data view. No widget is needed to use this header.
#pragma once

#include <functional>

namespace dv::dataview {

struct Session {
    std::function<void()> commit;    // keeps the edits and closes the view
    std::function<void()> rollBack;  // discards them, as Cancel, and closes the view
};

// The data-view window installs its session when its transaction begins and clears it when
// the window closes.
void SetSession(Session session);
void ClearSession();

// A data view is open and holds its transaction.
bool TransactionPending();
// Commits the view's transaction (when anything was changed, the results of the last run
// count as out of date, as after Done) and closes the view. Nothing when none is pending.
void CommitPending();
// Rolls it back, puts back the main window's basin boxes and zone grid as they were when the
// view opened, and closes the view. Nothing when none is pending.
void RollBackPending();

}  // namespace dv::dataview
