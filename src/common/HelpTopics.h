// The help topics file and the users manual, without windows: reading a topic out of
// DRAVIKHelp.txt, the help window's topic menu, the manual link in a topic's text, and
// opening the users manual with the message the user sees when neither form of it opens.
//
// DRAVIKHelp.txt (program folder, UTF-8) holds one topic per topic number n:
//
//   [STRING7]
//   text of topic 7, line breaks included
//   [/STRING7]
//
// Both markers are found in any letter case; the text is everything between the first
// opening marker and the first closing marker after it. The closing "]" is part of the
// marker, so "[STRING5]" is never found inside "[STRING15]".
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <functional>

namespace dv {

// The help topics file: AppPath + "/DRAVIKHelp.txt".
QString HelpFilePath();

// The text of a topic, exactly as the file holds it. When the file cannot be read, the topic
// is missing or its closing marker is: "The requested text was not found in " CR LF CR LF
// two blanks and the file's path. Never fails.
QString Get_Help_Text(int16_t topic);

// The topic numbers the program opens the help window on (each window's help context number,
// the data window's parameter and results views, the menu bar, the splash window's new-user
// topic and the help window's own topic menu).
const std::array<int16_t, 19>& HelpTopicsUsed();

// The manual link in a topic: the first "Dravik Users Manual" (exact case, 19 characters)
// of the text as the help box shows it. start is its first character (from 0) and end is
// start + 19; both 0 when the text has no link.
struct ManualLink {
    int start = 0;
    int end = 0;
    bool present() const { return end > start; }
    // Whether a character position counts as over the link: start to end, both included.
    bool covers(int position) const { return present() && position >= start && position <= end; }
};
inline const QString ManualLinkText = QStringLiteral("Dravik Users Manual");
ManualLink FindManualLink(const QString& shownText);

// The help window's topic menu (items 0 to 19): caption and topic. Item 13 is hidden, 18 is
// a separator and 19 opens the users manual instead of a topic.
struct HelpMenuItem {
    QString caption;
    int16_t topic = 0;
    bool hidden = false;
};
constexpr int HelpMenuItemCount = 20;
constexpr int HelpMenuSeparator = 18;
constexpr int HelpMenuManual = 19;
const std::array<HelpMenuItem, HelpMenuItemCount>& HelpMenuItems();
// The topic an item shows; an index outside the table shows the topic of that number.
int16_t HelpMenuTopic(int index);
// The help window's caption after choosing an item: the first nine characters of the
// caption it had ("Help for ") followed by the item's caption without its "&" marks.
QString HelpMenuCaption(const QString& currentCaption, const QString& itemCaption);

// The users manual beside the program, without its extension: AppPath + "/Tarnwell (Dravik)
// Users Manual". The word-processor form (".doc") is tried first, then ".pdf".
QString UsersManualBase();

// The message of a shell error code as the document opener returns it (2 file not found,
// 31 no program for the file, ...); "Unknown error" for any other code.
QString errmsg(int32_t code);

// Opens the users manual through startDoc (a path in, the shell's code out: 33 and above
// means the document opened). When neither form opens, shows "The Dravik Users Manual is
// unavailable for the following reasons: " with each form's reason, OK only, no icon,
// titled "Unable to access the Dravik Users Manual", and returns false. The message ends with
// the full path of each form that is there (the desktop had no program for it), or, with
// neither there, the program folder that was searched.
bool Open_Users_Manual(const std::function<int32_t(const QString&)>& startDoc);

// Print to file of the help text: the whole text followed by CR LF, each line break written
// as CR LF, replacing the file. A step that fails is skipped without a message.
void Write_Help_Text_File(const QString& path, const QString& text);

}  // namespace dv
