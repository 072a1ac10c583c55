/*
 * Gives the program's printer objects a Qt printer or, for the PDF printer, a QPdfWriter on a file
 * the user names. The constructor builds a full-page QPrinter with zero margins and copies its
 * starting settings into the base Printer; each setter checks its value, applies it to the
 * QPrinter, and only then records it in the base. A drawn document runs beginDoc, then drawText,
 * drawLine, drawImage and newPage, then endDoc. For the PDF printer, prepareOutput opens the file
 * and the writer before the painter begins, and finishOutput keeps or drops that file at the end.
 * Positions arrive as user-scale twips and become device pixels through the printable area and the
 * resolution. QtPrinterList lists the system's printers with the PDF printer last, and builds each
 * printer the first time it is used.
 */
#include "platform/printer/QtPrinter.h"

#include "platform/basic/FileError.h"
#include "platform/basic/Variant.h"
#include "platform/system/FileKind.h"
#include "platform/ui/Ui.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextDocument>

namespace dv {

// The list appends this name last, and the constructor compares a device name with it to decide
// whether the printer writes PDF.
const QString QtPrinter::PdfPrinterName = QStringLiteral("PDF file");

namespace {
constexpr double kTwipsPerInch = 1440.0;

// Paper sources: the printer settings' numbers and Qt's. The numbers run one ahead of Qt's
// up to the large-capacity tray; the cassette and the form source have numbers of their own.
int sourceCode(QPrinter::PaperSource source)
{
    switch (source) {
    case QPrinter::Cassette: return 14;
    case QPrinter::FormSource: return 15;
    // Qt's sources up to the large-capacity tray step up by one: a Qt value of 3 becomes 4. Any
    // other source gives 0.
    default: return source <= QPrinter::LargeCapacity ? static_cast<int>(source) + 1 : 0;
    }
}

// The inverse of sourceCode. It returns false and leaves source untouched for 0, 12, 13 and
// anything above 15, and its callers then refuse the code.
bool sourceOf(int code, QPrinter::PaperSource& source)
{
    if (code >= 1 && code <= 11)
        source = static_cast<QPrinter::PaperSource>(code - 1);
    else if (code == 14)
        source = QPrinter::Cassette;
    else if (code == 15)
        source = QPrinter::FormSource;
    else
        return false;
    return true;
}

QString askPdfFile()
{
    // The folder of the last PDF file for the program run; where the program says for the first.
    static QString lastFolder;
    const sys::OwnFiles& own = sys::GetOwnFiles();
    FileDialogRequest r;
    r.save = true;
    r.confirmOverwrite = true;
    r.title = QStringLiteral("Print to a PDF file");
    r.filters = {{QStringLiteral("PDF Files (*.pdf)"), QStringLiteral("*.pdf")}};
    // The startFolder hook may replace the remembered folder, which is empty on the first call of
    // a run.
    r.folder = own.startFolder ? own.startFolder(lastFolder) : lastFolder;
    const FileDialogResult a = FileDialog(r);
    if (!a.ok)
        return {};
    // A name typed without an extension gets one: "report" becomes "report.pdf".
    const QString path = a.hasExtension ? a.path : a.path + QStringLiteral(".pdf");
    lastFolder = QFileInfo(path).absolutePath() + QLatin1Char('/');
    // A non-empty reason from writeProblem is shown and the name refused, so prepareOutput drops
    // the document.
    if (const QString why = own.writeProblem ? own.writeProblem(path) : QString(); !why.isEmpty()) {
        MsgBox(why, mb::Critical, r.title);
        return {};
    }
    return path;
}
}  // namespace

QtPrinter::QtPrinter(const QString& deviceName) : name_(deviceName)
{
    pdf_ = deviceName == PdfPrinterName;
    if (pdf_) {
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer_->setOutputFormat(QPrinter::PdfFormat);
    } else {
        printer_ = std::make_unique<QPrinter>(QPrinterInfo::printerInfo(deviceName),
                                              QPrinter::HighResolution);
    }
    // The painter's origin at the paper's corner; the printable area is worked out here.
    printer_->setFullPage(true);
    // With zero margins on a full page, printableTwips applies the minimum margins itself, and
    // toDevice offsets by them.
    printer_->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Inch);
    AskOutputFile = askPdfFile;
    OpenOutput = [](const QString& path) { return std::make_unique<CheckedFile>(path); };
    updateFont();
    // The settings the printer starts with, as the dialogs show them.
    Printer::SetPaperSize(printer_->pageLayout().pageSize().windowsId());
    Printer::SetDuplex(printer_->duplex() == QPrinter::DuplexLongSide    ? prn::DuplexLongEdge
                       : printer_->duplex() == QPrinter::DuplexShortSide ? prn::DuplexShortEdge
                                                                         : prn::Simplex);
    Printer::SetPrintQuality(printer_->resolution());
    Printer::SetColorMode(printer_->colorMode() == QPrinter::Color ? prn::Colour : prn::Monochrome);
    Printer::SetPaperSource(sourceCode(printer_->paperSource()));
}

// A document still being drawn when the printer goes is ended on its device.
QtPrinter::~QtPrinter()
{
    if (painter_ && painter_->isActive())
        painter_->end();
}

// Rebuilds the whole font from the base's properties after any one of them changes.
void QtPrinter::updateFont()
{
    font_ = QFont(FontName());
    font_.setPointSizeF(FontSize());
    font_.setBold(FontBold());
    font_.setUnderline(FontUnderline());
    // Reports are laid out in columns: the substitute of a Courier must keep a fixed pitch.
    if (FontName().startsWith(QLatin1String("Courier"), Qt::CaseInsensitive)) {
        font_.setStyleHint(QFont::TypeWriter);
        font_.setFixedPitch(true);
    }
    if (painter_ && painter_->isActive())
        painter_->setFont(QFont(font_, printer_.get()));
}

void QtPrinter::SetFontName(const QString& name)
{
    Printer::SetFontName(name);
    updateFont();
}
void QtPrinter::SetFontSize(double points)
{
    // The size is refused before the base records it, so the base and the font keep their old
    // values.
    if (points <= 0)
        throw VbError(380);  // "Invalid property value"
    Printer::SetFontSize(points);
    updateFont();
}
void QtPrinter::SetFontBold(bool on)
{
    Printer::SetFontBold(on);
    updateFont();
}
void QtPrinter::SetFontUnderline(bool on)
{
    Printer::SetFontUnderline(on);
    updateFont();
}

void QtPrinter::SetOrientation(int orientation)
{
    Printer::SetOrientation(orientation);
    // Only orientation 2 gives landscape; every other value gives portrait.
    printer_->setPageOrientation(Orientation() == 2 ? QPageLayout::Landscape
                                                    : QPageLayout::Portrait);
}

void QtPrinter::SetCopies(int copies)
{
    Printer::SetCopies(copies);
    // The printer gets the value the base stored rather than the argument.
    printer_->setCopyCount(Copies());
}

void QtPrinter::SetPaperSize(int code)
{
    const QPageSize::PageSizeId id = QPageSize::id(code);
    // A code is refused when it is zero or less, when it has no Qt size of its own, or when the
    // printer will not take the size. Only an accepted code reaches the base.
    if (code <= 0 || id == QPageSize::Custom || !printer_->setPageSize(QPageSize(id)))
        throw VbError(482);
    Printer::SetPaperSize(code);
}

void QtPrinter::SetPaperSource(int code)
{
    QPrinter::PaperSource source = QPrinter::Auto;
    if (!sourceOf(code, source))
        throw VbError(482);
    printer_->setPaperSource(source);
    Printer::SetPaperSource(code);
}

void QtPrinter::SetDuplex(int sides)
{
    const QPrinter::DuplexMode mode = sides == prn::DuplexLongEdge    ? QPrinter::DuplexLongSide
                                      : sides == prn::DuplexShortEdge ? QPrinter::DuplexShortSide
                                                                      : QPrinter::DuplexNone;
    // Every check comes before any change, so a refused value leaves both the QPrinter and the
    // base as they were.
    if (sides < prn::Simplex || sides > prn::DuplexShortEdge)
        throw VbError(482);
    // A printer that prints on one side only keeps doing so.
    if (mode != QPrinter::DuplexNone && !Offer().duplex)
        throw VbError(482);
    printer_->setDuplex(mode);
    Printer::SetDuplex(sides);
}

void QtPrinter::SetPrintQuality(int dpi)
{
    if (dpi <= 0)
        throw VbError(482);
    printer_->setResolution(dpi);
    // The base records the resolution the printer actually took, which can differ from the one
    // asked for.
    Printer::SetPrintQuality(printer_->resolution());
}

void QtPrinter::SetColorMode(int mode)
{
    if (mode != prn::Monochrome && mode != prn::Colour)
        throw VbError(482);
    if (mode == prn::Colour && !Offer().colour)
        throw VbError(482);
    // Monochrome maps to Qt's grey scale.
    printer_->setColorMode(mode == prn::Colour ? QPrinter::Color : QPrinter::GrayScale);
    Printer::SetColorMode(mode);
}

// Starts from the standard offer and narrows it to what the system reports. A list that comes back
// empty from the system keeps the standard one.
PrinterOffer QtPrinter::Offer() const
{
    PrinterOffer o = StandardOffer();
    if (pdf_) {
        o.duplex = false;  // a file has no sides
        return o;
    }
    const QPrinterInfo info = QPrinterInfo::printerInfo(name_);
    std::vector<PrinterChoice> sizes;
    for (const QPageSize& size : info.supportedPageSizes())
        if (size.windowsId() > 0)
            sizes.push_back({size.windowsId(), size.name()});
    if (!sizes.empty())
        o.paperSizes = sizes;
    std::vector<int> resolutions;
    for (int dpi : info.supportedResolutions())
        if (dpi > 0)
            resolutions.push_back(dpi);
    if (!resolutions.empty())
        o.qualities = resolutions;
    const QList<QPrinter::DuplexMode> duplex = info.supportedDuplexModes();
    // Two-sided printing is offered when either edge is supported.
    o.duplex = duplex.contains(QPrinter::DuplexLongSide) || duplex.contains(QPrinter::DuplexShortSide);
    o.colour = info.supportedColorModes().contains(QPrinter::Color);
    return o;
}

// Works out the full page in inches minus the minimum margins, times 1440. For letter portrait
// with quarter-inch margins, left is 360 and width is 8.0 × 1440 = 11520. The PDF printer uses the
// whole sheet: 12240 × 15840.
QRectF QtPrinter::printableTwips() const
{
    QPageLayout layout = printer_->pageLayout();
    layout.setUnits(QPageLayout::Inch);
    const QRectF full = layout.fullRect(QPageLayout::Inch);
    QMarginsF min = layout.minimumMargins();
    if (pdf_)
        min = QMarginsF();
    return QRectF(min.left() * kTwipsPerInch, min.top() * kTwipsPerInch,
                  (full.width() - min.left() - min.right()) * kTwipsPerInch,
                  (full.height() - min.top() - min.bottom()) * kTwipsPerInch);
}

// Both sizes follow the page layout, so they swap with the orientation.
double QtPrinter::ScaleWidth() const { return printableTwips().width(); }
double QtPrinter::ScaleHeight() const { return printableTwips().height(); }

double QtPrinter::TextWidth(const QString& text) const
{
    QFontMetricsF fm(font_, printer_.get());
    // Advance in printer pixels, converted to twips: 600 pixels at 1200 dpi are 720 twips.
    return fm.horizontalAdvance(text) * kTwipsPerInch / printer_->resolution();
}

double QtPrinter::TextHeight(const QString&) const
{
    QFontMetricsF fm(font_, printer_.get());
    // The text is not looked at; the result is the height of one line of the font.
    return fm.height() * kTwipsPerInch / printer_->resolution();
}

QPointF QtPrinter::toDevice(double x, double y) const
{
    const QRectF area = printableTwips();
    const double k = printer_->resolution() / kTwipsPerInch;
    // Removes the scale origin, adds the printable offset, and converts to pixels. At 600 dpi with
    // left 360, ScaleLeft 0 and x = 1440: (360 + 1440) × 600 / 1440 = 750.
    return QPointF((area.left() + x - ScaleLeft()) * k, (area.top() + y - ScaleTop()) * k);
}

bool QtPrinter::prepareOutput()
{
    if (!pdf_)
        return true;
    // A name set with SetOutputFileName is used without asking.
    QString file = outputFile_;
    if (file.isEmpty() && AskOutputFile)
        file = AskOutputFile();
    if (file.isEmpty())
        return false;
    // A file that cannot be written is named with the system's reason before anything is
    // drawn; the printer itself would say only that printing failed.
    output_ = OpenOutput(file);
    pdfWriter_ = std::make_unique<QPdfWriter>(output_.get());
    // The printer's paper from its corner, at its resolution: what is drawn lands where the
    // printer measured it.
    const QPageLayout layout = printer_->pageLayout();
    pdfWriter_->setPageLayout(QPageLayout(layout.pageSize(), layout.orientation(), QMarginsF()));
    pdfWriter_->setResolution(printer_->resolution());
    return true;
}

QPagedPaintDevice* QtPrinter::target()
{
    // Valid only after prepareOutput, which is what creates the writer.
    if (pdfWriter_)
        return pdfWriter_.get();
    return printer_.get();
}

void QtPrinter::finishOutput(bool whole)
{
    // The writer goes before the file it writes through.
    pdfWriter_.reset();
    // Moving the file out leaves output_ empty even when Finish or Drop throws.
    if (const std::unique_ptr<CheckedFile> out = std::move(output_)) {
        if (whole)
            out->Finish();
        else
            out->Drop();
    }
}

void QtPrinter::beginDoc()
{
    // A dropped document turns every later draw call and newPage into nothing until endDoc.
    dropped_ = !prepareOutput();
    if (dropped_)
        return;
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(target())) {
        // Everything prepareOutput made is released, so the next beginDoc starts from nothing.
        painter_.reset();
        pdfWriter_.reset();
        output_.reset();
        throw VbError(482);
    }
    painter_->setFont(QFont(font_, printer_.get()));
}

void QtPrinter::newPage()
{
    if (dropped_ || !painter_)
        return;
    // The new page goes to whichever device the painter is drawing on.
    if (!(pdfWriter_ ? pdfWriter_->newPage() : printer_->newPage()))
        throw VbError(482);
}

void QtPrinter::endDoc()
{
    // A dropped document has no painter, so it counts as ended whole, and there is no file to
    // finish.
    bool ok = true;
    if (painter_) {
        ok = painter_->end();
        painter_.reset();
    }
    // Cleared before finishOutput, which can throw, so the next document starts undropped.
    dropped_ = false;
    // A file that was not written whole says so before anything else.
    finishOutput(ok);
    if (!ok)
        throw VbError(482);
}

void QtPrinter::drawText(double x, double y, const QString& text)
{
    if (dropped_ || !painter_)
        return;
    painter_->setFont(QFont(font_, printer_.get()));
    QFontMetricsF fm(painter_->font(), printer_.get());
    const QPointF at = toDevice(x, y);
    // y is the top of the text: the baseline lies one ascent below it.
    painter_->drawText(QPointF(at.x(), at.y() + fm.ascent()), text);
}

void QtPrinter::drawLine(double x1, double y1, double x2, double y2)
{
    if (dropped_ || !painter_)
        return;
    painter_->drawLine(toDevice(x1, y1), toDevice(x2, y2));
}

void QtPrinter::drawImage(double x, double y, double w, double h, const QImage& image)
{
    if (dropped_ || !painter_)
        return;
    // Both corners go through toDevice, so the scale origin and the printable offset apply to the
    // whole rectangle.
    const QRectF to(toDevice(x, y), toDevice(x + w, y + h));
    // A PDF printed in grey has its pictures in grey, as a printer in grey prints them.
    if (pdfWriter_ && printer_->colorMode() == QPrinter::GrayScale)
        painter_->drawImage(to, image.convertToFormat(QImage::Format_Grayscale8));
    else
        painter_->drawImage(to, image);
}

void QtPrinter::PrintDocument(const QString& text)
{
    // Any drawn document still open is ended before the plain text goes out.
    EndDoc();
    if (!prepareOutput())
        return;
    QTextDocument doc;
    doc.setPlainText(text);
    if (pdfWriter_) {
        doc.print(pdfWriter_.get());
        // The PDF path ends its file as whole. The file-name hook and the writer are reused
        // exactly as for drawn documents.
        finishOutput();
        return;
    }
    // The document's own layout: the printer's default margins, not the program's.
    printer_->setFullPage(false);
    doc.print(printer_.get());
    // Full-page mode comes back so later drawn documents keep their origin at the paper's corner.
    printer_->setFullPage(true);
}

QtPrinterList::QtPrinterList()
{
    names_ = QPrinterInfo::availablePrinterNames();
    const QString def = QPrinterInfo::defaultPrinterName();
    names_ << QtPrinter::PdfPrinterName;
    // A system default that is absent from the list, or an empty one, makes the PDF printer
    // current, so current_ is never negative after this.
    current_ = def.isEmpty() || !names_.contains(def) ? static_cast<int>(names_.size()) - 1
                                                     : static_cast<int>(names_.indexOf(def));
    // Every slot stays empty until at builds its printer.
    printers_.resize(static_cast<size_t>(names_.size()));
}

QtPrinterList::~QtPrinterList() = default;

QStringList QtPrinterList::Names() const { return names_; }

QtPrinter& QtPrinterList::at(int i)
{
    // printers_.at throws for an index out of range before names_ is read.
    auto& p = printers_.at(static_cast<size_t>(i));
    if (!p)
        p = std::make_unique<QtPrinter>(names_[i]);
    return *p;
}

Printer& QtPrinterList::Current()
{
    if (current_ < 0)
        throw VbError(482);
    return at(current_);
}

// An unknown name returns false and leaves the current printer as it was.
bool QtPrinterList::SetCurrent(const QString& name)
{
    const qsizetype i = names_.indexOf(name);
    if (i < 0)
        return false;
    current_ = static_cast<int>(i);
    return true;
}

Printer* QtPrinterList::Find(const QString& name)
{
    const qsizetype i = names_.indexOf(name);
    // Finding a printer builds it if it has not been used yet.
    return i < 0 ? nullptr : &at(static_cast<int>(i));
}

// The PDF printer is always the last name, because the constructor appends it.
QtPrinter& QtPrinterList::pdf() { return at(static_cast<int>(names_.size()) - 1); }

}  // namespace dv
