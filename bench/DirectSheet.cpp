/*
 * Baseline of the result sheets for the benchmarks. readSheetRows reads every specimen with one
 * joined query, sheetStatistics and sheetHeaderRows turn rows into texts, and DirectSheet draws
 * them with QPainter. table stacks the page texts, the header block, the body rows and the
 * statistics block from top to bottom. printPdf splits the rows by record and then by sheet, and
 * calls table once per sheet.
 */
#include "DirectSheet.h"

#include "Recordset.h"
#include "TextMarkup.h"
#include "mdiERGEBNIS.h"

#include <QPrinter>
#include <cmath>

namespace {
QStringList texts(const SheetRow& row)
{
    // Decimals per column, in the query's column order; the running number in column 0 gets none.
    static const int decimals[] = {0, 3, 3, 3, 2, 2, 2, 3, 2, 3, 3, 1, 3, 2};
    QStringList list;
    for (int c = 0; c < 14; ++c)
        list << QString::number(row[c], 'f', decimals[c]);
    return list;
}

QFont sheetFont()
{
    QFont arial("Arial");
    arial.setPointSizeF(8);
    return arial;
}
}

QList<SheetRow> readSheetRows(Connection& db, const QString& where)
{
    Recordset rows(db,
                   "SELECT E2.I1,E2.M1,E2.M2,E2.MC,E2.D,E2.H,E2.V,A2.RHD,A2.W*100,A2.RH,A2.E,A2.SR*100,A2.RHSR,"
                   "A2.WSR*100 FROM E1 JOIN E2 ON E2.ID=E1.ID JOIN A2 ON A2.ID=E2.ID AND A2.I1=E2.I1 WHERE "
                       + where + " ORDER BY E1.KEN,E2.I1");
    QList<SheetRow> result;
    for (; !rows.IsEOF(); rows.MoveNext()) {
        SheetRow row;
        for (int c = 0; c < 14; ++c)
            row[c] = rows.Field(c).toDouble();
        result << row;
    }
    return result;
}

QList<QStringList> sheetStatistics(const QList<SheetRow>& rows)
{
    // Three rows (mean, deviation, coefficient) of 14 empty texts. Only columns 7 to 13 are
    // filled.
    QList<QStringList> result(3, QStringList(14));
    for (int c = 7; c < 14; ++c) {
        double sum = 0, squares = 0;
        for (const SheetRow& row : rows) {
            sum += row[c];
            squares += row[c] * row[c];
        }
        // n is at least 1, so an empty list gives a mean of 0 instead of a division by zero.
        const double n = std::max<qsizetype>(1, rows.size());
        const double mean = sum / n;
        // Sample deviation from the sums: (Σx² − n·mean²)/(n − 1), clamped at 0 against rounding.
        // For example, 1, 2, 3 give sum 6, squares 14, mean 2 and (14 − 12)/2 = 1, printed as
        // 1.000.
        const double deviation = std::sqrt(std::max(0.0, (squares - n * mean * mean) / std::max(1.0, n - 1)));
        result[0][c] = QString::number(mean, 'f', 3);
        result[1][c] = QString::number(deviation, 'f', 3);
        result[2][c] = QString::number(deviation / mean, 'f', 3);
    }
    return result;
}

QList<QStringList> sheetHeaderRows()
{
    const mdiERGEBNIS::Layout layout = mdiERGEBNIS::specimenColumns();
    QList<QStringList> rows{{}, {}};
    for (int i = 0; i < 14; ++i) {
        rows[0] << TextMarkup::plainText(layout.header1[i]);
        rows[1] << TextMarkup::plainText(layout.header2[i]);
    }
    return rows;
}

DirectSheet::DirectSheet(QPainter& painter, QPaintDevice& device, double pixelsPerMm, double columnWidth)
    : m_painter(painter), m_metrics(sheetFont(), &device), m_ppm(pixelsPerMm), m_width(columnWidth)
{
    painter.setFont(sheetFont());
    painter.setPen(QPen(Qt::black, 1));
    // Row height in millimetres: the font's height in device pixels divided by pixels per
    // millimetre.
    m_rowHeight = m_metrics.height() / pixelsPerMm;
}

void DirectSheet::table(const QList<QStringList>& header, const QList<SheetRow>& rows, int first, int last,
                        const QList<QStringList>& stats)
{
    pageTexts();
    // Each block returns its bottom plus 0.5 mm. The next block's outer frame, drawn 0.5 mm above
    // its top, then lies on this block's inner bottom edge.
    double top = block(10.5, 2, [&](int r) { return header[r]; });
    top = block(top, last - first + 1, [&](int r) { return texts(rows[first + r]); });
    block(top, 3, [&](int r) { return stats[r]; });
}

int DirectSheet::printPdf(const QString& pdfPath, const QList<SheetRow>& rows, qsizetype rowsPerRecord)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdfPath);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Landscape);
    QPainter painter(&printer);
    // Pixels per millimetre come from the printer's dots per inch divided by 25.4. The 14 columns
    // of 17.3 mm make the table 242.2 mm wide.
    DirectSheet direct(painter, printer, printer.resolution() / 25.4, 17.3);
    const QList<QStringList> header = sheetHeaderRows();
    // Rows per sheet are the page height left after the fixed margins and five rows (two header
    // and three statistics rows). For example, a row height of 4 mm gives (210 − 25 − 43 − 4 − 20
    // − 4)/4 = 28.5, truncated to 28.
    const int perSheet = int((210 - 25 - 43 - 4 - 5 * direct.rowHeight() - 4) / direct.rowHeight());
    int sheets = 0;
    // Rows come in runs of rowsPerRecord per record, and mid shortens the last run. Statistics
    // cover one record's rows across all its sheets.
    for (qsizetype record = 0; record < rows.size(); record += rowsPerRecord) {
        const QList<SheetRow> recordRows = rows.mid(record, rowsPerRecord);
        const QList<QStringList> stats = sheetStatistics(recordRows);
        for (int first = 0; first < recordRows.size(); first += perSheet, ++sheets) {
            if (sheets > 0)
                printer.newPage();
            // last is inclusive. With 30 rows and 28 per sheet, the sheets get rows 0 to 27 and 28
            // to 29.
            direct.table(header, recordRows, first, std::min<int>(int(recordRows.size()), first + perSheet) - 1, stats);
        }
    }
    return sheets;
}

double DirectSheet::block(double top, int count, const std::function<QStringList(int)>& rowTexts)
{
    const double x0 = 2.5, total = 14 * m_width;
    // One millimetre of padding above and below the rows.
    const double height = 2 + count * m_rowHeight;
    m_painter.drawRect(QRectF(px(x0), px(top), px(total), px(height)));
    m_painter.drawRect(QRectF(px(x0 - 0.5), px(top - 0.5), px(total + 1), px(height + 1)));
    for (int i = 1; i < 14; ++i)
        m_painter.drawLine(QPointF(px(x0 + i * m_width), px(top)), QPointF(px(x0 + i * m_width), px(top + height)));
    // y runs one row ahead. text takes a top edge, so row r is drawn at top + 1 + r·rowHeight.
    double y = top + 1 + m_rowHeight;
    for (int r = 0; r < count; ++r) {
        const QStringList cells = rowTexts(r);
        for (int i = 0; i < 14; ++i)
            text(x0 + (i + 0.5) * m_width, y - m_rowHeight, cells[i]);
        y += m_rowHeight;
    }
    return top + height + 0.5;
}

// The header, footer and density line: ten texts.
void DirectSheet::pageTexts()
{
    // Even texts go at 120 mm and odd ones at 3 mm, with x running from 20 to 200 mm.
    for (int i = 0; i < 10; ++i)
        text(20 + i * 20, i % 2 ? 3 : 120, "Projekt TE0000.00");
}

void DirectSheet::text(double centreX, double top, const QString& text)
{
    // The advance is converted from pixels to millimetres, and half of it is taken off to centre
    // the text.
    const double x = centreX - m_metrics.horizontalAdvance(text) / m_ppm / 2;
    // drawText takes the baseline, so the ascent is added to the top edge.
    m_painter.drawText(QPointF(px(x), px(top) + m_metrics.ascent()), text);
}
