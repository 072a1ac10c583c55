/*
 * Runs the line-attributes dialog over a plot::LineAttModel working copy. Each control handler
 * passes its value to the model, then ShowLine copies the model's state back into every control
 * and into the colour swatch and line sample pictures. Form_Load loads the model, caps the
 * line-number box at the model's editable count and shows the fill row only when the model reports
 * a fill. Done and Cancel go to the model and unload the form. While QuickHelp is on, which the
 * question-arrow pointer marks, clicks show help texts instead of acting. ShowLineAttributesWindow
 * reuses one static instance and shows it modally.
 */
#include "plot/gui/frmLineAtt.h"

#include "common/Globals.h"
#include "common/QuickHelp.h"
#include "common/gui/ModalWindows.h"
#include "common/gui/WindowServices.h"
#include "common/gui/frmNVKHelp.h"
#include "plot/PlotState.h"
#include "platform/forms/RichTextBox.h"
#include "platform/system/Screen.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace dv {

frmLineAtt::frmLineAtt() : Form(QStringLiteral("frmLineAtt"), ContextID) {}
frmLineAtt::~frmLineAtt() = default;

void frmLineAtt::BuildControls(QDialog* w)
{
    paneRoom_ = {};  // a new window has not grown for its pane
    w->setWindowTitle(DesignCaption);
    // A new model is made for each build of the controls; Form_Load loads it before anything is
    // shown.
    model_ = std::make_unique<plot::LineAttModel>();
    auto* top = new QVBoxLayout(w);
    lblTitle = new QLabel(DesignCaption, w);
    QFont f = lblTitle->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    lblTitle->setFont(f);
    top->addWidget(lblTitle);
    auto* grid = new QHBoxLayout;
    const char* titles[] = {"Line Number:", "Line Style:", "Line Width:", "Color:"};
    for (int i = 0; i < 4; ++i) {
        Frame1[size_t(i)] = new QGroupBox(QString::fromLatin1(titles[i]), w);
        Frame1[size_t(i)]->setObjectName(QStringLiteral("Frame1(%1)").arg(i));
        // The filter turns a click on each of the four frames into that frame's help text,
        // numbered 1 to 4 (see eventFilter).
        Frame1[size_t(i)]->installEventFilter(this);
        grid->addWidget(Frame1[size_t(i)]);
    }
    top->addLayout(grid);
    auto inFrame = [&](int i) {
        auto* l = new QHBoxLayout(Frame1[size_t(i)]);
        return l;
    };
    Label3 = new QSpinBox(Frame1[0]);
    Label3->setObjectName(QStringLiteral("Label3"));
    // 16 is only the starting cap: Form_Load lowers the maximum to the model's editable count.
    Label3->setRange(1, 16);
    inFrame(0)->addWidget(Label3);
    Combo1 = new QComboBox(Frame1[1]);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->addItems(plot::LineAttModel::StyleNames);
    inFrame(1)->addWidget(Combo1);
    Label4 = new QSpinBox(Frame1[2]);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setRange(1, 5);
    inFrame(2)->addWidget(Label4);
    auto* colour = inFrame(3);
    Image1 = new QLabel(Frame1[3]);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setToolTip(QStringLiteral("Click to change colors"));
    // The palette is 36 by 24 pixels, made of six 6-pixel colour bands. Clicking it does the same
    // as clicking the swatch (see eventFilter).
    QPixmap palette(36, 24);
    {
        QPainter p(&palette);
        const QColor c[] = {Qt::red, Qt::yellow, Qt::green, Qt::cyan, Qt::blue, Qt::magenta};
        for (int i = 0; i < 6; ++i)
            p.fillRect(i * 6, 0, 6, 24, c[i]);
    }
    Image1->setPixmap(palette);
    Image1->installEventFilter(this);
    Picture2 = new QLabel(Frame1[3]);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    Picture2->setToolTip(QStringLiteral("Current line color.  Click to change."));
    Picture2->installEventFilter(this);
    colour->addWidget(Image1);
    colour->addWidget(Picture2);

    auto* fillRow = new QHBoxLayout;
    Picture1 = new QLabel(w);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->installEventFilter(this);
    fillRow->addWidget(Picture1);
    Label2 = new QLabel(QStringLiteral("&Fill Style:"), w);
    Combo2 = new QComboBox(w);
    Combo2->setObjectName(QStringLiteral("Combo2"));
    // Each fill name carries its own index as item data, so list position and fill number agree.
    for (int i = 0; i < plot::LineAttModel::FillNames.size(); ++i)
        Combo2->addItem(plot::LineAttModel::FillNames[i], i);
    Label2->setBuddy(Combo2);
    // The fill row stays hidden until Form_Load finds that the model shows fills.
    Label2->hide();
    Combo2->hide();
    fillRow->addWidget(Label2);
    fillRow->addWidget(Combo2);
    top->addLayout(fillRow);

    auto* buttons = new QHBoxLayout;
    btnHelp = new QToolButton(w);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    btnHelp->setText(QStringLiteral("?"));
    btnHelp->setCheckable(true);
    btnHelp->setToolTip(QStringLiteral("Show 'QuickHelp'"));
    buttons->addWidget(btnHelp);
    buttons->addStretch();
    const char* captions[] = {"&Done", "&Cancel", "&Help"};
    // The loop adds Help, Cancel and Done from left to right after the stretch. Indexes stay 0
    // Done, 1 Cancel, 2 Help, and Command1_Click switches on them.
    for (int i : {2, 1, 0}) {
        Command1[size_t(i)] = new QPushButton(QString::fromLatin1(captions[i]), w);
        Command1[size_t(i)]->setObjectName(QStringLiteral("Command1(%1)").arg(i));
        buttons->addWidget(Command1[size_t(i)]);
        On(Command1[size_t(i)], &QPushButton::clicked, [this, i] { Command1_Click(i); });
    }
    top->addLayout(buttons);
    lblHelp = new RichTextBox(w);
    lblHelp->setObjectName(QStringLiteral("lblHelp"));
    lblHelp->setReadOnly(true);
    lblHelp->setMaximumHeight(80);
    lblHelp->hide();
    top->addWidget(lblHelp);

    On(btnHelp, &QToolButton::clicked, [this] { btnHelp_ButtonClick(); });
    // valueChanged also fires when ShowLine calls setValue. The handlers ignore those signals
    // through showing_.
    QObject::connect(Label3, &QSpinBox::valueChanged, this, [this](int v) { Dispatch([&] { Label3_Change(v); }); });
    QObject::connect(Label4, &QSpinBox::valueChanged, this, [this](int v) { Dispatch([&] { Label4_Change(v); }); });
    // activated fires only on a user's choice, never on setCurrentIndex, so the combo handlers
    // need no showing_ check.
    QObject::connect(Combo1, &QComboBox::activated, this, [this](int v) { Dispatch([&] { Combo1_Click(v); }); });
    QObject::connect(Combo2, &QComboBox::activated, this, [this](int v) { Dispatch([&] { Combo2_Click(v); }); });
}

void frmLineAtt::Form_Load()
{
    Load_QuickHelp(QStringLiteral("frmLineAtt"), helpText_);
    model_->Load();
    Label3->setMaximum(model_->editable);
    const bool stacked = model_->fillShown;
    Label2->setVisible(stacked);
    Combo2->setVisible(stacked);
    ShowLine();
    Restore_Form_Position(*this, savedPointer_);
}

void frmLineAtt::Form_QueryUnload(bool&, bool) { Save_Form_Position(*this, savedPointer_, paneRoom_); }

void frmLineAtt::ShowLine()
{
    // showing_ stays set while the controls are filled, so the spin boxes' signals do not feed the
    // model's own values back into it.
    showing_ = true;
    plot::LineAttModel& m = *model_;
    // The model counts lines from 0 and the box from 1: current 0 shows as 1.
    Label3->setValue(m.current + 1);
    Combo1->setCurrentIndex(m.chosenStyle);
    Combo1->setEnabled(m.styleEnabled);
    Label4->setValue(m.Width());
    Combo2->setCurrentIndex(m.Fill());
    Picture2->setPixmap(QPixmap::fromImage(m.swatch.Image()));
    Picture1->setPixmap(QPixmap::fromImage(m.sample.Image()));
    showing_ = false;
}

void frmLineAtt::ShowHelpText(int index)
{
    // The index is clamped to the 11 texts held, so an out-of-range index shows text 0 or text 10.
    Show_QuickHelp(*lblHelp, helpText_[size_t(std::clamp(index, 0, 10))], lblHelp->HeightTwips(),
                   lblHelp->WidthTwips());
}

void frmLineAtt::Label3_Change(int number)
{
    if (showing_)
        return;
    // The model takes the number shown in the box. ShowLine then refreshes style, width, fill,
    // colour and sample for that line.
    model_->SetLineNumber(number);
    ShowLine();
}

void frmLineAtt::Label4_Change(int width)
{
    if (showing_)
        return;
    model_->SetWidth(width);
    ShowLine();
}

void frmLineAtt::Combo1_Click(int position)
{
    model_->ChooseStyle(position);
    ShowLine();
}

void frmLineAtt::Combo2_Click(int position)
{
    model_->ChooseFill(position);
    ShowLine();
}

void frmLineAtt::Picture2_Click()
{
    // The colour chooser opens only with the default pointer. In QuickHelp both colour pictures
    // are disabled as well.
    if (Screen::MousePointer() != mp::Default)
        return;
    model_->ChooseColor();
    ShowLine();
}

void frmLineAtt::Command1_Click(int index)
{
    // Every button shows its help text first (Done 7, Cancel 8, Help 9). In QuickHelp that text is
    // all the click does.
    ShowHelpText(index + 7);
    if (Screen::MousePointer() == mp::ArrowQuestion)
        return;
    switch (index) {
    case 0:
        model_->Done();
        Unload();
        break;
    case 1:
        model_->Cancel();
        Unload();
        break;
    case 2: Show_Help(ContextID, Caption()); break;
    default: break;
    }
}

void frmLineAtt::btnHelp_ButtonClick()
{
    // The pointer shape, not the button's checked state, decides the direction of the toggle.
    // Entering grows the window for the pane and disables the palette and swatch. Leaving reverses
    // each step and clears the pane's text.
    if (Screen::MousePointer() == mp::Default) {
        Screen::SetMousePointer(mp::ArrowQuestion);
        btnHelp->setChecked(true);
        ShowHelpText(0);
        paneRoom_.ShowPane(*this, *lblHelp);
        Image1->setEnabled(false);
        Picture2->setEnabled(false);
        btnHelp->setToolTip(QStringLiteral("Hide 'QuickHelp'"));
    } else {
        Screen::SetMousePointer(mp::Default);
        btnHelp->setChecked(false);
        paneRoom_.HidePane(*this, *lblHelp);
        lblHelp->SetText(QString());
        Image1->setEnabled(true);
        Picture2->setEnabled(true);
        btnHelp->setToolTip(QStringLiteral("Show 'QuickHelp'"));
    }
}

bool frmLineAtt::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        // A mouse release on the palette or the swatch goes to the colour handler. A release on
        // the sample shows text 6, and one on a frame shows texts 1 to 4. Returning true consumes
        // the event.
        if (watched == Image1 || watched == Picture2) {
            Dispatch([this] { Picture2_Click(); });
            return true;
        }
        if (watched == Picture1) {
            Dispatch([this] { ShowHelpText(6); });
            return true;
        }
        for (int i = 0; i < 4; ++i)
            if (watched == Frame1[size_t(i)]) {
                Dispatch([this, i] { ShowHelpText(1 + i); });
                return true;
            }
    }
    return Form::eventFilter(watched, event);
}

void ShowLineAttributesWindow()
{
    // The one form object lives for the whole program and is reused by every call.
    static frmLineAtt form;
    ShowModal(form);
}

}  // namespace dv
