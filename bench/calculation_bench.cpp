// The calculation of one record (clsBERECHNEN::BERECHNUNG, one value per
// transfer) against the floor: one SELECT of the record's E2 rows, the same
// formulas (SpecimenCalculation), one prepared INSERT per A2 row in one
// transaction.
#include "Bench.h"
#include "BenchRecord.h"
#include "Connection.h"
#include "DialogService.h"
#include "FileSystem.h"
#include "ProgressReporter.h"
#include "Schema.h"
#include "SpecimenCalculation.h"
#include "Statement.h"
#include "Transaction.h"
#include "WorkingContext.h"
#include "clsBERECHNEN.h"

#include <QTemporaryDir>
#include <cstdio>

namespace {
struct NoProgress : ProgressReporter {
    void setProgress(int) override {}
};

// The floor: everything the calculation must do, and nothing more.
void floorRun(const QString& path)
{
    Connection db;
    db.open(Connection::connectionString(path));
    float rs = 0, rw = 0;
    {
        Statement record = db.prepare("SELECT [RHS],[RHW] FROM [E1] WHERE [ID]=1");
        record.step();
        rs = float(record.real(0));
        rw = float(record.real(1));
    }
    struct Row {
        long long i;
        SpecimenCalculation::Inputs inputs;
    };
    std::vector<Row> rows;
    {
        Statement select = db.prepare("SELECT [I1],[M1],[M2],[MC],[V] FROM [E2] WHERE [ID]=1 ORDER BY [I1]");
        while (select.step())
            rows.push_back({select.integer(0), {float(select.real(1)), float(select.real(2)), float(select.real(3)),
                                                double(float(select.real(4))), rs, rw}});
    }
    Transaction transaction(db);
    {
        Statement insert = db.prepare(
            "INSERT INTO [A2] ([ID],[I1],[RH],[RHD],[W],[E],[SR],[RHSR],[WSR]) VALUES (1,?,?,?,?,?,?,?,?)");
        using R = SpecimenCalculation;
        for (const Row& r : rows) {
            const auto results = R::calculate(r.inputs);
            insert.bindInteger(1, r.i);
            int parameter = 2;
            for (R::Result k : {R::RH, R::RHD, R::W, R::E, R::SR, R::RHSR, R::WSR})
                insert.bind(parameter++, Value(results.values[k]));
            insert.run();
        }
    }
    transaction.commit();
}

double calculation(const QString& path)
{
    WorkingContext context(QFileInfo(path).absolutePath() + "/VALDOR");
    context.cnnX().open(Connection::connectionString(path));
    NoProgress progress;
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
    CountingDialogs dialogs;
    DialogService::install(&dialogs);
    std::printf("%10s %10s %12s %7s %12s %7s %10s\n", "specimens", "floor ms", "1st run ms", "ratio",
                "2nd run ms", "ratio", "peak MiB");
    for (int specimens : {10, 100, 1000, 10000}) {
        QTemporaryDir dir;
        const QString base = dir.filePath("base.mdb");
        writeRecord(base, specimens);
        const auto copy = [&](const QString& name) {
            const QString path = dir.filePath(name);
            FileSystem::copyFile(base, path, true);
            return path;
        };
        // Best of five, floor and calculation taking turns, so both meet the
        // same load of the machine.
        constexpr int Repeat = 5;
        double floor = 1e300, first = 1e300, second = 1e300;
        for (int k = 0; k < Repeat; ++k) {
            const QString floorPath = copy("floor.mdb");
            floor = std::min(floor, bestMilliseconds([&] { floorRun(floorPath); }, 1));
            first = std::min(first, calculation(copy("run.mdb")));
        }
        // Second runs: the A2 rows exist, the inputs (and so the results) changed.
        const QString path = dir.filePath("run.mdb");
        for (int k = 0; k < Repeat; ++k) {
            {
                Connection db;
                db.open(Connection::connectionString(path));
                db.execute("UPDATE [E2] SET [M1]=[M1]+0.25");
            }
            second = std::min(second, calculation(path));
        }
        std::printf("%10d %10.2f %12.2f %7.2f %12.2f %7.2f %10.1f\n", specimens, floor, first, first / floor,
                    second, second / floor, peakMemoryMiB());
        std::fflush(stdout);
    }
    if (dialogs.messages)
        std::printf("(%d messages were shown: the figures are not comparable)\n", dialogs.messages);
    DialogService::install(nullptr);
}
