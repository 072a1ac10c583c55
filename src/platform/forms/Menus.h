// Menu bars and keys as desktop users expect them, and safe whatever the program does while a
// menu is open.
//
// Qt drops a menu bar's menu down from inside its own key and mouse handling. A handler run
// from there that opens a window (a message box waits in an event loop of its own) or changes
// the menu bar can take the open menu away from Qt while it is still dropping it: the next
// step of Qt's own code then reads a menu that is gone, and the program ends. So:
// - a menu's opening handler that has something to show runs from the event loop, with the
//   menu closed, and the menu drops down again after it (OnMenuOpening);
// - an item of a menu bar that is enabled, disabled, hidden, renamed, added or removed while one
//   of its menus is open closes that menu at once, before Qt acts on the change (MakeMenuBar);
// - a window that is unloaded closes its open menus first (CloseMenus).
#pragma once

#include <functional>

class QMenu;
class QMenuBar;
class QWidget;

namespace dv {

// A menu bar for window, watched as above.
QMenuBar* MakeMenuBar(QWidget* window);

// Closes the open menus of window's menu bars.
void CloseMenus(QWidget* window);

// handler runs when menu is opened and before it drops down. due tells, without showing
// anything, whether the handler has something to show (a message, a control given the focus);
// when it has not, the handler is not run and the menu drops down at once. When it has, the
// menu is closed, the handler runs from the event loop, and the menu drops down again after it
// where its menu bar still offers it.
void OnMenuOpening(QMenu* menu, std::function<bool()> due, std::function<void()> handler);

// The access keys of window's menu bars open their menus: a button whose caption has the same
// access key gives it up (Qt would otherwise only move the focus to one or the other).
void GiveMenusTheirAccessKeys(QWidget* window);

// Alt with a letter never types into a box (nor Meta): a key that no menu or button takes is
// dropped. Installed once for the program.
void KeepAltKeysOutOfBoxes();

}  // namespace dv
