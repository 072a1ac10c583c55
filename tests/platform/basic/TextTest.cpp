// Text functions: positions from 1, VB's errors, blanks-only trimming, Windows-1252 codes.
#include "support/ErrorOf.h"
#include "platform/basic/Text.h"

#include <gtest/gtest.h>

namespace dv {
namespace {

using test::ErrorOf;

TEST(TextTrim, BlanksOnly)
{
    EXPECT_EQ(Trim("  a b  "), "a b");
    EXPECT_EQ(LTrim("  a "), "a ");
    EXPECT_EQ(RTrim("  a "), "  a");
    EXPECT_EQ(Trim("\ta\t"), "\ta\t");  // tabs stay
    EXPECT_EQ(Trim("   "), "");
}

TEST(TextSearch, InStrAndInStrRev)
{
    EXPECT_EQ(InStr("abcabc", "c"), 3);
    EXPECT_EQ(InStr(4, "abcabc", "c"), 6);
    EXPECT_EQ(InStr(7, "abcabc", "c"), 0);
    EXPECT_EQ(InStr("abc", "x"), 0);
    EXPECT_EQ(InStr("abc", "B"), 0);  // case-sensitive
    EXPECT_EQ(InStr(2, "abc", ""), 2);
    EXPECT_EQ(InStr("", "a"), 0);
    EXPECT_EQ(ErrorOf([] { InStr(0, "abc", "a"); }), err::InvalidCall);
    EXPECT_EQ(InStrRev("abcabc", "c"), 6);
    EXPECT_EQ(InStrRev("abcabc", "c", 5), 3);
    EXPECT_EQ(InStrRev("abcabc", "bc", 2), 0);  // "bc" at 2 ends at 3, beyond start 2
    EXPECT_EQ(InStrRev("abcabc", "bc", 3), 2);
}

TEST(TextPieces, MidLeftRightLen)
{
    EXPECT_EQ(Mid("abcdef", 2, 3), "bcd");
    EXPECT_EQ(Mid("abcdef", 5), "ef");
    EXPECT_EQ(Mid("abc", 5), "");
    EXPECT_EQ(Mid("abc", 2, 10), "bc");
    EXPECT_EQ(Left("abc", 5), "abc");
    EXPECT_EQ(Right("abc", 2), "bc");
    EXPECT_EQ(Len(QString::fromUtf8("Zürich")), 6);  // characters, not bytes
    EXPECT_EQ(Mid(QString::fromUtf8("m³/s"), 2, 1), QString::fromUtf8("³"));
    EXPECT_EQ(ErrorOf([] { Mid("abc", 0); }), err::InvalidCall);
    EXPECT_EQ(ErrorOf([] { Mid("abc", 1, -1); }), err::InvalidCall);
    EXPECT_EQ(ErrorOf([] { Left("abc", -1); }), err::InvalidCall);
    EXPECT_EQ(ErrorOf([] { Right("abc", -1); }), err::InvalidCall);
}

TEST(TextReplace, CaseSensitiveWithStartAndCount)
{
    EXPECT_EQ(Replace("basin.nvk.NVK", ".nvk", ".mdb"), "basin.mdb.NVK");
    EXPECT_EQ(Replace("aaaa", "a", "b", 1, 2), "bbaa");
    EXPECT_EQ(Replace("aaaa", "a", "b", 2, 2), "bba");  // the text before start is dropped
    EXPECT_EQ(Replace("abc", "", "x"), "abc");
    EXPECT_EQ(Replace("abab", "ab", ""), "");
}

TEST(TextSplit, AsVb)
{
    EXPECT_EQ(Split("a,,b", ","), QStringList({"a", "", "b"}));
    EXPECT_EQ(Split("a b"), QStringList({"a", "b"}));
    EXPECT_TRUE(Split("", ",").isEmpty());
    EXPECT_EQ(Split("a,b,c", ",", 2), QStringList({"a", "b,c"}));
    EXPECT_EQ(Split("a,", ","), QStringList({"a", ""}));
    EXPECT_EQ(Split("abc", ""), QStringList({"abc"}));
}

TEST(TextBuild, CaseSpaceStringChrAsc)
{
    EXPECT_EQ(UCase("abc1"), "ABC1");
    EXPECT_EQ(LCase("ABC"), "abc");
    EXPECT_EQ(Space(3), "   ");
    EXPECT_EQ(String(3, QChar('x')), "xxx");
    EXPECT_EQ(String(2, QStringLiteral("ab")), "aa");
    EXPECT_EQ(Chr(65), QChar('A'));
    EXPECT_EQ(Chr(64 + 3), QChar('C'));      // zone letters
    EXPECT_EQ(Chr(128), QChar(0x20AC));      // euro sign in Windows-1252
    EXPECT_EQ(Chr(176), QChar(0x00B0));      // degree sign
    EXPECT_EQ(Asc("A"), 65);
    EXPECT_EQ(Asc(QString(QChar(0x20AC))), 128);
    EXPECT_EQ(Asc(QString(QChar(0x4E00))), 63);  // no code below 256
    EXPECT_EQ(ErrorOf([] { Chr(256); }), err::InvalidCall);
    EXPECT_EQ(ErrorOf([] { Asc(""); }), err::InvalidCall);
    EXPECT_EQ(ErrorOf([] { Space(-1); }), err::InvalidCall);
}

TEST(TextCodePage, Windows1252)
{
    const QByteArray bytes("Z\xFC" "rich \x80 \x93x\x94 \x81", 14);
    const QString text = DecodeWindows1252(bytes);
    EXPECT_EQ(text, QString::fromUtf8("Zürich € “x” \u0081"));
    EXPECT_EQ(EncodeWindows1252(text), bytes);
    EXPECT_EQ(EncodeWindows1252(QString(QChar(0x4E00))), QByteArray("?"));
}

// Files of this version (UTF-8) and of earlier ones (Western code page) read alike.
TEST(TextCodePage, Utf8OrWindows1252)
{
    const struct {
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"Sum M\xC2\xB7S = 3 \xC2\xB0" "C", QString::fromUtf8("Sum M\u00B7S = 3 \u00B0C")},
        {"Sum M\xB7S = 3 \xB0" "C", QString::fromUtf8("Sum M\u00B7S = 3 \u00B0C")},
        {"\xEF\xBB\xBFplain", "plain"},
        {"Z\xFC" "rich \x80", QString::fromUtf8("Z\u00FCrich \u20AC")},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeUtf8OrWindows1252(c.bytes), c.text) << c.bytes.toHex(' ').toStdString();
}

}  // namespace
}  // namespace dv
