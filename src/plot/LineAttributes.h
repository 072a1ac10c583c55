// The line-attributes dialog's logic without widgets: a working copy of the series'
// attributes (style, colour, width, fill style), the line shown, the line sample and the
// colour swatch as pictures. Done copies the editable lines back into LineAttributes,
// Cancel sets SelectedLine to -1 and leaves them untouched.
//
// Editable lines: every legend line of an ordinary plot (16), or the 6 lines of the stacked
// plots (types 16 and 23), whose fill styles are then shown and edited too.
#pragma once

#include "platform/canvas/Canvas.h"

#include <QStringList>
#include <array>
#include <cstdint>

namespace dv::plot {

class LineAttModel {
public:
    LineAttModel();

    static const QStringList StyleNames;  // "Solid" ... "Dash-Dot-Dot"
    static const QStringList FillNames;   // "Solid" ... "DiagonalCross"

    std::array<std::array<int32_t, 4>, 16> work{};  // the working copy
    int editable = 16;
    int current = 0;        // the line shown, from 0
    int chosenStyle = 0;    // the style list's position
    bool fillShown = false; // the fill style list (types 16 and 23)
    bool styleEnabled = true;
    Canvas sample{220, 24};   // the line sample, scale 0..11 across, 1..2 down
    Canvas swatch{40, 24};    // the colour swatch

    // Form_Load: the working copy, the line SelectedLine, the sample and the swatch.
    void Load();
    // The line number changed (1-based): stores what the controls show into the line that
    // was current, then shows the new line.
    void SetLineNumber(int number);
    void SetWidth(int width);           // 1..5
    void ChooseStyle(int position);
    void ChooseFill(int position);
    // The colour dialog; a chosen colour goes into the current line at once.
    void ChooseColor();
    void Done();    // copies the editable lines back
    void Cancel();  // SelectedLine = -1

    int Width() const { return work[size_t(current)][2]; }
    int Fill() const { return work[size_t(current)][3]; }
    int32_t Colour() const { return work[size_t(current)][1]; }
    void Draw_Color_Sample();
    void DrawLineSample();
};

}  // namespace dv::plot
