// The printers of the system (CUPS, through QPrinterInfo) and a PDF printer that writes a
// file the user names, as the program's printer objects (Printer.h). QtPrinterList lists
// the system's printers and then the PDF printer, so there is always one to print on.
//
// The PDF printer writes its file through a device of its own (CheckedFile): the PDF engine
// does not look at what its writes return, so a full disk would otherwise lose the file
// without a word. A write or a close that failed is a FileError when the document ends, and
// the file the print was to replace stays as it was: the PDF takes its place only when whole.
#pragma once

#include "platform/printer/Printer.h"

#include <QFont>
#include <functional>
#include <memory>
#include <vector>

class QPagedPaintDevice;
class QPainter;
class QPdfWriter;
class QPrinter;

namespace dv {

class CheckedFile;

class QtPrinter : public Printer {
public:
    // The name of the PDF printer in the list.
    static const QString PdfPrinterName;

    // A system printer by its name, or the PDF printer (PdfPrinterName).
    explicit QtPrinter(const QString& deviceName);
    ~QtPrinter() override;

    // PDF printer: the file the next documents go to. Empty (the default): the user is asked
    // for a name when a document begins; cancelling that drops the document.
    void SetOutputFileName(const QString& path) { outputFile_ = path; }
    bool IsPdf() const { return pdf_; }
    // Asks for the PDF file's name ("" = cancelled); the default asks through the Ui service.
    std::function<QString()> AskOutputFile;
    // Opens the PDF file for writing (a FileError when it cannot be); the default opens the
    // file itself. Tests give a device whose writes fail.
    std::function<std::unique_ptr<CheckedFile>(const QString& path)> OpenOutput;

    QString DeviceName() const override { return name_; }
    void SetFontName(const QString& name) override;
    void SetFontSize(double points) override;
    void SetFontBold(bool on) override;
    void SetFontUnderline(bool on) override;
    void SetOrientation(int orientation) override;
    void SetCopies(int copies) override;
    void SetPaperSize(int code) override;
    void SetPaperSource(int code) override;
    void SetDuplex(int sides) override;
    void SetPrintQuality(int dpi) override;
    void SetColorMode(int mode) override;
    PrinterOffer Offer() const override;
    double ScaleWidth() const override;
    double ScaleHeight() const override;
    double TextWidth(const QString& text) const override;
    double TextHeight(const QString& text) const override;
    void PrintDocument(const QString& text) override;

    QPrinter& Device() { return *printer_; }

protected:
    void beginDoc() override;
    void newPage() override;
    void endDoc() override;
    void drawText(double x, double y, const QString& text) override;
    void drawLine(double x1, double y1, double x2, double y2) override;
    void drawImage(double x, double y, double w, double h, const QImage& image) override;

private:
    void updateFont();
    // Device pixels of a user-scale position.
    QPointF toDevice(double x, double y) const;
    // The printable area's offset from the paper's corner and its size, twips.
    QRectF printableTwips() const;
    // Opens the PDF file of a document and the PDF writer on it; false when the user gave no
    // name. A system printer needs nothing.
    bool prepareOutput();
    // What a document is drawn on: the PDF writer, or the system printer.
    QPagedPaintDevice* target();
    // Ends the PDF file: a write or the close that failed is a FileError. whole: false when the
    // document could not be ended, and then its file is dropped.
    void finishOutput(bool whole = true);

    QString name_;
    bool pdf_ = false;
    QString outputFile_;
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<CheckedFile> output_;
    std::unique_ptr<QPdfWriter> pdfWriter_;
    std::unique_ptr<QPainter> painter_;
    QFont font_;
    bool dropped_ = false;  // the document being drawn goes nowhere
};

class QtPrinterList : public PrinterList {
public:
    // The system's printers, then the PDF printer; the system's default printer is current
    // (the PDF printer when the system has none).
    QtPrinterList();
    ~QtPrinterList() override;

    QStringList Names() const override;
    Printer& Current() override;
    bool HasCurrent() const override { return current_ >= 0; }
    bool SetCurrent(const QString& name) override;
    Printer* Find(const QString& name) override;
    QtPrinter& pdf();

private:
    QtPrinter& at(int i);
    QStringList names_;
    std::vector<std::unique_ptr<QtPrinter>> printers_;  // made when first used
    int current_ = -1;
};

}  // namespace dv
