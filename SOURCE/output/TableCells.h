#pragma once
// TableCells: the content of a table block, a rectangle of values
// X(column, row), both counted from 0. Cells hold numbers, texts or nothing.
#include "Value.h"

#include <QList>

class TableCells {
public:
    TableCells() = default;
    TableCells(int columns, int rows) : m_columns(columns), m_rows(rows), m_cells(qsizetype(columns) * rows) {}

    int columns() const { return m_columns; }
    int rows() const { return m_rows; }
    Value& operator()(int column, int row) { return m_cells[qsizetype(column) * m_rows + row]; }
    const Value& operator()(int column, int row) const { return m_cells[qsizetype(column) * m_rows + row]; }
    // True while both are copies of the same cells, neither changed since:
    // writing through a copy gives it cells of its own.
    bool sharesCellsWith(const TableCells& other) const
    {
        return m_columns == other.m_columns && m_rows == other.m_rows && m_cells.isSharedWith(other.m_cells);
    }

private:
    int m_columns = 0;
    int m_rows = 0;
    QList<Value> m_cells;
};
