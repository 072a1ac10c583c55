// The about box frmAbout: the program's title, the platform it runs on as the subtitle, a
// description of the model, its version and compile date centred under the subtitle, the
// disclaimer, and a contact address whose
// label opens a new mail message. Modal; its position is kept in slot 11. Escape closes it
// as its Close button does.
#pragma once

#include "platform/forms/Form.h"

#include <array>
#include <cstdint>
#include <functional>

class QLabel;
class QPushButton;

namespace dv {

class frmAbout : public Form {
    Q_OBJECT
public:
    frmAbout();

    static constexpr int ContextID = 11;
    static inline const QString DesignCaption = QStringLiteral("About the Tarnwell for Windows");
    static inline const QString ContactAddress = QStringLiteral("support@corvane.example");

    // How a mail link is opened (the address with "mailto:" in front); the default asks the
    // desktop (OpenMailLink). Its result is not looked at.
    static std::function<void(const QString&)>& MailOpener();

    // ---- Handlers ----
    void cmdClose_Click();
    void lblemail_Click();

    // ---- Controls (valid while the window is loaded) ----
    std::array<QLabel*, 2> lblTitle{};
    QLabel* picIcon = nullptr;
    QLabel* lblDescription = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblDate = nullptr;
    QLabel* lblDisclaimer = nullptr;
    QLabel* lblinfo2 = nullptr;
    QLabel* lblemail = nullptr;
    QPushButton* cmdClose = nullptr;

protected:
    void BuildControls(QDialog* window) override;
    void Form_Load() override;
    void Form_Unload(bool& cancel) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int16_t savedPointer_ = 0;
};

// Shows the about box modally and returns when it has closed.
void ShowAboutWindow();

}  // namespace dv
