// clsTABELLE: blocks, frames, rules and merged header cells in millimetres,
// the rows in view with the scroll bar, alignments, symbol cells, the
// statistics, and a real PDF page read back.
#include "PdfText.h"
#include "PrinterSurface.h"
#include "RecordingSurface.h"
#include "ScriptedDialogService.h"
#include "TestMain.h"
#include "Value.h"
#include "clsTABELLE.h"

#include "QtScrollBar.h"
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

// Lets Value be a QTest data column and be read with QFETCH.
Q_DECLARE_METATYPE(Value)

namespace {
// Positions are compared in millimetres to within 1e-4.
constexpr double Tolerance = 1e-4;

bool near(double a, double b)
{
    return std::fabs(a - b) < Tolerance;
}

// Only the size is set; the other fields keep SurfaceFont's defaults. textWidth measures with this
// font at size 8.
SurfaceFont arial(double size)
{
    SurfaceFont font;
    font.size = size;
    return font;
}

// Column 0 holds "r0", "r1", ...; column 1 the given values.
TableCells body(const QList<Value>& values)
{
    // TableCells takes columns first, then rows, and is indexed as (column, row).
    TableCells cells(2, int(values.size()));
    for (int r = 0; r < values.size(); ++r) {
        cells(0, r) = "r" + QString::number(r);
        cells(1, r) = values[r];
    }
    return cells;
}

TableCells header2()
{
    TableCells cells(2, 2);
    cells(0, 0) = "Lfd.";
    cells(0, 1) = "Nr.";
    cells(1, 0) = "w";
    cells(1, 1) = "[%]";
    return cells;
}

// Only column 0 is labelled. TABELLE fills rows 0 to 2 of each statistics column with mean,
// deviation and coefficient.
TableCells statisticsRows(int columns)
{
    TableCells cells(columns, 3);
    cells(0, 0) = "Mittelwert";
    cells(0, 1) = "Stand.abw.";
    cells(0, 2) = "Var.koeff.";
    return cells;
}
}

class clsTABELLE_test : public QObject {
    Q_OBJECT

private:
    ScriptedDialogService* dialogs = nullptr;
    RecordingSurface* surface = nullptr;
    QtScrollBar* bar = nullptr;
    clsTABELLE* table = nullptr;

    // A table as the result pages set it up, with fixed rows of 4 mm.
    void setUp(const QList<float>& widths, QSizeF sizeMm = QSizeF(240, 130))
    {
        // Both the old table and its surface are deleted before new ones are made. The table is
        // set up before the surface it draws on is replaced.
        delete table;
        delete surface;
        surface = new RecordingSurface(sizeMm);
        bar = new QtScrollBar(surface);
        // The bar starts hidden. TABELLE shows it only when the body has more rows than fit.
        bar->hide();
        table = new clsTABELLE;
        table->setEOBJEKT(surface);
        table->setEYBALKEN(bar);
        // The widths are in millimetres. ERZ of 1.5 is the margin that the worked heights below
        // add above and below the rows, as in 1.5 + 4 + 4 + 1.5 = 11.
        table->setELSB(widths);
        table->setEZH(4);
        table->setERZ(1.5f);
        float width = 0;
        std::int32_t colour = 0;
        // Width and colour are passed by reference, with zero values.
        table->LINIENEINSTELLUNGEN(0, width, colour);
        table->SCHRIFTEINSTELLUNGEN("", 0, false, false, false, 0);
    }

    // Column 1 gets statistics, shown with the format.
    void statisticsColumn(const QString& format)
    {
        // The values are indexed by column. Only column 1, marked 1, gets the mean, deviation and
        // coefficient.
        table->setELMW({0, 1});
        table->setELFORMAT({"", format});
    }

    // Header, body and statistics block, as a page draws them.
    void drawTable(TableCells& head, TableCells& rows, TableCells& stats)
    {
        // The part number selects header 0, body 1 and statistics 2. The body must come before the
        // statistics, which are computed from it and placed below it.
        table->TABELLE(head, 0);
        table->TABELLE(rows, 1);
        table->TABELLE(stats, 2);
    }

    double textWidth(const QString& text) const { return surface->measureMm(text, arial(8)).width(); }

    // The body rows drawn, by the texts of column 0.
    QStringList rowsDrawn() const
    {
        QStringList rows;
        for (const auto& t : surface->texts)
            if (t.text.startsWith('r') && t.text.size() > 1 && t.text[1].isDigit())
                rows << t.text;
        return rows;
    }

private slots:
    void init()
    {
        // init runs before each test. This resets the separator that decimalPointsLineUp sets to a
        // comma.
        Value::setDecimalSeparator(".");
        dialogs = new ScriptedDialogService;
    }

    void cleanup()
    {
        delete table;
        table = nullptr;
        delete surface;
        surface = nullptr;
        delete dialogs;
    }

    void twoRowHeaderWithMergedCell()
    {
        setUp({20, 20, 20});
        // With these settings a double rule follows column 0 and a single rule follows column 1.
        // That rule skips the first header row, where cell (1,0) spans columns 1 and 2 because
        // X(2,0) is left empty.
        table->setELGIT({2, 1, 0});
        table->setELGITLEER({0, 1});
        TableCells X(3, 2);
        X(0, 0) = "Lfd.";
        X(0, 1) = "Nr.";
        X(1, 0) = "S{t,1}r = 1";
        X(1, 1) = "{g,1}r [g/cm³]";
        X(2, 1) = "w [%]";
        table->TABELLE(X, 0);

        // Origin 2.5 / 2.5; header of two rows: 1.5 + 4 + 4 + 1.5 = 11 mm.
        QCOMPARE(surface->boxes.size(), 2);
        // The inner frame is 3 × 20 = 60 mm wide at the origin. The outer frame lies 0.5 mm
        // outside it on every side: 2, 2, 61 by 12.
        QCOMPARE(surface->boxes[0].rect, QRectF(2.5, 2.5, 60, 11));
        QCOMPARE(surface->boxes[1].rect, QRectF(2, 2, 61, 12));
        // The double rule after column 0 runs the full height; the rule
        // between columns 1 and 2 starts below the first row.
        QCOMPARE(surface->lines.size(), 3);
        QCOMPARE(QLineF(surface->lines[0].from, surface->lines[0].to), QLineF(22.5, 2.5, 22.5, 13.5));
        QCOMPARE(QLineF(surface->lines[1].from, surface->lines[1].to), QLineF(23, 2.5, 23, 13.5));
        // The rule between columns 1 and 2 starts at 2.5 + 4 + 1.5 + 1 = 9 mm, below the merged
        // cell.
        QCOMPARE(QLineF(surface->lines[2].from, surface->lines[2].to), QLineF(42.5, 2.5 + 4 + 1.5 + 1, 42.5, 13.5));

        // Row 0: "Sr = 1" centred over columns 1 and 2 (middle at 42.5).
        REQUIRE_TEXT(s, *surface, "S");
        QVERIFY(near(s->topLeft.x(), 42.5 - textWidth("Sr = 1") / 2));
        // The middle expected for the texts of the first header row: 2.5 + 1.5 + 4 − 1.5 = 6.5 mm.
        const double row0 = 2.5 + 1.5 + 4 - 1.5;
        QVERIFY(near(s->topLeft.y(), row0 - surface->measureMm("Sr = 1", arial(8)).height() / 2));
        // Row 1: each cell centred on its own column.
        const auto* rho = &surface->texts[surface->texts.size() - 3];
        QCOMPARE(rho->text, QString("r"));
        QCOMPARE(rho->font.name, QString("Symbol"));
        // The whole label "r [g/cm³]" is centred on column 1's middle, 2.5 + 20 + 10 = 32.5. Its
        // first part therefore starts half that width to the left.
        QVERIFY(near(rho->topLeft.x(), 32.5 - textWidth("r [g/cm³]") / 2));
        REQUIRE_TEXT(w, *surface, "w [%]");
        QVERIFY(near(w->topLeft.x() + w->size.width() / 2, 52.5));
        QVERIFY(near(w->topLeft.y() + w->size.height() / 2, row0 + 4));
    }

    void moreWidthsThanColumnsDrawOnlyTheColumns()
    {
        setUp({20, 30, 40});
        TableCells head = header2();
        table->TABELLE(head, 0);
        // The cells have two columns, so only 20 + 30 mm is framed and the third width goes
        // unused.
        QCOMPARE(surface->boxes[0].rect.width(), 50.0);
    }

    void missingWidthsAreReported()
    {
        setUp({});
        // Scripts the reply to the message box that TABELLE raises.
        dialogs->answer(Msg::Ok);
        TableCells X = header2();
        table->TABELLE(X, 0);
        QCOMPARE(dialogs->messages().size(), 1);
        QCOMPARE(dialogs->messages()[0].text, QString("Angabe der Spaltenbreiten in Objekt picBILD11 fehlt !"));
        QCOMPARE(dialogs->messages()[0].style, Msg::OkOnly | Msg::Exclamation);
        QCOMPARE(dialogs->messages()[0].title, QString("Tabelle"));
        QVERIFY(surface->boxes.isEmpty() && surface->texts.isEmpty());
    }

    void unboundTableReportsAndDrawsNothing()
    {
        // This table is given no surface. TABELLE reports error 91 under the title "Tabelle"
        // instead of drawing.
        clsTABELLE unbound;
        unbound.setELSB({20, 20});
        dialogs->answer(Msg::Ok);
        TableCells X = header2();
        unbound.TABELLE(X, 0);
        QCOMPARE(dialogs->messageTexts(),
                 QStringList{"VB-Fehler: 91\nObject variable or With block variable not set"});
        QCOMPARE(dialogs->messages()[0].title, QString("Tabelle"));
    }

    void rowsInView_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        // Ten rows with six in view leave four hidden, and the first row follows value/10000 of
        // those four. So 5000 gives row 2, 10000 gives row 4, and 300 stays at row 0.
        QTest::newRow("layout pass") << 0 << 0 << 5;
        QTest::newRow("middle") << 5000 << 2 << 7;
        QTest::newRow("end") << 10000 << 4 << 9;
        QTest::newRow("a little") << 300 << 0 << 5;
    }

    void rowsInView()
    {
        QFETCH(int, value);
        QFETCH(int, first);
        QFETCH(int, last);
        // Header 11 mm; the first row ends at 2.5 + 11 + 1.5 + 4 = 19 mm,
        // each further one 4 mm lower; the limit is 42.5 − 2.5 = 40 mm: 6 rows fit.
        setUp({20, 20}, QSizeF(100, 42.5));
        QList<Value> values;
        for (int r = 0; r < 10; ++r)
            values << Value(float(r));
        TableCells head = header2();
        TableCells rows = body(values);
        table->TABELLE(head, 0);
        table->TABELLE(rows, 1);
        QVERIFY(!bar->isHidden());
        QCOMPARE(bar->minimum(), 0);
        // The range, page step and single step are checked as TABELLE sets them.
        QCOMPARE(bar->maximum(), 10000);
        QCOMPARE(bar->pageStep(), 2000);
        QCOMPARE(bar->singleStep(), 300);
        const double ppmm = surface->pixelsPerMmX();
        // The bar sits right of the 40 mm table at 2.5 + 40 + 1.5 = 44 mm and below the header at
        // 14 mm. It is 5 mm wide and 42.5 − 2.5 − 0.5 − 14 = 25.5 mm high, converted to pixels.
        QCOMPARE(bar->x(), int(std::lround((2.5 + 40 + 1.5) * ppmm)));
        QCOMPARE(bar->y(), int(std::lround((2.5 + 11 + 0.5) * ppmm)));
        QCOMPARE(bar->width(), int(std::lround(5 * ppmm)));
        QCOMPARE(bar->height(), int(std::lround((42.5 - 2.5 - 0.5 - 14) * ppmm)));

        // The page redraws with a new table when the scroll bar moves.
        bar->setValue(value);
        // The new table keeps the bar and its value. forget() clears what was recorded, so the
        // texts and boxes below come from the redraw only.
        setUpKeepingBar();
        surface->forget();
        table->TABELLE(head, 0);
        table->TABELLE(rows, 1);
        QCOMPARE(int(table->EEZ()), first);
        QCOMPARE(int(table->ELZ()), last);
        QStringList expected;
        for (int r = first; r <= last; ++r)
            expected << "r" + QString::number(r);
        QCOMPARE(rowsDrawn(), expected);
        // The body frame holds six rows: 1.5 + 5 × 4 + 4 + 1.5 = 27 mm.
        QCOMPARE(surface->boxes[2].rect, QRectF(2.5, 14, 40, 27));
    }

    // Three rows fit easily in the default 130 mm. The bar, though shown, is hidden again, and the
    // last row is 2.
    void fewRowsHideTheScrollBar()
    {
        setUp({20, 20});
        bar->show();
        TableCells head = header2();
        TableCells rows = body({1.0f, 2.0f, 3.0f});
        table->TABELLE(head, 0);
        table->TABELLE(rows, 1);
        QVERIFY(bar->isHidden());
        QCOMPARE(rowsDrawn(), QStringList({"r0", "r1", "r2"}));
        QCOMPARE(int(table->ELZ()), 2);
    }

    void statistics_data()
    {
        QTest::addColumn<QList<Value>>("values");
        QTest::addColumn<Value>("mean");
        QTest::addColumn<Value>("deviation");
        QTest::addColumn<Value>("coefficient");
        // The deviation is taken over n − 1. For 2, 4, 6 the squares 4 + 0 + 4 = 8 are divided by
        // 2, giving 2, and the coefficient is 2 / 4 = 0.5. One row gives 0 for both, a non-numeric
        // cell makes all three "-", and the text "2" counts as a number.
        QTest::newRow("2 4 6") << QList<Value>{2.0f, 4.0f, 6.0f} << Value(4.0f) << Value(2.0f) << Value(0.5f);
        QTest::newRow("one row") << QList<Value>{1.65f} << Value(1.65f) << Value(0.0f) << Value(0.0f);
        QTest::newRow("a dash") << QList<Value>{2.0f, Value("-"), 6.0f} << Value("-") << Value("-") << Value("-");
        QTest::newRow("numeric text") << QList<Value>{Value("2"), 4.0f, 6.0f} << Value(4.0f) << Value(2.0f)
                                      << Value(0.5f);
    }

    void statistics()
    {
        QFETCH(QList<Value>, values);
        QFETCH(Value, mean);
        QFETCH(Value, deviation);
        QFETCH(Value, coefficient);
        setUp({20, 20});
        statisticsColumn("0.000");
        TableCells head = header2();
        TableCells rows = body(values);
        TableCells stats = statisticsRows(2);
        drawTable(head, rows, stats);
        // Column 1, rows 0 to 2, receive the statistics, while column 0 keeps its labels.
        QCOMPARE(stats(1, 0), mean);
        QCOMPARE(stats(1, 1), deviation);
        QCOMPARE(stats(1, 2), coefficient);
        QCOMPARE(stats(0, 0), Value("Mittelwert"));
        QVERIFY(dialogs->shown().isEmpty());
    }

    void closeValuesKeepTheirSpread_data()
    {
        QTest::addColumn<QList<Value>>("values");
        QTest::addColumn<double>("mean");
        QTest::addColumn<double>("deviation");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("shownDeviation");
        // For 250.1, 250.3 and 250.2 the squares sum to 0.02, and 0.02 / 2 = 0.01 gives 0.1.
        QTest::newRow("water contents") << QList<Value>{250.1f, 250.3f, 250.2f} << 250.2 << 0.1 << "0.00"
                                        << "0.10";
        QTest::newRow("water contents as doubles") << QList<Value>{250.1, 250.3, 250.2} << 250.2 << 0.1 << "0.00"
                                                   << "0.10";
        // Four 1.7696 and one 1.7697 give a mean of 1.76962. The squares sum to 8e-9, and 8e-9 / 4
        // = 2e-9, so the deviation is about 4.47e-5, shown as "0.00004".
        QTest::newRow("dry densities") << QList<Value>{1.7696f, 1.7696f, 1.7696f, 1.7696f, 1.7697f} << 1.76962
                                       << std::sqrt(2e-9) << "0.00000" << "0.00004";
        QTest::newRow("all alike") << QList<Value>{1.7696f, 1.7696f, 1.7696f} << 1.7696 << 0.0 << "0.000"
                                   << "0.000";
    }

    void closeValuesKeepTheirSpread()
    {
        QFETCH(QList<Value>, values);
        QFETCH(double, mean);
        QFETCH(double, deviation);
        QFETCH(QString, format);
        QFETCH(QString, shownDeviation);
        setUp({20, 20});
        statisticsColumn(format);
        TableCells head = header2();
        TableCells rows = body(values);
        TableCells stats = statisticsRows(2);
        drawTable(head, rows, stats);
        // Single-precision cells are off their decimals by up to 1e-7, which
        // is 1e-3 of the spread of the densities.
        QVERIFY(std::fabs(stats(1, 0).toDouble() - mean) < 1e-6 * mean);
        // When the deviation is 0, as in "all alike", the bound becomes 0. The deviation and
        // coefficient must then be exactly zero.
        QVERIFY2(std::fabs(stats(1, 1).toDouble() - deviation) <= 1e-3 * deviation,
                 qPrintable(stats(1, 1).toText()));
        QVERIFY(std::fabs(stats(1, 2).toDouble() - deviation / mean) <= 1e-3 * deviation / mean);
        QVERIFY2(surface->find(shownDeviation), qPrintable(surface->allText()));
    }

    // However many rows the body has, the statistics block stays on the
    // picture below it, and the scroll bar runs beside the body only.
    void statisticsStayOnThePicture_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("value");
        // The row counts go from far fewer than fit on the 130 mm picture to far more, each at the
        // top, middle and end of the bar.
        for (const int rows : {20, 24, 25, 27, 28, 40, 200})
            for (const int value : {0, 5000, 10000})
                QTest::newRow(qPrintable(QString("%1 rows at %2").arg(rows).arg(value))) << rows << value;
    }

    void statisticsStayOnThePicture()
    {
        QFETCH(int, rows);
        QFETCH(int, value);
        const double pictureHeight = 130;
        setUp({20, 20}, QSizeF(100, pictureHeight));
        statisticsColumn("0.00");
        QList<Value> values;
        for (int r = 0; r < rows; ++r)
            values << Value(float(r + 1));
        TableCells head = header2();
        TableCells cells = body(values);
        TableCells stats = statisticsRows(2);
        table->TABELLE(head, 0);
        table->TABELLE(cells, 1);
        if (value != 0) {
            // With every row in view nothing scrolls, so a scrolled case has nothing to check.
            if (bar->isHidden())
                return;   // every row is in view; nothing scrolls
            bar->setValue(value);
            setUpKeepingBar();
            statisticsColumn("0.00");
            surface->forget();
            table->TABELLE(head, 0);
            table->TABELLE(cells, 1);
        }
        table->TABELLE(stats, 2);

        // Each block draws an inner and an outer frame: 0 and 1 the header, 2 and 3 the body, 4
        // and 5 the statistics.
        QCOMPARE(surface->boxes.size(), 6);
        const QRectF statsFrame = surface->boxes[5].rect;
        QVERIFY2(statsFrame.bottom() <= pictureHeight, qPrintable(QString::number(statsFrame.bottom())));
        QVERIFY(surface->find("Var.koeff."));
        QVERIFY(surface->find("Var.koeff.")->bottom() <= pictureHeight);
        // The body runs down to the statistics.
        QCOMPARE(surface->boxes[4].rect.top(), surface->boxes[2].rect.bottom() + 0.5);
        const int inView = table->ELZ() - table->EEZ() + 1;
        if (bar->isHidden()) {
            QCOMPARE(inView, rows);
        } else {
            // The bottom of the bar, converted back to millimetres, lies within 2.5 mm of the
            // body's outer frame.
            const double barBottom = (bar->y() + bar->height()) / surface->pixelsPerMmY();
            QVERIFY2(std::fabs(barBottom - surface->boxes[3].rect.bottom()) <= 2.5,
                     qPrintable(QString::number(barBottom)));
            // No room for a further row.
            if (inView < rows)
                QVERIFY(statsFrame.bottom() + 4 > pictureHeight - 2.5);
        }
        // Fully scrolled, the last row shown is the body's last row.
        if (value == 10000)
            QCOMPARE(int(table->ELZ()), rows - 1);
    }

    void statisticsBlockSitsBelowTheBody()
    {
        setUp({30, 20});
        // Both columns are centred, which is alignment 1 in alignments_data.
        table->setELA({1, 1});
        statisticsColumn("0.000");
        TableCells head = header2();
        // For 2, 4, 9 the mean is 5 and the squares 9 + 1 + 16 = 26 give sqrt(26 / 2) ≈ 3.606. The
        // coefficient 3.606 / 5 ≈ 0.721 is the "0.721" found below.
        TableCells rows = body({2.0f, 4.0f, 9.0f});
        TableCells stats = statisticsRows(2);
        drawTable(head, rows, stats);
        // Header 11, body 1.5 + 2 × 4 + 4 + 1.5 = 15, statistics likewise 15.
        QCOMPARE(surface->boxes[4].rect, QRectF(2.5, 2.5 + 11 + 15 + 1, 50, 15));
        REQUIRE_TEXT(mean, *surface, "5.000");
        // The mean sits in the middle of column 1 at 2.5 + 30 + 10 = 42.5. Vertically it sits at
        // 2.5 + 11 + 15 + 1.5 + 4 − 1 = 33.
        QVERIFY(near(mean->topLeft.x() + mean->size.width() / 2, 2.5 + 30 + 10));
        QVERIFY(near(mean->topLeft.y() + mean->size.height() / 2, 2.5 + 11 + 15 + 1.5 + 4 - 1));
        QVERIFY(surface->find("0.721"));
        QVERIFY(surface->find("Var.koeff."));
    }

    void zeroMeanIsReportedOnceAndTheTableStillDraws()
    {
        setUp({20, 20});
        statisticsColumn("0.00");
        dialogs->answer(Msg::Ok);
        TableCells head = header2();
        // For −1 and 1 the mean is 0 and the deviation is sqrt(2 / 1). The coefficient divides by
        // zero, so error 11 is reported once, the coefficient becomes "-" and the rest still
        // draws.
        TableCells rows = body({-1.0f, 1.0f});
        TableCells stats = statisticsRows(2);
        drawTable(head, rows, stats);
        QCOMPARE(dialogs->messages().size(), 1);
        QCOMPARE(dialogs->messages()[0].text, QString("VB-Fehler: 11\nDivision by zero"));
        QCOMPARE(dialogs->messages()[0].style, Msg::OkCancel | Msg::Exclamation);
        QCOMPARE(dialogs->messages()[0].title, QString("Tabelle"));
        QCOMPARE(stats(1, 0), Value(0.0f));
        QCOMPARE(stats(1, 1), Value(float(std::sqrt(2.0f))));
        QCOMPARE(stats(1, 2), Value("-"));
        QVERIFY(surface->find("Var.koeff."));
        QVERIFY(surface->find("1.41"));
        QCOMPARE(surface->boxes.size(), 6);

        // A redraw of the same cells (a scroll step) takes over the
        // statistics of the drawing before: the zero mean is not reported
        // again.
        const clsTABELLE::BodyStatistics kept = table->bodyStatistics();
        setUpKeepingBar();
        statisticsColumn("0.00");
        table->setBodyStatistics(kept);
        TableCells again = statisticsRows(2);
        drawTable(head, rows, again);
        QCOMPARE(dialogs->messages().size(), 1);
        QCOMPARE(again(1, 1), Value(float(std::sqrt(2.0))));
        QCOMPARE(again(1, 2), Value("-"));

        // Changed cells are gone over again, on the same table too.
        rows(1, 1) = 3.0f;
        TableCells changed = statisticsRows(2);
        drawTable(head, rows, changed);
        QCOMPARE(changed(1, 0), Value(1.0f));
        QCOMPARE(changed(1, 1), Value(float(std::sqrt(8.0))));
        QCOMPARE(dialogs->messages().size(), 1);
    }

    void alignments_data()
    {
        QTest::addColumn<int>("alignment");
        QTest::addColumn<double>("anchor");   // x of the text's left end, middle or right end
        QTest::addColumn<double>("part");     // 0 left end, 0.5 middle, 1 right end
        // The cell lies in column 1, from 22.5 to 52.5 mm. Left puts the text's left end 1.5 mm in
        // at 24, centre puts its middle at 37.5, and right puts its right end at 51.
        QTest::newRow("left") << 0 << 2.5 + 20 + 1.5 << 0.0;
        QTest::newRow("centre") << 1 << 2.5 + 20 + 15 << 0.5;
        QTest::newRow("right") << 2 << 2.5 + 20 + 30 - 1.5 << 1.0;
    }

    void alignments()
    {
        QFETCH(int, alignment);
        QFETCH(double, anchor);
        QFETCH(double, part);
        setUp({20, 30});
        table->setELA({0, alignment});
        table->setELFORMAT({"", "0.00"});
        TableCells head = header2();
        TableCells rows = body({12.345f});
        table->TABELLE(head, 0);
        table->TABELLE(rows, 1);
        REQUIRE_TEXT(cell, *surface, "12.35");
        QVERIFY(near(cell->topLeft.x() + part * cell->size.width(), anchor));
    }

    void cellFormats_data()
    {
        QTest::addColumn<Value>("value");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("shown");
        // The double nearest 2.675 lies just below it, yet "2.68" is expected. Halves are rounded
        // away from zero as the number is written, as −1.005 giving "-1.01" shows.
        QTest::newRow("half of a double") << Value(2.675) << "0.00" << "2.68";
        QTest::newRow("half of a single") << Value(0.0225f) << "0.000" << "0.023";
        QTest::newRow("carry") << Value(9.995) << "0.00" << "10.00";
        QTest::newRow("below the last place") << Value(0.0004) << "0.00" << "0.00";
        QTest::newRow("negative") << Value(-1.005) << "0.00" << "-1.01";
        // A negative value that rounds to zero is shown without a minus sign.
        QTest::newRow("negative zero") << Value(-0.004) << "0.00" << "0.00";
        QTest::newRow("integer") << Value(std::int16_t(7)) << "#0" << "7";
        QTest::newRow("rounded integer") << Value(12.5f) << "#0" << "13";
        QTest::newRow("large") << Value(123456.789) << "0.0" << "123456.8";
        QTest::newRow("numeric text") << Value("3.14159") << "0.000" << "3.142";
        QTest::newRow("other text") << Value("-") << "0.000" << "-";
        QTest::newRow("no format") << Value(1.5f) << "" << "1.5";
    }

    void cellFormats()
    {
        QFETCH(Value, value);
        QFETCH(QString, format);
        QFETCH(QString, shown);
        setUp({20, 30});
        table->setELFORMAT({"", format});
        TableCells head = header2();
        TableCells rows = body({value});
        table->TABELLE(head, 0);
        table->TABELLE(rows, 1);
        // On failure the last text drawn is printed.
        QVERIFY2(surface->find(shown), qPrintable(surface->texts.last().text));
    }

    void decimalPointsLineUp()
    {
        Value::setDecimalSeparator(",");
        setUp({20, 30});
        // Alignment 3 lines up the decimal separators, here commas.
        table->setELA({0, 3});
        table->setELFORMAT({"", "0.000"});
        TableCells head = header2();
        TableCells rows = body({1.5f, 12.25f, 123.125f, Value("-")});
        table->TABELLE(head, 0);
        table->TABELLE(rows, 1);
        // s = (15 − 1.5) × (2.5 − 2) ÷ 5 = 1.35: the points end at the middle less 1.35.
        const double point = 2.5 + 20 + 15 - 1.35;
        for (const QString text : {"1,500", "12,250", "123,125"}) {
            REQUIRE_TEXT(cell, *surface, text);
            // The text up to and including the comma must end at the point position.
            const QString upToPoint = text.left(text.indexOf(',') + 1);
            QVERIFY2(near(cell->topLeft.x() + textWidth(upToPoint), point), qPrintable(text));
        }
        REQUIRE_TEXT(dash, *surface, "-");
        // The dash, which has no separator, starts at the point position.
        QVERIFY(near(dash->topLeft.x(), point));
    }

    void symbolCellsInTheirColours()
    {
        setUp({20, 20});
        // With the SYMBOL format the cell is drawn as a symbol, not as text. The value 3 draws one
        // red filled circle and 7 draws one point.
        table->setELFORMAT({"", "SYMBOL"});
        TableCells head = header2();
        TableCells rows = body({Value(std::int16_t(3)), Value(std::int16_t(7))});
        table->TABELLE(head, 0);
        table->TABELLE(rows, 1);
        QCOMPARE(surface->circles.size(), 1);
        QCOMPARE(surface->circles[0].color, QColor(255, 0, 0));
        QCOMPARE(surface->circles[0].fill, QColor(255, 0, 0));
        const double firstRow = 2.5 + 11 + 1.5 + 4;
        QVERIFY(near(surface->circles[0].centre.x(), 2.5 + 20 + 10));
        // The first body row ends at 2.5 + 11 + 1.5 + 4 = 19 mm. The circle is centred 2 mm above
        // that, in the middle of column 1 at 32.5.
        QVERIFY(near(surface->circles[0].centre.y(), firstRow - 2));
        QCOMPARE(surface->points.size(), 1);
        QVERIFY(near(surface->points[0].at.y(), firstRow + 4 - 2));
        // After the symbols the surface's fore colour is back at 0.
        QCOMPARE(surface->foreColor(), 0);
    }

    void symbolCellWithoutANumberIsReportedAndTheRestDraws()
    {
        setUp({20, 20});
        table->setELFORMAT({"", "SYMBOL"});
        // No column has statistics, so only the symbol error is reported.
        table->setELMW({0, 0});
        dialogs->answer(Msg::Ok);
        TableCells head = header2();
        TableCells rows = body({Value(std::int16_t(3)), Value("-"), Value(std::int16_t(7))});
        table->TABELLE(head, 0);
        table->TABELLE(rows, 1);
        QCOMPARE(dialogs->messages().size(), 1);
        // A "-" in a SYMBOL cell is error 13, raised with OK and Cancel. OK goes on, so all three
        // labels and both symbols are drawn.
        QCOMPARE(dialogs->messages()[0].text, QString("VB-Fehler: 13\nType mismatch"));
        QCOMPARE(dialogs->messages()[0].style, Msg::OkCancel | Msg::Exclamation);
        QCOMPARE(dialogs->messages()[0].title, QString("Tabelle"));
        QCOMPARE(rowsDrawn(), QStringList({"r0", "r1", "r2"}));
        QCOMPARE(surface->circles.size(), 1);
        QCOMPARE(surface->points.size(), 1);
        QCOMPARE(surface->foreColor(), 0);
    }

    void cancelOnABadSymbolCellLeavesTheBody()
    {
        setUp({20, 20});
        table->setELFORMAT({"", "SYMBOL"});
        dialogs->answer(Msg::Cancel);
        TableCells head = header2();
        TableCells rows = body({Value("-"), Value(std::int16_t(7))});
        table->TABELLE(head, 0);
        table->TABELLE(rows, 1);
        QCOMPARE(dialogs->messages().size(), 1);
        // Cancel leaves the body at its first row. Row 0's label is drawn before its bad symbol
        // cell, and the point for 7 is never drawn.
        QCOMPARE(rowsDrawn(), QStringList({"r0"}));
        QVERIFY(surface->points.isEmpty());
    }

    // Statistics handed over from other cells are not shown for a body that
    // was left before its own were computed.
    void cancelledBodyShowsNoStatisticsOfOtherCells()
    {
        setUp({20, 20});
        statisticsColumn("0.00");
        TableCells head = header2();
        TableCells before = body({2.0f, 4.0f});
        TableCells stats = statisticsRows(2);
        drawTable(head, before, stats);
        // The mean of 2 and 4 is 3.
        QCOMPARE(stats(1, 0), Value(3.0f));

        const clsTABELLE::BodyStatistics kept = table->bodyStatistics();
        setUpKeepingBar();
        table->setELMW({0, 1});
        table->setELFORMAT({"", "SYMBOL"});
        table->setBodyStatistics(kept);
        dialogs->answer(Msg::Cancel);
        TableCells now = body({Value("-"), Value(std::int16_t(7))});
        TableCells again = statisticsRows(2);
        drawTable(head, now, again);
        QCOMPARE(dialogs->messages().size(), 1);
        // Both statistics cells stay empty instead of taking the handed-over mean 3.
        QVERIFY(again(1, 0).isEmpty());
        QVERIFY(again(1, 1).isEmpty());
    }

    void malformedCellMarkupIsReportedAndTheRestDraws()
    {
        setUp({20, 20});
        dialogs->answer(Msg::Ok);
        TableCells head = header2();
        // The markup "{t1}" in this cell raises error 0 under the clsGRAFIK title. The text before
        // it and the other header cells are still drawn.
        head(1, 0) = "ab{t1}c";
        table->TABELLE(head, 0);
        QCOMPARE(dialogs->messages().size(), 1);
        QCOMPARE(dialogs->messages()[0].text, QString("VB-Fehler: 0\n"));
        QCOMPARE(dialogs->messages()[0].title, QString("Sub TEXT, Klassenmodul clsGRAFIK"));
        QVERIFY(surface->find("ab"));
        QVERIFY(surface->find("[%]"));
    }

    void printerShowsTheRowsInViewOfTheVisibleScrollBar()
    {
        // A surface that counts as the printer.
        class Paper : public RecordingSurface {
        public:
            Paper() : RecordingSurface(QSizeF(297, 210), "Printer") {}
            bool isPrinter() const override { return true; }
        };
        setUp({20, 20});
        bar->setRange(0, 10000);
        bar->setValue(5000);
        // The bar's height of 31 mm is converted with its own logical vertical dpi.
        bar->setGeometry(0, 0, 20, int(std::lround(31 * bar->logicalDpiY() / 25.4)));
        bar->show();
        Paper paper;
        clsTABELLE printed;
        printed.setEOBJEKT(&paper);
        printed.setEYBALKEN(bar);
        printed.setELSB({20, 20});
        printed.setEZH(4);
        printed.setERZ(1.5f);
        QList<Value> values;
        for (int r = 0; r < 10; ++r)
            values << Value(float(r));
        TableCells head = header2();
        TableCells rows = body(values);
        printed.TABELLE(head, 0);
        printed.TABELLE(rows, 1);
        // Rows end at 3 + 4 = 7, 11, ... 27 mm: six fit in 0.9 x 31 mm; a
        // hidden four at half way start the window at row 2.
        QCOMPARE(int(printed.EEZ()), 2);
        QCOMPARE(int(printed.ELZ()), 7);
        QVERIFY(!bar->isHidden());
        // The body frame holds six rows: 1.5 + 5 × 4 + 4 + 1.5 = 27 mm.
        QCOMPARE(paper.boxes[2].rect.height(), 1.5 + 5 * 4 + 4 + 1.5);

        // Without a visible scroll bar the printer gets every row.
        bar->hide();
        clsTABELLE all;
        all.setEOBJEKT(&paper);
        all.setEYBALKEN(bar);
        all.setELSB({20, 20});
        all.setEZH(4);
        all.TABELLE(head, 0);
        all.TABELLE(rows, 1);
        QCOMPARE(int(all.EEZ()), 0);
        // This table also sets no ERZ, yet it still covers rows 0 to 9.
        QCOMPARE(int(all.ELZ()), 9);
    }

    void printedTable()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("table.pdf");
        {
            PrinterSurface printer(path, false);
            printer.setOrientation(PrinterSurface::Landscape);
            printer.setScaleMode(DrawingSurface::Millimeter);
            RecordingSurface picture(QSizeF(240, 60));
            // The picture surface serves only as the parent of the hidden bar the table is given.
            QtScrollBar pictureBar(&picture);
            pictureBar.hide();
            clsTABELLE printed;
            printed.setEOBJEKT(&printer);
            printed.setEYBALKEN(&pictureBar);
            printed.setEXDL(14);
            printed.setEYDO(35);
            printed.setELSB({17.3f, 17.3f, 17.3f});
            printed.setELGIT({2, 1, 0});
            printed.setELGITLEER({0, 1});
            printed.setELMW({0, 1, 1});
            printed.setELA({1, 1, 1});
            printed.setELFORMAT({"", "0.000", "0.00"});
            float width = 0;
            std::int32_t colour = 0;
            printed.LINIENEINSTELLUNGEN(0, width, colour);
            printed.SCHRIFTEINSTELLUNGEN("", 0, false, false, false, 0);
            TableCells head(3, 2);
            head(0, 0) = "Lfd.";
            head(0, 1) = "Nr.";
            head(1, 0) = "S{t,1}r = 1";
            head(1, 1) = "{g,1}r{t,1}d [g/cm³]";
            head(2, 1) = "w [%]";
            TableCells rows(3, 10);
            for (int r = 0; r < 10; ++r) {
                // Column 1 holds 1.5 + 0.1 r and column 2 holds 20 + r. Row 9 is 2.400 and 29.00,
                // the means are 1.950 and 24.50, and the deviations over n − 1 are 0.1 × 3.028 =
                // 0.303 and 3.03.
                rows(0, r) = std::int16_t(r);
                rows(1, r) = 1.5f + r * 0.1f;
                rows(2, r) = 20.0f + r;
            }
            TableCells stats = statisticsRows(3);
            printed.TABELLE(head, 0);
            printed.TABELLE(rows, 1);
            printed.TABELLE(stats, 2);
            QCOMPARE(int(printed.ELZ()), 9);
            printer.endDoc();
        }
        QString text;
        QVERIFY(pdfText(path, text));
        QVERIFY2(text.contains("Sr = 1"), qPrintable(text));
        QVERIFY2(text.contains("ρd [g/cm³]"), qPrintable(text));
        // The patterns allow any whitespace between the columns of the extracted text.
        QVERIFY2(text.contains(QRegularExpression("9\\s+2\\.400\\s+29\\.00")), qPrintable(text));
        QVERIFY2(text.contains(QRegularExpression("Mittelwert\\s+1\\.950\\s+24\\.50")), qPrintable(text));
        QVERIFY2(text.contains(QRegularExpression("Stand\\.abw\\.\\s+0\\.303\\s+3\\.03")), qPrintable(text));
        QVERIFY(dialogs->shown().isEmpty());
    }

private:
    // A fresh table on the same surface and scroll bar, as a page redraws.
    void setUpKeepingBar()
    {
        // Only the surface, bar, widths of 20 mm, row height and margin are set again. Callers set
        // statistics, formats and handed-over statistics afresh.
        delete table;
        table = new clsTABELLE;
        table->setEOBJEKT(surface);
        table->setEYBALKEN(bar);
        table->setELSB({20, 20});
        table->setEZH(4);
        table->setERZ(1.5f);
    }
};

VALDOR_TEST_MAIN(clsTABELLE_test)
#include "clsTABELLE_test.moc"
