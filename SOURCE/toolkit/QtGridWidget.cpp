/*
 * Presents a QTableWidget through grid coordinates in which row 0 is the caption row and the first
 * column may be fixed. Grid row r is table row r−1, and captions are horizontal header items. A
 * fixed column is taken out of the table into the vertical header, whose texts live in
 * m_fixedTexts and are painted by FixedColumn; tableCol converts grid columns to table columns.
 * Per-column alignments in m_alignments are applied by Delegate, and setTextMatrix widens a column
 * when a new text would not fit. Key, mouse, scroll and layout events go out as signals, and
 * nested beginUpdate/endUpdate suspend repainting.
 */
#include "QtGridWidget.h"

#include "DrawingSurface.h"
#include "Twips.h"

#include <QApplication>
#include <QGuiApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <algorithm>
#include <cmath>

namespace {
// Room between a cell's text and its edges, in pixels: small, so that a
// mass such as 999,999 fits a column of 15 mm whole.
constexpr int CellPadding = 1;
}

// Draws every data cell with its column's alignment, so no cell carries one,
// and its text whole: the style's margins and elision would turn 162,345
// into "162,…" (the column grows instead, setTextMatrix).
class QtGridWidget::Delegate : public QStyledItemDelegate {
public:
    explicit Delegate(QtGridWidget& grid) : QStyledItemDelegate(&grid), m_grid(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The style draws background, selection and focus with the text removed. The text is then
        // drawn by hand, single-line and unelided, within a one-pixel margin, in the palette
        // colour for the cell's enabled, active and selected state.
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        const QString text = cell.text;
        cell.text.clear();
        QStyle* style = cell.widget ? cell.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, cell.widget);
        const QPalette::ColorGroup group = !(cell.state & QStyle::State_Enabled) ? QPalette::Disabled
                                           : (cell.state & QStyle::State_Active) ? QPalette::Active
                                                                                : QPalette::Inactive;
        const QPalette::ColorRole role = (cell.state & QStyle::State_Selected) ? QPalette::HighlightedText
                                                                              : QPalette::Text;
        painter->save();
        painter->setFont(cell.font);
        painter->setPen(cell.palette.color(group, role));
        painter->drawText(cell.rect.adjusted(CellPadding, 0, -CellPadding, 0),
                          int(cell.displayAlignment) | Qt::TextSingleLine, text);
        painter->restore();
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // index.column() is a table column, so the fixed-column count is added to reach the grid
        // column that ColAlignment expects.
        option->displayAlignment = m_grid.ColAlignment(index.column() + m_grid.FixedCols());
    }

private:
    QtGridWidget& m_grid;
};

// The fixed column: a vertical header that shows the grid's own texts of
// that column. (Header items of the table would do, but the table searches
// all of them whenever one changes.)
class QtGridWidget::FixedColumn : public QHeaderView {
public:
    explicit FixedColumn(QtGridWidget& grid) : QHeaderView(Qt::Vertical, &grid), m_grid(grid) {}

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override
    {
        QStyleOptionHeader option;
        initStyleOption(&option);
        option.rect = rect;
        option.section = logicalIndex;
        // Header section n is table row n, that is grid row n+1. Its text comes from the grid, not
        // from header items.
        option.text = m_grid.TextMatrix(logicalIndex + 1, 0);
        option.textAlignment = defaultAlignment();
        if (isEnabled())
            option.state |= QStyle::State_Enabled;
        style()->drawControl(QStyle::CE_Header, &option, painter, this);
    }

private:
    QtGridWidget& m_grid;
};

namespace {
QColor toColor(std::int32_t colour)
{
    // The WindowBackground marker maps to the application's active Base colour; every other value
    // is handled as a colour word by DrawingSurface::color.
    if (colour == Grid::WindowBackground)
        return QGuiApplication::palette().color(QPalette::Active, QPalette::Base);
    return DrawingSurface::color(colour);
}
}

QtGridWidget::QtGridWidget(QWidget* parent)
    : QTableWidget(1, 2, parent)
{
    setEditTriggers(NoEditTriggers);
    setSelectionMode(ContiguousSelection);
    setSortingEnabled(false);
    setCornerButtonEnabled(false);
    setWordWrap(false);
    setItemDelegate(new Delegate(*this));
    setVerticalHeader(new FixedColumn(*this));
    // m_fixedTexts must hold one entry per table row. The two connections below keep it in step as
    // rows are inserted or removed, so indexing it by row stays in range.
    m_fixedTexts.resize(std::size_t(rowCount()));
    connect(model(), &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
        m_fixedTexts.insert(m_fixedTexts.begin() + first, std::size_t(last - first + 1), QString());
    });
    connect(model(), &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex&, int first, int last) {
        m_fixedTexts.erase(m_fixedTexts.begin() + first, m_fixedTexts.begin() + last + 1);
    });
    setHorizontalScrollMode(ScrollPerItem);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setHighlightSections(false);
    verticalHeader()->setSectionsClickable(false);
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->hide();
    viewport()->setMouseTracking(true);
    m_alignments.assign(columnCount(), Qt::AlignRight | Qt::AlignVCenter);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, &QtGridWidget::scrolled);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &QtGridWidget::scrolled);
    // setGridFont fills the advance table that fitColumn estimates with, so it runs before any
    // text can be set.
    setGridFont(font());
    applyBackColor();
}

// ---------------------------------------------------------------- rows and columns

void QtGridWidget::setRows(int rows)
{
    // The grid's count includes the caption row, which is the header: 5 rows give 4 table rows,
    // and 0 or 1 give none.
    setRowCount(std::max(0, rows - 1));
}

void QtGridWidget::setCols(int cols)
{
    // A fixed column is not a table column either. m_alignments grows or shrinks with the table
    // columns, and new entries are right-aligned.
    const int count = std::max(0, cols - m_fixedCols);
    setColumnCount(count);
    m_alignments.resize(count, Qt::AlignRight | Qt::AlignVCenter);
}

// The fixed column shows as the vertical header; only one can be fixed.
void QtGridWidget::setFixedCols(int cols)
{
    // Clamped to 0 or 1, and to 0 when Cols() is 0.
    cols = std::clamp(cols, 0, std::min(1, Cols()));
    if (cols == m_fixedCols)
        return;
    QHeaderView* fixed = verticalHeader();
    if (cols == 1) {
        // Width, alignment, caption and cell texts of column 0 are copied into the header and
        // m_fixedTexts before removeColumn, which deletes those items.
        const int width = columnWidth(0);
        fixed->setDefaultAlignment(m_alignments.front());
        m_cornerText = TextMatrix(0, 0);
        for (int r = 0; r < rowCount(); ++r)
            m_fixedTexts[std::size_t(r)] = item(r, 0) ? item(r, 0)->text() : QString();
        removeColumn(0);
        m_alignments.erase(m_alignments.begin());
        m_fixedCols = 1;
        fixed->setFixedWidth(width);
        fixed->show();
    } else {
        // Unfixing reverses this at the header's width and alignment. Only non-empty texts get
        // items, as setTextMatrix creates none for an empty text.
        const int width = fixed->width();
        insertColumn(0);
        m_alignments.insert(m_alignments.begin(), fixed->defaultAlignment());
        m_fixedCols = 0;
        setHorizontalHeaderItem(0, new QTableWidgetItem(m_cornerText));
        for (int r = 0; r < rowCount(); ++r) {
            if (!m_fixedTexts[std::size_t(r)].isEmpty())
                setItem(r, 0, new QTableWidgetItem(m_fixedTexts[std::size_t(r)]));
        }
        setColumnWidth(0, width);
        fixed->hide();
    }
}

void QtGridWidget::insertRowAt(int row)
{
    insertRow(row - 1);
}

void QtGridWidget::removeRowAt(int row)
{
    removeRow(row - 1);
}

// ---------------------------------------------------------------- cells

QString QtGridWidget::TextMatrix(int row, int col) const
{
    // Out-of-range coordinates give an empty string; setTextMatrix ignores them likewise.
    if (row < 0 || row >= Rows() || col < 0 || col >= Cols())
        return QString();
    if (row == 0) {
        if (col < m_fixedCols)
            return m_cornerText;
        const QTableWidgetItem* caption = horizontalHeaderItem(tableCol(col));
        return caption ? caption->text() : QString();
    }
    if (col < m_fixedCols)
        return m_fixedTexts[std::size_t(row - 1)];
    const QTableWidgetItem* cell = item(row - 1, tableCol(col));
    return cell ? cell->text() : QString();
}

void QtGridWidget::setTextMatrix(int row, int col, const QString& text)
{
    if (row < 0 || row >= Rows() || col < 0 || col >= Cols())
        return;
    if (row == 0) {
        if (col < m_fixedCols)
            m_cornerText = text;
        else if (QTableWidgetItem* caption = horizontalHeaderItem(tableCol(col)))
            caption->setText(text);
        else
            setHorizontalHeaderItem(tableCol(col), new QTableWidgetItem(text));
        return;
    }
    if (col < m_fixedCols) {
        m_fixedTexts[std::size_t(row - 1)] = text;
        // Inside beginUpdate/endUpdate the header is not repainted for each cell; endUpdate
        // repaints it once.
        if (m_updating == 0)
            verticalHeader()->viewport()->update();
    } else if (QTableWidgetItem* cell = item(row - 1, tableCol(col))) {
        cell->setText(text);
        fitColumn(tableCol(col), text);
    } else if (!text.isEmpty()) {
        setItem(row - 1, tableCol(col), new QTableWidgetItem(text));
        fitColumn(tableCol(col), text);
    }
}

int QtGridWidget::textPixels(const QString& text) const
{
    // The grid line takes a pixel of the column.
    return m_metrics.horizontalAdvance(text) + 2 * CellPadding + (showGrid() ? 1 : 0);
}

// A column is as wide as it was set, or wider where a text needs it. Most
// texts are short numbers: the sum of their characters' advances, rounded
// as the text's own width is, tells without laying them out that they fit.
void QtGridWidget::fitColumn(int column, const QString& text)
{
    if (text.isEmpty())
        return;
    const int width = columnWidth(column);
    // room is the text space plus half a pixel, since the text's own width is rounded: a 43-pixel
    // column with grid lines gives 43 − 2 − 1 + 0.5 = 40.5.
    const double room = width - 2 * CellPadding - (showGrid() ? 1 : 0) + 0.5;
    double estimate = 0;
    for (const QChar c : text) {
        // A character beyond the advance table adds the whole room, which forces the exact
        // measurement below. The loop stops once the estimate reaches room.
        estimate += c.unicode() < m_asciiAdvances.size() ? m_asciiAdvances[c.unicode()] : room;
        if (estimate >= room)
            break;
    }
    if (estimate < room)
        return;
    const int needed = textPixels(text);
    // Columns only widen here; a shorter text never narrows them.
    if (needed > width)
        setColumnWidth(column, needed);
}

// ---------------------------------------------------------------- state

void QtGridWidget::setBackColor(std::int32_t colour)
{
    m_backColor = colour;
    applyBackColor();
}

void QtGridWidget::applyBackColor()
{
    QPalette palette = viewport()->palette();
    palette.setColor(QPalette::Base, toColor(m_backColor));
    viewport()->setPalette(palette);
    setPalette(palette);
}

std::int32_t QtGridWidget::BackColorFixed() const
{
    const QColor colour = QGuiApplication::palette().color(QPalette::Active, QPalette::Button);
    return DrawingSurface::RGB(colour.red(), colour.green(), colour.blue());
}

int QtGridWidget::Row() const
{
    // With no current cell, currentRow is −1, so grid row 1 is reported; Col likewise falls back
    // to the first table column.
    return std::max(0, currentRow()) + 1;
}

int QtGridWidget::Col() const
{
    return std::max(0, currentColumn()) + m_fixedCols;
}

void QtGridWidget::setCurrentCell(int row, int col)
{
    QTableWidget::setCurrentCell(row - 1, std::max(0, tableCol(col)));
}

Grid::Block QtGridWidget::selection() const
{
    const QList<QTableWidgetSelectionRange> ranges = selectedRanges();
    if (ranges.isEmpty())
        return {Row(), Col(), Row(), Col()};
    const QTableWidgetSelectionRange& range = ranges.front();
    return {range.topRow() + 1, range.leftColumn() + m_fixedCols, range.bottomRow() + 1,
            range.rightColumn() + m_fixedCols};
}

void QtGridWidget::beginUpdate()
{
    // Only the outermost beginUpdate disables updates and only the matching last endUpdate enables
    // them again, so calls must pair: begin, begin, end, end repaints once.
    if (m_updating++ == 0)
        setUpdatesEnabled(false);
}

void QtGridWidget::endUpdate()
{
    if (--m_updating == 0) {
        setUpdatesEnabled(true);
        verticalHeader()->viewport()->update();
    }
}

// ---------------------------------------------------------------- geometry

int QtGridWidget::ColWidth(int col) const
{
    // Widths are kept in pixels and converted to twips when read, rounded to whole twips.
    return int(std::lround(Twips::fromPixelsX(colPixels(col), this)));
}

int QtGridWidget::colPixels(int col) const
{
    return col < m_fixedCols ? verticalHeader()->width() : columnWidth(tableCol(col));
}

void QtGridWidget::setColWidth(int col, int twips)
{
    const int pixels = Twips::toPixelsX(twips, this);
    if (col < m_fixedCols) {
        verticalHeader()->setFixedWidth(pixels);
        return;
    }
    setColumnWidth(tableCol(col), pixels);
    // After a narrowing, every cell is checked again, so the column may end up wider than asked,
    // with no text cut off.
    for (int r = 0; r < rowCount(); ++r)
        if (const QTableWidgetItem* cell = item(r, tableCol(col)))
            fitColumn(tableCol(col), cell->text());
}

int QtGridWidget::RowHeight(int row) const
{
    // Row 0 reports the caption header's height; all other rows share the default section height.
    const int pixels = row == 0 ? horizontalHeader()->height() : verticalHeader()->defaultSectionSize();
    return int(std::lround(Twips::fromPixelsY(pixels, this)));
}

void QtGridWidget::setHeaderHeight(int twips)
{
    horizontalHeader()->setFixedHeight(Twips::toPixelsY(twips, this));
}

void QtGridWidget::setColAlignment(int col, Qt::Alignment alignment)
{
    if (col < m_fixedCols) {
        verticalHeader()->setDefaultAlignment(alignment);
        return;
    }
    if (tableCol(col) < int(m_alignments.size()))
        m_alignments[tableCol(col)] = alignment;
    viewport()->update();
}

Qt::Alignment QtGridWidget::ColAlignment(int col) const
{
    if (col < m_fixedCols)
        return verticalHeader()->defaultAlignment();
    return tableCol(col) < int(m_alignments.size()) ? m_alignments[tableCol(col)] : Qt::AlignRight | Qt::AlignVCenter;
}

bool QtGridWidget::ColIsVisible(int col) const
{
    if (col < m_fixedCols)
        return true;
    const int left = columnViewportPosition(tableCol(col));
    // A column counts as visible when any pixel of it lies within the viewport's width.
    return left + columnWidth(tableCol(col)) > 0 && left < viewport()->width();
}

void QtGridWidget::setLeftCol(int col)
{
    horizontalScrollBar()->setValue(std::max(0, tableCol(col)));
}

bool QtGridWidget::allRowsVisible() const
{
    return verticalScrollBar()->maximum() == verticalScrollBar()->minimum();
}

int QtGridWidget::colLeft(int col) const
{
    if (col < m_fixedCols)
        return verticalHeader()->geometry().left();
    return viewport()->geometry().left() + columnViewportPosition(tableCol(col));
}

QRect QtGridWidget::cellRect(int row, int col) const
{
    const QModelIndex index = model()->index(row - 1, tableCol(col));
    // Rectangles and positions here are in the grid widget's coordinates, adding the viewport's
    // offset within it.
    return visualRect(index).translated(viewport()->geometry().topLeft());
}

int QtGridWidget::columnsAreaRight() const
{
    return viewport()->geometry().right() + 1;
}

void QtGridWidget::setGridFont(const QFont& font)
{
    setFont(font);
    m_metrics = QFontMetrics(font);
    const QFontMetricsF exact(font);
    // Exact advances are cached for the first characters, as many as m_asciiAdvances holds, and
    // row height becomes the line height plus 6 pixels.
    for (std::size_t c = 0; c < m_asciiAdvances.size(); ++c)
        m_asciiAdvances[c] = exact.horizontalAdvance(QChar(char16_t(c)));
    horizontalHeader()->setFont(font);
    verticalHeader()->setFont(font);
    verticalHeader()->setDefaultSectionSize(QFontMetrics(font).height() + 6);
}

// ---------------------------------------------------------------- events

void QtGridWidget::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy)) {
        emit copyRequested();
        return;
    }
    if (event->matches(QKeySequence::Paste)) {
        emit pasteRequested();
        return;
    }
    const QString text = event->text();
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const bool typed = text.size() == 1 && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    // Return or Enter goes out as 13, and a single character typed without Control or Alt goes out
    // as its code. 0x7F and every other key, arrows for example, keep the table's own handling.
    if (enter || (typed && text[0] != QChar(0x7F))) {
        emit characterTyped(enter ? 13 : text[0].unicode());
        return;
    }
    QTableWidget::keyPressEvent(event);
}

void QtGridWidget::mousePressEvent(QMouseEvent* event)
{
    // The base handler runs first, so the current cell and selection already reflect the click
    // when gridClicked is emitted.
    QTableWidget::mousePressEvent(event);
    emit gridClicked();
}

void QtGridWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    QTableWidget::mouseDoubleClickEvent(event);
    emit gridDoubleClicked();
}

void QtGridWidget::mouseMoveEvent(QMouseEvent* event)
{
    QTableWidget::mouseMoveEvent(event);
    // The x position is moved from viewport to widget coordinates, matching colLeft.
    emit mouseMoved(int(event->position().x()) + viewport()->geometry().left());
}

void QtGridWidget::updateGeometries()
{
    QTableWidget::updateGeometries();
    emit geometryChanged();
}

// The grid's tooltip is the column's under the mouse (set by the grid
// editor), not a cell's.
bool QtGridWidget::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        if (toolTip().isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), toolTip(), this);
        // Returning true consumes the event, so cells never show tooltips of their own.
        return true;
    }
    return QTableWidget::viewportEvent(event);
}
