// QuickHelp: each of the ten QuickHelp windows has a pane that shows one short text per
// control while QuickHelp mode is on (the screen's mouse pointer 14). The texts come from
// quickhelp.txt in the program folder, one section per window:
//
//   <frmNVK>                         opening line: the tag alone (found in any case)
//   text 0                           one text per line, empty lines count
//   text 1
//   <frmNVK>                         closing line: contains the tag in the window's case;
//                                    it is stored as the section's last text
//
// Lines end with CR LF (a line without one is not read); the file is UTF-8. The main
// window's texts 49 and above go to MainHelpOverflow.
#pragma once

#include <QString>
#include <cstdint>
#include <span>

namespace dv {

// Fills texts with the window's section of AppPath/quickhelp.txt. texts[0] is first set to
// "The requested text was not found in " CR LF CR LF "  " and the file's path, which stays
// when the file or the section is missing. Never reports anything.
void Load_QuickHelp(const QString& formName, std::span<QString> texts);

// The pane a QuickHelp text is shown in (the window's rich-text box). Sizes are twips,
// colours are colour Longs (red in the low byte).
class QuickHelpPane {
public:
    virtual ~QuickHelpPane() = default;
    virtual void SetHeight(int32_t twips) = 0;
    virtual void SetWidth(int32_t twips) = 0;
    virtual QString Text() const = 0;
    virtual void SetText(const QString& text) = 0;
    virtual void SetBackColor(int32_t colour) = 0;
    virtual void SetSelStart(int pos) = 0;
    virtual void SetSelLength(int length) = 0;
    virtual void SetSelColor(int32_t colour) = 0;
};

// Shows text in the pane at the size the window recorded, in the QuickHelp colours
// QHelpFor on QHelpBak. A step that fails is skipped.
void Show_QuickHelp(QuickHelpPane& pane, const QString& text, int32_t height, int32_t width);

// Whether a window whose QuickHelp mode is on (quickHelpOn) refuses to close. It refuses the
// user's closes (its close box, Alt+F4, a close from its own code); the end of the program from
// outside (the session ending, a termination signal) closes every window in any mode, as it
// would with QuickHelp off.
bool QuickHelpRefusesClose(bool quickHelpOn);

}  // namespace dv
