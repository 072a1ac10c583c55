// The report viewer frmFileDisp: the report file just written, in a fixed-pitch font, its
// page breaks drawn as rules (the file keeps its page marks for the printing engine), with
// printing (with or without page breaks, the selection when there is one), page set-up, copy
// to the clipboard, and a Reports menu that writes other reports into the same file and shows
// them. Opened modal by the output dialog, which stays loaded under it.
#pragma once

#include "platform/forms/Form.h"

#include <QPoint>
#include <QPointer>
#include <array>
#include <cstdint>

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QStatusBar;
class QWidget;

namespace dv {

class RichTextBox;
class frmPrint;

class frmFileDisp : public Form {
    Q_OBJECT
public:
    explicit frmFileDisp(frmPrint& dialog);

    static constexpr int ContextID = 10;
    static inline const QString DesignCaption = QStringLiteral("File Display");

    // ---- Handlers ----
    void mnuPrintItm_Click(int index);
    void mnuEditItm_Click();
    void mnuRptItm_Click(int index);
    void mnuHelp_Click();
    void RichTextBox1_MouseUp(Qt::MouseButton button, const QPoint& globalPosition);
    void Form_Resize();

    // The selected part of the report as the file holds it, a page break as the file's own
    // page-end lines, lines joined by line feeds (what the printing engine prints of a
    // selection).
    QString SelectedFileText() const;

    // ---- Controls (valid while the window is loaded) ----
    QMenuBar* menuBar = nullptr;
    QWidget* client = nullptr;
    QLabel* lblWindow = nullptr;
    QPushButton* cmdCancel = nullptr;
    RichTextBox* RichTextBox1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    std::array<QLabel*, 3> panels{};  // the report file, the date, the time
    QMenu* mnuPrint = nullptr;
    std::array<QAction*, 5> mnuPrintItm{};  // 0, 1, 2 separator, 4 (3 unused)
    QMenu* mnuEdit = nullptr;
    QAction* mnuEditItm = nullptr;
    QMenu* mnuRpts = nullptr;
    std::array<QAction*, 11> mnuRptItm{};  // 0 hidden, 1 to 8 reports, 9 separator, 10 Print All
    QAction* mnuHelp = nullptr;

protected:
    void BuildControls(QDialog* window) override;
    void Form_Load() override;
    void Form_Unload(bool& cancel) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showFile();
    void showReport(const QString& fileText);
    frmPrint& dialog_;
    // The text box's viewport, compared by address only: events can arrive while the box is
    // being destroyed.
    QPointer<QObject> textViewport_;
    int16_t savedPointer_ = 0;
};

}  // namespace dv
