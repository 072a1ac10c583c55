// The help texts and the users manual describe the main window's close box as it behaves: with
// changes not yet saved it asks, as File > Exit does (Yes saves, No leaves the file as it was,
// Cancel keeps the program open); no text says that it does not save.
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

TEST(CloseBoxWords, HelpAndManualSayTheCloseBoxAsks)
{
    for (const char* name : {"data/DRAVIKHelp.txt", "data/quickhelp.txt", "data/manual/manual.md"}) {
        SCOPED_TRACE(name);
        QFile f(QStringLiteral(DRAVIK_SOURCE_DIR "/") + QString::fromLatin1(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        // Every sentence on the close box.
        const QStringList sentences = text.split(QRegularExpression(QStringLiteral("(?<=[.;])\\s+|\\n")));
        int told = 0;
        for (const QString& s : sentences) {
            if (!s.contains(QLatin1String("close box")))
                continue;
            EXPECT_FALSE(s.contains(QLatin1String("not save")) || s.contains(QLatin1String("not the basin")))
                << s.toStdString();
            ++told;
        }
        EXPECT_GE(told, 1) << "the close box is described";
        // The answers of the question, as they act.
        EXPECT_TRUE(text.contains(QLatin1String("No leaves your file as it was")) ||
                    text.contains(QLatin1String("No ends the program and leaves your file as it was")));
        EXPECT_TRUE(text.contains(QLatin1String("Cancel keeps the program open")));
    }
}

}  // namespace
