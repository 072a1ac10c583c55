// One drawing surface for pictures, bitmaps and print images: a QImage (RGB32, one image
// pixel per logical pixel) drawn through QPainter with antialiasing off, so the same calls
// always give the same pixels.
//
// Coordinates. Pixel scale (ScaleMode 3): (0, 0) is the top-left pixel. User scale
// (ScaleMode 0): set ScaleLeft, ScaleTop, ScaleWidth and ScaleHeight one at a time; a
// negative ScaleHeight makes y grow upward. A zero width or height is error 380 and leaves
// the earlier settings in force. A user point maps to pixels by
//   px = (x - ScaleLeft) * Wpx / ScaleWidth,  py = (y - ScaleTop) * Hpx / ScaleHeight
// and is rounded by PixelRound (half up) everywhere: drawing, ScaleXToPixels and callers
// that compute pixel seeds use the same rule.
//
// Text. Print draws a text with its top-left corner at (CurrentX, CurrentY) and moves the
// current point to the start of the next line (CurrentX back to ScaleLeft, CurrentY one text
// height "down", that is towards the bottom of the picture whatever the sign of
// ScaleHeight). TextWidth and TextHeight are magnitudes in user units; Down(y, d) moves a y
// value d user units towards the bottom.
//
// Styles. DrawStyle 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot (patterns of 18/6,
// 3/3, 9/6/3/6 and 9/3/3/3/3/3 pixels); a DrawWidth above 1 always draws solid. A patterned
// line that starts where the last one ended, in the same style and colour, carries its
// pattern on, so a curve drawn segment by segment shows its dashes however short they are. FillStyle
// 0 solid, 1 transparent, 2 horizontal, 3 vertical, 4 upward diagonal, 5 downward diagonal,
// 6 cross, 7 diagonal cross, 8-pixel patterns aligned to the image's origin.
//
// Colours are Longs, red + 256 green + 65536 blue; a system colour (&H80000000 + n) is
// taken from a fixed table of the desktop's usual colours.
//
// A canvas can record its calls (StartRecording) so that tests check what was drawn
// without comparing font pixels.
#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPolygonF>
#include <QString>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

class QPainter;

namespace dv {

QColor CanvasColor(int32_t colour);
int32_t CanvasColorLong(const QColor& colour);
// The stand-ins for the program's fonts that the system lacks (Comic Sans MS and MS Sans
// Serif: DejaVu Sans), through Qt's font substitution, so the plots and every window get them.
// Every canvas and every window installs them; calling again does nothing.
void InstallFontSubstitutes();
// The one rounding rule from user coordinates to whole pixels: half up.
inline int PixelRound(double v) { return static_cast<int>(std::floor(v + 0.5)); }

// One call kept by a recording canvas, in user coordinates as the caller gave them.
struct CanvasOp {
    enum Kind { Cls, Line, Box, FilledBox, Dot, Circle, Text, Flood, Polygon };
    Kind kind;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // Line/Box: the two ends; Dot/Text/Circle: x1,y1;
                                          // Text: x2 the font size, y2 1 when bold
    int32_t color = 0;
    int style = 0;   // DrawStyle for lines; FillStyle for fills
    int width = 1;   // DrawWidth; Circle: radius in pixels
    QString text;
};

class Canvas {
public:
    Canvas(int widthPx = 1, int heightPx = 1);
    virtual ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    // ---- Size and the image ----
    void Resize(int widthPx, int heightPx);  // keeps the scale; the picture is cleared
    int WidthPx() const { return image_.width(); }
    int HeightPx() const { return image_.height(); }
    const QImage& Image() const
    {
        EndPaint();
        return image_;
    }
    QImage& MutableImage()
    {
        EndPaint();
        return image_;
    }
    // Draws an image stretched to the rectangle (pixels).
    void DrawImage(const QImage& image, int x, int y, int w, int h);

    // ---- Scale ----
    int ScaleMode() const { return pixelMode_ ? 3 : 0; }
    void SetPixelMode();  // ScaleMode 3: the four values become 0, 0, Wpx, Hpx
    void SetScaleLeft(double v);
    void SetScaleTop(double v);
    void SetScaleWidth(double v);   // 0 is error 380
    void SetScaleHeight(double v);  // 0 is error 380
    double ScaleLeft() const { return left_; }
    double ScaleTop() const { return top_; }
    double ScaleWidth() const { return width_; }
    double ScaleHeight() const { return height_; }
    // Exact (unrounded) conversions between user and pixel positions and distances; the
    // distance conversions are signed (a negative ScaleHeight gives negative pixel heights).
    double ToPxX(double x) const { return (x - left_) * WidthPx() / width_; }
    double ToPxY(double y) const { return (y - top_) * HeightPx() / height_; }
    double FromPxX(double px) const { return left_ + px * width_ / WidthPx(); }
    double FromPxY(double py) const { return top_ + py * height_ / HeightPx(); }
    double ScaleXToPixels(double d) const { return d * WidthPx() / width_; }
    double ScaleYToPixels(double d) const { return d * HeightPx() / height_; }
    // y moved d user units towards the bottom of the picture.
    double Down(double y, double d) const { return height_ < 0 ? y - d : y + d; }
    double Up(double y, double d) const { return Down(y, -d); }
    double Bottom() const { return top_ + height_; }

    // ---- Drawing state ----
    int32_t BackColor = 0xFFFFFF;
    int32_t ForeColor = 0;
    int32_t FillColor = 0;
    int FillStyle = 1;
    int DrawStyle = 0;
    int DrawWidth = 1;
    double CurrentX = 0;
    double CurrentY = 0;
    void SetFontName(const QString& name);
    void SetFontSize(double points);  // whole pixels: round(points * 96 / 72)
    void SetFontBold(bool bold);
    QString FontName() const { return fontName_; }
    double FontSize() const { return fontSize_; }
    bool FontBold() const { return bold_; }

    // ---- Drawing ----
    void Cls();  // fills the picture with BackColor; current point (0, 0)
    void Line(double x1, double y1, double x2, double y2, int32_t colour);
    void Line(double x1, double y1, double x2, double y2) { Line(x1, y1, x2, y2, ForeColor); }
    void LineTo(double x2, double y2, int32_t colour) { Line(CurrentX, CurrentY, x2, y2, colour); }
    // Line ..., B: the outline in the pen, the inside by FillStyle/FillColor.
    void Box(double x1, double y1, double x2, double y2, int32_t colour);
    // Line ..., BF: the rectangle filled with the colour.
    void FilledBox(double x1, double y1, double x2, double y2, int32_t colour);
    void PSet(double x, double y, int32_t colour);
    // r in x units; round in pixels; outline in the pen, inside by FillStyle/FillColor.
    void Circle(double x, double y, double r, int32_t colour);
    void Print(const QString& text);
    double TextWidth(const QString& text) const;
    double TextHeight(const QString& text) const;
    // RGB Long of the pixel at a user point (a pixel in pixel mode); -1 outside.
    int32_t Point(double x, double y) const;
    // The 4-connected region of pixels of surfaceColour around the seed (pixels, whatever
    // the scale) painted by FillStyle/FillColor. Nothing when the seed lies outside or on
    // another colour.
    void FloodFill(int px, int py, int32_t surfaceColour);
    // A polygon (user coordinates) filled by FillStyle/FillColor, clipped to the rectangle
    // (x1, y1)-(x2, y2) in user coordinates; no outline.
    void FillPolygon(const QPolygonF& points, double x1, double y1, double x2, double y2);

    // ---- Recording ----
    void StartRecording() { recording_ = true; ops_.clear(); }
    const std::vector<CanvasOp>& Ops() const { return ops_; }
    void ClearOps() { ops_.clear(); }

private:
    void Record(CanvasOp op);
    QPointF Px(double x, double y) const;
    void ApplyPen(QPainter& p, int32_t colour, bool forceSolid = false) const;
    void ApplyBrush(QPainter& p) const;
    const QFont& Font() const;              // the current font, made once per change
    const QFontMetricsF& Metrics() const;   // its metrics on the image
    QPainter& Painter();                    // one painter on the image, begun when needed
    void EndPaint() const;
    static void CheckFill(int style);

    QImage image_;
    bool pixelMode_ = false;
    double left_ = 0, top_ = 0, width_ = 1, height_ = 1;
    QString fontName_ = QStringLiteral("Arial");
    double fontSize_ = 8.25;
    bool bold_ = false;
    bool recording_ = false;
    mutable std::unique_ptr<QPainter> painter_;
    mutable std::unique_ptr<QFont> font_;
    mutable std::unique_ptr<QFontMetricsF> metrics_;
    std::vector<CanvasOp> ops_;
    // Where the last patterned line ended, its style and colour, and the length of the
    // pattern run so far.
    QPointF dashEnd_{-1e300, -1e300};
    int dashStyle_ = -1;
    int32_t dashColour_ = 0;
    double dashRun_ = 0;
};

// The brush pattern of a hatch FillStyle as 8 rows of 8 bits (bit 7 leftmost); all zero
// for solid and transparent.
std::array<uint8_t, 8> HatchBits(int fillStyle);

}  // namespace dv
