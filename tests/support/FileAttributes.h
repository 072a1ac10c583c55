// A file's extended attributes, for the tests that a file written over keeps them: an access
// list that lets one user read and write the file and its group nothing (user::rw-,
// user:<uid>:rw-, group::---, mask::rw-, other::---), set as the system keeps it, in its binary
// form ("system.posix_acl_access"), and a user attribute ("user.origin"). Not every file system
// keeps them: GiveAttributes() says whether both were set, and a test skips what needs them
// where they were not.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <sys/xattr.h>

namespace dv::test {

// An access list in the system's form: a version, then entries (tag, permissions, id) in the
// order of their tags. The owner may read and write, the user uid has `named`, the group
// `group`, others `other` (permissions 0 to 7: 4 read, 2 write); the mask lets read and write.
inline QByteArray AccessList(uint32_t uid, uint16_t named, uint16_t group, uint16_t other)
{
    QByteArray acl;
    const auto add32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            acl.append(char((v >> (8 * i)) & 0xff));
    };
    const auto entry = [&](uint16_t tag, uint16_t perm, uint32_t id) {
        add32(uint32_t(tag) | (uint32_t(perm) << 16));
        add32(id);
    };
    constexpr uint32_t none = 0xffffffffu;
    constexpr uint16_t rw = 6;
    add32(2);                  // the version
    entry(0x01, rw, none);     // the owner
    entry(0x02, named, uid);   // the user named
    entry(0x04, group, none);  // the group
    entry(0x10, rw, none);     // the mask
    entry(0x20, other, none);  // others
    return acl;
}

// The list that lets the user uid read and write and its group and others nothing.
inline QByteArray AccessListLettingWrite(uint32_t uid) { return AccessList(uid, 6, 0, 0); }

// Gives the file the access list (which sets its mode's group bits to the list's mask: 0660)
// and "user.origin"; false where the file system keeps either not.
inline bool GiveAttributes(const QString& path, uint32_t uid)
{
    const QByteArray name = QFile::encodeName(path), acl = AccessListLettingWrite(uid);
    const QByteArray origin = "the attribute before";
    return ::setxattr(name.constData(), "system.posix_acl_access", acl.constData(), size_t(acl.size()), 0) == 0 &&
           ::setxattr(name.constData(), "user.origin", origin.constData(), size_t(origin.size()), 0) == 0;
}

// Every extended attribute of the file (links followed), "name=value" with the value in hex,
// in name order.
inline QStringList AttributesOf(const QString& path)
{
    const QByteArray file = QFile::encodeName(path);
    QByteArray names(65536, '\0');
    const ssize_t n = ::listxattr(file.constData(), names.data(), size_t(names.size()));
    QStringList attributes;
    for (const QByteArray& name : names.left(n > 0 ? n : 0).split('\0')) {
        if (name.isEmpty())
            continue;
        QByteArray value(65536, '\0');
        const ssize_t m = ::getxattr(file.constData(), name.constData(), value.data(), size_t(value.size()));
        attributes << QString::fromLatin1(name + '=' + (m >= 0 ? value.left(m).toHex() : QByteArray("?")));
    }
    attributes.sort();
    return attributes;
}

}  // namespace dv::test
