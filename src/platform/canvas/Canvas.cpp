#include "platform/canvas/Canvas.h"

#include "platform/basic/Colors.h"
#include "platform/basic/Variant.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <vector>

namespace dv {

QColor CanvasColor(int32_t colour)
{
    if (IsSystemColor(colour)) {
        switch (SystemColorIndex(colour)) {
        case 5: return QColor(255, 255, 255);   // window background
        case 8: return QColor(0, 0, 0);         // window text
        case 11: return QColor(180, 180, 180);  // inactive window border
        case 15: return QColor(240, 240, 240);  // button face
        default: return QColor(192, 192, 192);
        }
    }
    return QColor(RedOf(colour), GreenOf(colour), BlueOf(colour));
}

int32_t CanvasColorLong(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }

std::array<uint8_t, 8> HatchBits(int fillStyle)
{
    std::array<uint8_t, 8> b{};
    for (int r = 0; r < 8; ++r) {
        const uint8_t up = static_cast<uint8_t>(1u << r);          // "/": column 7 - r
        const uint8_t down = static_cast<uint8_t>(0x80u >> r);     // "\": column r
        switch (fillStyle) {
        case 2: b[r] = r == 3 ? 0xFF : 0; break;
        case 3: b[r] = 0x10; break;
        case 4: b[r] = up; break;
        case 5: b[r] = down; break;
        case 6: b[r] = r == 3 ? 0xFF : 0x10; break;
        case 7: b[r] = static_cast<uint8_t>(up | down); break;
        default: break;
        }
    }
    return b;
}

namespace {
bool HatchSet(const std::array<uint8_t, 8>& bits, int x, int y)
{
    return (bits[static_cast<size_t>(y & 7)] >> (7 - (x & 7))) & 1;
}
}  // namespace

void InstallFontSubstitutes()
{
    // Arial and Courier New have metric twins that fontconfig already maps; Comic Sans MS (the
    // plots' and the help window's face) and MS Sans Serif (the grid print's) have none, and
    // fontconfig's pick for them may be a calligraphic italic. Qt tries these plain sans-serif
    // faces before the system's fallback. A family that is installed is used as it is.
    static const bool installed = [] {
        for (const char* face : {"Comic Sans MS", "MS Sans Serif"})
            QFont::insertSubstitutions(QString::fromLatin1(face),
                                       {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
        return true;
    }();
    (void)installed;
}

Canvas::Canvas(int widthPx, int heightPx)
    : image_(std::max(1, widthPx), std::max(1, heightPx), QImage::Format_RGB32)
{
    InstallFontSubstitutes();
    width_ = image_.width();
    height_ = image_.height();
    pixelMode_ = true;
    image_.fill(CanvasColor(BackColor));
}

Canvas::~Canvas() { EndPaint(); }

void Canvas::Resize(int widthPx, int heightPx)
{
    EndPaint();
    metrics_.reset();
    image_ = QImage(std::max(1, widthPx), std::max(1, heightPx), QImage::Format_RGB32);
    image_.fill(CanvasColor(BackColor));
    if (pixelMode_) {
        width_ = image_.width();
        height_ = image_.height();
    }
}

void Canvas::DrawImage(const QImage& image, int x, int y, int w, int h)
{
    Painter().drawImage(QRect(x, y, w, h), image);
}

void Canvas::SetPixelMode()
{
    pixelMode_ = true;
    left_ = top_ = 0;
    width_ = image_.width();
    height_ = image_.height();
}

void Canvas::SetScaleLeft(double v)
{
    pixelMode_ = false;
    left_ = v;
}
void Canvas::SetScaleTop(double v)
{
    pixelMode_ = false;
    top_ = v;
}
void Canvas::SetScaleWidth(double v)
{
    if (v == 0 || !std::isfinite(v))
        throw VbError(380);
    pixelMode_ = false;
    width_ = v;
}
void Canvas::SetScaleHeight(double v)
{
    if (v == 0 || !std::isfinite(v))
        throw VbError(380);
    pixelMode_ = false;
    height_ = v;
}

void Canvas::SetFontName(const QString& name)
{
    if (name != fontName_)
        font_.reset();
    fontName_ = name;
}
void Canvas::SetFontSize(double points)
{
    if (points != fontSize_)
        font_.reset();
    fontSize_ = points;
}
void Canvas::SetFontBold(bool bold)
{
    if (bold != bold_)
        font_.reset();
    bold_ = bold;
}

const QFont& Canvas::Font() const
{
    if (!font_) {
        font_ = std::make_unique<QFont>(fontName_);
        font_->setPixelSize(std::max(1, PixelRound(fontSize_ * 96.0 / 72.0)));
        font_->setBold(bold_);
        font_->setStyleStrategy(QFont::NoAntialias);
        font_->setHintingPreference(QFont::PreferFullHinting);
        metrics_.reset();
    }
    return *font_;
}

const QFontMetricsF& Canvas::Metrics() const
{
    const QFont& f = Font();
    if (!metrics_)
        metrics_ = std::make_unique<QFontMetricsF>(f, &image_);
    return *metrics_;
}

QPainter& Canvas::Painter()
{
    if (!painter_) {
        painter_ = std::make_unique<QPainter>(&image_);
        painter_->setRenderHint(QPainter::Antialiasing, false);
        painter_->setRenderHint(QPainter::TextAntialiasing, false);
    }
    painter_->setClipping(false);
    painter_->setBrushOrigin(0, 0);
    return *painter_;
}

void Canvas::EndPaint() const { painter_.reset(); }

QPointF Canvas::Px(double x, double y) const
{
    return QPointF(PixelRound(ToPxX(x)), PixelRound(ToPxY(y)));
}

void Canvas::ApplyPen(QPainter& p, int32_t colour, bool forceSolid) const
{
    QPen pen(CanvasColor(colour));
    const int w = std::max(1, DrawWidth);
    pen.setWidth(w);
    if (w > 1) {
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
    } else {
        pen.setCapStyle(Qt::SquareCap);
    }
    if (w == 1 && !forceSolid && DrawStyle >= 1 && DrawStyle <= 4) {
        pen.setCapStyle(Qt::FlatCap);  // dashes as long as the pattern says
        switch (DrawStyle) {
        case 1: pen.setDashPattern({18, 6}); break;
        case 2: pen.setDashPattern({3, 3}); break;
        case 3: pen.setDashPattern({9, 6, 3, 6}); break;
        case 4: pen.setDashPattern({9, 3, 3, 3, 3, 3}); break;
        default: break;
        }
    }
    p.setPen(pen);
}

void Canvas::ApplyBrush(QPainter& p) const
{
    if (FillStyle == 1) {
        p.setBrush(Qt::NoBrush);
        return;
    }
    const QColor c = CanvasColor(FillColor);
    if (FillStyle == 0) {
        p.setBrush(c);
        return;
    }
    QImage tile(8, 8, QImage::Format_ARGB32);
    tile.fill(Qt::transparent);
    const auto bits = HatchBits(FillStyle);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            if (HatchSet(bits, x, y))
                tile.setPixelColor(x, y, c);
    p.setBrush(QBrush(tile));
    p.setBrushOrigin(0, 0);
}

void Canvas::Record(CanvasOp op)
{
    if (recording_)
        ops_.push_back(std::move(op));
}

void Canvas::Cls()
{
    EndPaint();
    image_.fill(CanvasColor(BackColor));
    CurrentX = CurrentY = 0;
    dashStyle_ = -1;
    Record({CanvasOp::Cls, 0, 0, 0, 0, 0, 0, 1, {}});
}

void Canvas::Line(double x1, double y1, double x2, double y2, int32_t colour)
{
    {
        QPainter& p = Painter();
        ApplyPen(p, colour);
        const QPointF a = Px(x1, y1), b = Px(x2, y2);
        const bool patterned = std::max(1, DrawWidth) == 1 && DrawStyle >= 1 && DrawStyle <= 4;
        if (patterned) {
            // The pattern goes on from the last line when this one joins it.
            if (a != dashEnd_ || DrawStyle != dashStyle_ || colour != dashColour_)
                dashRun_ = 0;
            QPen pen = p.pen();
            pen.setDashOffset(dashRun_);
            p.setPen(pen);
            dashRun_ += std::hypot(b.x() - a.x(), b.y() - a.y());
            dashEnd_ = b;
            dashStyle_ = DrawStyle;
            dashColour_ = colour;
        } else {
            dashStyle_ = -1;
        }
        if (a == b)
            p.drawPoint(a);
        else
            p.drawLine(a, b);
    }
    CurrentX = x2;
    CurrentY = y2;
    Record({CanvasOp::Line, x1, y1, x2, y2, colour, DrawWidth > 1 ? 0 : DrawStyle, DrawWidth, {}});
}

void Canvas::Box(double x1, double y1, double x2, double y2, int32_t colour)
{
    {
        QPainter& p = Painter();
        ApplyPen(p, colour);
        ApplyBrush(p);
        p.drawRect(QRectF(Px(x1, y1), Px(x2, y2)).normalized());
    }
    CurrentX = x2;
    CurrentY = y2;
    Record({CanvasOp::Box, x1, y1, x2, y2, colour, DrawStyle, DrawWidth, {}});
}

void Canvas::FilledBox(double x1, double y1, double x2, double y2, int32_t colour)
{
    {
        QPainter& p = Painter();
        const QPointF a = Px(x1, y1), b = Px(x2, y2);
        const QRect r(QPoint(int(std::min(a.x(), b.x())), int(std::min(a.y(), b.y()))),
                      QPoint(int(std::max(a.x(), b.x())), int(std::max(a.y(), b.y()))));
        p.fillRect(r, CanvasColor(colour));
    }
    CurrentX = x2;
    CurrentY = y2;
    Record({CanvasOp::FilledBox, x1, y1, x2, y2, colour, 0, 1, {}});
}

void Canvas::PSet(double x, double y, int32_t colour)
{
    const QPointF a = Px(x, y);
    QPainter& p = Painter();
    if (DrawWidth <= 1) {
        p.setPen(QPen(CanvasColor(colour), 1));
        p.drawPoint(a);
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(CanvasColor(colour));
        p.drawEllipse(a, DrawWidth / 2.0, DrawWidth / 2.0);
    }
    CurrentX = x;
    CurrentY = y;
    Record({CanvasOp::Dot, x, y, x, y, colour, 0, DrawWidth, {}});
}

void Canvas::Circle(double x, double y, double r, int32_t colour)
{
    const double rp = std::abs(ScaleXToPixels(r));
    {
        QPainter& p = Painter();
        ApplyPen(p, colour, true);
        ApplyBrush(p);
        p.drawEllipse(Px(x, y), rp, rp);
    }
    CurrentX = x;
    CurrentY = y;
    Record({CanvasOp::Circle, x, y, r, 0, colour, FillStyle, PixelRound(rp), {}});
}

void Canvas::Print(const QString& text)
{
    if (!text.isEmpty()) {
        QPainter& p = Painter();
        p.setFont(Font());
        p.setPen(CanvasColor(ForeColor));
        const QPointF at = Px(CurrentX, CurrentY);
        p.drawText(QPointF(at.x(), at.y() + Metrics().ascent()), text);
    }
    Record({CanvasOp::Text, CurrentX, CurrentY, fontSize_, bold_ ? 1.0 : 0.0, ForeColor, 0, 1, text});
    const double h = TextHeight(text.isEmpty() ? QStringLiteral("X") : text);
    CurrentX = left_;
    CurrentY = Down(CurrentY, h);
}

double Canvas::TextWidth(const QString& text) const
{
    return Metrics().horizontalAdvance(text) * std::abs(width_) / WidthPx();
}

double Canvas::TextHeight(const QString&) const
{
    return Metrics().height() * std::abs(height_) / HeightPx();
}

int32_t Canvas::Point(double x, double y) const
{
    EndPaint();
    const int px = PixelRound(ToPxX(x)), py = PixelRound(ToPxY(y));
    if (!image_.valid(px, py))
        return -1;
    return CanvasColorLong(QColor(image_.pixel(px, py)));
}

void Canvas::FloodFill(int px, int py, int32_t surfaceColour)
{
    Record({CanvasOp::Flood, double(px), double(py), 0, 0, FillColor, FillStyle, 1, {}});
    EndPaint();
    if (FillStyle == 1 || !image_.valid(px, py))
        return;
    const QRgb surface = CanvasColor(surfaceColour).rgb();
    if (image_.pixel(px, py) != surface)
        return;
    const QRgb paint = CanvasColor(FillColor).rgb();
    const auto bits = HatchBits(FillStyle);
    const int w = image_.width(), h = image_.height();
    std::vector<char> seen(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
    auto at = [&](int x, int y) -> char& { return seen[static_cast<size_t>(y) * w + x]; };
    std::vector<QPoint> stack{{px, py}};
    while (!stack.empty()) {
        const QPoint q = stack.back();
        stack.pop_back();
        int x = q.x();
        const int y = q.y();
        if (at(x, y) || image_.pixel(x, y) != surface)
            continue;
        while (x > 0 && !at(x - 1, y) && image_.pixel(x - 1, y) == surface)
            --x;
        bool upOpen = false, downOpen = false;
        for (; x < w && !at(x, y) && image_.pixel(x, y) == surface; ++x) {
            at(x, y) = 1;
            if (FillStyle == 0 || HatchSet(bits, x, y))
                image_.setPixel(x, y, paint);
            for (auto [ny, open] : {std::pair{y - 1, &upOpen}, std::pair{y + 1, &downOpen}}) {
                if (ny < 0 || ny >= h)
                    continue;
                const bool fillable = !at(x, ny) && image_.pixel(x, ny) == surface;
                if (fillable && !*open)
                    stack.push_back({x, ny});
                *open = fillable;
            }
        }
    }
}

void Canvas::FillPolygon(const QPolygonF& points, double x1, double y1, double x2, double y2)
{
    if (FillStyle != 1 && points.size() >= 3) {
        QPainter& p = Painter();
        const QPointF a = Px(x1, y1), b = Px(x2, y2);
        p.setClipRect(QRectF(a, b).normalized().adjusted(0, 0, 1, 1));
        p.setPen(Qt::NoPen);
        ApplyBrush(p);
        QPolygonF px;
        px.reserve(points.size());
        for (const QPointF& pt : points)
            px << QPointF(ToPxX(pt.x()), ToPxY(pt.y()));
        p.drawPolygon(px);
        p.setClipping(false);
    }
    CanvasOp op{CanvasOp::Polygon, x1, y1, x2, y2, FillColor, FillStyle, int(points.size()), {}};
    Record(op);
}

}  // namespace dv
