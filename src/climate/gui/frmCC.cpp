#include "climate/gui/frmCC.h"

#include "climate/ScenarioCodes.h"
#include "common/Globals.h"
#include "common/PrintOut.h"
#include "common/QuickHelp.h"
#include "common/gui/WindowServices.h"
#include "common/gui/frmNVKHelp.h"
#include "main/gui/frmNVK.h"
#include "platform/basic/Convert.h"
#include "platform/basic/DateTime.h"
#include "platform/basic/Format.h"
#include "platform/forms/RichTextBox.h"
#include "platform/grid/Spread.h"
#include "platform/grid/SpreadPrint.h"
#include "platform/system/Screen.h"
#include "platform/ui/Ui.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace dv {

using namespace climate;

frmCC::frmCC() : Form(QStringLiteral("frmCC"), ContextID) {}

frmCC::~frmCC() = default;

void frmCC::BuildControls(QDialog* w)
{
    auto* top = new QVBoxLayout(w);
    toolbar_ = new QToolButton(w);
    toolbar_->setText(QStringLiteral("?"));
    toolbar_->setCheckable(true);
    toolbar_->setToolTip(QStringLiteral("Show 'QuickHelp'"));
    On(toolbar_, &QToolButton::clicked, [this] { Toolbar1_ButtonClick(); });
    top->addWidget(toolbar_);

    auto* row1 = new QHBoxLayout;
    auto* period = new QGroupBox(QStringLiteral("Simulation Period: "), w);
    auto* pl = new QGridLayout(period);
    for (int i = 0; i < 2; ++i) {
        pl->addWidget(new QLabel(i == 0 ? QStringLiteral("Start Date:") : QStringLiteral("End Date:"), period), i, 0);
        txtSimDate[i] = new QLineEdit(period);
        txtSimDate[i]->setReadOnly(true);
        pl->addWidget(txtSimDate[i], i, 1);
    }
    row1->addWidget(period);
    frameExisting_ = new QGroupBox(QStringLiteral("Existing Scenarios:"), w);
    auto* el = new QVBoxLayout(frameExisting_);
    DBCombo1 = new QComboBox(frameExisting_);
    DBCombo1->setMinimumWidth(220);
    connect(DBCombo1, &QComboBox::activated, this, [this] { Dispatch([this] { DBCombo1_Click(); }); });
    el->addWidget(DBCombo1);
    auto* cmds = new QHBoxLayout;
    const char* const c2[3] = {"&Print", "&New", "D&elete"};
    for (int i = 0; i < 3; ++i) {
        Command2[i] = new QPushButton(QString::fromLatin1(c2[i]), frameExisting_);
        On(Command2[i], &QPushButton::clicked, [this, i] { Command2_Click(i); });
        cmds->addWidget(Command2[i]);
    }
    el->addLayout(cmds);
    row1->addWidget(frameExisting_, 1);
    auto* winter = new QGroupBox(QStringLiteral("Winter End Date: "), w);
    auto* wl = new QVBoxLayout(winter);
    MaskEdBox2 = new QLineEdit(winter);
    MaskEdBox2->setInputMask(QStringLiteral("99/99/9999"));
    MaskEdBox2->setToolTip(QStringLiteral(
        "The winter ending date for this simulation.  Must be a valid date value within the start/end date range."));
    On(MaskEdBox2, &QLineEdit::editingFinished, [this] { MaskEdBox2_LostFocus(); });
    connect(MaskEdBox2, &QLineEdit::textEdited, this, [this] { form_->MarkChanged(); });
    wl->addWidget(MaskEdBox2);
    row1->addWidget(winter);
    top->addLayout(row1);

    frameScenario_ = new QGroupBox(QStringLiteral("Climate Scenario: "), w);
    auto* sl = new QVBoxLayout(frameScenario_);
    vaSpread1 = new Spread(frameScenario_);
    sl->addWidget(vaSpread1);
    top->addWidget(frameScenario_, 1);
    connect(vaSpread1->model(), &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& a, const QModelIndex& b) {
                if (!filling_ && a == b)
                    Dispatch([this, a] { vaSpread1_Change(a.column() + 1, a.row() + 1); });
            });

    auto* comments = new QGroupBox(QStringLiteral("Comments: "), w);
    auto* cl = new QVBoxLayout(comments);
    txtComments = new QLineEdit(comments);
    txtComments->setToolTip(QStringLiteral("Type comments about the climate scenario here."));
    On(txtComments, &QLineEdit::editingFinished, [this] { txtComments_LostFocus(); });
    connect(txtComments, &QLineEdit::textEdited, this, [this] { form_->MarkChanged(); });
    cl->addWidget(txtComments);
    top->addWidget(comments);

    lblHelp = new RichTextBox(w);
    lblHelp->setReadOnly(true);
    lblHelp->setVisible(false);
    lblHelp->setMaximumHeight(100);
    top->addWidget(lblHelp);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    const char* const c1[3] = {"&Cancel", "&Done", "&Help"};
    for (int i = 0; i < 3; ++i) {
        Command1[i] = new QPushButton(QString::fromLatin1(c1[i]), w);
        On(Command1[i], &QPushButton::clicked, [this, i] { Command1_Click(i); });
        buttons->addWidget(Command1[i]);
    }
    top->addLayout(buttons);
    w->resize(860, 640);
}

void frmCC::Form_Load()
{
    MainState& main = frmNVK::Instance()->State();
    Load_QuickHelp(QStringLiteral("frmCC"), helpText_);
    quickHelp_ = false;
    closeNow_ = false;
    form_ = std::make_unique<ScenarioForm>(main);
    form_->bindGrid = [this](const QString& t) { BindGrid(t); };

    // The grid's layout: six columns bound to the scenario table's fields, 500 rows.
    filling_ = true;
    vaSpread1->SetMaxCols(6);
    vaSpread1->SetMaxRows(GridRows);
    const QStringList headings{"Variable/Parameter", "Start Date", "End Date", "Edit Action", "Edit Factor", "Zones"};
    for (int c = 1; c <= 6; ++c)
        vaSpread1->SetCellText(0, c, headings[c - 1]);
    vaSpread1->SetListItems(1, VariableItems);
    vaSpread1->SetListItems(4, QStringList(BaseActionItems) << NormalizeItem);
    filling_ = false;

    if (!form_->Load()) {
        closeNow_ = true;
        QMetaObject::invokeMethod(this, [this] { Unload(); }, Qt::QueuedConnection);
        return;
    }
    filling_ = true;
    vaSpread1->SetListItems(6, form_->ZoneList);
    filling_ = false;
    Refresh();
}

void frmCC::BindGrid(const QString& table)
{
    filling_ = true;
    for (int r = 1; r <= GridRows; ++r)
        for (int c = 1; c <= 6; ++c)
            vaSpread1->SetCellText(r, c, QString());
    if (!table.isEmpty()) {
        db::Database db = db::Database::Open(g::WorkDB);
        const std::vector<ScenarioRow> rows = LoadScenarioRows(db, table);
        for (size_t i = 0; i < rows.size() && i < GridRows; ++i) {
            const int r = static_cast<int>(i) + 1;
            const ScenarioRow& v = rows[i];
            for (int c : {1, 4, 6})
                if (!v[size_t(c - 1)].isNull())
                    vaSpread1->SetCellValue(r, c, QString::number(v[size_t(c - 1)].toLong()));
            for (int c : {2, 3})
                if (!v[size_t(c - 1)].isNull())
                    vaSpread1->SetCellText(r, c, Format(v[size_t(c - 1)], QStringLiteral("mm/dd/yyyy")));
            if (!v[4].isNull())
                vaSpread1->SetCellText(r, 5, CStr(v[4].toSingle()));
        }
    }
    filling_ = false;
}

void frmCC::SaveGrid()
{
    if (form_->CurrentScenario.isEmpty() || !form_->ScenarioEnabled)
        return;
    const GridModel& cells = vaSpread1->Cells();
    std::vector<ScenarioRow> rows;
    for (int r = 1; r <= GridRows; ++r) {
        ScenarioRow row;
        for (int c : {1, 4, 6}) {
            const QString v = cells.value(r, c);
            row[size_t(c - 1)] = v.isEmpty() ? Variant::Null() : Variant(int32_t(v.toInt()));
        }
        for (int c : {2, 3}) {
            const auto d = ParseDate(cells.text(r, c));
            row[size_t(c - 1)] = d ? Variant(*d) : Variant::Null();
        }
        double f = 0;
        row[4] = ParseNumber(cells.text(r, 5), f) ? Variant(ToSingle(f)) : Variant::Null();
        rows.push_back(row);
    }
    db::Database db = db::Database::Open(g::WorkDB);
    SaveScenarioRows(db, form_->CurrentScenario, rows);
}

void frmCC::vaSpread1_Change(int col, int row)
{
    if (!vaSpread1->ChangeMade)
        return;
    vaSpread1->ChangeMade = false;
    form_->MarkChanged();
    filling_ = true;
    const GridModel& cells = vaSpread1->Cells();
    if (col == 1 && cells.value(row, 1) == QStringLiteral("0") && cells.text(row, 4) == NormalizeItem)
        vaSpread1->SetCellText(row, 4, QString());  // no normalising of maximum and minimum temperature
    if (col == 4) {
        const int action = cells.value(row, 4).toInt();
        const int variable = cells.value(row, 1).toInt();
        if (action == action::ShiftForward) {
            vaSpread1->SetCellValue(row, 4, QStringLiteral("0"));
            QApplication::beep();
        } else if (action == action::Normalize) {
            if (variable != var::AvgTemp)
                QApplication::beep();
            if (variable == var::MaxMinTemp)
                vaSpread1->SetCellText(row, 4, QString());
            else
                vaSpread1->SetCellText(row, 5, QStringLiteral("0"));
        }
    }
    filling_ = false;
    SaveGrid();
}

void frmCC::Refresh()
{
    ScenarioForm& f = *form_;
    SetCaption(f.Caption);
    txtSimDate[0]->setText(f.SimStart);
    txtSimDate[1]->setText(f.SimEnd);
    {
        QSignalBlocker block(DBCombo1);
        DBCombo1->clear();
        DBCombo1->addItems(f.List);
        DBCombo1->setCurrentIndex(f.ListIndex);
    }
    f.LoadingValues = true;
    MaskEdBox2->setText(f.WinterEndText);
    txtComments->setText(f.Comments);
    f.LoadingValues = false;
    frameExisting_->setTitle(f.ExistingCaption);
    frameScenario_->setTitle(f.ScenarioCaption);
    const bool on = f.ScenarioEnabled && !quickHelp_;
    for (QWidget* wdg : {static_cast<QWidget*>(DBCombo1), static_cast<QWidget*>(MaskEdBox2),
                         static_cast<QWidget*>(txtComments)})
        wdg->setEnabled(!quickHelp_ && (f.ScenarioEnabled || wdg != MaskEdBox2));
    DBCombo1->setEnabled(on);
    Command2[0]->setEnabled(f.ScenarioEnabled);
    Command2[2]->setEnabled(f.ScenarioEnabled);
    vaSpread1->setEnabled(f.ScenarioEnabled);
    vaSpread1->setEditTriggers(on ? QAbstractItemView::AllEditTriggers : QAbstractItemView::NoEditTriggers);
}

void frmCC::ShowHelpText(int index)
{
    Show_QuickHelp(*lblHelp, helpText_[static_cast<size_t>(index)], lblHelp->HeightTwips(), lblHelp->WidthTwips());
}

void frmCC::DBCombo1_Click()
{
    if (quickHelp_)
        return;
    form_->Choose(DBCombo1->currentIndex());
    Refresh();
}

void frmCC::Command2_Click(int index)
{
    ShowHelpText(19 + index);
    if (quickHelp_)
        return;
    switch (index) {
    case 0: {
        PrintWindow pw;
        pw.name = QStringLiteral("frmCC");
        pw.caption = Caption();
        pw.scenario = DBCombo1->currentText();
        pw.winterEnd = MaskEdBox2->text();
        pw.comments = txtComments->text();
        SpreadPrintable grid(*vaSpread1);
        PrintOut(pw, 0, 1, 0, &grid, frmNVK::Instance()->State());
        break;
    }
    case 1:
        form_->New();
        break;
    case 2:
        form_->Delete();
        break;
    }
    Refresh();
}

void frmCC::MaskEdBox2_LostFocus()
{
    if (form_->LoadingValues || !form_->ScenarioEnabled || !MaskEdBox2->isEnabled())
        return;
    if (!form_->WinterEndLeft(MaskEdBox2->text()))
        QMetaObject::invokeMethod(MaskEdBox2, [this] { MaskEdBox2->setFocus(); }, Qt::QueuedConnection);
}

void frmCC::txtComments_LostFocus()
{
    if (form_->ScenarioEnabled)
        form_->CommentsLeft(txtComments->text());
}

void frmCC::Command1_Click(int index)
{
    ShowHelpText(16 + index);
    if (quickHelp_)
        return;
    switch (index) {
    case 0:
        Unload();
        break;
    case 1:
        form_->Done();
        Unload();
        break;
    case 2:
        g::HelpTopic = ContextID;
        Show_Help(ContextID, Caption());
        break;
    }
}

void frmCC::Toolbar1_ButtonClick()
{
    quickHelp_ = !quickHelp_;
    toolbar_->setChecked(quickHelp_);
    toolbar_->setToolTip(quickHelp_ ? QStringLiteral("Hide 'QuickHelp'") : QStringLiteral("Show 'QuickHelp'"));
    lblHelp->setVisible(quickHelp_);
    Screen::SetMousePointer(quickHelp_ ? mp::ArrowQuestion : mp::Default);
    if (quickHelp_)
        ShowHelpText(0);
    Refresh();
}

void frmCC::Form_Unload(bool& cancel)
{
    if (quickHelp_ && !closeNow_) {
        lblHelp->SetText(
            QStringLiteral("The Windows native control for closing the form is disabled while QuickHelp' is on."));
        cancel = true;
        return;
    }
}

void ShowScenarioWindow()
{
    static frmCC form;
    form.Show(true);
}

}  // namespace dv
