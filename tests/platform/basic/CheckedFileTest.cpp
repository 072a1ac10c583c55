// A file that cannot be replaced by a rename (it has a second name, or its folder takes no new
// file) gets a print's content in place: only once the disk has room for all of it, so that a
// disk without room leaves the old content, under every name, as it was.
#include "platform/basic/FileError.h"
#include "support/FileDigest.h"
#include "support/FolderEntries.h"
#include "support/ImmutableFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace dv {
namespace {

// The file whose disk has no room for the content to put in place.
class NoRoomFile : public CheckedFile {
public:
    using CheckedFile::CheckedFile;

protected:
    int systemReserve(int, off_t) override { return ENOSPC; }
};

QByteArray contentOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no file>");
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TEST(CheckedFile, ContentPutInPlaceOnlyWhenTheDiskHasRoomForIt)
{
    QByteArray print;
    for (int i = 1; i <= 2000; ++i)
        print += "report line " + QByteArray::number(i) + "\r\n";
    struct Case {
        const char* name;
        // Makes the file's situation; the guard it returns undoes what must be undone.
        std::function<std::shared_ptr<void>(const QString& folder, const QString& file)> make;
        QStringList names;  // every name of the file
    };
    const Case cases[] = {
        {"a file with a second name",
         [](const QString& folder, const QString& file) {
             EXPECT_EQ(::link(QFile::encodeName(file).constData(),
                              QFile::encodeName(folder + "/second.txt").constData()),
                       0);
             return std::shared_ptr<void>();
         },
         {"report.txt", "second.txt"}},
        {"a file in a folder that takes no new file",
         [](const QString& folder, const QString&) {
             auto locked = std::make_shared<test::ImmutableFile>(folder);
             return locked->made() ? std::shared_ptr<void>(locked) : nullptr;
         },
         {"report.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString folder = dir.filePath("out"), file = folder + "/report.txt";
        ASSERT_TRUE(QDir().mkpath(folder));
        writeFile(file, "the print before\r\n");
        const QByteArray before = test::FileDigest(file);
        const std::shared_ptr<void> guard = c.make(folder, file);
        if (QString(c.name).contains("folder") && !guard)
            GTEST_SKIP() << "no immutable mark on this file system";
        const QStringList entries = test::FolderEntries(folder);

        {
            NoRoomFile full(file);
            full.write(print);
            try {
                full.Finish();
                ADD_FAILURE() << "a disk without room was not told";
            } catch (const FileError& e) {
                EXPECT_EQ(e.path(), file);
                EXPECT_EQ(e.reason().toStdString(), "No space left on device");
            }
        }
        for (const QString& name : c.names)
            EXPECT_EQ(test::FileDigest(folder + "/" + name), before) << name.toStdString();
        EXPECT_EQ(test::FolderEntries(folder), entries);

        {
            CheckedFile roomy(file);
            roomy.write(print);
            roomy.Finish();
        }
        for (const QString& name : c.names)
            EXPECT_EQ(contentOf(folder + "/" + name), print) << name.toStdString();
        EXPECT_EQ(test::FolderEntries(folder), entries);
    }
}

}  // namespace
}  // namespace dv
