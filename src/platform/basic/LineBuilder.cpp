#include "platform/basic/LineBuilder.h"

#include <cerrno>

#include "platform/basic/Convert.h"
#include "platform/basic/DateTime.h"

#include "platform/basic/FileError.h"

namespace dv {

LineBuilder& LineBuilder::text(const QString& s)
{
    buf_ += s;
    return *this;
}

LineBuilder& LineBuilder::number(double x) { return text(Str(x) + QLatin1Char(' ')); }
LineBuilder& LineBuilder::number(float x) { return text(Str(x) + QLatin1Char(' ')); }
LineBuilder& LineBuilder::number(int32_t x) { return text(Str(x) + QLatin1Char(' ')); }
LineBuilder& LineBuilder::date(Date d) { return text(DateText(d) + QLatin1Char(' ')); }

LineBuilder& LineBuilder::item(const Variant& v)
{
    switch (v.type()) {
    case VarType::Empty: return *this;
    case VarType::Null: return text(QStringLiteral("Null"));
    case VarType::Boolean: return text(CStr(v));
    case VarType::Integer:
    case VarType::Long: return number(static_cast<int32_t>(v.rawNumber()));
    case VarType::Single: return number(static_cast<float>(v.rawNumber()));
    case VarType::Double: return number(v.rawNumber());
    case VarType::Date: return date(Date(v.rawNumber()));
    case VarType::String: return text(v.rawString());
    }
    return *this;
}

LineBuilder& LineBuilder::tab(int column)
{
    const int target = column < 1 ? 1 : column;
    if (this->column() > target)
        endLine();
    return spc(target - this->column());
}

LineBuilder& LineBuilder::nextZone()
{
    const int col = column();
    const int next = ((col - 1) / kZoneWidth + 1) * kZoneWidth + 1;
    return spc(next - col);
}

LineBuilder& LineBuilder::spc(int n)
{
    if (n > 0)
        buf_ += QString(n, QLatin1Char(' '));
    return *this;
}

LineBuilder& LineBuilder::endLine()
{
    buf_ += QStringLiteral("\r\n");
    lineStart_ = buf_.size();
    takenColumns_ = 0;
    return *this;
}

LineBuilder& LineBuilder::line(const QString& s) { return text(s).endLine(); }

QString LineBuilder::take()
{
    takenColumns_ = column() - 1;
    lineStart_ = 0;
    QString out;
    out.swap(buf_);
    return out;
}

// ---- TextFileWriter ----

TextFileWriter::TextFileWriter(const QString& path, Mode mode) { open(path, mode); }

TextFileWriter::~TextFileWriter()
{
    // A file written whole is put in place by close() only.
    whole_.reset();
    try {
        close();
    } catch (const VbError&) {
        // A destructor cannot report; close() explicitly to see write failures.
    }
}

void TextFileWriter::open(const QString& path, Mode mode)
{
    close();
    lines_ = LineBuilder();
    if (mode == Mode::Replace) {
        whole_ = std::make_unique<CheckedFile>(path);
        return;
    }
    OpenForWriting(file_, path, mode == Mode::Append ? QIODevice::Append : QIODevice::Truncate);
}

void TextFileWriter::flush()
{
    if (whole_) {
        const QByteArray bytes = lines_.take().toUtf8();
        if (!bytes.isEmpty() && whole_->write(bytes) != bytes.size()) {
            const QString path = whole_->path(), reason = whole_->errorString();
            whole_.reset();
            throw FileError(err::DeviceIO, path, reason);
        }
        return;
    }
    if (!file_.isOpen())
        return;
    const QByteArray bytes = lines_.take().toUtf8();
    errno = 0;
    if (!bytes.isEmpty() && file_.write(bytes) != bytes.size()) {
        const QString reason = WriteFailureReason(file_, errno);
        file_.close();
        throw FileError(err::DeviceIO, file_.fileName(), reason);
    }
}

void TextFileWriter::close()
{
    if (whole_) {
        flush();
        const std::unique_ptr<CheckedFile> written = std::move(whole_);
        written->Finish();
        return;
    }
    if (!file_.isOpen())
        return;
    flush();
    CloseWritten(file_);
}

}  // namespace dv
