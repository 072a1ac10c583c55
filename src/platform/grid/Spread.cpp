#include "platform/grid/Spread.h"

#include <utility>

#include "platform/forms/Colors.h"
#include "platform/system/Screen.h"
#include "platform/ui/QuotedValue.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <algorithm>
#include <tuple>
#include <utility>
#include <cmath>

namespace dv {

// The view's window on the cells: model row r is grid row r + 1.
class SpreadModel : public QAbstractTableModel {
public:
    SpreadModel(Spread& grid, QObject* parent) : QAbstractTableModel(parent), grid_(grid) {}
    const GridModel& cells() const { return *grid_.cells_; }

    int rowCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : cells().MaxRows;
    }
    int columnCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : cells().MaxCols;
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        const int r = index.row() + 1, c = index.column() + 1;
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return cells().text(r, c);
        case Qt::ForegroundRole: {
            const CellStyle s = cells().styleAt(r, c);
            return s.foreColor ? QVariant(ToQColor(*s.foreColor)) : QVariant();
        }
        case Qt::BackgroundRole: {
            const CellStyle s = cells().styleAt(r, c);
            return s.backColor ? QVariant(ToQColor(*s.backColor)) : QVariant();
        }
        case Qt::TextAlignmentRole: {
            const CellStyle s = cells().styleAt(r, c);
            const CellAlign a = s.align.value_or(CellAlign::Default);
            const bool number = s.type == CellType::Number || s.type == CellType::Integer;
            const Qt::Alignment h = a == CellAlign::Center ? Qt::AlignHCenter
                                    : a == CellAlign::Right || (a == CellAlign::Default && number)
                                        ? Qt::AlignRight
                                        : Qt::AlignLeft;
            return static_cast<int>(h | Qt::AlignVCenter);
        }
        default:
            return {};
        }
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (role != Qt::DisplayRole)
            return {};
        const QString h = o == Qt::Horizontal ? cells().text(0, section + 1)
                                              : cells().text(section + 1, 0);
        return h.isEmpty() ? QVariant(section + 1) : QVariant(h);
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        const Qt::ItemFlags f = QAbstractTableModel::flags(index);
        return cells().readOnly(index.row() + 1, index.column() + 1) ? f : f | Qt::ItemIsEditable;
    }
    bool setData(const QModelIndex& index, const QVariant& v, int role) override
    {
        if (role != Qt::EditRole)
            return false;
        const int r = index.row() + 1, c = index.column() + 1;
        const QString typed = v.toString();
        if (typed == cells().text(r, c))
            return true;  // left unchanged: keep the stored precision
        QString stored, why;
        if (!cells().acceptEdit(r, c, typed, &stored, &why)) {
            grid_.editRefused_ = true;
            QApplication::beep();
            emit grid_.EditRefused(c, r, why);
            return false;
        }
        grid_.cells_->setText(r, c, stored);
        emit dataChanged(index, index);
        grid_.textChanged(r, c);
        grid_.userEdited(r, c);
        return true;
    }
    void reset()
    {
        beginResetModel();
        endResetModel();
        shownRows_ = cells().MaxRows;
        shownCols_ = cells().MaxCols;
    }
    // The view knows the cells' extent as it was at the last reset.
    bool sameExtent() const { return shownRows_ == cells().MaxRows && shownCols_ == cells().MaxCols; }
    void cellChanged(int row, int col)
    {
        if (row == 0 || col == 0) {
            emit headerDataChanged(row == 0 ? Qt::Horizontal : Qt::Vertical,
                                   std::max(0, (row == 0 ? col : row) - 1),
                                   std::max(0, (row == 0 ? col : row) - 1));
            return;
        }
        const QModelIndex i = index(row - 1, col - 1);
        if (i.isValid())
            emit dataChanged(i, i);
    }
    void allChanged()
    {
        if (rowCount({}) > 0 && columnCount({}) > 0)
            emit dataChanged(index(0, 0), index(rowCount({}) - 1, columnCount({}) - 1));
        emit headerDataChanged(Qt::Horizontal, 0, std::max(0, columnCount({}) - 1));
    }

private:
    Spread& grid_;
    int shownRows_ = 0, shownCols_ = 0;
};

namespace {

int twipsToPixels(int tw) { return static_cast<int>(std::lround(tw / Screen::TwipsPerPixelX())); }

// List cells edit in a drop-down of their items; text cells keep their maximum length.
class SpreadDelegate : public QStyledItemDelegate {
public:
    SpreadDelegate(const Spread& grid, QObject* parent) : QStyledItemDelegate(parent), grid_(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        const int r = index.row() + 1, c = index.column() + 1;
        const CellStyle s = grid_.Cells().styleAt(r, c);
        if (grid_.Cells().cellType(r, c) == CellType::List) {
            auto* box = new QComboBox(parent);
            box->addItems(grid_.Cells().listItems(r, c));
            return box;
        }
        QWidget* w = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(w); line && s.maxLength) {
            line->setMaxLength(*s.maxLength);
            // Typing past the cell's length is refused, as the user is told.
            const int n = *s.maxLength;
            QObject::connect(line, &QLineEdit::inputRejected, &grid_, [this, r, c, n] {
                emit const_cast<Spread&>(grid_).EditRefused(c, r, QStringLiteral("This cell holds at most %1 characters").arg(n));
            });
        }
        return w;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            box->setCurrentIndex(box->findText(index.data(Qt::EditRole).toString()));
            return;
        }
        QStyledItemDelegate::setEditorData(editor, index);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            model->setData(index, box->currentText(), Qt::EditRole);
            return;
        }
        QStyledItemDelegate::setModelData(editor, model, index);
    }

private:
    const Spread& grid_;
};

// The column header: as high as it was designed (its least height and Qt's one line), or as
// its tallest label needs, wrapped at its section's width. The labels lie between the style's
// margins on every side; the section of the current cell is drawn in bold. The labels are
// measured when they or their sections change, not when Qt asks for the size (that may come
// from a timer after the grid's cells are gone).
class SpreadHeader : public QHeaderView {
public:
    explicit SpreadHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
    {
        // As the table view's own header.
        setSectionsClickable(true);
        setHighlightSections(true);
    }
    QSize sizeHint() const override
    {
        QSize size = QHeaderView::sizeHint();
        size.setHeight(std::max(size.height(), labels_));
        return size;
    }
    void measure()
    {
        labels_ = 0;
        if (!model())
            return;
        const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
        QFont bold = font();
        bold.setBold(true);
        const QFontMetrics fm(bold);
        const int flags = static_cast<int>(defaultAlignment());
        int tallest = -1;
        for (int i = 0; i < count(); ++i) {
            // A hidden section has no size (while it is hidden or shown, the flag may
            // lag behind).
            if (sectionSize(i) <= 0)
                continue;
            const QString text = model()->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
            if (text.isEmpty())
                continue;
            const QRect room(0, 0, std::max(1, sectionSize(i) - 2 * margin), 100000);
            tallest = std::max(tallest, fm.boundingRect(room, flags, text).height());
        }
        if (tallest >= 0)
            labels_ = tallest + 2 * margin;
    }

protected:
    void changeEvent(QEvent* e) override
    {
        if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange)
            measure();
        QHeaderView::changeEvent(e);
    }

private:
    int labels_ = 0;  // the height the labels need
};

}  // namespace

Spread::Spread(QWidget* parent) : QTableView(parent), model_(new SpreadModel(*this, this))
{
    auto* header = new SpreadHeader(this);
    setHorizontalHeader(header);
    setModel(model_);
    setItemDelegate(new SpreadDelegate(*this, this));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setWordWrap(false);  // a cell shows one line, cut at its width

    connect(this, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& i) { emit Click(i.column() + 1, i.row() + 1); });
    connect(this, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& i) { emit DblClick(i.column() + 1, i.row() + 1); });
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int c) { emit Click(c + 1, 0); });
    connect(verticalHeader(), &QHeaderView::sectionClicked, this,
            [this](int r) { emit Click(0, r + 1); });
    // The header's height follows its labels: their texts and their sections' widths.
    connect(header, &QHeaderView::sectionResized, this, [this] { fitHeaderHeight(); });
    connect(header, &QHeaderView::sectionCountChanged, this, [this] { fitHeaderHeight(); });
    connect(model_, &QAbstractItemModel::headerDataChanged, this, [this] { fitHeaderHeight(); });
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int c, int, int size) {
        if (codeResize_ || size <= 0)
            return;
        fitting_.erase(c + 1);  // the user's width stays
        cells_->setColWidthTwips(c + 1, static_cast<int>(std::lround(size * Screen::TwipsPerPixelX())));
        emit ColWidthChange(c + 1, c + 1);
    });
    // Focus counts as the user sees it: the grid's own cell editor is the grid, and a menu,
    // a message box or another window taking the focus for a while is no leaving.
    if (qApp)
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
            if (!now || now->window() != window())
                return;
            const bool inside = now == this || isAncestorOf(now);
            if (inside == focusInside_)
                return;
            focusInside_ = inside;
            if (inside)
                emit GotFocus();
            else
                emit LostFocus();
        });
}

Spread::~Spread() = default;

// ---- Size and model ----

void Spread::SetMaxRows(int rows)
{
    cells_->MaxRows = std::max(0, rows);
    Refresh();
}

void Spread::SetMaxCols(int cols)
{
    cells_->MaxCols = std::max(0, cols);
    Refresh();
}

void Spread::SetGridModel(GridModel* model)
{
    cells_ = model ? model : &own_;
    Refresh();
}

void Spread::Refresh()
{
    // While the cell editor hands its text over, the view still has to close that editor, and
    // while the user moves the active cell, the view still has to open the editor of the new
    // cell (Tab): a reset would take the editor or the new cell away first (and Qt then warns
    // that the editor is not the view's). The cells are shown anew instead, as long as their
    // extent has not changed.
    if (userStep_ && model_->sameExtent()) {
        model_->allChanged();
    } else {
        // A reset forgets the active cell; it stays where the cells still reach it, so that what
        // the user types next goes on to that cell and not into the table's own search.
        const QModelIndex current = currentIndex();
        const int row = current.row(), col = current.column();
        model_->reset();
        if (current.isValid() && row < MaxRows() && col < MaxCols()) {
            codeMove_ = true;
            selectionModel()->setCurrentIndex(model_->index(row, col), QItemSelectionModel::ClearAndSelect);
            codeMove_ = false;
        }
    }
    applyLayout();
}

// What the model keeps of the layout, put on the view after a reset (which forgets it).
void Spread::applyLayout()
{
    codeResize_ = true;
    // Rows and columns the model shows again are shown again.
    for (int r = 1; r <= MaxRows(); ++r)
        setRowHidden(r - 1, cells_->rowHidden(r));
    for (int c = 1; c <= MaxCols(); ++c)
        setColumnHidden(c - 1, cells_->colHidden(c));
    for (const auto& [c, tw] : cells_->colWidths()) {
        if (c == 0)
            verticalHeader()->setFixedWidth(twipsToPixels(tw));
        else if (c <= MaxCols())
            setColumnWidth(c - 1, twipsToPixels(tw));
    }
    if (cells_->ColHeadersShow)
        horizontalHeader()->setVisible(*cells_->ColHeadersShow);
    if (cells_->RowHeadersShow)
        verticalHeader()->setVisible(*cells_->RowHeadersShow);
    codeResize_ = false;
    growFittingColumns();  // the texts may be others now
    fitHeaderHeight();     // the labels too
}

void Spread::fitHeaderHeight()
{
    static_cast<SpreadHeader*>(horizontalHeader())->measure();
    updateGeometries();
}

bool Spread::LoadFromFile(const QString& path)
{
    if (!cells_->LoadFromFile(path))
        return false;
    Refresh();
    return true;
}

// ---- Cells ----

void Spread::SetText(const QString& t) { SetCellText(Row, Col, t); }
void Spread::SetValue(const QString& v) { SetCellValue(Row, Col, v); }

void Spread::SetCellText(int row, int col, const QString& t)
{
    cells_->setText(row, col, t);
    cellChanged(row, col);
}

void Spread::SetCellValue(int row, int col, const QString& v)
{
    cells_->setValue(row, col, v);
    cellChanged(row, col);
}

void Spread::SetListItems(int col, const QStringList& items) { cells_->setListItems(col, items); }

void Spread::cellChanged(int row, int col)
{
    textChanged(row, col);
    if (updatesEnabled())
        model_->cellChanged(row, col);
}

void Spread::userEdited(int row, int col)
{
    ChangeMade = true;
    emit Change(col, row);
}

// ---- Formats ----

void Spread::FormatsChanged()
{
    model_->allChanged();
    growFittingColumns();  // decimals, types and alignment change the texts shown
}

void Spread::SetCellType(const CellBlock& b, CellType t) { cells_->setCellType(b, t), FormatsChanged(); }
void Spread::SetDecimals(const CellBlock& b, int d) { cells_->setDecimals(b, d), FormatsChanged(); }
void Spread::SetRange(const CellBlock& b, double lo, double hi) { cells_->setRange(b, lo, hi), FormatsChanged(); }
void Spread::SetItems(const CellBlock& b, const QStringList& items) { cells_->setItems(b, items), FormatsChanged(); }
void Spread::SetLock(const CellBlock& b, bool on) { cells_->setLock(b, on), FormatsChanged(); }
void Spread::SetForeColor(const CellBlock& b, int32_t c) { cells_->setForeColor(b, c), FormatsChanged(); }
void Spread::SetBackColor(const CellBlock& b, int32_t c) { cells_->setBackColor(b, c), FormatsChanged(); }
void Spread::SetAlign(const CellBlock& b, CellAlign a) { cells_->setAlign(b, a), FormatsChanged(); }
void Spread::SetMaxLength(const CellBlock& b, int n) { cells_->setMaxLength(b, n), FormatsChanged(); }
void Spread::SetDateMin(const CellBlock& b, const QDate& d) { cells_->setDateMin(b, d), FormatsChanged(); }
void Spread::SetDateMax(const CellBlock& b, const QDate& d) { cells_->setDateMax(b, d), FormatsChanged(); }

// ---- Layout ----

int Spread::ColWidthTwips(int col) const
{
    const int px = col == 0 ? verticalHeader()->width() : columnWidth(col - 1);
    return static_cast<int>(std::lround(px * Screen::TwipsPerPixelX()));
}

void Spread::SetColWidthTwips(int col, int tw)
{
    cells_->setColWidthTwips(col, tw);
    codeResize_ = true;
    if (col == 0)
        verticalHeader()->setFixedWidth(twipsToPixels(tw));
    else if (col >= 1 && col <= MaxCols())
        setColumnWidth(col - 1, twipsToPixels(tw));
    codeResize_ = false;
}

double Spread::charWidth() const { return std::max(1, fontMetrics().averageCharWidth()); }

// A column's width in characters counts its text only; the cell's margins come on top.
namespace {
constexpr int CellMargins = 10;  // pixels
}

double Spread::ColWidth(int col) const
{
    const int px = col == 0 ? verticalHeader()->width() : columnWidth(col - 1);
    return std::max(0, px - CellMargins) / charWidth();
}

void Spread::SetColWidth(int col, double chars)
{
    const int px = static_cast<int>(std::lround(chars * charWidth())) + CellMargins;
    SetColWidthTwips(col, static_cast<int>(std::lround(px * Screen::TwipsPerPixelX())));
}

double Spread::MaxTextColWidth(int col) const
{
    const QFontMetrics fm = fontMetrics();
    int widest = 0;
    for (int r = 1; r <= MaxRows(); ++r) {
        const QString t = cells_->text(r, col);
        if (!t.isEmpty())
            widest = std::max(widest, fm.horizontalAdvance(t));
    }
    return widest / charWidth();
}

int Spread::NeededColWidth(int col) const
{
    QStyle* st = style();
    const QHeaderView* header = col == 0 ? verticalHeader() : horizontalHeader();
    // Texts are laid out at fractional widths: a text is measured so, rounded up, with a
    // pixel to spare.
    auto width = [](const QFontMetricsF& fm, const QString& t) {
        return t.isEmpty() ? 0 : static_cast<int>(std::ceil(fm.horizontalAdvance(t))) + 1;
    };
    // A header section: its text between the style's margins, and its frame. The section of
    // the current cell is drawn in bold.
    const int headerMargins = 2 * st->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 2;
    QFont bold = header->font();
    bold.setBold(true);
    const QFontMetricsF hm(bold);
    if (col == 0) {
        int widest = 0;
        for (int r = 1; r <= MaxRows(); ++r)
            widest = std::max(widest, width(hm, model_->headerData(r - 1, Qt::Vertical, Qt::DisplayRole).toString()));
        return widest + headerMargins;
    }
    if (col > MaxCols())
        return 0;
    const QFontMetricsF fm(font());
    const int margins = cellMargins();
    int widest = 0;
    for (int r = 1; r <= MaxRows(); ++r)
        widest = std::max(widest, cellNeed(r, col, fm, margins));
    if (!header->isHidden()) {
        const QString h = model_->headerData(col - 1, Qt::Horizontal, Qt::DisplayRole).toString();
        int text = 0;
        if (header->defaultAlignment() & Qt::TextWordWrap) {
            for (const QString& word : h.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                text = std::max(text, width(hm, word));
        } else {
            text = width(hm, h);
        }
        widest = std::max(widest, text + headerMargins);
    }
    return widest;
}

int Spread::cellMargins() const
{
    // The item's margins (the focus frame's and one pixel each side), and the grid line.
    return 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + (showGrid() ? 1 : 0);
}

int Spread::cellNeed(int row, int col, const QFontMetricsF& fm, int margins) const
{
    // A cell spread over several columns is laid out across all of them.
    if (row < 1 || row > MaxRows() || col < 1 || col > MaxCols() || cells_->rowHidden(row) ||
        columnSpan(row - 1, col - 1) > 1)
        return 0;
    const QString t = cells_->text(row, col);
    if (t.isEmpty())
        return 0;
    // Texts are laid out at fractional widths: measured so, rounded up, with a pixel to spare.
    return static_cast<int>(std::ceil(fm.horizontalAdvance(t))) + 1 + margins;
}

void Spread::FitColWidth(int col, int least)
{
    const int px = std::max(least, NeededColWidth(col));
    codeResize_ = true;
    if (col == 0) {
        if (verticalHeader()->width() != px)
            verticalHeader()->setFixedWidth(px);
    } else if (col >= 1 && col <= MaxCols() && columnWidth(col - 1) != px) {
        setColumnWidth(col - 1, px);
    }
    codeResize_ = false;
}

void Spread::SetFitsTexts(int col, bool on)
{
    if (!on) {
        fitting_.erase(col);
        return;
    }
    fitting_.insert(col);
    growTo(col, NeededColWidth(col));
}

void Spread::growTo(int col, int px)
{
    if (col == 0) {
        if (verticalHeader()->width() < px)
            FitColWidth(0, px);
    } else if (col <= MaxCols() && !isColumnHidden(col - 1) && columnWidth(col - 1) < px) {
        FitColWidth(col, px);
    }
}

void Spread::textChanged(int row, int col)
{
    if (row >= 1 && fitting_.count(col))
        growTo(col, cellNeed(row, col, QFontMetricsF(font()), cellMargins()));
}

void Spread::growFittingColumns()
{
    for (int col : fitting_)
        growTo(col, NeededColWidth(col));
}

void Spread::SetRowHidden(int row, bool hidden)
{
    cells_->setRowHidden(row, hidden);
    if (row >= 1 && row <= MaxRows())
        setRowHidden(row - 1, hidden);
}

void Spread::SetColHidden(int col, bool hidden)
{
    cells_->setColHidden(col, hidden);
    codeResize_ = true;
    if (col >= 1 && col <= MaxCols())
        setColumnHidden(col - 1, hidden);
    codeResize_ = false;
}

void Spread::SetColHeadersShow(bool show)
{
    cells_->ColHeadersShow = show;
    horizontalHeader()->setVisible(show);
}

void Spread::SetRowHeadersShow(bool show)
{
    cells_->RowHeadersShow = show;
    verticalHeader()->setVisible(show);
}

int Spread::TopRow() const { return std::max(0, rowAt(0)) + 1; }
int Spread::LeftCol() const { return std::max(0, columnAt(0)) + 1; }

void Spread::SetTopRow(int row)
{
    if (row < 1 || row > MaxRows())
        return;
    QScrollBar* bar = verticalScrollBar();
    if (verticalScrollMode() == ScrollPerItem) {
        int shown = 0;
        for (int r = 0; r < row - 1; ++r)
            shown += isRowHidden(r) ? 0 : 1;
        bar->setValue(shown);
    } else {
        bar->setValue(bar->value() + rowViewportPosition(row - 1));
    }
}

void Spread::SetLeftCol(int col)
{
    if (col < 1 || col > MaxCols())
        return;
    QScrollBar* bar = horizontalScrollBar();
    if (horizontalScrollMode() == ScrollPerItem) {
        int shown = 0;
        for (int c = 0; c < col - 1; ++c)
            shown += isColumnHidden(c) ? 0 : 1;
        bar->setValue(shown);
    } else {
        bar->setValue(bar->value() + columnViewportPosition(col - 1));
    }
}

// ---- Active cell and selection ----

int Spread::ActiveRow() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.row() + 1 : 1;
}

int Spread::ActiveCol() const
{
    const QModelIndex i = currentIndex();
    return i.isValid() ? i.column() + 1 : 1;
}

void Spread::SetActiveCell(int col, int row)
{
    codeMove_ = true;
    selectionModel()->setCurrentIndex(model_->index(row - 1, col - 1),
                                      QItemSelectionModel::ClearAndSelect);
    codeMove_ = false;
}

bool Spread::IsBlockSelected() const
{
    const QItemSelection sel = selectionModel()->selection();
    if (sel.isEmpty())
        return false;
    if (sel.size() > 1)
        return true;
    const QItemSelectionRange& r = sel.first();
    if (r.width() * r.height() > 1)
        return true;
    return r.topLeft() != currentIndex();
}

int Spread::SelectionCount() const { return static_cast<int>(selectionModel()->selection().size()); }

void Spread::blockBounds(int& r1, int& c1, int& r2, int& c2) const
{
    r1 = Row;
    r2 = BlockMode ? Row2 : Row;
    c1 = Col;
    c2 = BlockMode ? Col2 : Col;
    if (r1 == -1 || r2 == -1) {
        r1 = 1;
        r2 = MaxRows();
    }
    if (c1 == -1 || c2 == -1) {
        c1 = 1;
        c2 = MaxCols();
    }
    if (r1 > r2)
        std::swap(r1, r2);
    if (c1 > c2)
        std::swap(c1, c2);
    r1 = std::max(r1, 1);
    c1 = std::max(c1, 1);
    r2 = std::min(r2, MaxRows());
    c2 = std::min(c2, MaxCols());
}

// ---- Clipboard ----

void Spread::copyBlock(bool cut)
{
    int r1, c1, r2, c2;
    blockBounds(r1, c1, r2, c2);
    QString text;
    for (int r = r1; r <= r2; ++r) {
        QStringList row;
        for (int c = c1; c <= c2; ++c)
            row << cells_->text(r, c);
        text += row.join('\t') + QStringLiteral("\r\n");
    }
    QGuiApplication::clipboard()->setText(text);
    if (!cut)
        return;
    for (int r = r1; r <= r2; ++r)
        for (int c = c1; c <= c2; ++c) {
            if (cells_->locked(r, c) || cells_->required(r, c) || cells_->rawText(r, c).isEmpty())
                continue;
            cells_->setText(r, c, QString());
            cellChanged(r, c);
            userEdited(r, c);
        }
    ChangeMade = true;
}

void Spread::paste()
{
    QString text = QGuiApplication::clipboard()->text();
    if (text.isEmpty())
        return;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (text.endsWith('\n'))
        text.chop(1);
    const QStringList lines = text.split('\n');
    int r1, c1, r2, c2;
    blockBounds(r1, c1, r2, c2);
    // The block goes as far as the user sees the grid: the rest of it is left out, and told.
    const int lastRow = lastShownRow();
    const int lastCol = lastShownCol();
    PasteShortfall shortfall;
    shortfall.rows = static_cast<int>(lines.size());
    shortfall.rowsLeftOut = std::clamp(r1 + shortfall.rows - 1 - lastRow, 0, shortfall.rows);
    for (const QString& line : lines)
        shortfall.cols = std::max(shortfall.cols, static_cast<int>(line.count('\t')) + 1);
    shortfall.colsLeftOut = std::clamp(c1 + shortfall.cols - 1 - lastCol, 0, shortfall.cols);
    // The cells refused are told once the cells taken are in: a taken cell's change would
    // otherwise clear what the window shows of a refusal.
    std::vector<Refusal> refusals;
    for (int i = 0; i < lines.size() && r1 + i <= lastRow; ++i) {
        const QStringList fields = lines[i].split('\t');
        const int r = r1 + i;
        // A row's pasted cells are taken together: cells of a row that must agree (a period's
        // first and last day) are checked against the row as the paste leaves it, not against
        // the texts the paste replaces.
        struct Pasted {
            int col;
            QString pasted, old, stored;
        };
        std::vector<Pasted> row;
        auto rowCheck = std::exchange(cells_->rowCheck, nullptr);
        for (int j = 0; j < fields.size() && c1 + j <= lastCol; ++j) {
            const int c = c1 + j;
            // A list cell takes its item's text or its index.
            QString typed = fields[j];
            if (cells_->cellType(r, c) == CellType::List) {
                const QStringList items = cells_->listItems(r, c);
                bool isIndex = false;
                const int index = typed.trimmed().toInt(&isIndex);
                if (!items.contains(typed) && isIndex && index >= 0 && index < items.size())
                    typed = items[index];
            }
            QString stored, why;
            if (!cells_->acceptEdit(r, c, typed, &stored, &why)) {
                refusals.push_back({r, c, fields[j], why});
                continue;
            }
            if (stored != cells_->rawText(r, c))
                row.push_back({c, fields[j], cells_->rawText(r, c), stored});
        }
        cells_->rowCheck = rowCheck;
        for (const Pasted& p : row)
            cells_->setText(r, p.col, p.stored);
        // Each cell is checked with the others as pasted and itself as it was (the reason says
        // what it keeps); a refused cell keeps its text, and the rest are checked again.
        for (bool refused = rowCheck != nullptr; refused;) {
            refused = false;
            for (auto p = row.begin(); p != row.end(); ++p) {
                cells_->setText(r, p->col, p->old);
                const QString why = rowCheck(*cells_, r, p->col, p->stored);
                if (!why.isEmpty()) {
                    refusals.push_back({r, p->col, p->pasted, why});
                    row.erase(p);
                    refused = true;
                    break;
                }
                cells_->setText(r, p->col, p->stored);
            }
        }
        for (const Pasted& p : row) {
            cellChanged(r, p.col);
            userEdited(r, p.col);
        }
    }
    ChangeMade = true;
    // The first refused is the first the user reads: by row, then by column.
    std::stable_sort(refusals.begin(), refusals.end(),
                     [](const Refusal& a, const Refusal& b) { return std::tie(a.row, a.col) < std::tie(b.row, b.col); });
    if (holdRefusals_) {
        // Pasted again and again down a selection: the selection is filled, whatever the last
        // block's rows past the grid's end; its columns past the end are each block's.
        heldRefusals_.insert(heldRefusals_.end(), refusals.begin(), refusals.end());
        heldShortfall_.cols = std::max(heldShortfall_.cols, shortfall.cols);
        heldShortfall_.colsLeftOut = std::max(heldShortfall_.colsLeftOut, shortfall.colsLeftOut);
    } else {
        tellShortfall(shortfall, refusals);
    }
}

void Spread::tellShortfall(PasteShortfall& shortfall, std::vector<Refusal>& refusals)
{
    PasteShortfall told = std::exchange(shortfall, PasteShortfall());
    if (!refusals.empty()) {
        const Refusal& first = refusals.front();
        told.refused = static_cast<int>(refusals.size());
        told.row = first.row;
        told.col = first.col;
        told.value = first.value;
        told.why = first.why;
        refusals.clear();
    }
    if (told.refused > 0 || told.rowsLeftOut > 0 || told.colsLeftOut > 0)
        emit PasteFellShort(told);
}

void Spread::HoldRefusals(bool on)
{
    holdRefusals_ = on;
    if (!on)
        tellShortfall(heldShortfall_, heldRefusals_);
}

int Spread::lastShownRow() const
{
    int r = MaxRows();
    while (r >= 1 && cells_->rowHidden(r))
        --r;
    return r;
}

int Spread::lastShownCol() const
{
    int c = MaxCols();
    while (c >= 1 && cells_->colHidden(c))
        --c;
    return c;
}

QString PasteShortfallText(const PasteShortfall& s, const QString& why)
{
    QStringList leftOut;
    if (s.rowsLeftOut > 0)
        leftOut << QStringLiteral("%1 of the %2 pasted rows").arg(s.rowsLeftOut).arg(s.rows);
    if (s.colsLeftOut > 0)
        leftOut << QStringLiteral("%1 of the %2 pasted columns").arg(s.colsLeftOut).arg(s.cols);
    QStringList sentences;
    if (!leftOut.isEmpty())
        sentences << QStringLiteral("Left out ") + leftOut.join(QStringLiteral(" and ")) +
                         QStringLiteral(", past the end of the grid");
    if (s.refused > 0) {
        const QString quoted = QLatin1Char('"') + QuotedValue(s.value) + QLatin1Char('"');
        sentences << (s.refused == 1 ? QStringLiteral("Refused 1 pasted cell, ")
                                     : QStringLiteral("Refused %1 pasted cells; the first, ").arg(s.refused)) +
                         quoted + QStringLiteral(": ") + why;
    }
    return sentences.join(QStringLiteral(".  "));
}

// ---- Actions ----

void Spread::Action(int code)
{
    switch (code) {
    case 0:  // active cell
        SetActiveCell(Col, Row);
        break;
    case 2: {  // select block
        int r1, c1, r2, c2;
        const bool block = BlockMode;
        BlockMode = true;
        blockBounds(r1, c1, r2, c2);
        BlockMode = block;
        if (r1 > r2 || c1 > c2)
            break;
        QItemSelection sel(model_->index(r1 - 1, c1 - 1), model_->index(r2 - 1, c2 - 1));
        selectionModel()->select(sel, QItemSelectionModel::ClearAndSelect);
        break;
    }
    case 3:  // clear texts
        cells_->clearText(CellBlock{Row, Col, Row2, Col2});
        model_->allChanged();
        break;
    case 5:  // delete row
        if (Row >= 1 && Row <= MaxRows()) {
            cells_->deleteRow(Row);
            Refresh();
        }
        break;
    case 7:  // insert row
        if (Row >= 1 && Row <= MaxRows() + 1) {
            cells_->insertRow(Row);
            Refresh();
        }
        break;
    case 15:  // save to the bound table
        if (BoundSave)
            BoundSave();
        break;
    case 18: {  // load a selection
        const QItemSelection sel = selectionModel()->selection();
        if (MultiSelIndex < 0 || MultiSelIndex >= sel.size())
            break;
        const QItemSelectionRange& r = sel[MultiSelIndex];
        const bool allRows = r.top() == 0 && r.bottom() == MaxRows() - 1 && MaxRows() > 1;
        const bool allCols = r.left() == 0 && r.right() == MaxCols() - 1 && MaxCols() > 1;
        Row = allRows ? -1 : r.top() + 1;
        Row2 = allRows ? -1 : r.bottom() + 1;
        Col = allCols ? -1 : r.left() + 1;
        Col2 = allCols ? -1 : r.right() + 1;
        break;
    }
    case 22:
        copyBlock(false);
        break;
    case 23:
        copyBlock(true);
        break;
    case 24:
        paste();
        break;
    default:
        break;
    }
}

// ---- Events ----

int Spread::KeyCodeOf(int key)
{
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return key;  // 65..90, as the letters' codes
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return key;  // 48..57
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return 112 + (key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    default: return 0;
    }
}

void Spread::keyPressEvent(QKeyEvent* e)
{
    int code = KeyCodeOf(e->key());
    if (code != 0) {
        const Qt::KeyboardModifiers m = e->modifiers();
        const int shift = (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) |
                          (m & Qt::AltModifier ? 4 : 0);
        emit KeyDown(code, shift);
        if (code == 0) {
            e->accept();
            return;
        }
    }
    // Typing on a cell that takes none (locked, or static text) is refused: the window is told
    // why; the key goes on to the table's own search.
    const QString typed = e->text();
    const QModelIndex current = currentIndex();
    if (!typed.isEmpty() && typed[0].isPrint() && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
        current.isValid() && state() != EditingState && cells_->readOnly(current.row() + 1, current.column() + 1))
        emit EditRefused(current.column() + 1, current.row() + 1, QStringLiteral("This cell cannot be changed"));
    QTableView::keyPressEvent(e);
}

void Spread::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    if (!codeMove_ && previous.isValid() && current.isValid() && current != previous) {
        // What was typed into the cell being left is stored before the leave handlers run: they
        // may refresh the grid, which would drop the open editor and its text with it.
        const int col = previous.column() + 1, row = previous.row() + 1;
        const int newCol = current.column() + 1, newRow = current.row() + 1;
        commitOpenEditor();
        bool cancel = false;
        const bool outer = userStep_;
        userStep_ = true;
        emit LeaveCell(col, row, newCol, newRow, cancel);
        userStep_ = outer;
        if (cancel) {
            codeMove_ = true;
            selectionModel()->setCurrentIndex(previous, QItemSelectionModel::ClearAndSelect);
            codeMove_ = false;
            return;
        }
    }
    QTableView::currentChanged(current, previous);
}

void Spread::commitData(QWidget* editor)
{
    // Return hands the editor's text over later, from the event loop: a click on another cell
    // may have stored it and closed the editor first.
    if (editor && editor == handedOver_)
        return;
    const bool outer = userStep_;
    userStep_ = true;
    QTableView::commitData(editor);
    userStep_ = outer;
}

void Spread::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    if (editor && editor == handedOver_)
        return;
    QTableView::closeEditor(editor, hint);
}

void Spread::mouseDoubleClickEvent(QMouseEvent* e)
{
    // The handlers of the double-click may fill the cell (a date cell takes the period's day):
    // the cell is shown anew, not reset, so that its editor still opens on it.
    const bool outer = userStep_;
    userStep_ = true;
    QTableView::mouseDoubleClickEvent(e);
    userStep_ = outer;
}

bool Spread::commitOpenEditor()
{
    if (state() != QAbstractItemView::EditingState)
        return true;
    // The grid opens no index widgets or persistent editors: the viewport's one shown child
    // is the cell editor.
    for (QWidget* editor : viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (editor->isHidden())  // an editor the view has let go of
            continue;
        editRefused_ = false;
        commitData(editor);
        const bool taken = !editRefused_;
        if (state() == QAbstractItemView::EditingState)  // a refresh on the change closes it
            closeEditor(editor, QAbstractItemDelegate::NoHint);
        handedOver_ = editor;
        return taken;
    }
    return true;
}

void Spread::dropOpenEditor()
{
    if (state() != QAbstractItemView::EditingState)
        return;
    for (QWidget* editor : viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (editor->isHidden())
            continue;
        // The view lets go of the editor before it takes the focus back, so that leaving the
        // editor stores nothing.
        closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
        return;
    }
}

void Spread::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::RightButton) {
        e->accept();
        return;
    }
    QTableView::mousePressEvent(e);
}

void Spread::contextMenuEvent(QContextMenuEvent* e)
{
    const QModelIndex i = indexAt(e->pos());
    emit RightClick(i.isValid() ? i.column() + 1 : 0, i.isValid() ? i.row() + 1 : 0, e->globalPos());
    e->accept();
}

}  // namespace dv
