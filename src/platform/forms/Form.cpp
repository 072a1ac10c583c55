#include "platform/forms/Form.h"

#include "platform/basic/Variant.h"
#include "platform/canvas/Canvas.h"
#include "platform/system/Screen.h"
#include "platform/ui/ScriptedUi.h"
#include "platform/ui/Ui.h"

#include <QCloseEvent>
#include <QLayout>
#include <QMargins>
#include <QPointer>
#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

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
    void moveEvent(QMoveEvent* e) override
    {
        QDialog::moveEvent(e);
        form_.frameSettled();
    }
    void resizeEvent(QResizeEvent* e) override
    {
        QDialog::resizeEvent(e);
        form_.frameSettled();
    }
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
int dispatchDepth = 0;

std::vector<Form*>& loadedForms()
{
    static std::vector<Form*> forms;
    return forms;
}

// Windows of unloaded forms that wait for the running handlers to end, with their forms.
struct Retired {
    Form* form;
    QPointer<QDialog> window;
};
std::vector<Retired>& retiredWindows()
{
    static std::vector<Retired> windows;
    return windows;
}

int px(double twips, double tpp) { return static_cast<int>(std::lround(twips / tpp)); }

// The frame the window manager put round the last window it framed: a window not framed yet
// will most likely get the same.
QMargins& lastFrame()
{
    static QMargins m;
    return m;
}

// Whether the window manager has framed the window (a shown window without any frame, as
// with no window manager, counts as not framed: its frame is then taken as nil anyway).
bool framed(const QWidget* w)
{
    return w->testAttribute(Qt::WA_WState_Created) && w->frameGeometry() != w->geometry();
}

QMargins frameOf(const QWidget* w)
{
    if (!framed(w))
        return lastFrame();
    const QRect f = w->frameGeometry();
    const QRect g = w->geometry();
    const QMargins m(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(),
                     f.bottom() - g.bottom());
    lastFrame() = m;
    return m;
}
}  // namespace

Form::Form(const QString& name, int helpContextID) : name_(name), helpContextID_(helpContextID) {}

Form::~Form()
{
    auto& forms = loadedForms();
    forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
    delete window_;
    // Its unloaded windows talk to the form: they go with it.
    auto& retired = retiredWindows();
    for (auto i = retired.begin(); i != retired.end();) {
        if (i->form == this) {
            delete i->window.data();
            i = retired.erase(i);
        } else {
            ++i;
        }
    }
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
    framePending_ = false;
    window_ = new FormWindow(*this);
    window_->setObjectName(name_);
    loadedForms().push_back(this);
    struct Loading {
        Form& f;
        const bool outer;  // a load inside another load of this form ends only the inner one
        explicit Loading(Form& form) : f(form), outer(form.loading_)
        {
            f.loading_ = true;
            f.showAfterLoad_ = false;
        }
        ~Loading() { f.loading_ = outer; }
    };
    {
        Loading loading(*this);
        BuildControls(window_);
        Form_Load();
    }
    if (showAfterLoad_ && window_) {
        showAfterLoad_ = false;
        settleSize();
        window_->show();
    }
    showAfterLoad_ = false;
}

void Form::Show(bool modal)
{
    QDialog* w = Window();
    if (!modal && loading_) {
        showAfterLoad_ = true;
        return;
    }
    if (modal && ProgramEnding())
        return;  // the program is being ended: nobody would answer the window
    settleSize();
    if (modal) {
        w->setWindowModality(Qt::ApplicationModal);
        w->exec();
    } else {
        w->show();
    }
}

void Form::settleSize()
{
    // Once made, a window that grows before the window manager has framed it would hand the
    // window manager its place anew, as the inside's: it would come up a frame's width left
    // of and a title bar above the place it was given. So it takes the size its controls need
    // before it is made (what showing would do a moment later).
    QDialog* w = window_;
    if (!w || w->testAttribute(Qt::WA_WState_Created))
        return;
    if (QLayout* layout = w->layout())
        layout->activate();
    if (!w->testAttribute(Qt::WA_Resized))
        w->adjustSize();
}

void Form::Hide()
{
    showAfterLoad_ = false;  // hidden again before its load ended: it stays hidden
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
    // A handler of this window may still be running, also one waiting in a dialog's event
    // loop: the window is deleted from the event loop once every handler has ended.
    if (dispatchDepth > 0)
        retiredWindows().push_back({this, old});
    else
        old->deleteLater();
    return true;
}

QString Form::Caption() const { return window_ ? window_->windowTitle() : QString(); }

void Form::SetCaption(const QString& caption) { Window()->setWindowTitle(caption); }

QPoint Form::framePlace()
{
    QDialog* w = Window();
    if (framePending_ && !framed(w))
        return pendingFrame_;
    if (!framed(w) && w->testAttribute(Qt::WA_WState_Created)) {
        const QMargins m = lastFrame();
        return w->geometry().topLeft() - QPoint(m.left(), m.top());
    }
    return w->frameGeometry().topLeft();
}

double Form::Top() { return framePlace().y() * Screen::TwipsPerPixelY(); }
double Form::Left() { return framePlace().x() * Screen::TwipsPerPixelX(); }

double Form::Height()
{
    QDialog* w = Window();
    const QMargins m = frameOf(w);
    return (w->height() + m.top() + m.bottom()) * Screen::TwipsPerPixelY();
}

double Form::Width()
{
    QDialog* w = Window();
    const QMargins m = frameOf(w);
    return (w->width() + m.left() + m.right()) * Screen::TwipsPerPixelX();
}

void Form::SetTop(double twips)
{
    placeFrame(QPoint(framePlace().x(), px(twips, Screen::TwipsPerPixelY())));
}

void Form::SetLeft(double twips)
{
    placeFrame(QPoint(px(twips, Screen::TwipsPerPixelX()), framePlace().y()));
}

void Form::SetHeight(double twips)
{
    QDialog* w = Window();
    const QMargins m = frameOf(w);
    w->resize(w->width(), std::max(1, px(twips, Screen::TwipsPerPixelY()) - m.top() - m.bottom()));
}

void Form::SetWidth(double twips)
{
    QDialog* w = Window();
    const QMargins m = frameOf(w);
    w->resize(std::max(1, px(twips, Screen::TwipsPerPixelX()) - m.left() - m.right()), w->height());
}

double Form::InsideHeight() { return Window()->height() * Screen::TwipsPerPixelY(); }
double Form::InsideWidth() { return Window()->width() * Screen::TwipsPerPixelX(); }

void Form::SetInsideSize(double widthTwips, double heightTwips)
{
    Window()->resize(std::max(1, px(widthTwips, Screen::TwipsPerPixelX())),
                     std::max(1, px(heightTwips, Screen::TwipsPerPixelY())));
}

Form::FrameWidths Form::Frame()
{
    const QMargins m = frameOf(Window());
    const double x = Screen::TwipsPerPixelX();
    const double y = Screen::TwipsPerPixelY();
    return {m.left() * x, m.top() * y, m.right() * x, m.bottom() * y};
}

void Form::placeFrame(QPoint p)
{
    QDialog* w = Window();
    framePending_ = false;
    // A window not made yet, or one already framed, takes the place as the frame's (Qt asks
    // the window manager to put the frame there). A window shown but not framed yet would
    // take it as the inside's place and open a title bar higher: put it where the frame
    // will most likely leave it, and set the place again once the frame is there.
    if (!w->testAttribute(Qt::WA_WState_Created) || framed(w)) {
        w->move(p);
        return;
    }
    const QMargins m = lastFrame();
    w->move(p + QPoint(m.left(), m.top()));
    framePending_ = true;
    pendingFrame_ = p;
}

void Form::frameSettled()
{
    if (!window_ || !framed(window_))
        return;
    (void)frameOf(window_);  // remembered for the next window not framed yet
    if (!framePending_)
        return;
    framePending_ = false;
    if (window_->frameGeometry().topLeft() != pendingFrame_)
        window_->move(pendingFrame_);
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

int Form::DispatchDepth() { return dispatchDepth; }

bool Form::Unloading(const QWidget* window)
{
    for (const Form* f : loadedForms())
        if (f->unloading_ && f->window_ == window)
            return true;
    return false;
}

void Form::Dispatch(const std::function<void()>& handler)
{
    struct Depth {
        Depth() { ++dispatchDepth; }
        ~Depth()
        {
            if (--dispatchDepth > 0)
                return;
            // The outermost handler ends: the windows unloaded meanwhile go once it returns.
            for (Retired& r : std::exchange(retiredWindows(), {}))
                if (r.window)
                    r.window->deleteLater();
        }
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
