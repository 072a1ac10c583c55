#include "platform/forms/X11Frame.h"

#include <QGuiApplication>
#include <QWidget>
#include <cstdlib>
#include <cstring>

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

xcb_atom_t frameExtentsAtom(xcb_connection_t* c)
{
    static xcb_atom_t atom = 0;
    if (atom == 0) {
        static const char name[] = "_NET_FRAME_EXTENTS";
        xcb_intern_atom_reply_t* r =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr);
        if (r)
            atom = r->atom;
        std::free(r);
    }
    return atom;
}

}  // namespace

bool OnX() { return connection() != nullptr; }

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
bool InsidePlace(const QWidget*, QPoint&) { return false; }
bool FrameOf(const QWidget*, QMargins&) { return false; }

#endif

}  // namespace dv::x11
