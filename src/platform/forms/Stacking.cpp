#include "platform/forms/Stacking.h"

#include <QLabel>
#include <QList>
#include <QWidget>
#include <set>

namespace dv {

void LabelsBeneathControls(QWidget* root)
{
    if (!root)
        return;
    std::set<QWidget*> containers;
    for (QLabel* label : root->findChildren<QLabel*>())
        if (!label->isWindow() && label->parentWidget())
            containers.insert(label->parentWidget());
    for (QWidget* container : containers) {
        // Children are listed from the bottom up: lowering the labels from the top down leaves
        // them beneath the rest in the order they had.
        const QObjectList children = container->children();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if (auto* label = qobject_cast<QLabel*>(*it); label && !label->isWindow())
                label->lower();
    }
}

}  // namespace dv
