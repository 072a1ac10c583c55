// Files the user protected: who may write a file of given permission bits, and the check the
// program makes before it writes over a file.
#include "platform/system/FileKind.h"
#include "support/AnotherUser.h"
#include "support/FileAttributes.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>
#include <optional>
#include <sys/stat.h>
#include <sys/xattr.h>

namespace dv::sys {
namespace {

// Who may write a file is the system's answer for the user: the write bit of the user's class
// (owner, else group, else others), and an access list that grants or denies the user. The
// superuser, whom no bit stops, is stopped by a file that nobody may write (no write bit at all):
// a file its user made read-only is protected from every save.
TEST(WriteProtected, TheSystemDecidesForTheUser)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "another user's files need the superuser";
    constexpr uid_t writer = 1234, other = 4321;
    constexpr uint16_t none = 0, read = 4;
    struct Case {
        const char* what;
        mode_t mode;
        uid_t owner;
        gid_t group;
        std::optional<QByteArray> acl;
        bool asWriter;  // else as the superuser
        bool allowed;
    };
    const Case cases[] = {
        {"the owner's own file", 0644, writer, other, {}, true, true},
        {"the owner's file made read-only", 0444, writer, other, {}, true, false},
        {"the owner's bit decides for the owner, not the group's", 0464, writer, writer, {}, true, false},
        {"the owner's write bit alone", 0200, writer, other, {}, true, true},
        {"a member of the file's group", 0664, other, writer, {}, true, true},
        {"the group's bit decides for a member, not the others'", 0646, other, writer, {}, true, false},
        {"another user's file open to all", 0666, other, other, {}, true, true},
        {"another user's file open to its group", 0664, other, other, {}, true, false},
        {"an access list that grants the user", 0640, other, other, test::AccessList(writer, 6, none, none), true,
         true},
        {"an access list that denies the user", 0666, other, other, test::AccessList(writer, read, 6, 6), true, false},
        {"the superuser, a file somebody may write", 0644, other, other, {}, false, true},
        {"the superuser, the group's write bit alone", 0020, other, other, {}, false, true},
        {"the superuser, a file nobody may write", 0444, other, other, {}, false, false},
        {"the superuser, a file without any bit", 0000, other, other, {}, false, false},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = dir.filePath(QStringLiteral("basin%1.mdb").arg(++n));
        {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("x");
        }
        const QByteArray name = QFile::encodeName(file);
        ASSERT_EQ(::chown(name.constData(), c.owner, c.group), 0);
        ASSERT_EQ(::chmod(name.constData(), c.mode), 0);
        if (c.acl && ::setxattr(name.constData(), "system.posix_acl_access", c.acl->constData(),
                                size_t(c.acl->size()), 0) != 0) {
            std::printf("skipped here: %s (the file system keeps no access list)\n", c.what);
            continue;
        }
        std::optional<test::AnotherUser> as;
        if (c.asWriter) {
            ASSERT_TRUE(as.emplace(writer, writer).made());
        }
        EXPECT_EQ(WriteProtected(file).toStdString(), c.allowed ? "" : "the file is read-only: you may not write it");
    }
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
