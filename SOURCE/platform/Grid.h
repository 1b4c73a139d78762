#pragma once
// Grid: the grid control as the data layer and the grid editor see it — a
// rectangular table of text cells addressed by (row, column) from 0, whose
// first FixedRows rows and FixedCols columns are fixed (the header row and
// the running-number column), with a current cell, a selected block, an
// enabled state and two back colours. QtGridWidget implements it; the grid
// transfers of the data access object use nothing else.
#include <QString>
#include <cstdint>

class Grid {
public:
    // The system colour of window backgrounds (as a colour value: the
    // platform resolves it when it is applied).
    static constexpr std::int32_t WindowBackground = std::int32_t(0x80000005u);

    // A block of cells, both corners included.
    struct Block {
        int top = 0;
        int left = 0;
        int bottom = 0;
        int right = 0;
    };

    virtual ~Grid() = default;

    virtual int Rows() const = 0;
    // Rows beyond the new count are dropped; new rows are empty.
    virtual void setRows(int rows) = 0;
    virtual int Cols() const = 0;
    virtual void setCols(int cols) = 0;
    virtual int FixedRows() const = 0;
    virtual int FixedCols() const = 0;
    virtual void setFixedCols(int cols) = 0;

    virtual QString TextMatrix(int row, int col) const = 0;
    virtual void setTextMatrix(int row, int col, const QString& text) = 0;

    virtual bool Enabled() const = 0;
    virtual void setEnabled(bool enabled) = 0;
    // Colours are 32-bit RGB values (red + 256 green + 65536 blue) or
    // WindowBackground.
    virtual std::int32_t BackColor() const = 0;
    virtual void setBackColor(std::int32_t colour) = 0;
    virtual std::int32_t BackColorFixed() const = 0;

    // The current cell, and the selected block (the current cell is one of
    // its corners).
    virtual int Row() const = 0;
    virtual int Col() const = 0;
    virtual void setCurrentCell(int row, int col) = 0;
    virtual Block selection() const = 0;

    // The grid's index in its form's control array, for messages.
    virtual int Index() const = 0;

    // Many cell changes in a row: the grid shows them once, at the end.
    virtual void beginUpdate() = 0;
    virtual void endUpdate() = 0;
};

// Batches the cell changes of a scope (Grid::beginUpdate/endUpdate).
class GridUpdate {
public:
    explicit GridUpdate(Grid& grid) : m_grid(grid) { m_grid.beginUpdate(); }
    ~GridUpdate() { m_grid.endUpdate(); }
    GridUpdate(const GridUpdate&) = delete;
    GridUpdate& operator=(const GridUpdate&) = delete;

private:
    Grid& m_grid;
};
