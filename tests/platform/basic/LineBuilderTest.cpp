// Fixed-column lines (Tab, Spc, print zones, number items) and the text file writer.
#include "support/ErrorOf.h"
#include "support/UnwritablePaths.h"
#include "platform/basic/FileError.h"
#include "platform/basic/DateTime.h"
#include "platform/basic/LineBuilder.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace dv {
namespace {

using test::ErrorOf;

TEST(LineBuilderTest, PageFooterColumns)
{
    // "Page" at column 37 ends at 40; the next print zone starts at 43 (1, 15, 29, 43);
    // page 12 then takes columns 43 to 46: blank, "12", blank.
    LineBuilder b;
    b.text("NVK, Version 1.00.10").tab(37).text("Page").nextZone().number(12);
    EXPECT_EQ(b.column(), 47);
    b.tab(70).text("3/1/2004").endLine();
    const QString expected = QString("NVK, Version 1.00.10").leftJustified(36) + "Page" + "  "
                             + " 12 " + QString(23, ' ') + "3/1/2004\r\n";
    EXPECT_EQ(b.text(), expected);
}

TEST(LineBuilderTest, TabPastTheColumnStartsANewLine)
{
    LineBuilder b;
    b.text("abcdef").tab(3).text("x");
    EXPECT_EQ(b.text(), "abcdef\r\n  x");
    LineBuilder c;
    c.text("ab").tab(3).text("x").tab(0).text("y");  // tab(3) at column 3 stays; 0 counts as 1
    EXPECT_EQ(c.text(), "abx\r\ny");
}

TEST(LineBuilderTest, ZonesAndSpc)
{
    LineBuilder b;
    b.nextZone();                 // from column 1 to 15
    EXPECT_EQ(b.column(), 15);
    b.nextZone();                 // at a zone start it still moves on
    EXPECT_EQ(b.column(), 29);
    b.text("x").spc(3).text("y");
    EXPECT_EQ(b.text(), QString(28, ' ') + "x   y");
}

TEST(LineBuilderTest, PrintItems)
{
    LineBuilder b;
    b.number(-0.5).number(0.5f).number(0).number(1e16).date(DateSerial(2004, 3, 1));
    EXPECT_EQ(b.text(), "-.5  .5  0  1E+16 3/1/2004 ");
    LineBuilder v;
    v.item(Variant::Null()).item(Variant()).item(Variant(true)).item(Variant("t")).item(Variant(int16_t(-3)));
    EXPECT_EQ(v.text(), "NullTruet-3 ");
}

TEST(LineBuilderTest, TakeKeepsTheOpenLinesColumn)
{
    LineBuilder b;
    b.line("first").text("abc");
    EXPECT_EQ(b.take(), "first\r\nabc");
    EXPECT_EQ(b.column(), 4);
    b.tab(6).text("x").endLine();
    EXPECT_EQ(b.take(), "  x\r\n");
    EXPECT_EQ(b.column(), 1);
}

TEST(TextFileWriterTest, WritesUtf8WithCrLf)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("report.out");
    {
        TextFileWriter w(path);
        w.out().line(QString::fromUtf8("Flow (m³/s)")).text("x").tab(4).number(2.5f).endLine();
        w.flush();
        w.out().text("open end");
    }  // the destructor writes the open line as it is
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("Flow (m\xC2\xB3/s)\r\nx   2.5 \r\nopen end"));
    f.close();

    TextFileWriter append(path, TextFileWriter::Mode::Append);
    append.out().line();
    append.close();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().endsWith("open end\r\n"));
}

TEST(TextFileWriterTest, OpenFailures)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_EQ(ErrorOf([&] { TextFileWriter w(dir.filePath("missing/x.out")); }), err::PathNotFound);
    EXPECT_EQ(ErrorOf([&] { TextFileWriter w(dir.path()); }), err::PathFileAccess);
}

// The file buffers what flush() hands it: a disk that fills up shows only when the buffer is
// written at close, which must then fail with the device error rather than end quietly.
TEST(TextFileWriterTest, FullDiskFailsTheClose)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const test::FileSizeLimit full(0);
    TextFileWriter w(dir.filePath(QStringLiteral("x.out")));
    w.out().line(QStringLiteral("Tarnwell"));
    w.flush();
    EXPECT_EQ(ErrorOf([&] { w.close(); }), err::DeviceIO);
    EXPECT_FALSE(w.isOpen());
}

// Every failure names the file and gives the system's reason, on open and on the last write.
TEST(TextFileWriterTest, FailuresNameTheFileAndTheSystemsReason)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const test::UnwritablePaths paths(dir.path(), QStringLiteral("x.out"));
    ASSERT_GE(paths.size(), 3u);
    for (const test::UnwritablePath& p : paths) {
        SCOPED_TRACE(p.what.toStdString());
        const test::FullWhileWriting full(p);
        try {
            TextFileWriter w(p.path);
            w.out().line(QStringLiteral("Tarnwell"));
            w.close();
            ADD_FAILURE() << "written";
        } catch (const FileError& e) {
            EXPECT_EQ(e.number(), p.error);
            EXPECT_EQ(e.path(), p.path);
            EXPECT_EQ(e.reason(), p.reason);
            EXPECT_EQ(e.description(), p.path + QStringLiteral(": ") + p.reason);
        }
    }
}

}  // namespace
}  // namespace dv
