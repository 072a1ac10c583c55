#include "platform/basic/SeqInput.h"

#include "platform/basic/Convert.h"
#include "platform/basic/Text.h"
#include "platform/basic/Variant.h"

#include <QFile>
#include <QFileInfo>

namespace dv {

namespace {
const QChar kCtrlZ = QChar(0x1A);
bool IsBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }
}  // namespace

SequentialInput::SequentialInput(const QString& text) : text_(text)
{
    const qsizetype z = text_.indexOf(kCtrlZ);
    if (z >= 0)
        text_.truncate(z);
}

SequentialInput::SequentialInput(const QByteArray& bytes, Encoding encoding)
    : SequentialInput(encoding == Encoding::Windows1252         ? DecodeWindows1252(bytes)
                      : encoding == Encoding::Utf8OrWindows1252 ? DecodeUtf8OrWindows1252(bytes)
                          : QString::fromUtf8(bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes))
{
}

SequentialInput SequentialInput::open(const QString& path, Encoding encoding)
{
    const QFileInfo info(path);
    if (info.isDir())
        throw VbError(err::PathFileAccess);
    if (!info.exists())
        throw VbError(err::FileNotFound);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw VbError(err::PermissionDenied);
    return SequentialInput(f.readAll(), encoding);
}

bool SequentialInput::atLineEnd() const
{
    return pos_ < text_.size() && (text_[pos_] == QLatin1Char('\r') || text_[pos_] == QLatin1Char('\n'));
}

void SequentialInput::consumeLineEnd()
{
    if (pos_ < text_.size() && text_[pos_] == QLatin1Char('\r')) {
        ++pos_;
        if (pos_ < text_.size() && text_[pos_] == QLatin1Char('\n'))
            ++pos_;
    } else if (pos_ < text_.size() && text_[pos_] == QLatin1Char('\n')) {
        ++pos_;
    } else {
        return;
    }
    ++line_;
}

void SequentialInput::skipBlanks()
{
    while (pos_ < text_.size() && IsBlank(text_[pos_]))
        ++pos_;
}

void SequentialInput::seekItem()
{
    if (eof())
        throw VbError(err::InputPastEnd);
    skipBlanks();
    while (!afterComma_ && atLineEnd()) {
        consumeLineEnd();
        skipBlanks();
    }
    if (eof() && !afterComma_)
        throw VbError(err::InputPastEnd);
}

void SequentialInput::consumeDelimiter()
{
    while (pos_ < text_.size() && text_[pos_] != QLatin1Char(',') && !atLineEnd())
        ++pos_;
    afterComma_ = pos_ < text_.size() && text_[pos_] == QLatin1Char(',');
    if (afterComma_)
        ++pos_;
    else
        consumeLineEnd();
}

QString SequentialInput::inputItem()
{
    seekItem();
    if (afterComma_ && (eof() || atLineEnd())) {
        // A comma right before the line end: one empty item, and the line is done.
        afterComma_ = false;
        consumeLineEnd();
        return QString();
    }
    QString item;
    if (text_[pos_] == QLatin1Char('"')) {
        ++pos_;
        while (pos_ < text_.size() && text_[pos_] != QLatin1Char('"') && !atLineEnd())
            item += text_[pos_++];
        if (pos_ < text_.size() && text_[pos_] == QLatin1Char('"'))
            ++pos_;
    } else {
        while (pos_ < text_.size() && text_[pos_] != QLatin1Char(',') && !atLineEnd())
            item += text_[pos_++];
        while (!item.isEmpty() && IsBlank(item.back()))
            item.chop(1);
    }
    consumeDelimiter();
    return item;
}

double SequentialInput::inputNumber()
{
    seekItem();
    if (afterComma_ && (eof() || atLineEnd())) {
        afterComma_ = false;
        consumeLineEnd();
        return 0.0;
    }
    const int line = line_;
    QString token;
    if (text_[pos_] == QLatin1Char('"')) {
        ++pos_;
        while (pos_ < text_.size() && text_[pos_] != QLatin1Char('"') && !atLineEnd())
            token += text_[pos_++];
        if (pos_ < text_.size() && text_[pos_] == QLatin1Char('"'))
            ++pos_;
    } else {
        while (pos_ < text_.size() && text_[pos_] != QLatin1Char(',') && !IsBlank(text_[pos_])
               && !atLineEnd())
            token += text_[pos_++];
    }
    skipBlanks();
    // A blank ends a number; what follows it up to the comma belongs to the next item,
    // unless only blanks stand before the comma or line end.
    if (pos_ < text_.size() && (text_[pos_] == QLatin1Char(',') || atLineEnd()))
        consumeDelimiter();
    else
        afterComma_ = false;
    if (token.trimmed().isEmpty())
        return 0.0;
    double x = 0.0;
    if (!ParseNumber(token, x))
        throw VbError(err::TypeMismatch,
                      QStringLiteral("Type mismatch: \"%1\" is not a number (line %2)").arg(token).arg(line));
    return x;
}

QString SequentialInput::lineInput()
{
    if (eof())
        throw VbError(err::InputPastEnd);
    QString line;
    while (pos_ < text_.size() && !atLineEnd())
        line += text_[pos_++];
    consumeLineEnd();
    afterComma_ = false;
    return line;
}

}  // namespace dv
