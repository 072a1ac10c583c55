// For the tests that run under a window manager (tests/run-under-wm.sh): waiting for it, and a
// window's frame as the X server has it, not as Qt last heard of it.
#pragma once

#include <QApplication>
#include <QDeadlineTimer>
#include <QRect>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <vector>

#ifdef DRAVIK_HAVE_XCB
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>
#endif

namespace dv::test {

// Runs the event loop until cond holds, or the window manager has had 15 s to answer (a
// window manager starved by a busy machine answers late, but answers); or as long as asked.
inline bool settle(const std::function<bool()>& cond, int ms = 15000)
{
    const QDeadlineTimer deadline(ms);
    while (!cond() && !deadline.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return cond();
}

#ifdef DRAVIK_HAVE_XCB
// The frame's rectangle on the screen as the X server has it: the inside's place there and the
// window manager's _NET_FRAME_EXTENTS round it; empty before the window is framed. Any window
// on the X server, another program's too.
inline QRect frameOnScreen(uint32_t window)
{
    xcb_connection_t* c = qApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    const auto id = static_cast<xcb_window_t>(window);
    const char name[] = "_NET_FRAME_EXTENTS";
    xcb_intern_atom_reply_t* a = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr);
    xcb_get_property_reply_t* p =
        a ? xcb_get_property_reply(c, xcb_get_property(c, 0, id, a->atom, XCB_ATOM_CARDINAL, 0, 4), nullptr) : nullptr;
    std::free(a);
    uint32_t e[4] = {0, 0, 0, 0};  // left, right, top, bottom
    const bool known = p && xcb_get_property_value_length(p) == 16;
    if (known)
        std::memcpy(e, xcb_get_property_value(p), sizeof e);
    std::free(p);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_translate_coordinates_reply_t* t =
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, id, root, 0, 0), nullptr);
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr);
    QRect r;
    if (known && t && g && (e[0] || e[1] || e[2] || e[3]))
        r = QRect(t->dst_x - int(e[0]), t->dst_y - int(e[2]), g->width + int(e[0] + e[1]), g->height + int(e[2] + e[3]));
    std::free(t);
    std::free(g);
    return r;
}

inline QRect frameOnScreen(QWidget* w)
{
    if (!w || !w->isVisible())
        return {};
    return frameOnScreen(static_cast<uint32_t>(w->winId()));
}

namespace detail {
inline xcb_connection_t* connection() { return qApp->nativeInterface<QNativeInterface::QX11Application>()->connection(); }
inline xcb_window_t root(xcb_connection_t* c) { return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root; }
inline xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* a =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t r = a ? a->atom : 0;
    std::free(a);
    return r;
}
// The 32-bit values of a property (windows, atoms, cardinals).
inline std::vector<uint32_t> values(xcb_window_t w, const char* property)
{
    xcb_connection_t* c = connection();
    xcb_get_property_reply_t* p =
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, atom(c, property), XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr);
    std::vector<uint32_t> v;
    if (p && p->format == 32) {
        const auto* d = static_cast<const uint32_t*>(xcb_get_property_value(p));
        v.assign(d, d + xcb_get_property_value_length(p) / 4);
    }
    std::free(p);
    return v;
}
}  // namespace detail

// The managed windows from bottom to top as the window manager stacks them
// (_NET_CLIENT_LIST_STACKING).
inline std::vector<uint32_t> stackingOrder()
{
    return detail::values(detail::root(detail::connection()), "_NET_CLIENT_LIST_STACKING");
}

// The window the window manager has made active (_NET_ACTIVE_WINDOW), 0 for none.
inline WId activeWindow()
{
    const std::vector<uint32_t> v = detail::values(detail::root(detail::connection()), "_NET_ACTIVE_WINDOW");
    return v.empty() ? 0 : v[0];
}

// The screen's free area as the window manager gives it (_NET_WORKAREA of the first desktop),
// where a window given no place is centred; empty when the window manager gives none.
inline QRect workArea()
{
    const std::vector<uint32_t> v = detail::values(detail::root(detail::connection()), "_NET_WORKAREA");
    return v.size() < 4 ? QRect() : QRect(int(v[0]), int(v[1]), int(v[2]), int(v[3]));
}

// The window the window manager keeps it in front of (WM_TRANSIENT_FOR), 0 for none.
inline WId transientFor(QWidget* w)
{
    const std::vector<uint32_t> v = detail::values(static_cast<xcb_window_t>(w->winId()), "WM_TRANSIENT_FOR");
    return v.empty() ? 0 : v[0];
}

// Whether the window manager has minimized the window (ICCCM's iconic state).
inline bool hidden(QWidget* w)
{
    const std::vector<uint32_t> v = detail::values(static_cast<xcb_window_t>(w->winId()), "WM_STATE");
    return !v.empty() && v[0] == 3;
}
#else
inline std::vector<uint32_t> stackingOrder() { return {}; }
inline WId activeWindow() { return 0; }
inline QRect workArea() { return {}; }
inline QRect frameOnScreen(uint32_t) { return {}; }
inline WId transientFor(QWidget*) { return 0; }
inline bool hidden(QWidget* w) { return w->isMinimized(); }
inline QRect frameOnScreen(QWidget* w)
{
    return w && w->frameGeometry() != w->geometry() ? w->frameGeometry() : QRect();
}
#endif

}  // namespace dv::test
