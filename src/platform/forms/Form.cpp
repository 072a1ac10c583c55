#include "platform/forms/Form.h"

#include "platform/basic/Variant.h"
#include "platform/canvas/Canvas.h"
#include "platform/system/Screen.h"
#include "platform/ui/ScriptedUi.h"
#include "platform/ui/Ui.h"

#include <QCloseEvent>
#include <algorithm>
#include <cmath>
#include <new>

namespace dv {

// The window of a form: its close box and Escape unload the form.
class FormWindow : public QDialog {
public:
    explicit FormWindow(Form& form) : form_(form) {}
    // Escape closes a window only when the form says so (a window with a Cancel button);
    // elsewhere, as on the main window, it does nothing.
    void reject() override
    {
        if (form_.EscapeCloses())
            close();
    }

protected:
    void closeEvent(QCloseEvent* e) override
    {
        e->ignore();
        if (form_.unloading_)
            return;
        bool unloaded = false;
        Form::Dispatch([&] { unloaded = form_.unload(true); });
        (void)unloaded;
    }

private:
    Form& form_;
};

namespace {
std::vector<Form*>& loadedForms()
{
    static std::vector<Form*> forms;
    return forms;
}

int px(double twips, double tpp) { return static_cast<int>(std::lround(twips / tpp)); }
}  // namespace

Form::Form(const QString& name, int helpContextID) : name_(name), helpContextID_(helpContextID) {}

Form::~Form()
{
    auto& forms = loadedForms();
    forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
    delete window_;
}

QDialog* Form::Window()
{
    if (!window_)
        Load();
    return window_;
}

void Form::Load()
{
    if (window_)
        return;
    // A face the window asks for and the system lacks reads in a plain sans-serif stand-in.
    InstallFontSubstitutes();
    window_ = new FormWindow(*this);
    window_->setObjectName(name_);
    loadedForms().push_back(this);
    BuildControls(window_);
    Form_Load();
}

void Form::Show(bool modal)
{
    QDialog* w = Window();
    if (modal) {
        if (ProgramEnding())
            return;  // the program is being ended: nobody would answer the window
        w->setWindowModality(Qt::ApplicationModal);
        w->exec();
    } else {
        w->show();
    }
}

void Form::Hide()
{
    if (window_)
        window_->hide();
}

bool Form::Visible() const { return window_ && window_->isVisible(); }

bool Form::Unload() { return unload(false); }

bool Form::unload(bool closing)
{
    if (!window_ || unloading_)
        return true;
    unloading_ = true;
    bool cancel = false;
    try {
        Form_QueryUnload(cancel, closing);
        if (!cancel)
            Form_Unload(cancel);
    } catch (...) {
        unloading_ = false;
        throw;
    }
    unloading_ = false;
    if (cancel)
        return false;
    QDialog* old = window_;
    window_ = nullptr;
    auto& forms = loadedForms();
    forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
    old->hide();
    // A handler of this window may still be running: delete it from the event loop.
    old->deleteLater();
    return true;
}

QString Form::Caption() const { return window_ ? window_->windowTitle() : QString(); }

void Form::SetCaption(const QString& caption) { Window()->setWindowTitle(caption); }

double Form::Top() { return Window()->frameGeometry().y() * Screen::TwipsPerPixelY(); }
double Form::Left() { return Window()->frameGeometry().x() * Screen::TwipsPerPixelX(); }
double Form::Height() { return Window()->frameGeometry().height() * Screen::TwipsPerPixelY(); }
double Form::Width() { return Window()->frameGeometry().width() * Screen::TwipsPerPixelX(); }

void Form::SetTop(double twips)
{
    QDialog* w = Window();
    w->move(w->frameGeometry().x(), px(twips, Screen::TwipsPerPixelY()));
}

void Form::SetLeft(double twips)
{
    QDialog* w = Window();
    w->move(px(twips, Screen::TwipsPerPixelX()), w->frameGeometry().y());
}

void Form::SetHeight(double twips)
{
    QDialog* w = Window();
    const int frame = w->frameGeometry().height() - w->height();
    w->resize(w->width(), std::max(1, px(twips, Screen::TwipsPerPixelY()) - frame));
}

void Form::SetWidth(double twips)
{
    QDialog* w = Window();
    const int frame = w->frameGeometry().width() - w->width();
    w->resize(std::max(1, px(twips, Screen::TwipsPerPixelX()) - frame), w->height());
}

void Form::Move(double left, double top, double width, double height)
{
    SetLeft(left);
    SetTop(top);
    SetWidth(width);
    SetHeight(height);
}

QString Form::RunTimeErrorText(int number, const QString& description)
{
    return QStringLiteral("Run-time error '") + QString::number(number) + QStringLiteral("':\n\n")
        + description;
}

namespace {
int dispatchDepth = 0;
}

int Form::DispatchDepth() { return dispatchDepth; }

void Form::Dispatch(const std::function<void()>& handler)
{
    struct Depth {
        Depth() { ++dispatchDepth; }
        ~Depth() { --dispatchDepth; }
    } depth;
    try {
        handler();
    } catch (const UnscriptedPrompt&) {
        throw;  // a test met a question it did not script: let the test fail
    } catch (const VbError& e) {
        MsgBox(RunTimeErrorText(e.number(), e.description()), mb::Critical, {});
    } catch (const std::bad_alloc&) {
        MsgBox(RunTimeErrorText(7, QStringLiteral("Out of memory")), mb::Critical, {});
    } catch (const std::exception& e) {
        MsgBox(RunTimeErrorText(51, QString::fromUtf8(e.what())), mb::Critical, {});
    }
}

std::vector<Form*> Form::LoadedForms() { return loadedForms(); }

}  // namespace dv
