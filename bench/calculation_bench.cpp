// The calculation of one record (clsBERECHNEN::BERECHNUNG, one value per
// transfer) against the floor: one SELECT of the record's E2 rows, the same
// formulas, one prepared INSERT per A2 row in one transaction.
#include "Bench.h"
#include "BenchRecord.h"
#include "Connection.h"
#include "DialogService.h"
#include "FileSystem.h"
#include "ProgressReporter.h"
#include "Schema.h"
#include "WorkingContext.h"
#include "clsBERECHNEN.h"

#include <QTemporaryDir>
#include <cstdio>
#include <sqlite3.h>

namespace {
struct NoProgress : ProgressReporter {
    void setProgress(int) override {}
};

// The floor: everything the calculation must do, and nothing more.
void floorRun(const QString& path)
{
    Connection db;
    db.open(Connection::connectionString(path));
    sqlite3_stmt* record = db.prepare("SELECT [RHS],[RHW] FROM [E1] WHERE [ID]=1");
    sqlite3_step(record);
    const double rs = sqlite3_column_double(record, 0);
    const double rw = sqlite3_column_double(record, 1);
    sqlite3_reset(record);
    struct Row {
        int i;
        float m1, m2, mc, v;
    };
    std::vector<Row> rows;
    sqlite3_stmt* select = db.prepare("SELECT [I1],[M1],[M2],[MC],[V] FROM [E2] WHERE [ID]=1 ORDER BY [I1]");
    while (sqlite3_step(select) == SQLITE_ROW)
        rows.push_back({sqlite3_column_int(select, 0), float(sqlite3_column_double(select, 1)),
                        float(sqlite3_column_double(select, 2)), float(sqlite3_column_double(select, 3)),
                        float(sqlite3_column_double(select, 4))});
    sqlite3_reset(select);
    db.beginTransaction();
    sqlite3_stmt* insert = db.prepare(
        "INSERT INTO [A2] ([ID],[I1],[RH],[RHD],[W],[E],[SR],[RHSR],[WSR]) VALUES (1,?,?,?,?,?,?,?,?)");
    for (const Row& r : rows) {
        const float w = float((double(r.m1) - r.m2) / (double(r.m2) - r.mc));
        const float rhd = float((double(r.m2) - r.mc) / r.v);
        const float rh = float((double(w) + 1) * rhd);
        const float sr = float(w / ((1 / double(rhd) - 1 / rs) * rw));
        const float rhsr = float((rs - rw) * rhd / rs + rw);
        const float wsr = float((1 / double(rhd) - 1 / rs) * rw);
        const float e = float(rs / rhd - 1);
        sqlite3_bind_int(insert, 1, r.i);
        const float values[] = {rh, rhd, w, e, sr, rhsr, wsr};
        for (int k = 0; k < 7; ++k)
            sqlite3_bind_double(insert, k + 2, values[k]);
        db.check(sqlite3_step(insert));
        sqlite3_reset(insert);
    }
    db.commit();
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
