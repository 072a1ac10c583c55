#include "plot/LineAttributes.h"

#include "common/CommonDialogs.h"
#include "common/Globals.h"
#include "plot/PlotState.h"

#include <algorithm>

namespace dv::plot {

const QStringList LineAttModel::StyleNames{"Solid", "Dash", "Dot", "Dash-Dot", "Dash-Dot-Dot"};
const QStringList LineAttModel::FillNames{"Solid",          "Transparent",      "HorizontalLine",
                                          "VerticalLine",   "UpwardDiagonal",   "DownwardDiagonal",
                                          "Cross",          "DiagonalCross"};

LineAttModel::LineAttModel() = default;

void LineAttModel::Load()
{
    fillShown = g::PlotType == 16 || g::PlotType == 23;
    editable = fillShown ? 6 : 16;
    work = {};
    for (int i = 0; i < editable; ++i)
        work[size_t(i)] = g::LineAttributes[size_t(i)];
    current = std::clamp<int>(g::SelectedLine, 0, editable - 1);
    chosenStyle = work[size_t(current)][0];
    styleEnabled = Width() == 1;
    DrawLineSample();
    Draw_Color_Sample();
}

void LineAttModel::SetLineNumber(int number)
{
    const int next = std::clamp(number - 1, 0, editable - 1);
    // What the controls show goes into the line that was current (its width already did).
    work[size_t(current)][0] = chosenStyle;
    current = next;
    chosenStyle = work[size_t(current)][0];
    styleEnabled = Width() == 1;
    DrawLineSample();
    Draw_Color_Sample();
}

void LineAttModel::SetWidth(int width)
{
    work[size_t(current)][2] = std::clamp(width, 1, 5);
    // Wider lines draw solid: the style list is off, the stored style stays.
    styleEnabled = Width() == 1;
    DrawLineSample();
}

void LineAttModel::ChooseStyle(int position)
{
    chosenStyle = std::clamp(position, 0, 4);
    work[size_t(current)][0] = chosenStyle;
    DrawLineSample();
}

void LineAttModel::ChooseFill(int position)
{
    work[size_t(current)][3] = std::clamp(position, 0, 7);
    Draw_Color_Sample();
}

void LineAttModel::ChooseColor()
{
    const int32_t colour = Show_Color_Dialog();
    if (colour == -1)
        return;
    work[size_t(current)][1] = colour;
    Draw_Color_Sample();
    DrawLineSample();
}

void LineAttModel::Done()
{
    work[size_t(current)][0] = chosenStyle;
    for (int i = 0; i < editable; ++i)
        g::LineAttributes[size_t(i)] = work[size_t(i)];
}

void LineAttModel::Cancel() { g::SelectedLine = -1; }

void LineAttModel::Draw_Color_Sample()
{
    // Solid (and every line of a plot without fills): the line's colour; a pattern: the
    // pattern in the line's colour on white.
    const int fill = fillShown ? Fill() : 0;
    swatch.BackColor = fill == 0 ? Colour() : 0xFFFFFF;
    swatch.Cls();
    swatch.SetPixelMode();
    if (fill != 0) {
        swatch.FillStyle = fill;
        swatch.FillColor = Colour();
        swatch.FloodFill(0, 0, 0xFFFFFF);
    }
}

void LineAttModel::DrawLineSample()
{
    sample.Cls();
    sample.SetScaleLeft(0);
    sample.SetScaleTop(1);
    sample.SetScaleWidth(11);
    sample.SetScaleHeight(1);
    sample.DrawStyle = chosenStyle;
    sample.DrawWidth = std::max(1, Width());
    sample.Line(1, 1.5, 10, 1.5, Colour());
    sample.DrawStyle = 0;
    sample.DrawWidth = 1;
}

}  // namespace dv::plot
