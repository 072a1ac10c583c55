// The base of every window: load, show, hide and unload as the program relies on them,
// geometry in twips, the help context number, and the run-time error trap at handler
// dispatch.
//
// A Form object lives for the whole program run; its window (a QDialog) exists while the
// form is loaded. Load builds a fresh window (BuildControls) and runs Form_Load; Unload asks
// Form_QueryUnload and Form_Unload (either may cancel), hides the window and deletes it
// once no handler runs any more (the outermost handler has ended and control is back in the
// event loop), so a handler may unload its own form and load it again, and a handler that
// waits in a dialog while its window is unloaded still finds its controls when the dialog
// ends. Closing the window's close box is an Unload; so is Escape where the form allows it
// (SetEscapeCloses, for windows with a Cancel button). Show(modal) loads
// when needed and, modal, returns when the window is hidden or unloaded. A window that shows
// itself (not modal) in its own Form_Load comes up when the load ends, at the place and size
// the load gave it: so the window manager frames it there, with no jump.
//
// Handlers connected with On() run through Dispatch: an error escaping a handler is shown
// as "Run-time error 'n':" with its description, and the program goes on.
#pragma once

#include "platform/forms/AskedPlaces.h"

#include <QDialog>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

namespace dv {

class Form : public QObject {
    Q_OBJECT
public:
    Form(const QString& name, int helpContextID);
    ~Form() override;

    const QString& Name() const { return name_; }
    int HelpContextID() const { return helpContextID_; }
    void SetHelpContextID(int id) { helpContextID_ = id; }

    bool Loaded() const { return window_ != nullptr; }
    QDialog* Window();  // the window, loading the form when needed
    void Load();
    void Show(bool modal = false);
    void Hide();
    // False when Form_QueryUnload or Form_Unload cancelled.
    bool Unload();
    bool Visible() const;
    // Paints the window now and sends it to the screen with what else is waiting, a dialog just
    // closed over it gone: for long work that keeps the program from its event loop. Where the
    // form is not loaded, only sends what is waiting.
    void Refresh();

    QString Caption() const;
    void SetCaption(const QString& caption);

    // The window this one belongs to while both are shown: it stays in front of it and is
    // minimized and brought back with it (a window that locks another's commands belongs to it).
    void SetOwner(Form* owner) { owner_ = owner; }

    // Whether Escape closes the window (off by default: only a Cancel button's window).
    bool EscapeCloses() const { return escapeCloses_; }
    void SetEscapeCloses(bool on) { escapeCloses_ = on; }

    // Outer geometry in twips (the form is loaded when needed): the place of the window
    // manager's frame and the size with the frame. The frame is the one the window manager has
    // put round this window (none before it has framed it); a place set before is the frame's
    // place once the frame is there. A window given no place since its load stands centred on
    // the screen's free area.
    double Top();
    double Left();
    double Height();
    double Width();
    void SetTop(double twips);
    void SetLeft(double twips);
    void SetHeight(double twips);
    void SetWidth(double twips);
    void Move(double left, double top, double width, double height);
    // Whether the window is maximized. While it is, Top, Left and the inside size are those of
    // its normal place, where it comes back when restored. Set in a load, the window opens
    // maximized.
    bool Maximized() const;
    void SetMaximized(bool on);
    // The size inside the frame, twips.
    double InsideHeight();
    double InsideWidth();
    void SetInsideSize(double widthTwips, double heightTwips);
    // The frame's widths in twips: this window's once framed, else none.
    struct FrameWidths {
        double left = 0, top = 0, right = 0, bottom = 0;
    };
    FrameWidths Frame();

    // Runs a handler with the run-time error trap.
    static void Dispatch(const std::function<void()>& handler);
    // How many handlers are running now, one inside another's modal loop included.
    static int DispatchDepth();
    // The message of the trap for an error number and description.
    static QString RunTimeErrorText(int number, const QString& description);

    // Connects a signal of a control to a handler run through Dispatch.
    template <class Sender, class Signal, class Handler>
    void On(Sender* sender, Signal signal, Handler handler)
    {
        QObject::connect(sender, signal, this, [handler] { Dispatch(handler); });
    }

    // Every loaded form, in the order loaded.
    static std::vector<Form*> LoadedForms();
    // Whether window is the window of a form whose unload is running (Form_QueryUnload or
    // Form_Unload).
    static bool Unloading(const QWidget* window);

protected:
    // Creates the controls on a fresh window at every load.
    virtual void BuildControls(QDialog* window) { (void)window; }
    virtual void Form_Load() {}
    // closing: true from the close box, false from Unload in code.
    virtual void Form_QueryUnload(bool& cancel, bool closing)
    {
        (void)cancel;
        (void)closing;
    }
    virtual void Form_Unload(bool& cancel) { (void)cancel; }

private:
    friend class FormWindow;
    bool unload(bool closing);
    // Puts the frame's top-left corner at p (pixels), framed or not yet.
    void placeFrame(QPoint p);
    // Gives the inside that size (pixels), in its place.
    void askSize(QSize inside);
    // The window manager's answer to what was just asked may have the request made once more.
    void answerChecked();
    // The frame's top-left corner in pixels (where it will be, while not framed yet).
    QPoint framePlace();
    // The window moved or was framed: a place asked for before the frame was known is set now,
    // and a window given no place is centred with its frame.
    void frameSettled();
    // Where the frame stands when centred on the screen's free area (pixels).
    QPoint centredPlace();
    // Before a window is first shown: a window given no place is put in the middle of the
    // screen's free area; on X what the server reports of the window (its frame, its moves) is
    // then told to it as it comes.
    void placeBeforeShow();
    // Before a window is first shown: the size its controls need.
    void settleSize();

    QString name_;
    int helpContextID_;
    QPointer<Form> owner_;
    QDialog* window_ = nullptr;
    bool unloading_ = false;
    bool escapeCloses_ = false;
    bool loading_ = false;         // in BuildControls or Form_Load
    bool showAfterLoad_ = false;   // Show() was asked for during the load
    // The frame's place asked for while the window manager had not yet framed the window.
    bool framePending_ = false;
    QPoint pendingFrame_;
    // The window moved or was resized: its normal place and size are noted while it is neither
    // maximized nor minimized.
    void noteNormal();
    // The program has asked the window manager for the frame's place and the inside's size now
    // given to the window (mark: taken just before the request): they are the normal place
    // until the window manager has answered.
    void asked(uint32_t mark, QPoint place);
    // The window was maximized or restored (toldBySystem: as the window system tells it, not
    // as the program or Qt asked it).
    void stateChanged(bool toldBySystem);
    bool placed_ = false;    // a place was set since the load
    // The normal place (frame, pixels) and inside size; and the one before, for a window
    // manager that reports the maximized size before it reports the state.
    QRect normal_;
    std::vector<QRect> earlierNormals_;  // the last few normal places before normal_, newest last
    // Maximized was asked for (by the program or through Qt) and the X server does not show
    // the window maximized yet.
    bool maximizePending_ = false;
    bool askingState_ = false;  // the program's own state change is being applied
    // A place or size asked of the window manager that it has not answered yet.
    bool awaiting_ = false;
    uint32_t awaitMark_ = 0;
    // The places and sizes asked since the window manager last answered (the last is the normal
    // place).
    AskedPlaces awaited_;
    bool requesting_ = false;  // the program's own move or resize request is being made
    // How often the place and size asked are asked again where the window manager has answered
    // with others: up to three times for those asked when the window was first framed, once for
    // a place or size the program sets.
    int reasks_ = 0;
    void askMaximized();
    // Whether the program may move or resize the window to keep its place: not while it is, or
    // is being, maximized or minimized (to Qt any move or resize of a window is a restore).
    bool mayPlace() const;
    // The window is maximized: the check of its place at its first framing is given up.
    void dropFirstPlacing();
    QRect normalInside_;  // the inside's place and size when the normal place was noted
    bool maximizeWhenFramed_ = false;
    bool centring_ = false;  // given no place: centred again once framed
};

}  // namespace dv
