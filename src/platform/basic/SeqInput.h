// Sequential reading of a text file (VB's Input # and Line Input #), both kinds usable on
// the same file one after the other. The whole file is decoded when it is opened: the
// legacy DOS data file as Windows-1252, other files as UTF-8 (a byte-order mark is
// dropped), or, for files an earlier version may have written in the Western code page,
// as UTF-8 when they are valid UTF-8 and as Windows-1252 otherwise. A Ctrl-Z character ends the text, as on the DOS systems that wrote those
// files. Line ends may be CR LF, LF or CR.
//
// List input (inputItem), item by item:
//   - blanks (spaces, tabs) before an item are skipped; a line holding nothing is skipped;
//   - an item starting with a double quote runs to the next double quote (commas inside
//     are kept), the quotes are removed, and the rest of the line up to the next comma is
//     skipped;
//   - any other item runs to the next comma or the line end; its trailing blanks are
//     dropped;
//   - the comma or line end that ends an item is consumed, so after a line's last item
//     the next read starts on the next line; a comma at a line end gives one empty item.
// Whole-line input (lineInput) returns the rest of the current line without its line end.
//
// eof() is true once nothing is left to read (after the last line end, or at the end of
// a last line that has none). Reading with eof() true is error 62 "Input past end of
// file"; a number item that is not a number is error 13 with the line number in the
// description. Nothing ever waits or loops on a malformed file.
#pragma once

#include <QByteArray>
#include <QString>

namespace dv {

class SequentialInput {
public:
    enum class Encoding { Utf8, Windows1252, Utf8OrWindows1252 };

    SequentialInput() = default;
    explicit SequentialInput(const QString& text);
    SequentialInput(const QByteArray& bytes, Encoding encoding);
    // Error 53 "File not found", 75 "Path/File access error" (a folder), 70 "Permission
    // denied" (cannot be read).
    static SequentialInput open(const QString& path, Encoding encoding);

    QString inputItem();   // Input # into a text variable
    double inputNumber();  // Input # into a number: ends at a blank too; "" gives 0
    QString lineInput();   // Line Input #
    bool eof() const { return pos_ >= text_.size(); }
    // The line (from 1) the next character is on, for messages about malformed data.
    int lineNumber() const { return line_; }

private:
    bool atLineEnd() const;
    void consumeLineEnd();
    void skipBlanks();
    // Skips blanks and empty lines up to the next item; error 62 at the end.
    void seekItem();
    // Consumes the rest of an item's field up to and including its comma or line end.
    void consumeDelimiter();

    QString text_;
    qsizetype pos_ = 0;
    int line_ = 1;
    bool afterComma_ = false;  // the last item ended at a comma
};

}  // namespace dv
