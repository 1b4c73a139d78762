// The calculation of one record (clsBERECHNEN::BERECHNUNG, one value per
// transfer) against the floor: one SELECT of the record's E2 rows, the same
// formulas (SampleCalculation), one prepared INSERT (replacing the row
// there is) per A2 row in one transaction.
#include "Bench.h"
#include "BenchRecord.h"
#include "Connection.h"
#include "DialogService.h"
#include "FileSystem.h"
#include "ProgressReporter.h"
#include "SampleCalculation.h"
#include "Schema.h"
#include "Statement.h"
#include "Transaction.h"
#include "WorkingContext.h"
#include "clsBERECHNEN.h"

#include <QTemporaryDir>
#include <cstdio>

namespace {
// Discards progress, so the timed calculation pays for no progress display.
struct NoProgress : ProgressReporter {
    void setProgress(int) override {}
};

// The floor: everything the calculation must do, and nothing more.
void floorRun(const QString& path)
{
    Connection db;
    db.open(Connection::connectionString(path));
    // Record 1's densities are read once and copied into every row's inputs.
    float rs = 0, rw = 0;
    {
        Statement record = db.prepare("SELECT [RHS],[RHW] FROM [E1] WHERE [ID]=1");
        record.step();
        rs = float(record.real(0));
        rw = float(record.real(1));
    }
    struct Row {
        long long i;
        SampleCalculation::Inputs inputs;
    };
    // All rows are collected and the SELECT statement is closed before the transaction and the
    // INSERT begin.
    std::vector<Row> rows;
    {
        Statement select = db.prepare("SELECT [I1],[M1],[M2],[MC],[V] FROM [E2] WHERE [ID]=1 ORDER BY [I1]");
        while (select.step())
            rows.push_back({select.integer(0), {float(select.real(1)), float(select.real(2)), float(select.real(3)),
                                                double(float(select.real(4))), rs, rw}});
    }
    // One transaction around every INSERT means a single commit, whatever the row count.
    Transaction transaction(db);
    {
        // "OR REPLACE" lets the second round overwrite the A2 rows the first one left. ID is the
        // literal 1, so parameter 1 is I1.
        Statement insert = db.prepare(
            "INSERT OR REPLACE INTO [A2] ([ID],[I1],[RH],[RHD],[W],[E],[SR],[RHSR],[WSR]) VALUES (1,?,?,?,?,?,?,?,?)");
        using R = SampleCalculation;
        for (const Row& r : rows) {
            const auto results = R::calculate(r.inputs);
            insert.bindInteger(1, r.i);
            int parameter = 2;
            // Parameters 2 to 8 take the results in the same order as the column list RH to WSR.
            for (R::Result k : {R::RH, R::RHD, R::W, R::E, R::SR, R::RHSR, R::WSR})
                insert.bind(parameter++, Value(results.values[k]));
            insert.run();
        }
    }
    transaction.commit();
}

double calculation(const QString& path)
{
    // The working folder is "VALDOR" beside the database. Opening the connection is not timed, but
    // building `clsBERECHNEN` is.
    WorkingContext context(QFileInfo(path).absolutePath() + "/VALDOR");
    context.cnnX().open(Connection::connectionString(path));
    NoProgress progress;
    // A repeat of 1 means a single timed run, so `takeTurns` is what picks the best.
    return bestMilliseconds(
        [&] {
            clsBERECHNEN run(context, progress);
            run.BERECHNUNG();
        },
        1);
}
}

BENCHMARK(calculation)
{
    // Any message the calculation shows is counted. A nonzero count marks the figures as not
    // comparable, because a dialog's cost is in them.
    CountingDialogs dialogs;
    DialogService::install(&dialogs);
    printHead("`BERECHNUNG`", "floor");
    for (int specimens : {10, 100, 1000, 10000}) {
        QTemporaryDir dir;
        const QString base = dir.filePath("base.mdb");
        // The base file is written once per size and copied for every run, so the writing is never
        // timed.
        writeRecord(base, specimens);
        const auto copy = [&](const QString& name) {
            const QString path = dir.filePath(name);
            FileSystem::copyFile(base, path, true);
            return path;
        };
        // First runs find no A2 rows.
        const Turns first = takeTurns(
            5, [&] { return calculation(copy("run.mdb")); },
            [&] {
                const QString floorPath = copy("floor.mdb");
                return milliseconds([&] { floorRun(floorPath); });
            });
        // Second runs: the A2 rows exist, the inputs (and so the results) changed.
        const auto changeInputs = [&](const QString& path) {
            Connection db;
            db.open(Connection::connectionString(path));
            // This is not timed. Since the files are not copied again, every round raises M1 by a
            // further 0.25: after three rounds it is up by 0.75, and every result differs from the
            // last run's.
            db.execute("UPDATE [E2] SET [M1]=[M1]+0.25");
        };
        const Turns second = takeTurns(
            5,
            [&] {
                changeInputs(dir.filePath("run.mdb"));
                return calculation(dir.filePath("run.mdb"));
            },
            [&] {
                changeInputs(dir.filePath("floor.mdb"));
                return milliseconds([&] { floorRun(dir.filePath("floor.mdb")); });
            });
        printRow(QString("%1 specimens, no results yet, best of 5").arg(specimens), first);
        printRow(QString("%1 specimens, every result changed, best of 5").arg(specimens), second);
    }
    std::printf("\nPeak memory so far: %.1f MiB.\n", peakMemoryMiB());
    // A nonzero count means some runs waited on a dialog.
    if (dialogs.messages)
        std::printf("\n(%d messages were shown: the figures are not comparable)\n", dialogs.messages);
    // The counter is a local, so it is uninstalled before it goes out of scope.
    DialogService::install(nullptr);
}
