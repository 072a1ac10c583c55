#include "platform/basic/Text.h"

#include "platform/basic/Variant.h"

#include <QStringDecoder>

namespace dv {

namespace {

const QChar kBlank = QLatin1Char(' ');

// Windows-1252 codes 128 to 159; the unassigned ones keep their own code.
const char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

int CodeOf(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 128 || (u >= 160 && u < 256))
        return u;
    for (int i = 0; i < 32; ++i)
        if (kCp1252High[i] == u)
            return 128 + i;
    return -1;
}

}  // namespace

QString Trim(const QString& s) { return LTrim(RTrim(s)); }

QString LTrim(const QString& s)
{
    qsizetype i = 0;
    while (i < s.size() && s[i] == kBlank)
        ++i;
    return s.mid(i);
}

QString RTrim(const QString& s)
{
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == kBlank)
        --n;
    return s.left(n);
}

int InStr(const QString& s, const QString& find) { return InStr(1, s, find); }

int InStr(int start, const QString& s, const QString& find)
{
    if (start < 1)
        throw VbError(err::InvalidCall);
    if (start > s.size())
        return 0;  // also for an empty text
    if (find.isEmpty())
        return start;
    return int(s.indexOf(find, start - 1, Qt::CaseSensitive)) + 1;
}

int InStrRev(const QString& s, const QString& find, int start)
{
    if (start == 0 || start < -1)
        throw VbError(err::InvalidCall);
    if (start == -1)
        start = int(s.size());
    if (start > s.size())
        return 0;
    if (find.isEmpty())
        return start;
    const qsizetype from = start - find.size();
    if (from < 0)
        return 0;
    return int(s.lastIndexOf(find, from, Qt::CaseSensitive)) + 1;
}

QString Mid(const QString& s, int start)
{
    if (start < 1)
        throw VbError(err::InvalidCall);
    return s.mid(start - 1);
}

QString Mid(const QString& s, int start, int length)
{
    if (start < 1 || length < 0)
        throw VbError(err::InvalidCall);
    if (start > s.size())
        return QString();
    return s.mid(start - 1, length);
}

QString Left(const QString& s, int length)
{
    if (length < 0)
        throw VbError(err::InvalidCall);
    return s.left(length);
}

QString Right(const QString& s, int length)
{
    if (length < 0)
        throw VbError(err::InvalidCall);
    return s.right(length);
}

int Len(const QString& s) { return int(s.size()); }

QString Replace(const QString& s, const QString& find, const QString& with, int start, int count)
{
    if (start < 1 || count < -1)
        throw VbError(err::InvalidCall);
    if (start > s.size())
        return QString();
    const QString rest = s.mid(start - 1);
    if (find.isEmpty() || count == 0)
        return rest;
    QString out;
    qsizetype pos = 0;
    int done = 0;
    while (count == -1 || done < count) {
        const qsizetype at = rest.indexOf(find, pos, Qt::CaseSensitive);
        if (at < 0)
            break;
        out += rest.mid(pos, at - pos);
        out += with;
        pos = at + find.size();
        ++done;
    }
    out += rest.mid(pos);
    return out;
}

QStringList Split(const QString& s, const QString& delimiter, int limit)
{
    if (limit < -1)
        throw VbError(err::InvalidCall);
    if (s.isEmpty() || limit == 0)
        return {};
    if (delimiter.isEmpty())
        return {s};
    QStringList out;
    qsizetype pos = 0;
    while (limit == -1 || out.size() < limit - 1) {
        const qsizetype at = s.indexOf(delimiter, pos, Qt::CaseSensitive);
        if (at < 0)
            break;
        out << s.mid(pos, at - pos);
        pos = at + delimiter.size();
    }
    out << s.mid(pos);
    return out;
}

QString Join(const QStringList& items, const QString& delimiter) { return items.join(delimiter); }

QString UCase(const QString& s) { return s.toUpper(); }
QString LCase(const QString& s) { return s.toLower(); }

QString Space(int n)
{
    if (n < 0)
        throw VbError(err::InvalidCall);
    return QString(n, kBlank);
}

QString String(int n, QChar c)
{
    if (n < 0)
        throw VbError(err::InvalidCall);
    return QString(n, c);
}

QString String(int n, const QString& first)
{
    if (first.isEmpty())
        throw VbError(err::InvalidCall);
    return String(n, first[0]);
}

QChar Chr(int code)
{
    if (code < 0 || code > 255)
        throw VbError(err::InvalidCall);
    if (code >= 128 && code < 160)
        return QChar(kCp1252High[code - 128]);
    return QChar(char16_t(code));
}

int Asc(const QString& s)
{
    if (s.isEmpty())
        throw VbError(err::InvalidCall);
    const int c = CodeOf(s[0]);
    return c < 0 ? 63 : c;
}

QString DecodeWindows1252(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (char ch : bytes)
        out.append(Chr(static_cast<unsigned char>(ch)));
    return out;
}

QByteArray EncodeWindows1252(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text) {
        const int code = CodeOf(c);
        out.append(static_cast<char>(code < 0 ? '?' : code));
    }
    return out;
}

QString DecodeUtf8OrWindows1252(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    return utf8.hasError() ? DecodeWindows1252(bytes) : text;
}

}  // namespace dv
