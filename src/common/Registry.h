// The user's settings between runs: three thin calls over the settings store and the writer
// and reader of every setting. The store is the registry key
// "SOFTWARE\Corvane\Dravik\Version 1.0" of the current user with the subkeys "Startup"
// (splash, printer flag, page margins, QuickHelp colours, window positions, plot line
// attributes) and "Recent Files" (the main window's recent basin files, newest first).
#pragma once

#include "platform/system/Settings.h"

#include <QString>
#include <QStringList>

namespace dv {

namespace reg {
constexpr sys::RegRoot HKCU = sys::RegRoot::CurrentUser;
constexpr sys::RegRoot HKLM = sys::RegRoot::LocalMachine;
// Value types of Set_Key_Value.
constexpr int REG_SZ = 1;
constexpr int REG_BINARY = 3;
constexpr int REG_DWORD = 4;
// Key names: part of the settings format.
inline const QString Root = QStringLiteral("SOFTWARE\\Corvane\\Dravik\\Version 1.0");
inline const QString Startup = Root + QStringLiteral("\\Startup");
inline const QString RecentFiles = Root + QStringLiteral("\\Recent Files");
}  // namespace reg

// Reads a value as text into result; false (result untouched) when the key or value is
// missing. A number value (REG_DWORD) reads as "&h" and its hexadecimal digits.
bool Get_Key_Value(sys::RegRoot root, const QString& keyName, const QString& valueName,
                   QString& result);
// Writes a value, creating the key: type 1 (text) and 3 (raw bytes) store the text, type 4
// a 32-bit whole number. False for any other type or when the write failed.
bool Set_Key_Value(sys::RegRoot root, const QString& keyName, int valueType,
                   const QString& valueName, const QString& value);
// Deletes a key of the current user; false when it did not exist.
bool Delete_Key(const QString& keyName);

// Rewrites both subkeys from scratch: the 104 Startup values from the shared variables (and
// "Form# 0 Maximized:" while the main window is maximized) and
// the recent files ("1", "2", ... in menu order, up to the first empty caption). Called at
// every unload of the main window. The whole set is one change: the file is written once, as
// a complete new file renamed over the old one, so a program killed or a disk full at any
// moment leaves the old settings or the new ones, whole. Write failures are not reported.
void Save_Settings(const QStringList& recentFiles);

// Reads the settings back at every load of the main window and returns the recent files in
// menu order. Sets LineAttributes(0, 0) to -1 first, so Init_Globals gives the default line
// attributes unless series 0 was stored; a store without "SplashScreen:" (first run) reads
// nothing. A value that does not convert shows "Error # n raised during registry access!"
// titled with the error's description and ends the reading there.
QStringList Read_Registry();

// Value names of the Startup key, in the order Save_Settings writes them (settings format).
QStringList StartupValueNames();

}  // namespace dv
