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

class QImage;

namespace dv {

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
