// How the controls of a window lie over one another.
//
// The windows are laid out as designed in twips, and a caption or a value label may reach over
// a box beside it or stand in the very place of a box (the zone count's label where its box is
// until the count is fixed). Labels are painted on their container, beneath its other
// controls: so a box, a list, a button or a grid always takes the click and shows whole where
// a label reaches over it, and a label keeps what lies over no control.
#pragma once

class QWidget;

namespace dv {

// Puts every label inside root beneath the other controls of its container; the labels keep
// their order among themselves. Run once the window's controls are made.
void LabelsBeneathControls(QWidget* root);

}  // namespace dv
