// Fixed-column text lines, as the reports and exported text files are written (VB's
// Print #), and the writer that puts them into a file.
//
// Items are appended to the open line; columns count from 1:
//   text       written unchanged
//   number     the printed-number item: a blank for the sign when not negative (else "-"),
//              the digits as Str writes them, and one trailing blank (" 12 ", "-0.5 " is
//              "-.5 ")
//   date       the date as CStr writes it (DateText), followed by one blank
//   tab(n)     blanks up to column n; when the line has already passed column n, the line
//              is ended first and the new one padded to column n; n below 1 counts as 1
//   nextZone   the "," separator: blanks up to the next print zone, zones being 14 columns
//              wide (1, 15, 29, 43, ...); always moves at least one column
//   spc(n)     exactly n blanks
//   endLine    CR LF
// TextFileWriter writes what a LineBuilder collects as UTF-8 (no byte-order mark).
#pragma once

#include "platform/basic/Variant.h"

#include <QFile>
#include <QString>
#include <cstdint>
#include <memory>

namespace dv {

class LineBuilder {
public:
    static constexpr int kZoneWidth = 14;

    LineBuilder& text(const QString& s);
    LineBuilder& number(double x);
    LineBuilder& number(float x);
    LineBuilder& number(int32_t x);
    LineBuilder& date(Date d);
    // As Print # writes a Variant: numbers as number items, a Date as a date item, texts
    // unchanged, Boolean as "True"/"False", Null as "Null", Empty as nothing.
    LineBuilder& item(const Variant& v);
    LineBuilder& tab(int column);
    LineBuilder& nextZone();
    LineBuilder& spc(int n);
    LineBuilder& endLine();
    // text(s) then endLine().
    LineBuilder& line(const QString& s = QString());

    // The column the next character goes to (1 on a fresh line).
    int column() const { return int(buf_.size() - lineStart_) + takenColumns_ + 1; }
    bool lineOpen() const { return column() > 1; }
    const QString& text() const { return buf_; }
    // Everything collected so far; the builder is empty afterwards (an open line stays
    // open: its column count carries on).
    QString take();

private:
    QString buf_;
    qsizetype lineStart_ = 0;
    int takenColumns_ = 0;  // columns of the open line already taken out by take()
};

// A text file written line by line through a LineBuilder. Opening fails with a FileError
// (FileError.h) that names the file and the system's reason: error 76 when the folder does not
// exist, 75 for a folder name, and 70 when the file cannot be written. Text is written out at
// every flush() and at close() (also from the destructor), an open last line as it is; a
// write that fails, at flush() or when close() empties the file's buffer, is error 57, and
// the file is closed.
//
// Mode::Replace writes the file whole before it replaces the one of its name (a CheckedFile,
// FileError.h): a write that fails, or a writer destroyed before close(), leaves the old file
// as it was and no temporary file behind.
class CheckedFile;

class TextFileWriter {
public:
    enum class Mode { Output, Append, Replace };

    TextFileWriter() = default;
    explicit TextFileWriter(const QString& path, Mode mode = Mode::Output);
    ~TextFileWriter();
    TextFileWriter(const TextFileWriter&) = delete;
    TextFileWriter& operator=(const TextFileWriter&) = delete;

    void open(const QString& path, Mode mode = Mode::Output);
    bool isOpen() const { return file_.isOpen() || whole_; }
    LineBuilder& out() { return lines_; }
    void flush();  // FileError 57 when the write fails
    void close();

private:
    QFile file_;
    std::unique_ptr<CheckedFile> whole_;  // Mode::Replace
    LineBuilder lines_;
};

}  // namespace dv
