// Labels lie beneath a window's other controls, whatever order the window made them in.
#include "platform/forms/Form.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace dv {
namespace {

// A caption reaching over the box beside it, a value label in the very place of a box (both
// made after the boxes), and a label over another label.
class LabelsOverBoxes : public Form {
public:
    LabelsOverBoxes() : Form(QStringLiteral("LabelsOverBoxes"), 0) {}

    QGroupBox* frame = nullptr;
    QLineEdit* name = nullptr;
    QLineEdit* zones = nullptr;
    QComboBox* units = nullptr;
    QLabel* nameCaption = nullptr;
    QLabel* zonesValue = nullptr;
    QLabel* unitsCaption = nullptr;
    QLabel* under = nullptr;
    QLabel* over = nullptr;

protected:
    void BuildControls(QDialog* w) override
    {
        w->resize(400, 200);
        frame = new QGroupBox(QStringLiteral("Basin"), w);
        frame->setGeometry(0, 0, 400, 140);
        name = new QLineEdit(frame);
        name->setGeometry(100, 20, 200, 24);
        zones = new QLineEdit(frame);
        zones->setGeometry(100, 60, 50, 24);
        units = new QComboBox(w);  // in the window, under the frame
        units->setGeometry(100, 160, 100, 24);
        nameCaption = new QLabel(QStringLiteral("Name:"), frame);
        nameCaption->setGeometry(10, 20, 150, 24);
        zonesValue = new QLabel(frame);
        zonesValue->setGeometry(100, 60, 50, 24);
        unitsCaption = new QLabel(QStringLiteral("Units:"), w);
        unitsCaption->setGeometry(10, 160, 300, 24);
        under = new QLabel(QStringLiteral("under"), frame);
        under->setGeometry(10, 100, 100, 24);
        over = new QLabel(QStringLiteral("over"), frame);
        over->setGeometry(50, 100, 100, 24);
    }
};

TEST(LabelsBeneathControls, ABoxTakesTheClickWhereALabelReachesOverIt)
{
    LabelsOverBoxes f;
    f.Load();
    QDialog* w = f.Window();
    w->show();
    auto at = [w](int x, int y) { return w->childAt(x, y); };
    // The boxes where labels reach over them, in and out of the frame.
    EXPECT_EQ(at(120, 32), f.name);
    EXPECT_EQ(at(125, 72), f.zones);
    QWidget* inUnits = at(150, 172);
    EXPECT_TRUE(inUnits == f.units || f.units->isAncestorOf(inUnits));
    // A label keeps its click where it lies over no box, and its order among labels.
    EXPECT_EQ(at(20, 32), f.nameCaption);
    EXPECT_EQ(at(250, 172), f.unitsCaption);
    EXPECT_EQ(at(80, 112), f.over);
    EXPECT_EQ(at(20, 112), f.under);
    f.Unload();
}

}  // namespace
}  // namespace dv
