// Result pages: opening the single-record page (read and first drawing) for
// records of 1,000 and 10,000 specimens and the multiple page over 100
// records of 100 specimens, one scroll step on the 10,000-row page, and
// printing 10,000 rows to PDF — each against its floor in the same run: one
// query joining E2 and A2 (and E1 for several records), then the same texts
// and rules drawn straight with QPainter.
#include "Bench.h"
#include "BenchRecord.h"
#include "Connection.h"
#include "PageHost.h"
#include "PrinterSurface.h"
#include "Recordset.h"
#include "Schema.h"
#include "TextMarkup.h"
#include "WorkingContext.h"
#include "mdiMSEITE1.h"
#include "mdiSEITE1.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include "QtScrollBar.h"
#include <QTemporaryDir>
#include <array>
#include <cmath>
#include <cstdio>

namespace {
constexpr double PictureWidthMm = 240, PictureHeightMm = 130;

class BenchHost : public PageHost {
public:
    explicit BenchHost(const QString& database) : m_context(QString())
    {
        m_context.cnnX().open(Connection::connectionString(database));
    }
    WorkingContext& context() override { return m_context; }
    ProgressReporter* progress() override { return nullptr; }
    QSizeF frameSizeMm() const override { return {338, 190}; }
    ResultPage* activePage() const override { return nullptr; }
    QString copyright() const override { return "Copyright"; }
    QString trademarks() const override { return "Entwickler"; }
    void stbMAIN_PanelClick(int) override {}
    void mnuBEENDEN_Click() override {}
    void mnuHILFE_Click() override {}

private:
    WorkingContext m_context;
};

// records × specimens, every record active, with their results.
void writeRecords(const QString& path, int records, int specimens)
{
    Schema::createProjectDatabase(path);
    Connection db;
    db.open(Connection::connectionString(path));
    db.beginTransaction();
    for (int id = 1; id <= records; ++id) {
        db.execute("INSERT INTO [E1] ([ID],[KEN],[AKT],[RHS],[RHW]) VALUES (?,?,1,2.65,1)",
                   {Value(id), Value("B" + QString::number(id))});
        for (int i = 0; i < specimens; ++i) {
            const std::vector<Value> keys{Value(id), Value(std::int16_t(i))};
            db.execute("INSERT INTO [E2] ([ID],[I1],[M1],[M2],[MC],[D],[H],[V]) VALUES (?,?,?,?,?,8,2,?)",
                       {keys[0], keys[1], Value(100.0f + i % 50), Value(80.0f + (i % 30) * 0.5f),
                        Value(20.0f + i % 7), Value(50.0f + i % 10)});
            db.execute("INSERT INTO [A2] VALUES (?,?,?,?,?,?,?,?,?)",
                       {keys[0], keys[1], Value(1.9f + i % 9 * 0.01f), Value(1.6f + i % 7 * 0.01f),
                        Value(0.2f + i % 5 * 0.01f), Value(0.65f), Value(0.9f), Value(2.0f), Value(0.25f)});
        }
    }
    db.commit();
}

// The rows as the floor reads them: one query; the cells are formatted when drawn.
using Row = std::array<double, 14>;
QList<Row> readRows(Connection& db, const QString& where)
{
    Recordset rows(db,
                   "SELECT E2.I1,E2.M1,E2.M2,E2.MC,E2.D,E2.H,E2.V,A2.RHD,A2.W*100,A2.RH,A2.E,A2.SR*100,A2.RHSR,"
                   "A2.WSR*100 FROM E1 JOIN E2 ON E2.ID=E1.ID JOIN A2 ON A2.ID=E2.ID AND A2.I1=E2.I1 WHERE "
                       + where + " ORDER BY E1.ID,E2.I1");
    QList<Row> result;
    for (; !rows.IsEOF(); rows.MoveNext()) {
        Row row;
        for (int c = 0; c < 14; ++c)
            row[c] = rows.Field(c).toDouble();
        result << row;
    }
    return result;
}

QStringList texts(const Row& row)
{
    static const int decimals[] = {0, 3, 3, 3, 2, 2, 2, 3, 2, 3, 3, 1, 3, 2};
    QStringList list;
    for (int c = 0; c < 14; ++c)
        list << QString::number(row[c], 'f', decimals[c]);
    return list;
}

// The statistics the floor prints: mean, deviation and coefficient of 7 columns.
QList<QStringList> statistics(const QList<Row>& rows)
{
    QList<QStringList> result(3, QStringList(14));
    for (int c = 7; c < 14; ++c) {
        double sum = 0, squares = 0;
        for (const Row& row : rows) {
            sum += row[c];
            squares += row[c] * row[c];
        }
        const double n = std::max<qsizetype>(1, rows.size());
        const double mean = sum / n;
        const double deviation = std::sqrt(std::max(0.0, (squares - n * mean * mean) / std::max(1.0, n - 1)));
        result[0][c] = QString::number(mean, 'f', 3);
        result[1][c] = QString::number(deviation, 'f', 3);
        result[2][c] = QString::number(deviation / mean, 'f', 3);
    }
    return result;
}

// The table's blocks and the page's other texts straight to QPainter.
class Direct {
public:
    Direct(QPainter& painter, QPaintDevice& device, double pixelsPerMm, double columnWidth)
        : m_painter(painter), m_metrics(font(), &device), m_ppm(pixelsPerMm), m_width(columnWidth)
    {
        painter.setFont(font());
        painter.setPen(QPen(Qt::black, 1));
        m_rowHeight = m_metrics.height() / pixelsPerMm;
    }

    double rowHeight() const { return m_rowHeight; }

    // Rows first..last of a block at top; returns the block's bottom.
    double block(double top, const QList<QStringList>& rows, int first, int last)
    {
        return block(top, last - first + 1, [&](int r) { return rows[first + r]; });
    }
    double block(double top, const QList<Row>& rows, int first, int last)
    {
        return block(top, last - first + 1, [&](int r) { return texts(rows[first + r]); });
    }

    void table(const QList<QStringList>& header, const QList<Row>& rows, int first, int last,
               const QList<QStringList>& stats)
    {
        pageTexts();
        double top = block(10.5, header, 0, 1);
        top = block(top, rows, first, last);
        block(top, stats, 0, 2);
    }

private:
    template <typename Texts>
    double block(double top, int count, Texts rowTexts)
    {
        const double x0 = 2.5, total = 14 * m_width;
        const double height = 2 + count * m_rowHeight;
        m_painter.drawRect(QRectF(px(x0), px(top), px(total), px(height)));
        m_painter.drawRect(QRectF(px(x0 - 0.5), px(top - 0.5), px(total + 1), px(height + 1)));
        for (int i = 1; i < 14; ++i)
            m_painter.drawLine(QPointF(px(x0 + i * m_width), px(top)), QPointF(px(x0 + i * m_width), px(top + height)));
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
    void pageTexts()
    {
        for (int i = 0; i < 10; ++i)
            text(20 + i * 20, i % 2 ? 3 : 120, "Projekt TE0000.00");
    }

private:
    static QFont font()
    {
        QFont arial("Arial");
        arial.setPointSizeF(8);
        return arial;
    }
    double px(double mm) const { return mm * m_ppm; }
    void text(double centreX, double top, const QString& text)
    {
        const double x = centreX - m_metrics.horizontalAdvance(text) / m_ppm / 2;
        m_painter.drawText(QPointF(px(x), px(top) + m_metrics.ascent()), text);
    }

    QPainter& m_painter;
    QFontMetricsF m_metrics;
    double m_ppm;
    double m_width;
    double m_rowHeight = 0;
};

QList<QStringList> headerRows()
{
    const mdiERGEBNIS::Layout layout = mdiERGEBNIS::specimenColumns();
    QList<QStringList> rows{{}, {}};
    for (int i = 0; i < 14; ++i) {
        rows[0] << TextMarkup::plainText(layout.header1[i]);
        rows[1] << TextMarkup::plainText(layout.header2[i]);
    }
    return rows;
}

// The floor of opening a page: the query, then the screen picture drawn with the rows that fit.
void openFloor(Connection& db, const QString& where, int rowsInView)
{
    const QList<Row> rows = readRows(db, where);
    QImage image(int(PictureWidthMm * 96 / 25.4), int(PictureHeightMm * 96 / 25.4), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    Direct(painter, image, 96 / 25.4, 16.4)
        .table(headerRows(), rows, 0, std::min<int>(int(rows.size()), rowsInView) - 1, statistics(rows));
}

void report(const char* what, double ours, double floor)
{
    std::printf("%-52s %9.1f ms   floor %9.1f ms   ratio %.2f\n", what, ours, floor, ours / floor);
}

template <typename Page>
std::unique_ptr<Page> openPage(BenchHost& host)
{
    auto page = std::make_unique<Page>(host);
    page->resize(1280, 760);
    page->load();
    return page;
}
}

BENCHMARK(pages)
{
    CountingDialogs dialogs;
    DialogService::install(&dialogs);
    Value::setDecimalSeparator(".");
    QTemporaryDir dir;
    for (int specimens : {1000, 10000}) {
        const QString path = dir.filePath(QString("single%1.mdb").arg(specimens));
        writeRecords(path, 1, specimens);
        BenchHost host(path);
        int inView = 0;
        const double ours = bestMilliseconds([&] {
            auto page = openPage<mdiSEITE1>(host);
            inView = page->table()->ELZ() - page->table()->EEZ() + 1;
        });
        const double floor = bestMilliseconds([&] { openFloor(host.context().cnnX(), "E1.AKT=1", inView); });
        const QString what = QString("open single page, %1 specimens").arg(specimens);
        report(what.toUtf8().constData(), ours, floor);
    }
    {
        const QString path = dir.filePath("multiple.mdb");
        writeRecords(path, 100, 100);
        BenchHost host(path);
        int inView = 0;
        const double ours = bestMilliseconds([&] {
            auto page = openPage<mdiMSEITE1>(host);
            inView = page->table()->ELZ() - page->table()->EEZ() + 1;
        });
        const double floor = bestMilliseconds([&] { openFloor(host.context().cnnX(), "E1.AKT=1", inView); });
        report("open multiple page, 100 records of 100 specimens", ours, floor);
    }
    const QString path = dir.filePath("single10000.mdb");
    BenchHost host(path);
    auto page = openPage<mdiSEITE1>(host);
    const QList<Row> rows = readRows(host.context().cnnX(), "E1.AKT=1");
    const QList<QStringList> stats = statistics(rows);
    {
        int value = 0;
        const double ours = bestMilliseconds([&] {
            value = value == 5000 ? 5300 : 5000;
            page->scrollBar()->setValue(value);
        }, 9);
        const int first = page->table()->EEZ(), last = page->table()->ELZ();
        QImage image(int(PictureWidthMm * 96 / 25.4), int(PictureHeightMm * 96 / 25.4), QImage::Format_RGB32);
        const double floor = bestMilliseconds([&] {
            image.fill(Qt::white);
            QPainter painter(&image);
            Direct(painter, image, 96 / 25.4, 16.4).table(headerRows(), rows, first, last, stats);
        }, 9);
        report("scroll step, 10,000 rows", ours, floor);
    }
    {
        const QString pdf = dir.filePath("page.pdf");
        int sheets = 0;
        const double ours = bestMilliseconds([&] {
            PrinterSurface printer(pdf, false);
            page->DRUCKEN(printer);
            printer.endDoc();
        });
        const double floor = bestMilliseconds([&] {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(dir.filePath("direct.pdf"));
            printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
            printer.setPageSize(QPageSize(QPageSize::A4));
            printer.setPageOrientation(QPageLayout::Landscape);
            QPainter painter(&printer);
            Direct direct(painter, printer, printer.resolution() / 25.4, 17.3);
            const int perSheet = int((210 - 25 - 43 - 4 - 5 * direct.rowHeight() - 4) / direct.rowHeight());
            sheets = 0;
            for (int first = 0; first < rows.size(); first += perSheet, ++sheets) {
                if (first > 0)
                    printer.newPage();
                direct.table(headerRows(), rows, first, std::min<int>(int(rows.size()), first + perSheet) - 1, stats);
            }
        });
        report("print 10,000 rows to PDF", ours, floor);
        std::printf("  (%d sheets)\n", sheets);
    }
    DialogService::install(nullptr);
}
