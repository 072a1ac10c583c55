#include "common/CommonDialogs.h"

#include "common/FileDialog.h"
#include "common/Globals.h"
#include "platform/basic/Convert.h"
#include "platform/basic/Text.h"
#include "platform/printer/Printer.h"
#include "platform/ui/Ui.h"

#include <algorithm>
#include <exception>

namespace dv {
namespace {

// The colour dialog's own copy of the custom colours: what the last accepted dialog left.
std::array<int32_t, 16> keptCustomColors{};

// The font last accepted in this run; an empty face name until the first OK.
struct KeptFont {
    QString faceName;
    int pointSizeTenths = 0;
    int weight = 400;
    uint8_t italic = 0;
    bool underline = false;
    bool strikeOut = false;
    uint8_t pitchAndFamily = 16;  // roman, default pitch
};
KeptFont keptFont;

// Makes the printer the user chose the current one. The dialogs list the system's names,
// so the name is found as it is; a name that only begins a listed one (upper case) is taken
// as that printer.
void selectPrinter(PrinterList& list, const QString& name)
{
    if (name.isEmpty())
        return;
    if (list.HasCurrent() && list.Current().DeviceName() == name)
        return;
    const QStringList names = list.Names();
    if (names.contains(name)) {
        list.SetCurrent(name);
        return;
    }
    const QString upper = UCase(name);
    for (const QString& n : names) {
        if (UCase(n).startsWith(upper)) {
            list.SetCurrent(n);
            return;
        }
    }
}

// A setting made on the printer after a dialog: a printer without it still prints.
template <class F>
void ignoringFailure(F&& f)
{
    try {
        f();
    } catch (const std::exception&) {
    }
}

int32_t thousandths(float inches) { return static_cast<int32_t>(RoundHalfEven(inches * 1000.0)); }

// What each listed printer offers, for the dialogs.
std::vector<PrinterOffer> offersOf(PrinterList& list, const QStringList& names)
{
    std::vector<PrinterOffer> offers;
    for (const QString& n : names) {
        const Printer* p = list.Find(n);
        offers.push_back(p ? p->Offer() : PrinterOffer{});
    }
    return offers;
}

// The paper, source, sides, quality and colour chosen in a dialog, each on its own: a setting
// the printer lacks is skipped and the others still reach it (0: the printer's own).
void applySetup(Printer& p, const PrinterSetup& s)
{
    if (s.paperSize != 0)
        ignoringFailure([&] { p.SetPaperSize(s.paperSize); });
    if (s.paperSource != 0)
        ignoringFailure([&] { p.SetPaperSource(s.paperSource); });
    if (s.duplex != 0)
        ignoringFailure([&] { p.SetDuplex(s.duplex); });
    if (s.quality != 0)
        ignoringFailure([&] { p.SetPrintQuality(s.quality); });
    if (s.colourMode != 0)
        ignoringFailure([&] { p.SetColorMode(s.colourMode); });
}

}  // namespace

int32_t Show_Color_Dialog()
{
    g::CustomColors = keptCustomColors;
    ColorDialogRequest request;
    request.customColors = g::CustomColors;
    const ColorDialogResult r = ui().ColorDialog(request);
    if (!r.ok)
        return -1;
    g::CustomColors = r.customColors;
    keptCustomColors = g::CustomColors;
    return r.color;
}

QString Show_Font_Dialog(QString& fontName, int32_t& size, int32_t& bold, int32_t& italic,
                         int32_t& colour)
{
    // First use in this run: weight 400, default character set, roman with default pitch.
    if (keptFont.faceName.isEmpty())
        keptFont = KeptFont{};
    FontDialogRequest request;
    request.faceName = keptFont.faceName;
    request.pointSize = keptFont.pointSizeTenths / 10.0;
    request.weight = keptFont.weight;
    request.italic = keptFont.italic != 0;
    request.underline = keptFont.underline;
    request.strikeOut = keptFont.strikeOut;
    request.color = colour;
    request.minSize = 6;
    request.maxSize = 36;
    const FontDialogResult r = ui().FontDialog(request);
    if (!r.ok)
        return {};
    keptFont.faceName = r.faceName;
    keptFont.pointSizeTenths = r.pointSizeTenths;
    keptFont.weight = r.weight;
    keptFont.italic = r.italic;
    keptFont.underline = r.underline;
    keptFont.strikeOut = r.strikeOut;
    keptFont.pitchAndFamily = r.pitchAndFamily;

    fontName = r.faceName;
    size = static_cast<int32_t>(RoundHalfEven(r.pointSizeTenths / 10.0));
    // Semibold (600) and heavier read as bold; a light face is not bold.
    bold = r.weight >= 600 ? 1 : 0;
    italic = r.italic;
    colour = r.color;
    return r.faceName + QString::number(r.italic) + QString::number(r.weight)
        + QString::number(r.pitchAndFamily);
}

void Show_Page_Setup()
{
    auto& m = g::PageMargins;
    if (m[3] == 0.0f) {
        m[0] = m[1] = m[2] = m[3] = 1.0f;
        m[4] = 1.0f;
    }
    PrinterList* list = printers();
    PageSetupRequest request;
    request.margins = {thousandths(m[0]), thousandths(m[1]), thousandths(m[2]), thousandths(m[3])};
    request.minMargin = 250;
    request.orientation = m[4] == 2.0f ? 2 : 1;
    if (list) {
        request.printers = list->Names();
        if (!g::PrinterName.isEmpty()) {
            for (const QString& n : request.printers)
                if (UCase(n) == g::PrinterName)
                    request.printer = n;
        }
        if (request.printer.isEmpty() && list->HasCurrent())
            request.printer = list->Current().DeviceName();
        request.offers = offersOf(*list, request.printers);
        if (const Printer* p = list->Find(request.printer))
            request.setup = p->Setup();
    }
    const PageSetupResult r = ui().PageSetupDialog(request);
    if (!r.ok)
        return;
    auto inches = [&](int32_t t) { return static_cast<float>(std::max(t, request.minMargin)) / 1000.0f; };
    m[3] = inches(r.margins[3]);
    m[0] = inches(r.margins[0]);
    m[1] = inches(r.margins[1]);
    m[2] = inches(r.margins[2]);
    m[4] = static_cast<float>(r.orientation == 2 ? 2 : 1);
    g::PrinterName = UCase(r.printer);
    if (!list)
        return;
    selectPrinter(*list, r.printer);
    if (list->HasCurrent()) {
        ignoringFailure([&] { list->Current().SetOrientation(r.orientation); });
        applySetup(list->Current(), r.setup);
    }
}

QString Show_Print_Dialog(int32_t& flags, bool& cancelled)
{
    PrinterList* list = printers();
    if (!list || list->Names().isEmpty()) {
        MsgBox(QStringLiteral("Before you can print, you need to install a printer.\r\n"
                              "To do this, click Start, point to Settings, click Printers, and "
                              "then double-click Add Printer."),
               mb::Critical, QStringLiteral("Dravik system configuration problem"));
        cancelled = true;
        return {};
    }
    PrintDialogRequest request;
    request.flags = flags;
    request.printers = list->Names();
    if (list->HasCurrent()) {
        request.printer = list->Current().DeviceName();
        request.copies = list->Current().Copies();
    } else {
        request.printer = request.printers.first();
    }
    request.offers = offersOf(*list, request.printers);
    if (const Printer* p = list->Find(request.printer)) {
        request.setup = p->Setup();
        request.orientation = p->Orientation();
    }
    // The printing sets the orientation of the page set-up: the dialog opens on it.
    if (g::PageMargins[4] == 1.0f || g::PageMargins[4] == 2.0f)
        request.orientation = static_cast<int>(g::PageMargins[4]);
    const PrintDialogResult r = ui().PrintDialog(request);
    if (!r.ok) {
        cancelled = true;
        return {};
    }
    selectPrinter(*list, r.printer);
    // The orientation chosen is the one the printing sets (it keeps it for the run).
    if (r.orientation == 1 || r.orientation == 2)
        g::PageMargins[4] = static_cast<float>(r.orientation);
    if (list->HasCurrent()) {
        Printer& p = list->Current();
        ignoringFailure([&] { p.SetCopies(r.copies); });
        if (r.orientation == 1 || r.orientation == 2)
            ignoringFailure([&] { p.SetOrientation(r.orientation); });
        applySetup(p, r.setup);
    }

    QString result;
    if (r.flags & pd::PrintToFile) {
        int16_t mode = 9;
        result = GetFileName(mode);
        if (result.isEmpty())
            cancelled = true;
    }
    if (r.flags & pd::Selection)
        flags = pd::Selection;
    return result;
}

void ResetCommonDialogs()
{
    keptCustomColors = {};
    keptFont = KeptFont{};
    g::CustomColors = {};
    g::PrinterName.clear();
}

}  // namespace dv
