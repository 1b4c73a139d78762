// Table drawing: header, a body of 10,000 rows and statistics drawn by
// clsTABELLE to a PDF page and to the screen picture (rows in view only),
// against drawing the same texts and lines with QPainter directly, in the
// same run.
#include "Bench.h"
#include "DirectSheet.h"
#include "SilentDialogs.h"
#include "DialogService.h"
#include "PictureSurface.h"
#include "PrinterSurface.h"
#include "TextMarkup.h"
#include "Value.h"
#include "clsTABELLE.h"

#include <QPainter>
#include <QPrinter>
#include "QtScrollBar.h"
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>

namespace {
// Both drawings get these same dimensions, so the renderer and the direct drawing lay out the same
// table.
constexpr int Columns = 14;
constexpr int Rows = 10000;
constexpr float ColumnWidth = 17.3f;

// Two header rows over every column: a marked-up name in the first row and a unit text in the
// second. Column 7's name uses a different markup.
TableCells header()
{
    TableCells cells(Columns, 2);
    for (int i = 0; i < Columns; ++i) {
        cells(i, 0) = i == 7 ? QString("{g,1}r{t,1}d") : "m{t,1}" + QString::number(i);
        cells(i, 1) = QString("[g/cm³]");
    }
    return cells;
}

// Column 0 holds the running number as a 16-bit integer; the `% 30000` keeps it inside that type's
// range, and at 10,000 rows it is simply r. The other columns are floats that rise slightly from
// row to row: column 1 in row 0 is 1.37, and column 13 in row 9999 is 1 + 4.81 + 0.9999 = 6.8099.
TableCells body()
{
    TableCells cells(Columns, Rows);
    for (int r = 0; r < Rows; ++r) {
        cells(0, r) = std::int16_t(r % 30000);
        for (int i = 1; i < Columns; ++i)
            cells(i, r) = float(1 + 0.37 * i + 0.0001 * r);
    }
    return cells;
}

// Every column but the running number gets statistics.
QList<int> statisticsColumns()
{
    // A 1 flags a column for statistics.
    QList<int> columns(Columns, 1);
    columns[0] = 0;
    return columns;
}

// kept: the statistics of the drawing before, taken over and handed on as a
// page keeps them between scroll steps.
void drawTable(DrawingSurface& surface, ScrollBar* bar, const TableCells& head, const TableCells& rows,
               bool withStatistics = true, clsTABELLE::BodyStatistics* kept = nullptr)
{
    // Configures a fresh renderer, then draws three blocks in order: header (0), body (1) and
    // statistics (2). The statistics block starts as an empty 3-row cell set, for the renderer to
    // fill. The cells are copied because `TABELLE` is handed non-const copies rather than the
    // caller's const tables.
    clsTABELLE table;
    table.setEOBJEKT(&surface);
    table.setEYBALKEN(bar);
    table.setERZ(1);
    table.setERO(8);
    table.setELSB(QList<float>(Columns, ColumnWidth));
    table.setELGIT(QList<int>(Columns, 1));
    table.setELA(QList<int>(Columns, 1));
    QStringList formats(Columns, "0.000");
    formats[0] = "";
    table.setELFORMAT(formats);
    table.setELMW(withStatistics ? statisticsColumns() : QList<int>(Columns, 0));
    float width = 0;
    std::int32_t colour = 0;
    table.LINIENEINSTELLUNGEN(0, width, colour);
    table.SCHRIFTEINSTELLUNGEN("", 0, false, false, false, 0);
    TableCells h = head;
    TableCells b = rows;
    TableCells s(Columns, 3);
    // Kept statistics are handed in before any block is drawn and read back after the last one, so
    // the next call starts from what this one left.
    if (kept)
        table.setBodyStatistics(*kept);
    table.TABELLE(h, 0);
    table.TABELLE(b, 1);
    table.TABELLE(s, 2);
    if (kept)
        *kept = table.bodyStatistics();
}

// The floor's statistics of each column but the running number over all
// rows, computed as the renderer computes them (Welford's running mean).
struct ColumnStatistics {
    // The mean, the sample standard deviation, and the coefficient of variation (deviation divided
    // by mean).
    double mean = 0;
    double deviation = 0;
    double coefficient = 0;
};

// Column 0 stays zero-initialised; its statistics are never shown.
QList<ColumnStatistics> statisticsOf(const TableCells& rows)
{
    QList<ColumnStatistics> result(Columns);
    for (int i = 1; i < Columns; ++i) {
        double average = 0, squares = 0;
        // With values 1, 2, 3 the running mean goes 1, 1.5, 2 while squares goes 0, 0.5, 2. That
        // gives sigma = sqrt(2 / 2) = 1.
        for (int r = 0; r < rows.rows(); ++r) {
            const double x = rows(i, r).toDouble();
            const double difference = x - average;
            average += difference / (r + 1);
            squares += difference * (x - average);
        }
        // Divides by n − 1, so a single row yields a deviation of 0 instead of a division by zero.
        const double sigma = rows.rows() > 1 ? std::sqrt(squares / (rows.rows() - 1)) : 0.0;
        result[i] = {average, sigma, sigma / average};
    }
    return result;
}

// The statistics block's three rows of texts (the running number's column
// shows a dash).
QStringList statisticsTexts(const QList<ColumnStatistics>& statistics)
{
    // The outer loop runs over the three members through member pointers, which gives 42 texts:
    // the mean row, then the deviation row, then the coefficient row. Values are cast to float
    // before formatting so the last digit matches single-precision output.
    QStringList texts;
    for (double ColumnStatistics::*part : {&ColumnStatistics::mean, &ColumnStatistics::deviation,
                                           &ColumnStatistics::coefficient})
        for (int i = 0; i < Columns; ++i)
            texts << (i == 0 ? QString("-") : QString::number(float(statistics[i].*part), 'f', 3));
    return texts;
}

// The same blocks, texts and rules, straight to QPainter: the header's
// texts, the rows first..last formatted as they are drawn, and the
// statistics when there are any (texts row-major, Columns per row).
void drawDirect(QPainter& painter, QPaintDevice& device, double pixelsPerMm, const QStringList& headerTexts,
                const TableCells& rows, int first, int last, const QList<ColumnStatistics>& statistics)
{
    // Each `block` call draws its rows from the given top and returns the top of the next block,
    // which chains header, body and statistics.
    DirectSheet table(painter, device, pixelsPerMm, ColumnWidth);
    double top = table.block(2.5 + 8, 2, [&](int r) { return headerTexts.mid(r * Columns, Columns); });
    // Body row r of the block shows table row first + r, formatted to three decimals to match the
    // renderer's "0.000" columns.
    top = table.block(top, last - first + 1, [&](int r) {
        QStringList texts;
        for (int i = 0; i < Columns; ++i)
            texts << (i == 0 ? rows(i, first + r).toText() : QString::number(rows(i, first + r).toSingle(), 'f', 3));
        return texts;
    });
    // An empty list leaves out the statistics block; the variant without statistics relies on
    // this.
    if (!statistics.isEmpty()) {
        const QStringList texts = statisticsTexts(statistics);
        table.block(top, 3, [&](int r) { return texts.mid(r * Columns, Columns); });
    }
}

// Markup is stripped, so the direct drawing draws only the visible text of each header cell.
QStringList headerTexts(const TableCells& head)
{
    QStringList texts;
    for (int r = 0; r < head.rows(); ++r)
        for (int i = 0; i < Columns; ++i)
            texts << TextMarkup::plainText(head(i, r).toText());
    return texts;
}
}


// Each comparison alternates renderer and direct drawing turns. The best time of each side is
// reported.
BENCHMARK(table_output)
{
    // Silent dialogs keep any message from stopping a timed run. They are uninstalled at the end.
    SilentDialogs dialogs;
    DialogService::install(&dialogs);
    // The decimal point is set so the renderer's formatted numbers match `QString::number`'s
    // output.
    Value::setDecimalSeparator(".");
    QTemporaryDir dir;
    const TableCells head = header();
    const TableCells rows = body();
    const QStringList headTexts = headerTexts(head);
    printHead("table renderer", "direct drawing");

    const Turns pdf = takeTurns(
        3,
        [&] {
            return milliseconds([&] {
                PrinterSurface printer(dir.filePath("ours.pdf"), false);
                printer.setOrientation(PrinterSurface::Landscape);
                printer.setScaleMode(DrawingSurface::Millimeter);
                drawTable(printer, nullptr, head, rows);
                printer.endDoc();
            });
        },
        [&] {
            return milliseconds([&] {
                QPrinter printer(QPrinter::HighResolution);
                printer.setOutputFormat(QPrinter::PdfFormat);
                printer.setOutputFileName(dir.filePath("direct.pdf"));
                printer.setPageOrientation(QPageLayout::Landscape);
                printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
                QPainter painter(&printer);
                // Statistics are computed inside the timed call, so the floor pays for them just
                // as the renderer does.
                drawDirect(painter, printer, printer.resolution() / 25.4, headTexts, rows, 0, Rows - 1,
                           statisticsOf(rows));
            });
        });
    printRow("10,000 rows to PDF (all rows), best of 3", pdf);

    // The result page's picture: 240 x 130 mm with its scroll bar.
    QWidget page;
    PictureSurface picture(&page);
    picture.setObjectName("picBILD11");
    // Converts millimetres to pixels at the logical DPI. At 96 DPI this is 240 × 96 / 25.4 ≈ 907
    // by 130 × 96 / 25.4 ≈ 491 pixels.
    picture.resize(int(240 * picture.logicalDpiX() / 25.4), int(130 * picture.logicalDpiY() / 25.4));
    picture.setScaleMode(DrawingSurface::Millimeter);
    QtScrollBar bar(&picture);
    bar.hide();
    drawTable(picture, &bar, head, rows);   // the layout pass places the scroll bar
    // Scrolls to mid-table, so the rows in view lie in the middle of the body.
    bar.setValue(5000);
    int first = 0, last = 0;
    {
        // A second renderer lays out header and body once, only to read the first and last rows in
        // view. The floor then draws exactly those rows.
        clsTABELLE probe;
        probe.setEOBJEKT(&picture);
        probe.setEYBALKEN(&bar);
        probe.setERZ(1);
        probe.setERO(8);
        probe.setELSB(QList<float>(Columns, ColumnWidth));
        probe.setELMW(statisticsColumns());   // the rows in view end above the statistics
        TableCells h = head, b = rows;
        probe.TABELLE(h, 0);
        probe.TABELLE(b, 1);
        first = probe.EEZ();
        last = probe.ELZ();
    }
    QImage image(picture.size(), QImage::Format_RGB32);
    // The image gets the picture's DPI so text and millimetre scaling on the image match the
    // picture.
    image.setDotsPerMeterX(int(picture.logicalDpiX() / 0.0254));
    image.setDotsPerMeterY(int(picture.logicalDpiY() / 0.0254));
    // The statistics supplier runs inside the timing. Each variant can then compute the
    // statistics, reuse precomputed ones, or pass none.
    const auto screenFloor = [&](const std::function<QList<ColumnStatistics>()>& statistics) {
        return milliseconds([&] {
            image.fill(Qt::white);
            QPainter painter(&image);
            drawDirect(painter, image, picture.logicalDpiX() / 25.4, headTexts, rows, first, last, statistics());
        });
    };
    const Turns screen = takeTurns(
        7,
        [&] {
            return milliseconds([&] {
                // The picture is cleared before every redraw so each turn draws onto an empty
                // surface.
                picture.cls();
                drawTable(picture, &bar, head, rows);
            });
        },
        [&] { return screenFloor([&] { return statisticsOf(rows); }); });
    // Starts default-constructed; each turn passes in the statistics the previous turn left. The
    // floor's counterpart is computed once, outside the timing.
    clsTABELLE::BodyStatistics kept;
    const QList<ColumnStatistics> keptFloor = statisticsOf(rows);
    const Turns screenStatisticsKept = takeTurns(
        7,
        [&] {
            return milliseconds([&] {
                picture.cls();
                drawTable(picture, &bar, head, rows, true, &kept);
            });
        },
        [&] { return screenFloor([&] { return keptFloor; }); });
    // Turning off every statistics column is paired with an empty statistics list, so neither side
    // draws the statistics block.
    const Turns screenWithoutStatistics = takeTurns(
        7,
        [&] {
            return milliseconds([&] {
                picture.cls();
                drawTable(picture, &bar, head, rows, false);
            });
        },
        [&] { return screenFloor([] { return QList<ColumnStatistics>(); }); });
    const QString inView = QString("screen picture, rows %1 to %2 in view").arg(first).arg(last);
    printRow(inView + ", best of 7", screen);
    printRow(inView + ", statistics kept from the step before, best of 7", screenStatisticsKept);
    printRow(inView + ", no statistics columns, best of 7", screenWithoutStatistics);
    DialogService::install(nullptr);
}
