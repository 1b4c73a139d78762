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

// The floor of storing a grid the table already holds: the record's rows
// read with one SELECT, each found by its running number and every cell
// compared with the value it stands for; nothing to write. Returns the
// number of cells that differ (none here).
int floorCompare(Connection& db, const Grid& grid)
{
    std::vector<int> rowOfNumber;
    for (int r = 1; r < grid.Rows(); ++r) {
        const int number = grid.TextMatrix(r, 0).trimmed().toInt();
        if (number >= int(rowOfNumber.size()))
            rowOfNumber.resize(std::size_t(number) + 1, -1);
        rowOfNumber[std::size_t(number)] = r;
    }
    int differing = 0;
    Statement select = db.prepare("SELECT [I1],[CONT],[M1],[M2],[MC],[D],[H],[V] FROM [E2] WHERE [ID]=1");
    while (select.step()) {
        const auto number = std::size_t(select.integer(0));
        const int r = number < rowOfNumber.size() ? rowOfNumber[number] : -1;
        if (r < 0) {
            ++differing;
            continue;
        }
        if (select.value(1, ColumnType::Text).toText() != grid.TextMatrix(r, 1).trimmed())
            ++differing;
        for (int c = 2; c < 8; ++c) {
            double number = 0;
            Value::parseNumber(grid.TextMatrix(r, c).trimmed(), number);
            if (float(number) != float(select.real(c)))
                ++differing;
        }
    }
    return differing;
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
    printHead("grid transfers", "floor");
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
        // store but the unchanged one writes values the table does not hold
        // yet.
        Turns fill, storeCommand, store, unchanged;
        int round = 0, differing = 0;
        const auto better = [](Turns& best, double program, double floor) {
            best.program = std::min(best.program, program);
            best.floor = std::min(best.floor, floor);
        };
        for (int k = 0; k < 5; ++k) {
            double fillFloor = 0;
            {
                auto grid = newGrid();
                fillFloor = milliseconds([&] { floorFill(db, *grid); });
            }
            auto grid = newGrid();
            better(fill, milliseconds([&] { transferFill(data, *grid); }), fillFloor);
            change(*grid, ++round);
            const double storeFloor = milliseconds([&] { floorStore(db, *grid); });
            change(*grid, ++round);
            better(storeCommand, milliseconds([&] { transferStore(db, data, *grid, true); }), storeFloor);
            change(*grid, ++round);
            better(store, milliseconds([&] { transferStore(db, data, *grid, false); }), storeFloor);
            better(unchanged, milliseconds([&] { transferStore(db, data, *grid, false); }),
                   milliseconds([&] { differing += floorCompare(db, *grid); }));
        }
        const QString rows = QString::number(specimens) + " rows";
        printRow(rows + ", fill (`DTFF`), best of 5", fill);
        printRow(rows + ", store (`DFTF` in a `DataCommand`), best of 5", storeCommand);
        printRow(rows + ", store (`DFTF` alone), best of 5", store);
        printRow(rows + ", store unchanged (`DFTF` alone; floor reads and compares), best of 5", unchanged);
        if (differing)
            std::printf("\n(the floor found %d cells the table does not hold: not comparable)\n", differing);
    }
    if (dialogs.messages)
        std::printf("\n(%d messages were shown: the figures are not comparable)\n", dialogs.messages);
    DialogService::install(nullptr);
}

namespace {
// The floor of pasting: the clipboard's text split into rows and cells and
// set into the grid, and the rows numbered.
void pasteDirectly(Grid& grid)
{
    const QString text = QGuiApplication::clipboard()->text();
    const QList<QStringView> lines = QStringView(text).split(u"\r\n", Qt::SkipEmptyParts);
    GridUpdate update(grid);
    grid.setRows(int(lines.size()) + 1);
    for (int r = 0; r < int(lines.size()); ++r) {
        int c = 1;
        for (const QStringView cell : lines[r].tokenize(u'\t'))
            grid.setTextMatrix(r + 1, c++, cell.toString());
        grid.setTextMatrix(r + 1, 0, QString::number(r));
    }
}
}

BENCHMARK(grid_paste)
{
    constexpr int Rows = 10000;
    constexpr int Cols = 7;
    QString text;
    for (int r = 0; r < Rows; ++r) {
        QStringList cells;
        for (int c = 0; c < Cols; ++c)
            cells << QString::number(r * 0.25 + c, 'f', 3).replace('.', ',');
        text += cells.join('\t') + "\r\n";
    }
    QGuiApplication::clipboard()->setText(text);
    // Each grid is gone before the next is built, so both meet the same heap.
    const Turns turns = takeTurns(
        7,
        [&] {
            auto grid = newGrid();
            clsFLX flx;
            flx.setEFLX(grid.get());
            flx.setELSB({15, 15, 15, 15, 15, 15, 15, 15});
            flx.setELSTYP({1, 7, 0, 0, 0, 0, 0, 0});
            grid->setCurrentCell(1, 1);
            const double ms = milliseconds([&] { flx.EINFUEGEN(-1); });
            if (grid->Rows() != Rows + 1 || grid->TextMatrix(Rows, 0) != QString::number(Rows - 1))
                std::printf("\n(the paste did not give %d numbered rows)\n", Rows);
            return ms;
        },
        [&] {
            auto grid = newGrid();
            return milliseconds([&] { pasteDirectly(*grid); });
        });
    printHead("paste (`clsFLX`)", "floor");
    printRow("10,000 x 7 block into one cell of a one-row grid, best of 7", turns);
}
