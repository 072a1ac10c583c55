// What a grid shows cut: a cell whose text needs more than its column's width, a header
// word wider than its section (headers that wrap their words show each word whole, others
// their whole text), or a header whose lines, wrapped at its section's width, need more
// than the header's height. Measured with the grid's own fonts and style, as it paints.
#pragma once

#include "platform/grid/Spread.h"

#include <QHeaderView>
#include <QStyle>
#include <string>
#include <vector>

namespace dv::test {

inline std::vector<std::string> ElidedTexts(const Spread& grid)
{
    std::vector<std::string> cut;
    const QHeaderView* header = grid.horizontalHeader();
    QFont bold = header->font();
    bold.setBold(true);  // the current cell's section
    const QFontMetricsF hm(bold);
    const QFontMetrics lines(bold);
    const int headerMargin = grid.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    const int cellMargin = grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1;
    const QFontMetricsF fm(grid.font());  // texts are laid out at fractional widths
    const QAbstractItemModel* model = grid.model();
    for (int c = 0; c < model->columnCount(); ++c) {
        if (grid.isColumnHidden(c))
            continue;
        const int width = grid.columnWidth(c);
        // The text's rectangle: the column less the grid line and the item's margins.
        const int room = width - (grid.showGrid() ? 1 : 0) - 2 * cellMargin;
        for (int r = 0; r < model->rowCount(); ++r) {
            if (grid.isRowHidden(r) || grid.columnSpan(r, c) > 1)
                continue;  // a cell spread over several columns is not one column's
            const QString t = model->data(model->index(r, c)).toString();
            if (fm.horizontalAdvance(t) > room)
                cut.push_back("row " + std::to_string(r + 1) + " column " + std::to_string(c + 1) + ": " +
                              t.toStdString() + " (" + std::to_string(fm.horizontalAdvance(t)) + " > " +
                              std::to_string(room) + ")");
        }
        if (header->isHidden())
            continue;
        const QString h = model->headerData(c, Qt::Horizontal).toString();
        const QStringList words = header->defaultAlignment() & Qt::TextWordWrap
                                      ? h.split(' ', Qt::SkipEmptyParts)
                                      : QStringList{h};
        for (const QString& w : words)
            if (hm.horizontalAdvance(w) > width - 2 * headerMargin)
                cut.push_back("header of column " + std::to_string(c + 1) + ": " + w.toStdString());
        // The label lies between the margins on every side, centred on the section's height.
        const int tall = lines.boundingRect(QRect(0, 0, width - 2 * headerMargin, 10000),
                                            static_cast<int>(header->defaultAlignment()), h)
                             .height() +
                         2 * headerMargin;
        if (tall > header->height())
            cut.push_back("header of column " + std::to_string(c + 1) + ": " + h.toStdString() + " (" +
                          std::to_string(tall) + " high > " + std::to_string(header->height()) + ")");
    }
    return cut;
}

}  // namespace dv::test
