#pragma once
// The floor of the result pages' drawing, shared by the benchmarks: the rows
// of E2 and A2 read with one query, and the page's table (header, body,
// statistics) and its other texts drawn straight with QPainter.
#include <QFontMetricsF>
#include <QList>
#include <QPainter>
#include <QStringList>
#include <array>
#include <functional>

class Connection;

// A specimen's running number, seven inputs and seven results, as printed.
using SheetRow = std::array<double, 14>;

// The specimens of the records matching `where` (over E1, E2 and A2), in
// record and running-number order.
QList<SheetRow> readSheetRows(Connection& db, const QString& where);
// Mean, deviation and coefficient of the seven result columns.
QList<QStringList> sheetStatistics(const QList<SheetRow>& rows);
// The table's two header lines as plain text.
QList<QStringList> sheetHeaderRows();

class DirectSheet {
public:
    DirectSheet(QPainter& painter, QPaintDevice& device, double pixelsPerMm, double columnWidth);

    double rowHeight() const { return m_rowHeight; }

    // The page's texts, then the header, rows first..last and the statistics.
    void table(const QList<QStringList>& header, const QList<SheetRow>& rows, int first, int last,
               const QList<QStringList>& stats);

    // A block of count rows at top (mm), each row's 14 texts centred in
    // their columns, in a double frame with a rule after each column;
    // returns the block's bottom.
    double block(double top, int count, const std::function<QStringList(int)>& rowTexts);

    // Prints each record's rows (groups of rowsPerRecord) on its own A4
    // landscape sheets, as many as its rows need, into pdfPath; returns the
    // number of sheets.
    static int printPdf(const QString& pdfPath, const QList<SheetRow>& rows, qsizetype rowsPerRecord);

private:
    void pageTexts();
    void text(double centreX, double top, const QString& text);
    double px(double mm) const { return mm * m_ppm; }

    QPainter& m_painter;
    QFontMetricsF m_metrics;
    double m_ppm;
    double m_width;
    double m_rowHeight = 0;
};
