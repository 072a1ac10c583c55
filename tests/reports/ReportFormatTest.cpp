// The report formatters as tables of values and their texts, and the winter report's page
// footer.
#include "common/Globals.h"
#include "platform/basic/DateTime.h"
#include "platform/basic/Format.h"
#include "reports/ReportFormat.h"

#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

using namespace dv;

TEST(ReportFormat, FixedCutsDecimalsAndNeverDropsDigits)
{
    struct Case {
        float value;
        int16_t decimals, width;
        const char* text;
    };
    const Case cases[] = {
        {3.14159f, 2, 8, "    3.14"}, {2.999f, 2, 8, "    2.99"},   {-1.5f, 1, 6, "  -1.5"},
        {0.0049f, 3, 8, "   0.004"},  {5, 0, 2, " 5"},              {17, 0, 2, "17"},
        {-0.5f, 0, 4, "  -0"},        {17, 0, 5, "   17"},          {0, 3, 7, "  0.000"},
        {-999.999f, 3, 8, "-999.999"}, {1.0f / 3, 5, 9, "  0.33333"}, {25.5f, 0, 21, "                   25"},
        // Wider than the field, sign or digits: a row of "*", never a part of the number.
        {123456.7f, 2, 6, "******"},  {-208.88f, 3, 7, "*******"},  {-10, 0, 2, "**"},
        {100, 0, 2, "**"},            {-0.001f, 3, 5, "*****"},     {99999.99f, 2, 8, "99999.99"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Format_Fixed(c.value, c.decimals, c.width), QString::fromLatin1(c.text))
            << c.value << " " << c.decimals << " " << c.width;
}

// In a table line a number wider than its field takes the blanks before the field, so the
// fields after it keep their columns; without enough blanks it is a row of "*".
TEST(ReportFormat, RowNumberWiderThanItsFieldTakesTheBlanksBeforeIt)
{
    struct Case {
        const char* before;  // the line so far
        float value;
        int16_t decimals, width;
        const char* line;  // the line after the field and a closing "|"
    };
    const Case cases[] = {
        {"   ", -208.88f, 3, 7, "  -208.880|"},      // report 1's monthly total: one blank taken
        {"   ", 208.88f, 3, 7, "   208.880|"},       // fits: nothing taken
        {"   ", 12345.67f, 3, 7, " 12345.670|"},     // two blanks
        {"   ", -12345.6f, 3, 7, "-12345.600|"},     // all three
        {"   ", -123456, 3, 7, "   *******|"},         // needs four: too few
        {"T.", -10000, 2, 8, "T.********|"},         // a label, no blank
        {"", 100, 0, 2, "**|"},                      // start of the line
        {"    0.50", -1234.5f, 2, 6, "    0.50******|"},  // blanks inside the field before do not count
        {"  ", -0.5f, 0, 1, " -0|"},
    };
    for (const Case& c : cases) {
        FixedRow row;
        row.text(QString::fromLatin1(c.before)).fixed(c.value, c.decimals, c.width).text(QStringLiteral("|"));
        EXPECT_EQ(row.str(), QString::fromLatin1(c.line)) << c.before << "|" << c.value;
        EXPECT_EQ(row.str().size(), qsizetype(std::strlen(c.before)) + c.width + 1) << c.value;
    }
}

TEST(ReportFormat, CompactKeepsSixCharactersWithoutZeros)
{
    struct Case {
        float value;
        const char* text;
    };
    const Case cases[] = {
        {0.65f, ".65"},      {1.05f, "1.05"},    {-0.65f, "-.65"},    {2, "2"},
        {100, "100"},        {18, "18"},         {0.00005f, ".00005"}, {0.000004f, ""},
        {0, ""},             {0.123456f, ".12345"}, {1234567, "123456"}, {1e10f, "1E10"},
        {1.02f, "1.02"},     {0.88f, ".88"},     {-0.000001f, ""},    {0.7f, ".7"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Format_Compact(c.value), QString::fromLatin1(c.text)) << c.value;
}

TEST(ReportFormat, StatisticPatternsDropZerosAndKeepThePoint)
{
    struct Case {
        std::optional<float> value;
        int decimals;
        const char* text;
    };
    const Case cases[] = {
        {0.0f, 2, "."},        {0.5f, 2, ".5"},          {12.345f, 2, "12.35"}, {12.0f, 2, "12."},
        {-3.5f, 2, "-3.5"},    {0.87654321f, 4, ".8765"}, {123.456f, 2, "123.46"}, {std::nullopt, 4, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Format_Statistic(c.value, c.decimals), QString::fromLatin1(c.text));
}

TEST(ReportFormat, PageFooterCountsPagesAndPlacesItsColumns)
{
    g::ReportPage = 11;
    SetFixedNow(DateSerial(2024, 1, 2).serial + 15.0 / 24 + 4.0 / 1440 + 5.0 / 86400);
    LineBuilder out;
    Page_Footer(out);
    SetFixedNow(std::nullopt);
    EXPECT_EQ(g::ReportPage, 12);
    const QStringList lines = out.take().split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], QString());
    const QString& f = lines[1];
    EXPECT_TRUE(f.startsWith(QStringLiteral("NVK, Version 1.10")));
    EXPECT_EQ(f.mid(36, 4), QStringLiteral("Page"));
    EXPECT_EQ(f.mid(42, 4), QStringLiteral(" 12 "));  // columns 43 to 46
    EXPECT_EQ(f.mid(69), QStringLiteral("1/2/2024     3:04:05 PM"));
    EXPECT_EQ(lines[2], QString(QChar(12)));
    EXPECT_EQ(lines[3], QString());
    g::ReportPage = 0;
}

// The fixed format is written without Format for speed: it must agree with the pattern
// "####0.00000" that defines it, cut to its decimals, over values of every size and sign the
// reports meet, those wider than their field included.
TEST(ReportFormat, FixedAgreesWithItsPatternOverManyValues)
{
    auto reference = [](float v, int16_t d, int16_t w) {
        const QString s = Format(Variant(v), QStringLiteral("####0.00000"));
        const QString t = s.left(s.indexOf('.') + (d != 0 ? d + 1 : 0));
        return t.size() > w ? QString(w, '*') : t.rightJustified(w);
    };
    uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return seed;
    };
    for (int i = 0; i < 20000; ++i) {
        const float magnitude = std::pow(10.0f, float(int(next() % 12) - 6));
        float v = float(next() % 2000000) / 1000000.0f * magnitude;
        if (next() % 3 == 0)
            v = -v;
        if (i % 7 == 0)
            v = float(int(v * 1000)) / 1000;  // round thousandths, as many stored values are
        const int16_t d = int16_t(next() % 6), w = int16_t(d + 2 + next() % 12);
        ASSERT_EQ(Format_Fixed(v, d, w), reference(v, d, w)) << v << " " << d << " " << w;
    }
    for (float v : {0.000005f, -0.000005f, 0.0000049f, 9.999995f, 99999.99999f, -0.0f, 0.5f, 1e-7f})
        EXPECT_EQ(Format_Fixed(v, 5, 12), reference(v, 5, 12)) << v;
}
