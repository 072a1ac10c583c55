// The custom time-lag distribution window frmTimeLagDist ("Custom Time Lag Distribution"),
// modeless: the day count and the fractions of a day's melt that reach the outlet on that day
// and the five days after, kept in g::TimeLagDist for the program run. Only Accept stores; no
// QuickHelp, no saved position.
#pragma once

#include "platform/forms/Form.h"
#include "setup/TimeLag.h"

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

namespace dv {

class frmTimeLagDist : public Form {
    Q_OBJECT
public:
    frmTimeLagDist();

    static inline const QString DesignCaption = QStringLiteral("Custom Time Lag Distribution");

    // ---- Handlers ----
    void Text1_LostFocus(int index);
    void Text1_KeyUp(int index, int key);
    void Command1_Click(int index);  // 0 Accept, 1 Cancel, 2 Help

    // ---- Controls (valid while the window is loaded) ----
    QLabel* Label1 = nullptr;
    std::array<QLineEdit*, 7> Text1{};
    std::array<QLabel*, 6> Label2{};
    QLabel* Label3 = nullptr;
    QLabel* lblDistTotal = nullptr;
    std::array<QPushButton*, 3> Command1{};

protected:
    void BuildControls(QDialog* window) override;
    void Form_Load() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void readBack();
    void show();

    TimeLagForm form_;
    bool busy_ = false;
};

// Loads the window when it is not open and shows it, modeless (Tools > Define a custom time lag
// distribution for the basin).
void ShowTimeLagWindow();

}  // namespace dv
