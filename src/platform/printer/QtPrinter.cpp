#include "platform/printer/QtPrinter.h"

#include "platform/basic/Variant.h"
#include "platform/ui/Ui.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextDocument>

namespace dv {

const QString QtPrinter::PdfPrinterName = QStringLiteral("PDF file");

namespace {
constexpr double kTwipsPerInch = 1440.0;

QString askPdfFile()
{
    FileDialogRequest r;
    r.save = true;
    r.confirmOverwrite = true;
    r.title = QStringLiteral("Print to a PDF file");
    r.filters = {{QStringLiteral("PDF Files (*.pdf)"), QStringLiteral("*.pdf")}};
    const FileDialogResult a = FileDialog(r);
    if (!a.ok)
        return {};
    return a.hasExtension ? a.path : a.path + QStringLiteral(".pdf");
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
    printer_->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Inch);
    AskOutputFile = askPdfFile;
    updateFont();
}

QtPrinter::~QtPrinter()
{
    if (painter_ && painter_->isActive())
        painter_->end();
}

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
    printer_->setPageOrientation(Orientation() == 2 ? QPageLayout::Landscape
                                                    : QPageLayout::Portrait);
}

void QtPrinter::SetCopies(int copies)
{
    Printer::SetCopies(copies);
    printer_->setCopyCount(Copies());
}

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

double QtPrinter::ScaleWidth() const { return printableTwips().width(); }
double QtPrinter::ScaleHeight() const { return printableTwips().height(); }

double QtPrinter::TextWidth(const QString& text) const
{
    QFontMetricsF fm(font_, printer_.get());
    return fm.horizontalAdvance(text) * kTwipsPerInch / printer_->resolution();
}

double QtPrinter::TextHeight(const QString&) const
{
    QFontMetricsF fm(font_, printer_.get());
    return fm.height() * kTwipsPerInch / printer_->resolution();
}

QPointF QtPrinter::toDevice(double x, double y) const
{
    const QRectF area = printableTwips();
    const double k = printer_->resolution() / kTwipsPerInch;
    return QPointF((area.left() + x - ScaleLeft()) * k, (area.top() + y - ScaleTop()) * k);
}

bool QtPrinter::prepareOutput()
{
    if (!pdf_)
        return true;
    QString file = outputFile_;
    if (file.isEmpty() && AskOutputFile)
        file = AskOutputFile();
    if (file.isEmpty())
        return false;
    printer_->setOutputFileName(file);
    return true;
}

void QtPrinter::beginDoc()
{
    dropped_ = !prepareOutput();
    if (dropped_)
        return;
    painter_ = std::make_unique<QPainter>();
    if (!painter_->begin(printer_.get())) {
        painter_.reset();
        throw VbError(482);
    }
    painter_->setFont(QFont(font_, printer_.get()));
}

void QtPrinter::newPage()
{
    if (dropped_ || !painter_)
        return;
    if (!printer_->newPage())
        throw VbError(482);
}

void QtPrinter::endDoc()
{
    if (painter_) {
        const bool ok = painter_->end();
        painter_.reset();
        if (!ok)
            throw VbError(482);
    }
    dropped_ = false;
}

void QtPrinter::drawText(double x, double y, const QString& text)
{
    if (dropped_ || !painter_)
        return;
    painter_->setFont(QFont(font_, printer_.get()));
    QFontMetricsF fm(painter_->font(), printer_.get());
    const QPointF at = toDevice(x, y);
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
    painter_->drawImage(QRectF(toDevice(x, y), toDevice(x + w, y + h)), image);
}

void QtPrinter::PrintDocument(const QString& text)
{
    EndDoc();
    if (!prepareOutput())
        return;
    QTextDocument doc;
    doc.setPlainText(text);
    // The document's own layout: the printer's default margins, not the program's.
    printer_->setFullPage(false);
    doc.print(printer_.get());
    printer_->setFullPage(true);
}

QtPrinterList::QtPrinterList()
{
    names_ = QPrinterInfo::availablePrinterNames();
    const QString def = QPrinterInfo::defaultPrinterName();
    names_ << QtPrinter::PdfPrinterName;
    current_ = def.isEmpty() || !names_.contains(def) ? static_cast<int>(names_.size()) - 1
                                                     : static_cast<int>(names_.indexOf(def));
    printers_.resize(static_cast<size_t>(names_.size()));
}

QtPrinterList::~QtPrinterList() = default;

QStringList QtPrinterList::Names() const { return names_; }

QtPrinter& QtPrinterList::at(int i)
{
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

bool QtPrinterList::SetCurrent(const QString& name)
{
    const qsizetype i = names_.indexOf(name);
    if (i < 0)
        return false;
    current_ = static_cast<int>(i);
    return true;
}

QtPrinter& QtPrinterList::pdf() { return at(static_cast<int>(names_.size()) - 1); }

}  // namespace dv
