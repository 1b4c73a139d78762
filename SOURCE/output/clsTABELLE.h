#pragma once
// clsTABELLE: a ruled table of marked-up cell texts on a drawing surface, in
// millimetres. A table is drawn in three calls on one instance — header
// (position 0), body (1), statistics (2) — stacked directly below one
// another, each block in a double frame with single or double rules between
// the columns. The body can show a window of its rows, chosen by a vertical
// scroll bar that the table places and configures itself; while drawing the
// body it computes, for the chosen columns, the mean, the sample standard
// deviation and the coefficient of variation over all body rows, which the
// statistics call prints.
#include "DrawingSurface.h"
#include "MarkupDrawer.h"
#include "MarkupFonts.h"
#include "ScrollBar.h"
#include "TableCells.h"

#include <QList>
#include <QStringList>

class ErrorHandler;

class clsTABELLE {
public:
    DrawingSurface* EOBJEKT() const { return m_surface; }
    // Binds the surface, measures its pixels per unit and resets the font.
    void setEOBJEKT(DrawingSurface* surface);
    ScrollBar* EYBALKEN() const { return m_bar; }
    void setEYBALKEN(ScrollBar* bar) { m_bar = bar; }

    void setEXDL(float x) { m_exdl = x; }
    void setEYDO(float y) { m_eydo = y; }
    void setERO(float margin) { m_ero = margin; }
    void setERU(float margin) { m_eru = margin; }
    void setERL(float margin) { m_erl = margin; }
    void setERZ(float space) { m_erz = space; }
    void setEZA(float factor) { m_eza = factor; }
    float EZH() const { return m_ezh; }
    void setEZH(float height) { m_ezh = height; }

    // Column widths; re-creates ELGIT and ELMW (one entry per width) and
    // ELGITLEER (one fewer), all 0.
    const QList<float>& ELSB() const { return m_elsb; }
    void setELSB(const QList<float>& widths);
    // Line after column i: 0 none, 1 single, 2 double.
    const QList<int>& ELGIT() const { return m_elgit; }
    void setELGIT(const QList<int>& lines) { m_elgit = lines; }
    // Leading header rows in which the line after column i is left out.
    const QList<int>& ELGITLEER() const { return m_elgitleer; }
    void setELGITLEER(const QList<int>& rows) { m_elgitleer = rows; }
    // Alignment: 0 left, 1 centre, 2 right, 3 on the decimal point.
    const QList<int>& ELA() const { return m_ela; }
    void setELA(const QList<int>& alignments) { m_ela = alignments; }
    // Number format per column; "SYMBOL": the cell holds a symbol number;
    // "TEXT": the cell holds a text somebody typed (a record's code),
    // printed as it stands, never read as markup.
    const QStringList& ELFORMAT() const { return m_elformat; }
    void setELFORMAT(const QStringList& formats) { m_elformat = formats; }
    // 1: the column gets statistics.
    const QList<int>& ELMW() const { return m_elmw; }
    void setELMW(const QList<int>& flags) { m_elmw = flags; }

    // The body rows drawn on the printer when no scroll bar is bound
    // (default: all); the statistics still cover every row.
    void setPrintedRows(short first, short last)
    {
        m_printedFirst = first;
        m_printedLast = last;
    }

    // First and last body row in view, set by the body call.
    short EEZ() const { return m_eez; }
    short ELZ() const { return m_elz; }

    void LINIENEINSTELLUNGEN(short style, float& width, std::int32_t& colour);
    void SCHRIFTEINSTELLUNGEN(const QString& name, short size, bool bold, bool underline, bool italic,
                              std::int32_t colour);
    // Draws X as the header (0), the body (1) or the statistics block (2);
    // the statistics call writes mean, deviation and coefficient into rows
    // 0, 1 and 2 of the statistics columns.
    void TABELLE(TableCells& X, short position);

    // Mean, sample standard deviation (k − 1) and coefficient of variation
    // (deviation ÷ mean), computed in double precision in one stable pass
    // and handed out as single-precision numbers. A zero mean leaves the
    // coefficient unset and raises the division error.
    static void STATISTIK(const QList<double>& values, Value& mean, Value& deviation, Value& coefficient);

    // The statistics of the body last drawn, kept with the cells they were
    // computed from: a redraw of the same cells (a scroll step), on this
    // table or on a new one handed them, takes them over instead of going
    // over every row again. Changed cells or statistics columns are gone
    // over anew.
    struct BodyStatistics {
        TableCells cells;
        QList<int> columns;   // ELMW they were computed for
        QList<Value> mean;
        QList<Value> deviation;
        QList<Value> coefficient;
    };
    const BodyStatistics& bodyStatistics() const { return m_statistics; }
    void setBodyStatistics(const BodyStatistics& statistics) { m_statistics = statistics; }

private:
    double blockHeight(int rows) const;
    double columnLeft(int column) const;
    void frame(double top, double height);
    void columnLines(int columns, double top, double height);
    void boundaryLine(int boundary, double x, double top, double length);
    void header(const TableCells& X, int columns);
    void body(const TableCells& X, int columns, ErrorHandler& handler);
    void statistics(TableCells& X, int columns);
    void chooseRows(int rows);
    int fittingRows(int rows, double start, double limit) const;
    void scrolledRows(int rows, int fitting);
    void placeScrollBar();
    // The height kept free below the body on the screen, so that the
    // statistics block with its frame stays on the picture while the body
    // scrolls; 0 for a table without statistics.
    double statisticsRoom() const;
    // Symbol cells are drawn only with the body's handler, which reports a
    // symbol that is no number and goes on with the next cell; false when
    // the user cancelled.
    bool drawRows(const TableCells& X, int columns, int first, int last, double y, ErrorHandler* symbols);
    bool cell(const Value& value, int column, double x, double y, ErrorHandler* symbols);
    // typed: the text is printed as it stands (MarkupDrawer::drawTyped).
    void ZELLTEXT(double x, double y, const Value& text, int halign, int valign, bool typed = false);
    void ZELLSYMBOL(double x, double y, const Value& value);
    // True when the statistics kept were computed from these cells.
    bool statisticsFit(const TableCells& X, int columns) const;
    void computeStatistics(const TableCells& X, int columns, ErrorHandler& handler);

    DrawingSurface* m_surface = nullptr;
    ScrollBar* m_bar = nullptr;
    float m_exdl = 0;
    float m_eydo = 0;
    float m_ero = 2.5f;
    float m_eru = 2.5f;
    float m_erl = 2.5f;
    float m_erz = 1.5f;
    float m_eza = 1;
    float m_ezh = 0;
    QList<float> m_elsb;
    QList<int> m_elgit;
    QList<int> m_elgitleer;
    QList<int> m_ela;
    QStringList m_elformat;
    QList<int> m_elmw;
    short m_eez = 0;
    short m_elz = 0;
    short m_printedFirst = 0;
    short m_printedLast = -1;   // below m_printedFirst: every row

    double m_pixelsPerUnitX = 1;
    double m_x0 = 0;
    double m_y0 = 0;
    double m_totalWidth = 0;
    double m_headerHeight = 0;
    double m_bodyHeight = 0;
    BodyStatistics m_statistics;
    MarkupFonts m_fonts;
    MarkupDrawer m_drawer{{0.1, false}};
};
