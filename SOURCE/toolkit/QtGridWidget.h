#pragma once
// QtGridWidget: the grid control, a QTableWidget that speaks in grid
// coordinates (Grid). Row 0 is the fixed header row: the table's horizontal
// header, which stays in place when the rows scroll. A fixed column (at most
// one: the running-number column) is the table's vertical header, which
// stays in place when the columns scroll and cannot be selected or edited.
// Widths and heights are in twips; a column is at least as wide as set and
// grows to show its widest text whole. The cells are never edited in place: the
// grid reports typed characters, clicks, double-clicks, scrolling and mouse
// movement, and the grid editor (clsFLX) does the rest.
#include "Grid.h"

#include <QFontMetrics>
#include <QTableWidget>
#include <array>
#include <vector>

class QtGridWidget : public QTableWidget, public Grid {
    Q_OBJECT

public:
    explicit QtGridWidget(QWidget* parent = nullptr);

    int Rows() const override { return rowCount() + 1; }
    void setRows(int rows) override;
    int Cols() const override { return columnCount() + m_fixedCols; }
    void setCols(int cols) override;
    int FixedRows() const override { return 1; }
    int FixedCols() const override { return m_fixedCols; }
    void setFixedCols(int cols) override;

    QString TextMatrix(int row, int col) const override;
    void setTextMatrix(int row, int col, const QString& text) override;

    bool Enabled() const override { return isEnabled(); }
    void setEnabled(bool enabled) override { QWidget::setEnabled(enabled); }
    std::int32_t BackColor() const override { return m_backColor; }
    void setBackColor(std::int32_t colour) override;
    std::int32_t BackColorFixed() const override;

    int Row() const override;
    int Col() const override;
    void setCurrentCell(int row, int col) override;
    Block selection() const override;

    int Index() const override { return m_index; }
    void setIndex(int index) { m_index = index; }

    void beginUpdate() override;
    void endUpdate() override;

    // Geometry, in twips.
    int ColWidth(int col) const;
    void setColWidth(int col, int twips);
    // Row 0 is the header row; data rows all have the height of the font.
    int RowHeight(int row) const;
    void setHeaderHeight(int twips);
    // The data cells' alignment in a column.
    void setColAlignment(int col, Qt::Alignment alignment);
    Qt::Alignment ColAlignment(int col) const;
    // Whether any part of the column is in view.
    bool ColIsVisible(int col) const;
    // Scrolls so that the column is the first scrollable one in view.
    void setLeftCol(int col);
    // Whether all rows are in view (no vertical scroll bar needed).
    bool allRowsVisible() const;
    // Left edge of a column and the cell of a data row, in the widget's own
    // pixels; the width of the area the columns are shown in.
    int colLeft(int col) const;
    int colPixels(int col) const;
    QRect cellRect(int row, int col) const;
    int columnsAreaRight() const;

    // A data row inserted before `row` (all below move down), or removed.
    void insertRowAt(int row);
    void removeRowAt(int row);

    // The font of cells and headers; data rows take its height.
    void setGridFont(const QFont& font);

signals:
    // A key that types a character (its code; Enter is 13).
    void characterTyped(int code);
    void copyRequested();
    void pasteRequested();
    void gridClicked();
    void gridDoubleClicked();
    void scrolled();
    // The mouse moved over the grid; x in pixels from the grid's left edge.
    void mouseMoved(int x);
    // Columns, headers or the area they are shown in changed size or place.
    void geometryChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void updateGeometries() override;

private:
    // Table column of a scrollable grid column.
    int tableCol(int col) const { return col - m_fixedCols; }
    // The width a text needs in a cell, in pixels; widens a table column to it.
    int textPixels(const QString& text) const;
    void fitColumn(int column, const QString& text);
    void applyBackColor();

    int m_fixedCols = 0;
    int m_index = 0;
    int m_updating = 0;
    std::int32_t m_backColor = WindowBackground;
    QString m_cornerText;   // row 0 of the fixed column
    std::vector<QString> m_fixedTexts;   // its data rows
    std::vector<Qt::Alignment> m_alignments;   // per table column
    QFontMetrics m_metrics{QFont()};
    std::array<double, 128> m_asciiAdvances{};   // of the characters in the cells' font
    class Delegate;
    class FixedColumn;
};
