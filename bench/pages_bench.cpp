// Result pages: opening the single-record page (read and first drawing) for
// records of 1,000 and 10,000 specimens and the multiple page over 100
// records of 100 specimens, one scroll step on the 10,000-row page, and
// printing 10,000 rows to PDF — each against its floor in the same run: one
// query joining E2 and A2 (and E1 for several records), then the same texts
// and rules drawn straight with QPainter.
#include "Bench.h"
#include "BenchRecord.h"
#include "Connection.h"
#include "DirectSheet.h"
#include "PageHost.h"
#include "PrinterSurface.h"
#include "WorkingContext.h"
#include "mdiMSEITE1.h"
#include "mdiSEITE1.h"

#include <QImage>
#include <QPainter>
#include "QtScrollBar.h"
#include <QTemporaryDir>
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

// The floor of opening a page: the query, then the screen picture drawn with the rows that fit.
void openFloor(Connection& db, const QString& where, int rowsInView)
{
    const QList<SheetRow> rows = readSheetRows(db, where);
    QImage image(int(PictureWidthMm * 96 / 25.4), int(PictureHeightMm * 96 / 25.4), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    DirectSheet(painter, image, 96 / 25.4, 16.4)
        .table(sheetHeaderRows(), rows, 0, std::min<int>(int(rows.size()), rowsInView) - 1, sheetStatistics(rows));
}


template <typename Page>
std::unique_ptr<Page> openPage(BenchHost& host)
{
    auto page = std::make_unique<Page>(host);
    page->resize(1280, 760);
    page->load();
    return page;
}

// Opening the page against its floor, best of seven, taking turns so both
// meet the same load.
template <typename Page>
void reportOpening(const QString& what, BenchHost& host)
{
    int inView = 0;
    const Turns turns = takeTurns(
        7,
        [&] {
            return milliseconds([&] {
                auto page = openPage<Page>(host);
                inView = page->table()->ELZ() - page->table()->EEZ() + 1;
            });
        },
        [&] { return milliseconds([&] { openFloor(host.context().cnnX(), "E1.AKT=1", inView); }); });
    printRow(QString(what) + ", best of 7", turns);
}
}

BENCHMARK(pages)
{
    CountingDialogs dialogs;
    DialogService::install(&dialogs);
    Value::setDecimalSeparator(".");
    QTemporaryDir dir;
    printHead("page", "floor");
    for (int specimens : {1000, 10000}) {
        const QString path = dir.filePath(QString("single%1.mdb").arg(specimens));
        writeRecords(path, 1, specimens, true);
        BenchHost host(path);
        reportOpening<mdiSEITE1>(QString("open single page, %1 specimens").arg(specimens), host);
    }
    {
        const QString path = dir.filePath("multiple.mdb");
        writeRecords(path, 100, 100, true);
        BenchHost host(path);
        reportOpening<mdiMSEITE1>("open multiple page, 100 records of 100 specimens", host);
    }
    const QString path = dir.filePath("single10000.mdb");
    BenchHost host(path);
    auto page = openPage<mdiSEITE1>(host);
    const QList<SheetRow> rows = readSheetRows(host.context().cnnX(), "E1.AKT=1");
    const QList<QStringList> stats = sheetStatistics(rows);
    {
        int value = 0;
        QImage image(int(PictureWidthMm * 96 / 25.4), int(PictureHeightMm * 96 / 25.4), QImage::Format_RGB32);
        const Turns turns = takeTurns(
            9,
            [&] {
                return milliseconds([&] {
                    value = value == 5000 ? 5300 : 5000;
                    page->scrollBar()->setValue(value);
                });
            },
            [&] {
                const int first = page->table()->EEZ(), last = page->table()->ELZ();
                return milliseconds([&] {
                    image.fill(Qt::white);
                    QPainter painter(&image);
                    DirectSheet(painter, image, 96 / 25.4, 16.4).table(sheetHeaderRows(), rows, first, last, stats);
                });
            });
        printRow("scroll step, 10,000 rows, best of 9", turns);
    }
    {
        const QString pdf = dir.filePath("page.pdf");
        int sheets = 0;
        const Turns turns = takeTurns(
            3,
            [&] {
                return milliseconds([&] {
                    PrinterSurface printer(pdf, false);
                    page->DRUCKEN(printer);
                    printer.endDoc();
                });
            },
            [&] {
                return milliseconds(
                    [&] { sheets = DirectSheet::printPdf(dir.filePath("direct.pdf"), rows, rows.size()); });
            });
        printRow(QString("print 10,000 rows to PDF (%1 sheets), best of 3").arg(sheets), turns);
    }
    DialogService::install(nullptr);
}
