// The printer object and the printer list, as the printing code drives them. This header
// links nothing but Qt Core: the printing engine (common/PrintOut) and the grid print draw
// through it, the Qt printers (QtPrinter.h) and the recording printer of the tests
// (RecordingPrinter.h) implement it. Everything here is inline on purpose, so that core
// code and both implementations can use it without linking each other.
//
// Units and layout: twips (1440 per inch). The default scale puts (0, 0) at the top left of
// the printable area; ScaleLeft and ScaleTop move the origin (ScaleLeft = -1440 puts x = 0
// one inch into the printable area). ScaleWidth and ScaleHeight are the printable area's
// size and do not change with ScaleLeft/ScaleTop; landscape swaps them.
//
// Printing text: Print(text) draws the text at CurrentX, CurrentY and ends the line (CurrentX
// back to 0, CurrentY down by one line); PrintPart draws without ending the line; Tab(n) goes
// to column n, columns counting character widths from x = 0 (column 1), onto the next line
// when the position has already passed column n.
//
// Pages exist once drawn on: the document begins with the first text or line drawn,
// NewPage on a page with nothing on it does nothing, and EndDoc with nothing drawn sends no
// document. NewPage and EndDoc put the position back to (0, 0).
//
// A failing setting or drawing call throws dv::VbError (482 "Printer error").
#pragma once

#include <QString>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <vector>

class QImage;

namespace dv {

// The page and job settings the page set-up and print dialogs carry to a printer, by the
// numbers the printer settings use: paper sizes (1 Letter, 3 Tabloid, 5 Legal, 7 Executive,
// 8 A3, 9 A4, 11 A5), paper sources (1 upper tray, 2 lower tray, 3 middle tray, 4 manual
// feed, 7 automatic), sides (1 one side, 2 both sides along the long edge, 3 along the
// short edge), print quality in dots per inch, colour (1 monochrome, 2 colour). 0 leaves
// the printer's own setting.
namespace prn {
constexpr int Letter = 1, Tabloid = 3, Legal = 5, Executive = 7, A3 = 8, A4 = 9, A5 = 11;
constexpr int UpperTray = 1, LowerTray = 2, MiddleTray = 3, ManualFeed = 4, AutoSource = 7;
constexpr int Simplex = 1, DuplexLongEdge = 2, DuplexShortEdge = 3;
constexpr int Monochrome = 1, Colour = 2;
}  // namespace prn

// One choice of a printer's list: its number and the name a person reads.
struct PrinterChoice {
    int code = 0;
    QString name;
    bool operator==(const PrinterChoice&) const = default;
};

// What a printer offers the dialogs to choose from.
struct PrinterOffer {
    std::vector<PrinterChoice> paperSizes;
    std::vector<PrinterChoice> paperSources;
    std::vector<int> qualities;  // dots per inch
    bool duplex = false;         // it can print on both sides
    bool colour = false;         // it can print in colour
};

// The settings chosen, as a printer has them (0: the printer's own).
struct PrinterSetup {
    int paperSize = 0;
    int paperSource = 0;
    int duplex = 0;
    int quality = 0;
    int colourMode = 0;
    bool operator==(const PrinterSetup&) const = default;
};

// The common paper sizes and sources, for a printer that lists none of its own.
inline PrinterOffer StandardOffer()
{
    PrinterOffer o;
    o.paperSizes = {{prn::Letter, QStringLiteral("Letter")}, {prn::Legal, QStringLiteral("Legal")},
                    {prn::Executive, QStringLiteral("Executive")}, {prn::Tabloid, QStringLiteral("Tabloid")},
                    {prn::A3, QStringLiteral("A3")}, {prn::A4, QStringLiteral("A4")}, {prn::A5, QStringLiteral("A5")}};
    o.paperSources = {{prn::AutoSource, QStringLiteral("Automatically select")},
                      {prn::UpperTray, QStringLiteral("Upper tray")},
                      {prn::LowerTray, QStringLiteral("Lower tray")},
                      {prn::ManualFeed, QStringLiteral("Manual feed")}};
    o.qualities = {300, 600, 1200};
    o.duplex = true;
    o.colour = true;
    return o;
}

class Printer {
public:
    virtual ~Printer() = default;

    // The printer's name as the system lists it.
    virtual QString DeviceName() const = 0;

    // ---- Settings (they stay on the printer object from one print to the next) ----
    virtual void SetFontName(const QString& name) { fontName_ = name; }
    virtual void SetFontSize(double points) { fontSize_ = points; }
    virtual void SetFontBold(bool on) { fontBold_ = on; }
    virtual void SetFontUnderline(bool on) { fontUnderline_ = on; }
    const QString& FontName() const { return fontName_; }
    double FontSize() const { return fontSize_; }
    bool FontBold() const { return fontBold_; }
    bool FontUnderline() const { return fontUnderline_; }

    // 1 portrait, 2 landscape.
    virtual void SetOrientation(int orientation) { orientation_ = orientation == 2 ? 2 : 1; }
    int Orientation() const { return orientation_; }
    virtual void SetCopies(int copies) { copies_ = std::max(1, copies); }
    int Copies() const { return copies_; }
    // Paper, source, sides, quality and colour (PrinterSetup numbers). A printer that lacks
    // one fails with error 482 and keeps what it had.
    virtual void SetPaperSize(int code) { setup_.paperSize = code; }
    virtual void SetPaperSource(int code) { setup_.paperSource = code; }
    virtual void SetDuplex(int sides) { setup_.duplex = sides; }
    virtual void SetPrintQuality(int dpi) { setup_.quality = dpi; }
    virtual void SetColorMode(int mode) { setup_.colourMode = mode; }
    const PrinterSetup& Setup() const { return setup_; }
    // What the printer offers to choose from.
    virtual PrinterOffer Offer() const { return StandardOffer(); }

    // ---- Scale and position, twips ----
    virtual void SetScaleLeft(double twips) { scaleLeft_ = twips; }
    virtual void SetScaleTop(double twips) { scaleTop_ = twips; }
    double ScaleLeft() const { return scaleLeft_; }
    double ScaleTop() const { return scaleTop_; }
    virtual double ScaleWidth() const = 0;
    virtual double ScaleHeight() const = 0;
    double CurrentX = 0;
    double CurrentY = 0;

    // Size of a text in the current font, twips.
    virtual double TextWidth(const QString& text) const = 0;
    virtual double TextHeight(const QString& text) const = 0;
    double LineHeight() const { return TextHeight(QStringLiteral("A")); }

    // ---- Printing text ----
    void PrintPart(const QString& text)
    {
        if (!text.isEmpty())
            Draw(CurrentX, CurrentY, text);
        CurrentX += TextWidth(text);
    }
    void EndLine()
    {
        CurrentX = 0;
        CurrentY += LineHeight();
    }
    void Print(const QString& text = QString())
    {
        PrintPart(text);
        EndLine();
    }
    // Column n starts (n - 1) character widths right of x = 0; n below 1 counts as 1.
    void Tab(int column)
    {
        const double x = (std::max(column, 1) - 1) * TextWidth(QStringLiteral("0"));
        if (CurrentX > x + 0.5)
            EndLine();
        CurrentX = x;
    }

    // ---- Drawing at a position (user scale) ----
    void Draw(double x, double y, const QString& text)
    {
        startPage();
        drawText(x, y, text);
        inked_ = true;
    }
    void Line(double x1, double y1, double x2, double y2)
    {
        startPage();
        drawLine(x1, y1, x2, y2);
        inked_ = true;
    }

    // An image stretched to w x h (user scale) with its top-left corner at (x, y).
    void DrawImage(double x, double y, double w, double h, const QImage& image)
    {
        startPage();
        drawImage(x, y, w, h, image);
        inked_ = true;
    }

    // ---- Pages and documents ----
    void NewPage()
    {
        checkNewPage();
        if (inked_) {
            breakPending_ = true;
            inked_ = false;
        }
        CurrentX = 0;
        CurrentY = 0;
    }
    void EndDoc()
    {
        CurrentX = 0;
        CurrentY = 0;
        breakPending_ = false;
        inked_ = false;
        if (docOpen_) {
            docOpen_ = false;
            endDoc();
        }
    }
    bool DocumentOpen() const { return docOpen_; }

    // Prints a text as a document of its own, in the device's default layout: the font,
    // scale and position above do not apply. A document being drawn is ended first.
    virtual void PrintDocument(const QString& text) = 0;

protected:
    // The device's side. x and y are in the user scale; x - ScaleLeft() is the distance
    // from the printable area's left edge.
    virtual void beginDoc() = 0;
    virtual void newPage() = 0;
    virtual void endDoc() = 0;
    virtual void drawText(double x, double y, const QString& text) = 0;
    virtual void drawLine(double x1, double y1, double x2, double y2) = 0;
    virtual void drawImage(double x, double y, double w, double h, const QImage& image) = 0;
    // Called by NewPage before anything changes (the recording printer fails here).
    virtual void checkNewPage() {}

private:
    void startPage()
    {
        if (!docOpen_) {
            beginDoc();
            docOpen_ = true;
            breakPending_ = false;
        } else if (breakPending_) {
            newPage();
            breakPending_ = false;
        }
    }

    QString fontName_ = QStringLiteral("Courier");
    double fontSize_ = 10;
    bool fontBold_ = false;
    bool fontUnderline_ = false;
    int orientation_ = 1;
    int copies_ = 1;
    PrinterSetup setup_;
    double scaleLeft_ = 0;
    double scaleTop_ = 0;
    bool docOpen_ = false;
    bool inked_ = false;         // something is drawn on the current page
    bool breakPending_ = false;  // NewPage was asked after a page with ink
};

// The system's printers and the program's current printer, which lasts for the program run.
class PrinterList {
public:
    virtual ~PrinterList() = default;
    // Device names in the system's order.
    virtual QStringList Names() const = 0;
    // The current printer; error 482 when there is none.
    virtual Printer& Current() = 0;
    virtual bool HasCurrent() const = 0;
    // Makes the printer of that name (exactly as listed) the current one; false when the
    // list has no such printer.
    virtual bool SetCurrent(const QString& name) = 0;
    // The printer of that name (exactly as listed), or null.
    virtual Printer* Find(const QString& name) = 0;
};

namespace detail {
inline PrinterList*& installedPrinters()
{
    static PrinterList* list = nullptr;
    return list;
}
}  // namespace detail

// The printer list in use: the program installs the system's at start, tests a recording
// one. Returns the previous one.
inline PrinterList* setPrinters(PrinterList* list)
{
    PrinterList* previous = detail::installedPrinters();
    detail::installedPrinters() = list;
    return previous;
}
// Null while none is installed.
inline PrinterList* printers() { return detail::installedPrinters(); }

}  // namespace dv
