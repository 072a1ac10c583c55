// The data-view window's edits as the rest of the program sees them. While the window is open,
// the values it writes are stored at once and noted: its Done keeps them and its Cancel puts
// back the values it changed (only those; what other windows write meanwhile is theirs, and
// what is typed in the main window stays as typed). A command that unloads the main window
// (File > Open, New, Save, Save As, a recent file, Exit) must first settle the view's edits,
// or the window's closing would take them back unasked:
//
//   if (dataview::ChangesPending()) {
//       ask whether to keep the data view's changes;
//       Yes: dataview::KeepEditsAndClose();
//       No: dataview::TakeBackEditsAndClose(), and stop when it returns false;
//       Cancel: dataview::ShowPending() and stop
//   } else if (dataview::ViewOpen()) {
//       dataview::KeepEditsAndClose();   (nothing differs: nothing to ask)
//   }
//
// No widget is needed to use this header.
#pragma once

#include <functional>

namespace dv::dataview {

struct Session {
    std::function<void()> keep;      // keeps the edits and closes the view
    std::function<bool()> takeBack;  // puts back what the view changed, as Cancel, and closes the view
    std::function<bool()> changed;   // a value of the view differs from the stored one
    std::function<void()> show;      // the view in front and active, the grid with the focus
};

// The data-view window installs its session when it opens and clears it when it closes.
void SetSession(Session session);
void ClearSession();

// A data view is open: what it wrote can still be taken back until it is settled.
bool ViewOpen();
// A value of the open data view differs from the one stored when it opened (typing a value
// back, Delete on a blank cell, a paste of the values shown change nothing).
bool ChangesPending();
// Brings the open data view back in front, active, its grid with the keyboard focus.
void ShowPending();
// Keeps the view's edits (when anything was changed, the results of the last run
// count as out of date, as after Done) and closes the view. Nothing when no view is open.
void KeepEditsAndClose();
// Puts back the values the view changed as its Cancel does (the main window stays as it is)
// and closes the view. Nothing when no view is open. False when a value could not be put back:
// as after its Cancel, the view stays open and has said so.
bool TakeBackEditsAndClose();

}  // namespace dv::dataview
