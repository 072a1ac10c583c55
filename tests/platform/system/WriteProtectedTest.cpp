// Files the user protected: who may write a file of given permission bits, and the check the
// program makes before it writes over a file.
#include "platform/system/FileKind.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace dv::sys {
namespace {

TEST(WriteAllowed, TheWriteBitOfTheUsersClassDecides)
{
    const FileWriter owner{1000, 100, {}};
    const FileWriter member{1001, 200, {100}};   // in the file's group through a supplementary group
    const FileWriter memberByGid{1001, 100, {}};
    const FileWriter other{1002, 300, {400}};
    const FileWriter root{0, 0, {}};
    struct Case {
        uint32_t mode;
        const FileWriter* who;
        bool allowed;
    };
    const Case cases[] = {
        {0644, &owner, true},
        {0444, &owner, false},  // made read-only by its user
        {0400, &owner, false},
        {0464, &owner, false},  // the owner's bit decides for the owner, not the group's
        {0200, &owner, true},
        {0664, &member, true},
        {0644, &member, false},
        {0664, &memberByGid, true},
        {0646, &memberByGid, false},  // the group's bit decides for a member, not the others'
        {0666, &other, true},
        {0664, &other, false},
        {0644, &root, true},  // the superuser may write a file somebody may write
        {0200, &root, true},
        {0002, &root, true},
        {0444, &root, false},  // and is stopped by a file nobody may write
        {0000, &root, false},
        {0100644, &owner, true},  // the file-type bits of st_mode do not matter
        {0100444, &owner, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WriteAllowed(c.mode, 1000, 100, *c.who), c.allowed)
            << std::oct << c.mode << " uid " << std::dec << c.who->uid;
}

// The check on real files: whatever user runs the tests, a file without any write bit is
// protected; a missing file is not (a new file is made).
TEST(WriteProtected, AReadOnlyFileIsProtectedAMissingOneIsNot)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("cham.mdb");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0644), 0);
    EXPECT_EQ(WriteProtected(file), "");
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0444), 0);
    EXPECT_EQ(WriteProtected(file), "the file is read-only: you may not write it");
    // Through a link, the file it names.
    const QString link = dir.filePath("link.mdb");
    ASSERT_TRUE(QFile::link(file, link));
    EXPECT_EQ(WriteProtected(link), "the file is read-only: you may not write it");
    EXPECT_EQ(WriteProtected(dir.filePath("none.mdb")), "");
    EXPECT_EQ(WriteProtected(QString()), "");
    ::chmod(QFile::encodeName(file).constData(), 0644);
}

}  // namespace
}  // namespace dv::sys
