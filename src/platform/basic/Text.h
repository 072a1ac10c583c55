// Text functions with VB's rules. Positions count characters (UTF-16 units, as VB's own
// strings do) from 1; a position or length that VB refuses is error 5.
//
// Trim, LTrim and RTrim strip blanks (the space character) only, not tabs or line ends.
// Replace and InStr compare case-sensitively. Chr and Asc use Windows-1252 for codes 128 to
// 159 (Chr(128) is the euro sign), as the program's legacy data and VB's ANSI strings do.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace dv {

QString Trim(const QString& s);
QString LTrim(const QString& s);
QString RTrim(const QString& s);

// 1-based position of `find` in `s` from `start`; 0 when absent. An empty `find` gives
// `start` (0 when start is beyond the end). start < 1 is error 5.
int InStr(const QString& s, const QString& find);
int InStr(int start, const QString& s, const QString& find);
// The last position of `find` ending at or before `start` (-1: the whole text).
int InStrRev(const QString& s, const QString& find, int start = -1);

QString Mid(const QString& s, int start);              // start >= 1
QString Mid(const QString& s, int start, int length);  // length >= 0
QString Left(const QString& s, int length);
QString Right(const QString& s, int length);
int Len(const QString& s);

// VB's Replace: the result starts at `start` (the text before it is dropped) and at most
// `count` replacements are made (-1: all). An empty `find` returns the text from `start`.
QString Replace(const QString& s, const QString& find, const QString& with, int start = 1,
                int count = -1);
// VB's Split: an empty text gives no items; limit -1 splits at every delimiter, otherwise
// the last item holds the rest. An empty delimiter gives the whole text as one item.
QStringList Split(const QString& s, const QString& delimiter = QStringLiteral(" "),
                  int limit = -1);
QString Join(const QStringList& items, const QString& delimiter = QStringLiteral(" "));

QString UCase(const QString& s);
QString LCase(const QString& s);
QString Space(int n);
QString String(int n, QChar c);
QString String(int n, const QString& first);  // the first character of the text

// Character codes 0 to 255 (Windows-1252 for 128-159); error 5 otherwise.
QChar Chr(int code);
// The code of the first character (Windows-1252 for the characters of 128-159; 63 "?" for
// a character that has no code below 256); error 5 for an empty text.
int Asc(const QString& s);

// Windows-1252 bytes to text (the five unassigned bytes map to U+0081, U+008D, U+008F,
// U+0090, U+009D) and back (a character without a code becomes "?").
QString DecodeWindows1252(const QByteArray& bytes);
QByteArray EncodeWindows1252(const QString& text);

// A text file's bytes as the program writes them (UTF-8; a byte-order mark is dropped), or,
// when they are no valid UTF-8, as Windows-1252: a file an earlier version wrote in the
// Western code page reads as it was written.
QString DecodeUtf8OrWindows1252(const QByteArray& bytes);

}  // namespace dv
