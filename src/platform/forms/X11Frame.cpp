#include "platform/forms/X11Frame.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <cstdlib>
#include <cstring>
#include <unordered_map>
#include <vector>

#ifdef DRAVIK_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace dv::x11 {

#ifdef DRAVIK_HAVE_XCB
namespace {

xcb_connection_t* connection()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x ? x->connection() : nullptr;
}

xcb_window_t windowOf(const QWidget* w)
{
    if (!w || !w->testAttribute(Qt::WA_WState_Created) || !w->isWindow())
        return 0;
    return static_cast<xcb_window_t>(w->internalWinId());
}

xcb_atom_t atomNamed(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = r ? r->atom : 0;
    std::free(r);
    return atom;
}

xcb_atom_t frameExtentsAtom(xcb_connection_t* c)
{
    static const xcb_atom_t atom = atomNamed(c, "_NET_FRAME_EXTENTS");
    return atom;
}

xcb_window_t rootOf(xcb_connection_t* c) { return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root; }

// The 32-bit values of a window's property.
std::vector<uint32_t> values(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property)
{
    std::vector<uint32_t> v;
    if (!property)
        return v;
    xcb_get_property_reply_t* r =
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr);
    if (r && r->format == 32) {
        const auto* d = static_cast<const uint32_t*>(xcb_get_property_value(r));
        v.assign(d, d + xcb_get_property_value_length(r) / 4);
    }
    std::free(r);
    return v;
}

// Watches the X server's reports as they come in: the last ConfigureNotify of each window
// (by its sequence number); moves, resizes, frames and window-manager states set or changed
// are told to the window by an event.
class Watcher : public QAbstractNativeEventFilter {
public:
    explicit Watcher(xcb_connection_t* c) : frameExtents_(frameExtentsAtom(c)), state_(atomNamed(c, "_NET_WM_STATE")) {}
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* e = static_cast<const xcb_generic_event_t*>(message);
        switch (e->response_type & 0x7f) {
        case XCB_CONFIGURE_NOTIFY: {
            const xcb_window_t w = reinterpret_cast<const xcb_configure_notify_event_t*>(e)->window;
            configured_[w] = e->full_sequence;
            tell(w);
            break;
        }
        case XCB_PROPERTY_NOTIFY: {
            const auto* p = reinterpret_cast<const xcb_property_notify_event_t*>(e);
            // A window manager may show a window maximized only after its last move of it.
            if (p->atom == frameExtents_ || p->atom == state_)
                tell(p->window);
            break;
        }
        case XCB_DESTROY_NOTIFY:
            configured_.erase(reinterpret_cast<const xcb_destroy_notify_event_t*>(e)->window);
            break;
        default:
            break;
        }
        return false;
    }
    bool configuredSince(xcb_window_t w, uint32_t mark) const
    {
        const auto i = configured_.find(w);
        return i != configured_.end() && int32_t(i->second - mark) > 0;
    }

private:
    static void tell(xcb_window_t window)
    {
        if (QWidget* w = QWidget::find(window))
            QCoreApplication::postEvent(w, new QEvent(QEvent::Type(FrameChangedEvent())));
    }

    xcb_atom_t frameExtents_;
    xcb_atom_t state_;
    std::unordered_map<xcb_window_t, uint32_t> configured_;
};

Watcher* watcher()
{
    xcb_connection_t* c = connection();
    if (!c)
        return nullptr;
    static Watcher* w = [c] {
        auto* x = new Watcher(c);
        qApp->installNativeEventFilter(x);
        return x;
    }();
    return w;
}

}  // namespace

bool OnX() { return connection() != nullptr; }

void Flush()
{
    if (xcb_connection_t* c = connection())
        xcb_flush(c);
}

bool WindowManagerRunning()
{
    xcb_connection_t* c = connection();
    if (!c)
        return false;
    static const xcb_atom_t check = atomNamed(c, "_NET_SUPPORTING_WM_CHECK");
    return !values(c, rootOf(c), check).empty();
}

namespace {
// Whether the window's _NET_WM_STATE holds a maximized state (and, with hiddenToo, the
// minimized one).
bool hasState(const QWidget* window, bool hiddenToo)
{
    xcb_connection_t* c = connection();
    const xcb_window_t w = windowOf(window);
    if (!c || !w)
        return false;
    static const xcb_atom_t state = atomNamed(c, "_NET_WM_STATE");
    static const xcb_atom_t vert = atomNamed(c, "_NET_WM_STATE_MAXIMIZED_VERT");
    static const xcb_atom_t horz = atomNamed(c, "_NET_WM_STATE_MAXIMIZED_HORZ");
    static const xcb_atom_t hidden = atomNamed(c, "_NET_WM_STATE_HIDDEN");
    for (uint32_t a : values(c, w, state))
        if (a == vert || a == horz || (hiddenToo && a == hidden))
            return true;
    return false;
}
}  // namespace

bool MaximizedOrHidden(const QWidget* window) { return hasState(window, true); }
bool Maximized(const QWidget* window) { return hasState(window, false); }

uint32_t RequestMark()
{
    xcb_connection_t* c = connection();
    if (!c || !watcher())
        return 0;
    return xcb_no_operation(c).sequence;
}

bool ConfiguredSince(const QWidget* window, uint32_t mark)
{
    const xcb_window_t w = windowOf(window);
    Watcher* x = watcher();
    return x && w && x->configuredSince(w, mark);
}

void WatchFrames() { watcher(); }

bool InsidePlace(const QWidget* window, QPoint& place)
{
    xcb_connection_t* c = connection();
    const xcb_window_t w = windowOf(window);
    if (!c || !w)
        return false;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_translate_coordinates_reply_t* r =
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, w, root, 0, 0), nullptr);
    if (!r)
        return false;
    place = QPoint(r->dst_x, r->dst_y);
    std::free(r);
    return true;
}

bool InsideSize(const QWidget* window, QSize& size)
{
    xcb_connection_t* c = connection();
    const xcb_window_t w = windowOf(window);
    if (!c || !w)
        return false;
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr);
    if (!g)
        return false;
    size = QSize(g->width, g->height);
    std::free(g);
    return true;
}

void AskInside(const QWidget* window, QRect inside)
{
    xcb_connection_t* c = connection();
    const xcb_window_t w = windowOf(window);
    if (!c || !w || inside.isEmpty())
        return;
    const uint32_t v[4] = {uint32_t(inside.x()), uint32_t(inside.y()), uint32_t(inside.width()),
                           uint32_t(inside.height())};
    xcb_configure_window(c, w,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                         v);
    xcb_flush(c);
}

bool FrameOf(const QWidget* window, QMargins& frame)
{
    xcb_connection_t* c = connection();
    const xcb_window_t w = windowOf(window);
    if (!c || !w)
        return false;
    const xcb_atom_t atom = frameExtentsAtom(c);
    if (!atom)
        return false;
    xcb_get_property_reply_t* r =
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, atom, XCB_ATOM_CARDINAL, 0, 4), nullptr);
    bool known = false;
    if (r && r->type == XCB_ATOM_CARDINAL && r->format == 32 && xcb_get_property_value_length(r) == 16) {
        uint32_t v[4];
        std::memcpy(v, xcb_get_property_value(r), sizeof v);
        // The property's order: left, right, top, bottom.
        frame = QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3]));
        known = true;
    }
    std::free(r);
    return known;
}

#else

bool OnX() { return false; }
void Flush() {}
bool WindowManagerRunning() { return false; }
bool MaximizedOrHidden(const QWidget*) { return false; }
bool Maximized(const QWidget*) { return false; }
uint32_t RequestMark() { return 0; }
bool ConfiguredSince(const QWidget*, uint32_t) { return false; }
void WatchFrames() {}
bool InsidePlace(const QWidget*, QPoint&) { return false; }
bool InsideSize(const QWidget*, QSize&) { return false; }
void AskInside(const QWidget*, QRect) {}
bool FrameOf(const QWidget*, QMargins&) { return false; }

#endif

int FrameChangedEvent()
{
    static const int type = QEvent::registerEventType();
    return type;
}

}  // namespace dv::x11
