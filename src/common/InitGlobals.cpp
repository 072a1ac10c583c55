#include "common/InitGlobals.h"

#include "common/Globals.h"

namespace dv {
namespace {

constexpr int32_t rgb(int r, int gr, int b) { return r + 256 * gr + 65536 * b; }

// Style (0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot), colour, width 1, fill 0.
constexpr std::array<std::array<int32_t, 4>, 16> kDefaultLines{{
    {0, rgb(128, 0, 0), 1, 0},
    {1, rgb(0, 128, 0), 1, 0},
    {2, rgb(0, 0, 128), 1, 0},
    {3, rgb(128, 128, 0), 1, 0},
    {4, rgb(128, 0, 128), 1, 0},
    {0, rgb(0, 128, 128), 1, 0},
    {1, rgb(255, 0, 255), 1, 0},
    {2, rgb(0, 255, 0), 1, 0},
    {3, rgb(0, 255, 255), 1, 0},
    {4, rgb(90, 90, 0), 1, 0},
    {1, rgb(192, 192, 192), 1, 0},
    {1, rgb(128, 128, 128), 1, 0},
    {1, rgb(255, 0, 0), 1, 0},
    {1, rgb(0, 0, 255), 1, 0},
    {1, rgb(255, 255, 0), 1, 0},
    {1, rgb(0, 0, 0), 1, 0},
}};

}  // namespace

std::array<int32_t, 4> DefaultLineAttributes(int series) { return kDefaultLines.at(series); }

void Init_Globals()
{
    using namespace g;
    QuickHelpSelfText = QStringLiteral(
        "'Quickhelp' window.  When this window is visible, 'QuickHelp' is ON.  The user can "
        "view help related to each window element by clicking on the element. ");

    // Two digits per month, January first; February is set for the year at hand later.
    static const QString lengths = QStringLiteral("312931303130313130313031");
    for (int m = 1; m <= 12; ++m)
        DaysInMonth[m] = static_cast<int16_t>(lengths.mid(2 * m - 2, 2).toInt());

    NumZones = 1;
    InitDone = 1;
    PlotX.Redim(1, 1);
    PlotY.Redim(1, 1);

    if (LineAttributes[0][0] == -1)
        LineAttributes = kDefaultLines;

    // Unit captions: (k, 0) metric, (k, 1) English. Each begins with a blank; the English
    // runoff caption ends with one.
    static const char16_t* const captions[6][2] = {
        {u" (\u00B0 Celsius)", u" (\u00B0 Fahrenheit)"},
        {u" (a=cm/\u00B0C\u00B7d)", u" (a=in/(\u00B0F-32)\u00B7d)"},
        {u" (\u00B0C/100m, \u00B0C, ,Hours)", u" (\u00B0F/1000ft, \u00B0F-32, Hours)"},
        {u" (\u00B0C-Day, cm, )", u" (\u00B0F-Day, in, )"},
        {u" (cm, cm, cm)", u" (in, in, in)"},
        {u" (m\u00B3/s)", u" (f\u00B3/s) "},
    };
    for (int k = 1; k <= 6; ++k)
        for (int u = 0; u < 2; ++u)
            UnitLabels[k][u] = QString::fromUtf16(captions[k - 1][u]);

    ScenarioName.clear();
    UnitSystem = -1;
}

namespace g {

void ResetSharedServices()
{
    FormPositions = {};
    MainMaximized = false;
    MainHelpOverflow = {};
    QHelpFor = 0;
    QHelpBak = 0xC0FFFF;
    QuickHelpSelfText.clear();
    InitDone = 0;
    PlotX = {};
    PlotY = {};
    LineAttributes = {};
    UnitLabels = {};
    ShowSplash = true;
    PrinterData = false;
    PageMargins = {};
    HelpTopic = 0;
    PlotType = 0;
}

}  // namespace g
}  // namespace dv
