// The system's printer list installed for a test, its PDF printer current and writing to the
// file given, without asking for a name; the printer list in use before comes back when it ends.
#pragma once

#include "platform/printer/QtPrinter.h"

#include <QString>

namespace dv::test {

class PdfPrinterInUse {
public:
    explicit PdfPrinterInUse(const QString& file) : previous_(setPrinters(&list_))
    {
        list_.SetCurrent(QtPrinter::PdfPrinterName);
        list_.pdf().SetOutputFileName(file);
    }
    ~PdfPrinterInUse() { setPrinters(previous_); }
    PdfPrinterInUse(const PdfPrinterInUse&) = delete;
    PdfPrinterInUse& operator=(const PdfPrinterInUse&) = delete;

private:
    QtPrinterList list_;
    PrinterList* previous_;
};

}  // namespace dv::test
