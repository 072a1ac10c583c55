/*
 * Routes every modal show through one replaceable shower and draws the program's picture. The
 * shower is a single program-wide function: if it is empty, a form is shown modally with
 * Form::Show(true). SetModalShower swaps the shower and returns the previous one. ProgramPicture
 * paints onto a pixmap of the asked size. It uses fractions of the width and height, so the
 * picture scales with any size.
 */
#include "common/gui/ModalWindows.h"

#include "platform/forms/Form.h"

#include <QPainter>
#include <QPainterPath>

namespace dv {
namespace {
std::function<void(Form&)>& shower()
{
    // A function-local static is made on first use, so every caller shares this one shower.
    static std::function<void(Form&)> s;
    return s;
}
}  // namespace

void ShowModal(Form& form)
{
    if (shower())
        shower()(form);
    else
        form.Show(true);
}

void ShowModalOnce(Form& form)
{
    ShowModal(form);
    // A test shower may leave the form loaded; the Loaded check avoids unloading a form the
    // default modal show already closed.
    if (form.Loaded())
        form.Unload();
}

std::function<void(Form&)> SetModalShower(std::function<void(Form&)> s)
{
    // Passing an empty function restores the default; the returned shower lets a caller put the
    // old one back.
    std::function<void(Form&)> previous = std::move(shower());
    shower() = std::move(s);
    return previous;
}

QPixmap ProgramPicture(int width, int height)
{
    QPixmap pix(width, height);
    QPainter p(&pix);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = width;
    const double h = height;
    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0, QColor(110, 160, 220));
    sky.setColorAt(1, QColor(215, 235, 250));
    // A new QPixmap has undefined pixels, so the sky gradient covers the whole rectangle before
    // anything else is drawn.
    p.fillRect(pix.rect(), sky);

    // Two ranges; the far one paler.
    auto range = [&](const QList<QPointF>& peaks, const QColor& rock) {
        QPainterPath path;
        // Each range runs from the bottom-left corner through its peaks to the bottom-right
        // corner. The far range is drawn first so the near one covers it.
        path.moveTo(0, h);
        for (const QPointF& pt : peaks)
            path.lineTo(pt.x() * w, pt.y() * h);
        path.lineTo(w, h);
        path.closeSubpath();
        p.fillPath(path, rock);
    };
    range({{0, 0.55}, {0.2, 0.25}, {0.38, 0.5}, {0.58, 0.15}, {0.8, 0.45}, {1, 0.3}},
          QColor(120, 130, 150));
    range({{0, 0.75}, {0.3, 0.4}, {0.5, 0.7}, {0.72, 0.35}, {1, 0.7}}, QColor(80, 95, 110));

    // Snow on the upper slopes of the near range.
    p.setBrush(Qt::white);
    p.setPen(Qt::NoPen);
    // The snow triangles' apexes are the near range's peaks (0.3, 0.4) and (0.72, 0.35).
    p.drawPolygon(QPolygonF({{0.3 * w, 0.4 * h}, {0.24 * w, 0.5 * h}, {0.36 * w, 0.5 * h}}));
    p.drawPolygon(QPolygonF({{0.72 * w, 0.35 * h}, {0.64 * w, 0.47 * h}, {0.8 * w, 0.47 * h}}));

    // The river at the outlet.
    QPen river(QColor(40, 90, 200), std::max(2.0, h / 30));
    p.setPen(river);
    QPainterPath flow;
    flow.moveTo(0.1 * w, h);
    flow.cubicTo(0.3 * w, 0.85 * h, 0.5 * w, 0.95 * h, 0.75 * w, 0.8 * h);
    p.setBrush(Qt::NoBrush);
    p.drawPath(flow);
    return pix;
}

}  // namespace dv
