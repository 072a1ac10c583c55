// The recording printer of the tests: fixed metrics, every document kept page by page with
// each item's position (user scale), and failures on request. Header-only, so that tests of
// core code use it without linking the Qt printers.
//
// Metrics: the printable area is 8.5 x 11 inches (12240 x 15840 twips) in portrait unless
// set otherwise; every character is CharWidth twips wide (90) and every line LineTwips high
// (160), whatever the font.
#pragma once

#include <QImage>

#include "platform/basic/Variant.h"
#include "platform/printer/Printer.h"

#include <memory>
#include <set>
#include <vector>

namespace dv {

class RecordingPrinter : public Printer {
public:
    // What can be told to fail.
    enum class Op { FontName, FontSize, FontBold, Orientation, Scale, Copies, Draw, NewPage,
                    EndDoc, Document, PaperSize, PaperSource, Duplex, Quality, ColourMode };

    struct Item {
        double x = 0;
        double y = 0;
        QString text;          // empty for a line
        bool line = false;
        double x2 = 0, y2 = 0; // a line's end
        QString fontName;
        double fontSize = 0;
        bool bold = false;
        bool underline = false;
        int imageWidth = 0;    // an image: its size in pixels (then x2, y2 its far corner)
        int imageHeight = 0;
    };
    using Page = std::vector<Item>;
    struct Document {
        std::vector<Page> pages;
        int copies = 1;
        int orientation = 1;
        PrinterSetup setup;  // paper, source, sides, quality and colour it was printed with
        QString plainText;  // a document printed with PrintDocument: its text, no pages
        bool plain = false;
    };

    explicit RecordingPrinter(QString name = QStringLiteral("Recorder")) : name_(std::move(name))
    {
    }

    double PageWidth = 12240;   // printable area in portrait, twips
    double PageHeight = 15840;
    double CharWidth = 90;
    double LineTwips = 160;
    // What the printer offers the dialogs.
    PrinterOffer Offered = StandardOffer();

    void FailOn(Op op) { failing_.insert(op); }
    void Heal() { failing_.clear(); }

    // Documents sent (EndDoc or PrintDocument), in order.
    const std::vector<Document>& Documents() const { return documents_; }
    // The pages of the document being drawn (not yet ended).
    const std::vector<Page>& OpenPages() const { return open_.pages; }

    QString DeviceName() const override { return name_; }
    void SetFontName(const QString& n) override { check(Op::FontName); Printer::SetFontName(n); }
    void SetFontSize(double p) override { check(Op::FontSize); Printer::SetFontSize(p); }
    void SetFontBold(bool on) override { check(Op::FontBold); Printer::SetFontBold(on); }
    void SetOrientation(int o) override { check(Op::Orientation); Printer::SetOrientation(o); }
    void SetCopies(int c) override { check(Op::Copies); Printer::SetCopies(c); }
    void SetPaperSize(int code) override { check(Op::PaperSize); Printer::SetPaperSize(code); }
    void SetPaperSource(int code) override { check(Op::PaperSource); Printer::SetPaperSource(code); }
    void SetDuplex(int sides) override { check(Op::Duplex); Printer::SetDuplex(sides); }
    void SetPrintQuality(int dpi) override { check(Op::Quality); Printer::SetPrintQuality(dpi); }
    void SetColorMode(int mode) override { check(Op::ColourMode); Printer::SetColorMode(mode); }
    PrinterOffer Offer() const override { return Offered; }
    void SetScaleLeft(double t) override { check(Op::Scale); Printer::SetScaleLeft(t); }
    void SetScaleTop(double t) override { check(Op::Scale); Printer::SetScaleTop(t); }
    double ScaleWidth() const override { return Orientation() == 2 ? PageHeight : PageWidth; }
    double ScaleHeight() const override { return Orientation() == 2 ? PageWidth : PageHeight; }
    double TextWidth(const QString& text) const override { return CharWidth * text.size(); }
    double TextHeight(const QString&) const override { return LineTwips; }

    void PrintDocument(const QString& text) override
    {
        check(Op::Document);
        EndDoc();
        Document d;
        d.plain = true;
        d.plainText = text;
        d.copies = Copies();
        d.orientation = Orientation();
        d.setup = Setup();
        documents_.push_back(d);
    }

    // The text lines of a page, top to bottom, each line's items joined at their columns
    // (x / CharWidth); for reading what a page says.
    static QStringList LinesOf(const Page& page, double charWidth = 90)
    {
        QStringList lines;
        double lastY = -1e300;
        for (const Item& it : page) {
            if (it.line)
                continue;
            if (it.y != lastY) {
                lines << QString();
                lastY = it.y;
            }
            QString& l = lines.last();
            const int col = static_cast<int>(it.x / charWidth + 0.5);
            if (l.size() < col)
                l += QString(col - l.size(), ' ');
            l += it.text;
        }
        return lines;
    }

protected:
    void beginDoc() override
    {
        check(Op::Draw);
        open_ = Document{};
        open_.copies = Copies();
        open_.orientation = Orientation();
        open_.setup = Setup();
        open_.pages.emplace_back();
    }
    void newPage() override { open_.pages.emplace_back(); }
    void endDoc() override
    {
        check(Op::EndDoc);
        documents_.push_back(open_);
        open_ = Document{};
    }
    void checkNewPage() override { check(Op::NewPage); }
    void drawText(double x, double y, const QString& text) override
    {
        check(Op::Draw);
        open_.pages.back().push_back(
            {x, y, text, false, 0, 0, FontName(), FontSize(), FontBold(), FontUnderline(), 0, 0});
    }
    void drawLine(double x1, double y1, double x2, double y2) override
    {
        check(Op::Draw);
        Item it;
        it.line = true;
        it.x = x1;
        it.y = y1;
        it.x2 = x2;
        it.y2 = y2;
        open_.pages.back().push_back(it);
    }

    void drawImage(double x, double y, double w, double h, const QImage& image) override
    {
        check(Op::Draw);
        Item it;
        it.x = x;
        it.y = y;
        it.x2 = x + w;
        it.y2 = y + h;
        it.imageWidth = image.width();
        it.imageHeight = image.height();
        open_.pages.back().push_back(it);
    }

private:
    void check(Op op) const
    {
        if (failing_.count(op))
            throw VbError(482);
    }

    QString name_;
    std::set<Op> failing_;
    Document open_;
    std::vector<Document> documents_;
};

// A printer list of recording printers, the first one current.
class RecordingPrinterList : public PrinterList {
public:
    explicit RecordingPrinterList(const QStringList& names = {QStringLiteral("Recorder")})
    {
        for (const QString& n : names)
            printers_.push_back(std::make_unique<RecordingPrinter>(n));
        current_ = printers_.empty() ? -1 : 0;
        previous_ = setPrinters(this);
    }
    ~RecordingPrinterList() override { setPrinters(previous_); }
    RecordingPrinterList(const RecordingPrinterList&) = delete;
    RecordingPrinterList& operator=(const RecordingPrinterList&) = delete;

    QStringList Names() const override
    {
        QStringList out;
        for (const auto& p : printers_)
            out << p->DeviceName();
        return out;
    }
    Printer& Current() override { return recorder(); }
    bool HasCurrent() const override { return current_ >= 0; }
    bool SetCurrent(const QString& name) override
    {
        for (size_t i = 0; i < printers_.size(); ++i) {
            if (printers_[i]->DeviceName() == name) {
                current_ = static_cast<int>(i);
                return true;
            }
        }
        return false;
    }

    Printer* Find(const QString& name) override
    {
        for (const auto& p : printers_)
            if (p->DeviceName() == name)
                return p.get();
        return nullptr;
    }

    RecordingPrinter& recorder()
    {
        if (current_ < 0)
            throw VbError(482);
        return *printers_[static_cast<size_t>(current_)];
    }
    RecordingPrinter& at(int i) { return *printers_.at(static_cast<size_t>(i)); }

private:
    std::vector<std::unique_ptr<RecordingPrinter>> printers_;
    int current_ = -1;
    PrinterList* previous_ = nullptr;
};

}  // namespace dv
