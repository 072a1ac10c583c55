#include "platform/forms/Form.h"

#include "platform/forms/Menus.h"
#include "platform/forms/Stacking.h"
#include "platform/forms/X11Frame.h"

#include "platform/basic/Variant.h"
#include "platform/canvas/Canvas.h"
#include "platform/system/Screen.h"
#include "platform/ui/ScriptedUi.h"
#include "platform/ui/Ui.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <QLayout>
#include <QMargins>
#include <QPointer>
#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <utility>

namespace dv {

// The window of a form: its close box and Escape unload the form.
class FormWindow : public QDialog {
public:
    explicit FormWindow(Form& form) : form_(form), alive_(&form) {}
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
        if (current()) {
            form_.frameSettled();
            form_.noteNormal();
        }
    }
    void resizeEvent(QResizeEvent* e) override
    {
        QDialog::resizeEvent(e);
        if (current()) {
            form_.frameSettled();
            form_.noteNormal();
        }
    }
    void changeEvent(QEvent* e) override
    {
        QDialog::changeEvent(e);
        if (e->type() == QEvent::WindowStateChange && current())
            form_.stateChanged(e->spontaneous());
    }
    void showEvent(QShowEvent* e) override
    {
        // Before the window manager sees the window: whose it is.
        QDialog::showEvent(e);
        if (form_.owner_ && form_.owner_->window_ && form_.owner_->window_ != this && windowHandle())
            windowHandle()->setTransientParent(form_.owner_->window_->windowHandle());
    }
    bool event(QEvent* e) override
    {
        if (e->type() == x11::FrameChangedEvent()) {
            if (current()) {
                form_.frameSettled();
                form_.noteNormal();
            }
            return true;
        }
        return QDialog::event(e);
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
    // Whether this is the window of its form now: an unloaded window waiting to be deleted,
    // maybe after its form, hears of the window manager no more.
    bool current() const { return alive_ && form_.window_ == this; }

    Form& form_;
    QPointer<Form> alive_;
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

// Marks the program's own move or resize request while it is made: what Qt reports of the window
// meanwhile is its own echo of the request, not the window manager's answer.
class Requesting {
public:
    explicit Requesting(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
    ~Requesting() { flag_ = was_; }
    Requesting(const Requesting&) = delete;
    Requesting& operator=(const Requesting&) = delete;

private:
    bool& flag_;
    bool was_;
};

int px(double twips, double tpp) { return static_cast<int>(std::lround(twips / tpp)); }

// The frame the window manager has put round this window, once it has framed it (a shown
// window without any frame, as with no window manager, counts as not framed: its frame is nil).
// On X it is asked of the X server: Qt's copy is read too, for windows that are not shown.
bool frameOf(const QWidget* w, QMargins& m)
{
    if (!w->testAttribute(Qt::WA_WState_Created))
        return false;
    if (w->isVisible() && x11::FrameOf(w, m))
        return !m.isNull();
    const QRect f = w->frameGeometry();
    const QRect g = w->geometry();
    m = QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
    return f != g;
}

bool framed(const QWidget* w)
{
    QMargins m;
    return frameOf(w, m);
}

QMargins frameOf(const QWidget* w)
{
    QMargins m;
    return frameOf(w, m) ? m : QMargins();
}

// Where the window's inside stands: on X as the X server has it (Qt's copy may be out of date).
QPoint insidePlace(const QWidget* w)
{
    QPoint p;
    if (w->isVisible() && x11::InsidePlace(w, p))
        return p;
    return w->geometry().topLeft();
}

// The screen's free area in pixels.
QRect freeArea()
{
    const double x = Screen::TwipsPerPixelX();
    const double y = Screen::TwipsPerPixelY();
    return QRect(px(Screen::AvailableLeft(), x), px(Screen::AvailableTop(), y), px(Screen::AvailableWidth(), x),
                 px(Screen::AvailableHeight(), y));
}

// Where a frame of that size stands centred on the screen's free area (at its top when taller).
QPoint centredOnFreeArea(QSize outer)
{
    const QRect area = freeArea();
    return QPoint(area.left() + std::max(0, (area.width() - outer.width()) / 2),
                  area.top() + std::max(0, (area.height() - outer.height()) / 2));
}

// Puts the frame's top-left corner at p. A window not made yet takes p as its frame's place; a
// framed one has its inside put inside that frame's edges (Qt's own idea of the frame, which
// QWidget::move goes by, may still lack the frame).
void moveFrame(QWidget* w, QPoint p)
{
    if (!w->testAttribute(Qt::WA_WState_Created)) {
        w->move(p);
        return;
    }
    const QMargins m = frameOf(w);
    const QPoint qtFrame = w->geometry().topLeft() - w->pos();
    w->move(p + QPoint(m.left(), m.top()) - qtFrame);
}

// Asks for the frame at p round an inside of that size. A window shown in its frame is asked
// whole: of Qt's window first, then of the widget (which then asks the same again, or nothing),
// and last of the X server. A widget's own request carries, for what it leaves alone (the size
// when moved, the place when resized), what Qt's window last heard of: maybe a report of the
// window manager's still on its way, the size from before or a place on the way, which the
// window would take for a moment. And Qt sends nothing for a place or size it takes the window
// to have already.
void askFrame(QWidget* w, QPoint p, QSize inside)
{
    const bool whole = w->testAttribute(Qt::WA_WState_Created) && w->isVisible() && framed(w);
    QRect want;
    if (whole) {
        const QMargins m = frameOf(w);
        want = QRect(p + QPoint(m.left(), m.top()), inside);
        if (QWindow* handle = w->windowHandle())
            handle->setGeometry(want);
    }
    if (w->size() != inside)
        w->resize(inside);
    moveFrame(w, p);
    if (whole)
        x11::AskInside(w, want);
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
    placed_ = false;
    centring_ = false;
    normal_ = normalInside_ = QRect();
    earlierNormals_.clear();
    maximizePending_ = false;
    awaiting_ = false;
    awaited_.Clear();
    reasks_ = 0;
    maximizeWhenFramed_ = false;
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
        LabelsBeneathControls(window_);
        KeepAltKeysOutOfBoxes();
        GiveMenusTheirAccessKeys(window_);
        Form_Load();
    }
    if (showAfterLoad_ && window_) {
        showAfterLoad_ = false;
        settleSize();
        window_->show();
        frameSettled();  // framed at once where the frame is drawn by Qt itself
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
        frameSettled();  // framed at once where the frame is drawn by Qt itself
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
    placeBeforeShow();
}

void Form::Hide()
{
    showAfterLoad_ = false;  // hidden again before its load ended: it stays hidden
    if (window_)
        window_->hide();
}

bool Form::Visible() const { return window_ && window_->isVisible(); }

namespace {
// Notes that a window has been exposed (shown anew where something over it left).
class ExposeWatch : public QObject {
public:
    bool exposed = false;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Expose)
            exposed = true;
        return false;
    }
};
}  // namespace

void Form::Refresh()
{
    x11::Flush();
    if (!window_ || !window_->isVisible())
        return;
    // A dialog closed over the window leaves the screen once the window manager has taken its
    // frame down, which it does in its own time: the expose that follows is waited for, briefly
    // (none comes where the dialog did not cover the window), and painted. Only the screen's
    // own events are handled meanwhile, no key or click.
    if (QWindow* handle = window_->windowHandle(); handle && x11::OnX() && x11::WindowManagerRunning()) {
        ExposeWatch watch;
        handle->installEventFilter(&watch);
        QElapsedTimer waited;
        waited.start();
        while (!watch.exposed && waited.elapsed() < 300) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            if (!watch.exposed)
                QThread::msleep(5);
        }
        handle->removeEventFilter(&watch);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    window_->repaint();
    x11::Flush();
}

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
    CloseMenus(old);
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
    const bool made = w->testAttribute(Qt::WA_WState_Created);
    // A place asked before the frame came holds until that frame has been checked: a window
    // manager may show the frame before it has carried out the move, and the X server then has
    // the window where it was before.
    if (framePending_)
        return pendingFrame_;
    if (!framed(w)) {
        if (!placed_)
            return centredPlace();
        // Not made yet: the place set is the frame's. Made with no frame: the inside's.
        return made ? w->geometry().topLeft() : w->pos();
    }
    if (awaiting_)
        return normal_.topLeft();  // asked for: the window manager has not answered yet
    const QMargins m = frameOf(w);
    return insidePlace(w) - QPoint(m.left(), m.top());
}

QPoint Form::centredPlace()
{
    QDialog* w = Window();
    return centredOnFreeArea(w->size().grownBy(frameOf(w)));
}

double Form::Top() { return (Maximized() ? normal_.top() : framePlace().y()) * Screen::TwipsPerPixelY(); }
double Form::Left() { return (Maximized() ? normal_.left() : framePlace().x()) * Screen::TwipsPerPixelX(); }

bool Form::Maximized() const
{
    return window_ && (maximizeWhenFramed_ || (window_->windowState() & Qt::WindowMaximized)) && !normal_.isNull();
}

void Form::SetMaximized(bool on)
{
    QDialog* w = Window();
    if (on == bool(w->windowState() & Qt::WindowMaximized))
        return;
    if (on) {
        noteNormal();
        if (normal_.isNull())
            normal_ = QRect(framePlace(), w->size());
        // On X a window is maximized once the window manager has framed it at its normal place:
        // one maximized before (icewm) would come back from maximized at the maximized size.
        // With no window manager no frame comes.
        if (x11::OnX() && !framed(w) && x11::WindowManagerRunning()) {
            maximizeWhenFramed_ = true;
            return;
        }
        askMaximized();
    } else {
        maximizeWhenFramed_ = false;
        maximizePending_ = false;
        w->setWindowState(w->windowState() & ~Qt::WindowMaximized);
    }
}

// Between the program's asking and the window manager's telling the maximized state, the
// window may be moved and framed anew, and a stale state read back in between: none of those
// places is the normal one, which is the one it had when asked.
void Form::askMaximized()
{
    // Until the X server shows it maximized (with no window manager nothing will).
    maximizePending_ = x11::WindowManagerRunning();
    dropFirstPlacing();
    askingState_ = true;
    window_->setWindowState((window_->windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
    askingState_ = false;
}

void Form::dropFirstPlacing()
{
    // Maximized once framed, before the program heard of the frame: the check of the first
    // framing would come after the maximize, maybe during a restore, and move the window from
    // where the window manager brings it back.
    centring_ = false;
    framePending_ = false;
    // Nor is the first place asked again: the window manager's answer to it may come only after
    // the window is restored, and the place and size to ask again are no normal ones by then.
    reasks_ = 0;
}

bool Form::mayPlace() const
{
    QDialog* w = window_;
    const Qt::WindowStates away = Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen;
    if (!w || maximizePending_ || maximizeWhenFramed_ || (w->windowState() & away))
        return false;
    return !(w->isVisible() && x11::MaximizedOrHidden(w));
}

void Form::asked(uint32_t mark, QPoint place)
{
    QDialog* w = window_;
    if (!w || maximizePending_ || (w->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)))
        return;
    const QRect now(place, w->size());
    if (now != normal_ && !normal_.isNull()) {
        earlierNormals_.push_back(normal_);
        if (earlierNormals_.size() > 4)
            earlierNormals_.erase(earlierNormals_.begin());
    }
    normal_ = now;
    normalInside_ = QRect();
    // Until the window manager answers, what the X server says of the window is its place
    // before the request.
    if (mark != 0 && w->isVisible()) {
        if (!awaiting_)
            awaited_.Clear();
        awaited_.Ask(now);
        awaiting_ = true;
        awaitMark_ = mark;
    }
}

void Form::noteNormal()
{
    QDialog* w = window_;
    if (!w || requesting_)
        return;
    if (maximizePending_) {
        // The places a window manager gives on its way to maximized are not normal ones.
        if (x11::Maximized(w))
            maximizePending_ = false;
        return;
    }
    if (w->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))
        return;
    // The window manager has maximized or minimized the window and not told Qt yet.
    if (w->isVisible() && x11::MaximizedOrHidden(w))
        return;
    if (awaiting_) {
        if (!x11::ConfiguredSince(w, awaitMark_))
            return;  // a report from before the program's request
        // Asked several times in a row, the window standing where an earlier request put it is
        // not the answer to the last, which is still on its way.
        if (awaited_.Size() > 1 && framed(w)) {
            const QMargins m = frameOf(w);
            if (awaited_.AnswersAnEarlier(QRect(insidePlace(w) - QPoint(m.left(), m.top()), w->size())))
                return;
        }
        awaiting_ = false;
        awaited_.Clear();
        // While it frames a window, a window manager may answer a move or a resize with a
        // place or size of its own (a size Qt need not hear of: the X server's is the one the
        // window has).
        const QRect want = normal_;
        QSize held;
        const bool sizeKept = !(w->isVisible() && x11::InsideSize(w, held)) || held == want.size();
        if (reasks_ > 0 && framed(w) && mayPlace()
            && (framePlace() != want.topLeft() || w->size() != want.size() || !sizeKept)) {
            --reasks_;
            const uint32_t mark = x11::RequestMark();
            {
                const Requesting own(requesting_);
                askFrame(w, want.topLeft(), want.size());
            }
            asked(mark, want.topLeft());
            return;
        }
    }
    QRect now(framePlace(), w->size());
    // A window filling the whole free area is a maximized one whose state is not told yet.
    const QSize outer = w->size().grownBy(frameOf(w));
    const QRect area = freeArea();
    if (w->isVisible() && outer.width() >= area.width() && outer.height() >= area.height())
        return;
    // Only the inside moving or changing size moves the normal place: a window manager changes
    // the frame of a window it is about to maximize before it moves it.
    if (framed(w)) {
        const QRect inside(insidePlace(w), w->size());
        if (inside == normalInside_ && !normal_.isNull())
            return;
        normalInside_ = inside;
        // The place from this same reading of the X server: the window manager may have moved the
        // window since the one above.
        if (!framePending_ && !awaiting_) {
            const QMargins m = frameOf(w);
            now.moveTopLeft(inside.topLeft() - QPoint(m.left(), m.top()));
        }
    }
    if (now != normal_) {
        if (!normal_.isNull()) {
            earlierNormals_.push_back(normal_);
            if (earlierNormals_.size() > 4)
                earlierNormals_.erase(earlierNormals_.begin());
        }
        normal_ = now;
    }
}

void Form::stateChanged(bool toldBySystem)
{
    QDialog* w = window_;
    if (!w || askingState_)
        return;
    if (!(w->windowState() & Qt::WindowMaximized)) {
        // Restored, or the maximize refused, whether or not the X server ever showed it
        // maximized: the places from now on are normal ones. Not so where the window system
        // tells it while the maximize asked has not shown yet: that is the state the window
        // manager reported before the request, read late (the maximize is on its way, and Qt
        // takes any move or resize meanwhile for a restore).
        if (!(toldBySystem && maximizePending_ && w->isVisible() && !x11::Maximized(w)))
            maximizePending_ = false;
        return;
    }
    const bool carriedOut = x11::Maximized(w) || !x11::WindowManagerRunning();
    if (maximizePending_) {
        // The normal place was noted when it was asked.
        maximizePending_ = !carriedOut;
        return;
    }
    if (!carriedOut) {
        // Asked through Qt (not by the window manager, which shows the state before it tells
        // it): the normal place is the one noted before, whatever comes until it is carried out.
        // Told by the window system, it is a maximize already undone, read late.
        if (!toldBySystem) {
            maximizePending_ = true;
            dropFirstPlacing();
        }
        return;
    }
    // A window manager may move the window to where its maximized frame goes, or give it the
    // maximized size, before it tells the state: such places noted last as normal are steps of
    // the maximizing, and the normal place is the one before them.
    const QRect area = freeArea();
    const auto maximizing = [&](const QRect& r) {
        // (the frame's own border may still be counted there, or already taken away)
        return (r.topLeft() - area.topLeft()).manhattanLength() <= 8
            || r.size().grownBy(frameOf(w)).width() >= area.width();
    };
    while (maximizing(normal_) && !earlierNormals_.empty()) {
        normal_ = earlierNormals_.back();
        earlierNormals_.pop_back();
    }
}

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
    askSize(QSize(w->width(), std::max(1, px(twips, Screen::TwipsPerPixelY()) - m.top() - m.bottom())));
}

void Form::SetWidth(double twips)
{
    QDialog* w = Window();
    const QMargins m = frameOf(w);
    askSize(QSize(std::max(1, px(twips, Screen::TwipsPerPixelX()) - m.left() - m.right()), w->height()));
}

void Form::askSize(QSize inside)
{
    QDialog* w = Window();
    // The size asked now is the one to keep, as a place set is: what was asked at the first
    // framing is not asked again.
    reasks_ = 0;
    const QPoint place = framePlace();
    const uint32_t mark = x11::RequestMark();
    {
        const Requesting own(requesting_);
        if (w->isVisible() && framed(w))
            askFrame(w, place, inside);
        else
            w->resize(inside);
    }
    asked(mark, place);
    answerChecked();
}

// A window manager may change the frame between the program's reading of it and its carrying out
// of the request (as on its way back from maximized, with the frame of the maximized window
// first): where it answers with the window elsewhere, the place and size are asked once more.
void Form::answerChecked() { reasks_ = window_ && window_->isVisible() && framed(window_) ? 1 : 0; }

double Form::InsideHeight()
{
    return (Maximized() ? normal_.height() : Window()->height()) * Screen::TwipsPerPixelY();
}
double Form::InsideWidth()
{
    return (Maximized() ? normal_.width() : Window()->width()) * Screen::TwipsPerPixelX();
}

void Form::SetInsideSize(double widthTwips, double heightTwips)
{
    askSize(QSize(std::max(1, px(widthTwips, Screen::TwipsPerPixelX())), std::max(1, px(heightTwips, Screen::TwipsPerPixelY()))));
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
    placed_ = true;
    centring_ = false;
    framePending_ = false;
    reasks_ = 0;
    // A window not made yet takes the place as its frame's (Qt asks the window manager to put
    // the frame there); so does one already framed, the frame being known.
    if (!w->testAttribute(Qt::WA_WState_Created) || framed(w)) {
        const uint32_t mark = x11::RequestMark();
        {
            const Requesting own(requesting_);
            askFrame(w, p, w->size());
        }
        asked(mark, p);
        answerChecked();
        return;
    }
    // Made but not framed yet: the window manager is asked to put the frame there, whatever
    // frame it gives the window, and the place is checked again once the frame is there.
    w->setAttribute(Qt::WA_Moved);
    if (QWindow* handle = w->windowHandle())
        handle->setFramePosition(p);
    else
        w->move(p);
    framePending_ = true;
    pendingFrame_ = p;
    noteNormal();
}

void Form::placeBeforeShow()
{
    QDialog* w = window_;
    if (!w || w->testAttribute(Qt::WA_WState_Created) || w->isVisible())
        return;
    if (!placed_) {
        // A window given no place opens centred on the screen's free area (once framed, with
        // its frame), never where Qt would put it from a frame guessed from other windows.
        w->move(centredPlace());
        placed_ = true;
        centring_ = true;
    } else if (!framePending_) {
        // Its place, checked once the frame is there.
        framePending_ = true;
        pendingFrame_ = w->pos();
    }
    // What the X server reports of the window is told to it (a window is not always moved when
    // framed, and a window manager's answer is not always a move for Qt).
    x11::WatchFrames();
}

void Form::frameSettled()
{
    QDialog* w = window_;
    if (!w || !w->isVisible() || !framed(w))
        return;
    if (!centring_ && !framePending_ && !maximizeWhenFramed_)
        return;
    // The first time the frame is known: the window with its frame inside the screen's free
    // area, no larger than it, centred there when it was given no place.
    const bool centre = centring_;
    const bool place = centring_ || framePending_;
    QPoint p = centre ? QPoint() : pendingFrame_;
    centring_ = false;
    framePending_ = false;
    if (place && mayPlace()) {
        const QMargins m = frameOf(w);
        const QRect area = freeArea();
        const QSize most(area.width() - m.left() - m.right(), area.height() - m.top() - m.bottom());
        const uint32_t mark = x11::RequestMark();
        const bool shrink =
            most.width() > 0 && most.height() > 0 && (w->width() > most.width() || w->height() > most.height());
        const QSize inside = shrink ? w->size().boundedTo(most) : w->size();
        const QSize outer = inside.grownBy(m);
        if (centre)
            p = centredOnFreeArea(outer);
        p.setX(std::max(area.left(), std::min(p.x(), area.right() + 1 - outer.width())));
        p.setY(std::max(area.top(), std::min(p.y(), area.bottom() + 1 - outer.height())));
        const bool move = framePlace() != p;
        if (shrink || move) {
            const Requesting own(requesting_);
            askFrame(w, p, inside);
        }
        asked(mark, p);
        // What the window manager answers is checked (and asked again where it differs).
        reasks_ = shrink || move ? 3 : 0;
    }
    if (maximizeWhenFramed_) {
        maximizeWhenFramed_ = false;
        askMaximized();
    }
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
