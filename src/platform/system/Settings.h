// The user's settings store: the registry keys the program reads and writes, kept through
// QSettings under organisation "Corvane", application "Dravik" (on Windows the registry key
// HKEY_CURRENT_USER\Software\Corvane\Dravik, elsewhere Qt's settings file).
//
// A key path "SOFTWARE\Corvane\Dravik\Version 1.0\Startup" is the group
// "Version 1.0/Startup" of that store; other paths of the current user keep their full
// path as the group. The machine-wide root has nothing in it here: reads fail, writes fail.
// Every value is text.
//
// The per-program settings store (section and key under a program name) is a separate
// group, "Program Settings/<program>/<section>".
#pragma once

#include <QString>
#include <QStringList>

namespace dv::sys {

enum class RegRoot { CurrentUser, LocalMachine };

// Tests and portable installs: keep every setting in this INI file instead of the user's
// store. An empty path goes back to the user's store.
void SetSettingsFile(const QString& iniPath);
QString SettingsFile();

// True and the value's text when the value exists; false (value untouched) otherwise.
bool RegGetValue(RegRoot root, const QString& keyPath, const QString& name, QString& value);
// Writes a text value, creating the key; true when written.
bool RegSetValue(RegRoot root, const QString& keyPath, const QString& name,
                 const QString& value);
// Deletes a key with its values and subkeys; true when the key existed and is gone.
bool RegDeleteKey(RegRoot root, const QString& keyPath);
// The value names of a key, sorted (the store keeps no order of writing).
QStringList RegValueNames(RegRoot root, const QString& keyPath);

// One change set of the store: while a batch is alive every read and write goes to one
// store in memory, and Commit writes the file once, as a complete new file renamed over the
// old one (ending the batch commits it too). A program killed before the commit leaves the
// file as it was. A batch that cannot first copy the old settings beside the file (a full
// disk, a file size limit) writes nothing: the file stays as it was, never with fewer settings
// than it held. Batches nest: only the outermost one writes.
class SettingsBatch {
public:
    SettingsBatch();
    ~SettingsBatch();
    SettingsBatch(const SettingsBatch&) = delete;
    SettingsBatch& operator=(const SettingsBatch&) = delete;
    // True when the file now holds the change set (an inner batch: always true).
    bool Commit();

private:
    bool outer_ = false;
};

// The per-program settings store.
void SaveSetting(const QString& program, const QString& section, const QString& key,
                 const QString& value);
QString GetSetting(const QString& program, const QString& section, const QString& key,
                   const QString& defaultValue = {});
void DeleteSetting(const QString& program, const QString& section);

}  // namespace dv::sys
