// The common dialogs as the program calls them: colour, font, page set-up and the print
// dialog before every print. They ask through the Ui service and carry the answers back: the
// colour or font to the caller, the margins and orientation into PageMargins, the chosen
// printer into the current printer (platform/printer/Printer.h).
#pragma once

#include <QString>
#include <cstdint>

namespace dv {

// The chosen colour (red + 256 green + 65536 blue), or -1 when the user cancelled. The 16
// custom colours defined in an accepted dialog are offered again by every later call of the
// program run; those defined in a cancelled dialog are dropped.
int32_t Show_Color_Dialog();

// The font dialog, opening on the font last accepted in this program run (not on the
// arguments), with sizes 6 to 36 and the text colour preset to colour. On OK: fontName the
// face name, size the point size (nearest whole number, a half to the even neighbour), bold 1
// for a weight of 600 and above (else 0), italic the italic byte (0, or non-zero when italic),
// colour the chosen colour; the result is the face name followed by the italic byte, the
// weight and the pitch-and-family byte as decimal numbers ("Arial070034"). On cancel: ""
// and the arguments unchanged.
QString Show_Font_Dialog(QString& fontName, int32_t& size, int32_t& bold, int32_t& italic,
                         int32_t& colour);

// Page margins (at least 0.25 inch), orientation, printer, paper size and source, sides,
// quality and colour. A bottom margin of 0 (nothing set yet) first becomes 1-inch margins all
// round, portrait. On OK the margins and the orientation go into PageMargins, the printer's
// name in upper case into PrinterName, and the printer becomes the current one with the
// orientation and the other settings chosen; a setting the printer lacks is skipped. The
// printer keeps them for the program run.
void Show_Page_Setup();

// The print dialog. flags (pd:: values) come in as the caller sets them and become exactly
// pd::Selection when the user chose the Selection option. cancelled becomes true when there
// is no printer (after the "Before you can print..." message), when the user cancels, or when
// the user ticked print to file and then cancelled the file name; it is never set to false.
// Returns the text file to print into when print to file was ticked, else "". The printer
// chosen becomes the program's current printer, with the copies, orientation (also kept in
// PageMargins, which the printing sets), paper size and source, sides, quality and colour
// chosen; a setting the printer lacks is skipped and the printing goes on.
QString Show_Print_Dialog(int32_t& flags, bool& cancelled);

// Forgets the state the dialogs keep for a program run (tests).
void ResetCommonDialogs();

}  // namespace dv
