// The welcome window frmSplash: the program's picture, version and disclaimer, with three
// buttons: start (or return, when opened from the Help menu), the help topic for new users
// (also F1), and leaving the program. Its check box turns the welcome off at later starts
// (ShowSplash, kept in the settings). Modal, centred on the screen at every opening. Start
// is the default button and has the focus, so Return starts.
//
// The main window shows it with ShowSplashWindow(): at start-up (SplashExit then says
// whether the user chose to leave) and from its Help menu with SplashFromMenu set.
#pragma once

#include "platform/forms/Form.h"

#include <array>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;

namespace dv {

class frmSplash : public Form {
    Q_OBJECT
public:
    frmSplash();

    static constexpr int ContextID = 99;
    static inline const QString DesignCaption = QStringLiteral("Welcome to NVK for Windows");
    static inline const QString Disclaimer = QStringLiteral(
        "Although Dravik has been tested by its developers, NO warranty, expressed or "
        "implied, is made as to the accuracy and functioning of the program and related "
        "program material nor shall the fact of distribution constitute any such warranty,  "
        "and NO responsibility is assumed by the developers in connection therewith.");

    // ---- Handlers ----
    void Check1_Click();
    void Command1_Click(int index);
    // Key released anywhere in the window (keys reach the window before its controls);
    // returns true when the key was used up (F1).
    bool Form_KeyUp(int key);

    // ---- Controls (valid while the window is loaded) ----
    QLabel* Picture1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QFrame* Frame1 = nullptr;
    QLabel* Text1 = nullptr;   // the "Disclaimer" heading
    QLabel* lblDisclaimer = nullptr;
    QCheckBox* Check1 = nullptr;
    std::array<QPushButton*, 3> Command1{};

protected:
    void BuildControls(QDialog* window) override;
    void Form_Load() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Shows the welcome window modally and returns when it has closed.
void ShowSplashWindow();

}  // namespace dv
