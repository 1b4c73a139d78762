// The specimen grid: filling it from E2 and storing it back through the grid
// transfers (one DTFF / DFTF per column, as the input form does), against
// the floor (one SELECT filling the cells directly; one transaction of
// prepared UPDATEs writing every row); pasting a 10,000 × 7 block against
// setting the same cell texts directly.
#include "Bench.h"
#include "BenchRecord.h"
#include "Connection.h"
#include "DataCommand.h"
#include "DialogService.h"
#include "QtGridWidget.h"
#include "Schema.h"
#include "Statement.h"
#include "Transaction.h"
#include "WorkingContext.h"
#include "clsDATEN.h"
#include "clsFLX.h"

#include <QApplication>
#include <QClipboard>
#include <QTemporaryDir>
#include <array>
#include <optional>
#include <cstdio>
#include <memory>

namespace {
const QStringList Columns = {"I1", "CONT", "M1", "M2", "MC", "D", "H", "V"};

std::unique_ptr<QtGridWidget> newGrid()
{
    auto grid = std::make_unique<QtGridWidget>();
    grid->resize(600, 400);
    grid->setCols(8);
    grid->setFixedCols(1);
    return grid;
}

void floorFill(Connection& db, Grid& grid)
{
    std::vector<std::array<Value, 8>> rows;
    {
        Statement select = db.prepare("SELECT [I1],[CONT],[M1],[M2],[MC],[D],[H],[V] FROM [E2] WHERE [ID]=1 "
                                      "ORDER BY [I1]");
        while (select.step()) {
            std::array<Value, 8>& row = rows.emplace_back();
            row[0] = Value(std::int16_t(select.integer(0)));
            row[1] = select.value(1, ColumnType::Text);
            for (int c = 2; c < 8; ++c)
                row[c] = Value(float(select.real(c)));
        }
    }
    GridUpdate update(grid);
    grid.setRows(int(rows.size()) + 1);
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (int c = 0; c < 8; ++c)
            grid.setTextMatrix(int(r) + 1, c, rows[r][c].toText());
}

void floorStore(Connection& db, const Grid& grid)
{
    Transaction transaction(db);
    {
        Statement update = db.prepare("UPDATE [E2] SET [CONT]=?,[M1]=?,[M2]=?,[MC]=?,[D]=?,[H]=?,[V]=? "
                                      "WHERE [ID]=1 AND [I1]=?");
        for (int r = 1; r < grid.Rows(); ++r) {
            update.bind(1, Value(grid.TextMatrix(r, 1).trimmed()));
            for (int c = 2; c < 8; ++c) {
                double number = 0;
                Value::parseNumber(grid.TextMatrix(r, c).trimmed(), number);
                update.bind(c, Value(number));
            }
            update.bindInteger(8, grid.TextMatrix(r, 0).trimmed().toInt());
            update.run();
        }
    }
    transaction.commit();
}

void transferFill(clsDATEN& data, Grid& grid)
{
    for (int c = 0; c < 8; ++c)
        data.DTFF(Columns[c], grid, QString::number(c), "I1");
}

void transferStore(Connection& db, clsDATEN& data, Grid& grid, bool command)
{
    std::optional<DataCommand> running;
    if (command)
        running.emplace(db);
    for (int c = 0; c < 8; ++c)
        data.DFTF(Columns[c], grid, QString::number(c), "I1");
    if (command)
        running->end();
}
}

// Gives every value cell of the grid a new text (the running numbers stay).
void change(Grid& grid, int round)
{
    GridUpdate update(grid);
    for (int r = 1; r < grid.Rows(); ++r) {
        grid.setTextMatrix(r, 1, "S" + QString::number((r + round) % 11));
        for (int c = 2; c < 8; ++c)
            grid.setTextMatrix(r, c, Value(float(10 * c + (r + round) % 97) + 0.25f).toText());
    }
}

BENCHMARK(grid_transfers)
{
    CountingDialogs dialogs;
    DialogService::install(&dialogs);
    std::printf("%7s | %9s %8s %6s | %9s %9s %6s %9s %6s | %10s %6s\n", "rows", "floor", "DTFF", "ratio", "floor",
                "DFTF cmd", "ratio", "DFTF", "ratio", "unchanged", "ratio");
    for (int specimens : {1000, 10000}) {
        QTemporaryDir dir;
        const QString path = dir.filePath("VALDOR.mdb");
        writeRecord(path, specimens);
        WorkingContext context(dir.filePath("VALDOR"));
        Connection& db = context.cnnX();
        db.open(Connection::connectionString(path));
        clsDATEN data(context);
        data.setETABELLE("E2");
        data.setESPIDW(1);
        // Floor and transfers take turns, so both meet the same load; every
        // store but the last writes values the table does not hold yet.
        double fillFloor = 1e300, fill = 1e300, storeFloor = 1e300, storeCommand = 1e300, store = 1e300,
               unchanged = 1e300;
        int round = 0;
        for (int k = 0; k < 5; ++k) {
            {
                auto grid = newGrid();
                fillFloor = std::min(fillFloor, bestMilliseconds([&] { floorFill(db, *grid); }, 1));
            }
            auto grid = newGrid();
            fill = std::min(fill, bestMilliseconds([&] { transferFill(data, *grid); }, 1));
            change(*grid, ++round);
            storeFloor = std::min(storeFloor, bestMilliseconds([&] { floorStore(db, *grid); }, 1));
            change(*grid, ++round);
            storeCommand = std::min(storeCommand, bestMilliseconds([&] { transferStore(db, data, *grid, true); }, 1));
            change(*grid, ++round);
            store = std::min(store, bestMilliseconds([&] { transferStore(db, data, *grid, false); }, 1));
            unchanged = std::min(unchanged, bestMilliseconds([&] { transferStore(db, data, *grid, false); }, 1));
        }
        std::printf("%7d | %9.2f %8.2f %6.2f | %9.2f %9.2f %6.2f %9.2f %6.2f | %10.2f %6.2f\n", specimens,
                    fillFloor, fill, fill / fillFloor, storeFloor, storeCommand, storeCommand / storeFloor, store,
                    store / storeFloor, unchanged, unchanged / storeFloor);
        std::fflush(stdout);
    }
    if (dialogs.messages)
        std::printf("(%d messages were shown: the figures are not comparable)\n", dialogs.messages);
    DialogService::install(nullptr);
}

BENCHMARK(grid_paste)
{
    constexpr int Rows = 10000;
    constexpr int Cols = 7;
    std::vector<QStringList> cells(Rows);
    QString text;
    for (int r = 0; r < Rows; ++r) {
        for (int c = 0; c < Cols; ++c)
            cells[r] << QString::number(r * 0.25 + c, 'f', 3).replace('.', ',');
        text += cells[r].join('\t') + "\r\n";
    }
    QGuiApplication::clipboard()->setText(text);
    // Each grid is gone before the next is built, so both meet the same heap.
    double direct = 1e300, paste = 1e300;
    for (int k = 0; k < 7; ++k) {
        {
            auto grid = newGrid();
            direct = std::min(direct, bestMilliseconds(
                                          [&] {
                                              GridUpdate update(*grid);
                                              grid->setRows(Rows + 1);
                                              for (int r = 0; r < Rows; ++r)
                                                  for (int c = 0; c < Cols; ++c)
                                                      grid->setTextMatrix(r + 1, c + 1, cells[r][c]);
                                          },
                                          1));
        }
        {
            auto grid = newGrid();
            clsFLX flx;
            flx.setEFLX(grid.get());
            flx.setELSB({15, 15, 15, 15, 15, 15, 15, 15});
            flx.setELSTYP({1, 7, 0, 0, 0, 0, 0, 0});
            grid->setCurrentCell(1, 1);
            paste = std::min(paste, bestMilliseconds([&] { flx.EINFUEGEN(-1); }, 1));
        }
    }
    std::printf("%-32s %10s %10s %7s\n", "10,000 x 7 block", "direct ms", "paste ms", "ratio");
    std::printf("%-32s %10.2f %10.2f %7.2f\n", "into one cell of a 1-row grid", direct, paste, paste / direct);
}
