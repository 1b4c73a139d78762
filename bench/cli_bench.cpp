// "VALDOR --evaluate" (UnattendedEvaluation, in this process) against its
// floor: what the run must do and nothing more — per record one SELECT of
// its densities and its E2 rows, the formulas, one prepared INSERT per A2
// row, all in one transaction; then one SELECT of every specimen's inputs
// and results, formatted and written as the same CSV. With the PDF the floor
// also reads the rows once more and draws each record's table straight with
// QPainter on as many A4 sheets as it needs.
#include "Bench.h"
#include "Connection.h"
#include "DirectSheet.h"
#include "EvaluationOptions.h"
#include "FileSystem.h"
#include "PageSheets.h"
#include "Schema.h"
#include "Transaction.h"
#include "UnattendedEvaluation.h"

#include <QTemporaryDir>
#include <charconv>
#include <cstdio>
#include <tuple>
#include <sqlite3.h>

namespace {
// Plausible specimens (no notes): w 0.09 to 0.22, Sr at most 0.55.
void writeProject(const QString& path, int records, int specimens)
{
    Schema::createProjectDatabase(path);
    Connection db;
    db.open(Connection::connectionString(path));
    Transaction transaction(db);
    for (int r = 1; r <= records; ++r) {
        db.execute("INSERT INTO [E1] ([ID],[KEN],[KOM],[AKT],[RHS],[RHW]) VALUES (?,?,'',1,2.65,1)",
                   {Value(std::int32_t(r)), Value(QString("B%1").arg(r, 5, 10, QChar('0')))});
        for (int i = 0; i < specimens; ++i)
            db.execute("INSERT INTO [E2] ([ID],[I1],[CONT],[M1],[M2],[MC],[D],[H],[V]) VALUES (?,?,?,?,?,?,?,?,?)",
                       {Value(std::int32_t(r)), Value(std::int16_t(i)), Value("S" + QString::number(i % 7)),
                        Value(88.0f + (i % 30) * 0.5f + i % 5), Value(80.0f + (i % 30) * 0.5f), Value(20.0f + i % 7),
                        Value(8.0f), Value(2.0f), Value(45.0f + i % 10)});
    }
    transaction.commit();
}

struct Sqlite {
    sqlite3* db = nullptr;
    explicit Sqlite(const QString& path) { sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr); }
    ~Sqlite() { sqlite3_close_v2(db); }
    sqlite3_stmt* prepare(const char* sql)
    {
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
        return statement;
    }
};

void addNumber(QByteArray& csv, double value)
{
    char text[32];
    csv.append(text, std::to_chars(text, text + sizeof text, float(value)).ptr - text);
    csv += ',';
}

void floorRun(const QString& path, const QString& csvPath)
{
    Sqlite db(path);
    sqlite3_exec(db.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_stmt* ids = db.prepare("SELECT [ID],[RHS],[RHW] FROM [E1] WHERE [AKT]=1 ORDER BY [KEN]");
    sqlite3_stmt* select = db.prepare("SELECT [I1],[M1],[M2],[MC],[V] FROM [E2] WHERE [ID]=? ORDER BY [I1]");
    sqlite3_stmt* insert = db.prepare(
        "INSERT INTO [A2] ([ID],[I1],[RH],[RHD],[W],[E],[SR],[RHSR],[WSR]) VALUES (?,?,?,?,?,?,?,?,?)");
    while (sqlite3_step(ids) == SQLITE_ROW) {
        const int id = sqlite3_column_int(ids, 0);
        const double rs = sqlite3_column_double(ids, 1), rw = sqlite3_column_double(ids, 2);
        sqlite3_bind_int(select, 1, id);
        while (sqlite3_step(select) == SQLITE_ROW) {
            const float m1 = float(sqlite3_column_double(select, 1)), m2 = float(sqlite3_column_double(select, 2));
            const float mc = float(sqlite3_column_double(select, 3)), v = float(sqlite3_column_double(select, 4));
            const float w = float((double(m1) - m2) / (double(m2) - mc));
            const float rhd = float((double(m2) - mc) / v);
            const float values[] = {float((double(w) + 1) * rhd), rhd, w, float(rs / rhd - 1),
                                    float(w / ((1 / double(rhd) - 1 / rs) * rw)), float((rs - rw) * rhd / rs + rw),
                                    float((1 / double(rhd) - 1 / rs) * rw)};
            sqlite3_bind_int(insert, 1, id);
            sqlite3_bind_int(insert, 2, sqlite3_column_int(select, 0));
            for (int k = 0; k < 7; ++k)
                sqlite3_bind_double(insert, k + 3, values[k]);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_reset(select);
    }
    sqlite3_finalize(ids);
    sqlite3_finalize(select);
    sqlite3_finalize(insert);

    QByteArray csv = "code,no,m1_g,m2_g,mC_g,d_cm,h_cm,V_cm3,rho_d_g_cm3,w_pct,rho_g_cm3,e,Sr_pct,rho_sat_g_cm3,"
                     "w_sat_pct,notes\r\n";
    sqlite3_stmt* rows = db.prepare(
        "SELECT [KEN],[E2].[I1],[M1],[M2],[MC],[D],[H],[V],[RHD],[W],[RH],[E],[SR],[RHSR],[WSR] FROM [E1] "
        "JOIN [E2] ON [E2].[ID]=[E1].[ID] JOIN [A2] ON [A2].[ID]=[E2].[ID] AND [A2].[I1]=[E2].[I1] "
        "WHERE [AKT]=1 ORDER BY [KEN],[E2].[I1]");
    const double factors[] = {1, 1, 1, 1, 1, 1, 1, 100, 1, 1, 100, 1, 100};
    while (sqlite3_step(rows) == SQLITE_ROW) {
        csv += reinterpret_cast<const char*>(sqlite3_column_text(rows, 0));
        csv += ',' + QByteArray::number(sqlite3_column_int(rows, 1)) + ',';
        for (int k = 0; k < 13; ++k)
            addNumber(csv, sqlite3_column_double(rows, k + 2) * factors[k]);
        csv += "\r\n";
    }
    sqlite3_finalize(rows);
    sqlite3_exec(db.db, "COMMIT", nullptr, nullptr, nullptr);
    std::FILE* file = std::fopen(csvPath.toLocal8Bit().constData(), "wb");
    std::fwrite(csv.constData(), 1, std::size_t(csv.size()), file);
    std::fclose(file);
}

// The floor's PDF: the records' rows read with one query, each record's table drawn directly.
void floorPdf(const QString& path, const QString& pdfPath, int specimens)
{
    Connection db;
    db.open(Connection::connectionString(path));
    DirectSheet::printPdf(pdfPath, readSheetRows(db, "E1.AKT=1"), specimens);
}

double evaluation(const QString& path, const QString& csvPath, const QString& pdfPath)
{
    EvaluationOptions options;
    options.projectDatabase = path;
    options.csv = csvPath;
    options.pdf = pdfPath;
    options.quiet = true;
    UnattendedEvaluation run(options, QFileInfo(path).absolutePath() + "/VALDOR",
                             [](WorkingContext& context, const QString& pdf) -> std::unique_ptr<ResultSheets> {
                                 return std::make_unique<PageSheets>(context, pdf);
                             });
    UnattendedEvaluation::Status status = UnattendedEvaluation::Done;
    const double ms = bestMilliseconds([&] { status = run.run(); }, 1);
    return status == UnattendedEvaluation::Done ? ms : -1;
}
}

BENCHMARK(cli)
{
    std::printf("%28s %10s %10s %7s %10s\n", "case", "floor ms", "run ms", "ratio", "peak MiB");
    for (auto [records, specimens, pdf] : {std::tuple{1, 10000, false}, std::tuple{1000, 10, false},
                                           std::tuple{1, 10000, true}, std::tuple{1000, 10, true}}) {
        QTemporaryDir dir;
        const QString base = dir.filePath("base.mdb");
        writeProject(base, records, specimens);
        const auto copy = [&](const QString& name) {
            const QString path = dir.filePath(name);
            FileSystem::copyFile(base, path, true);
            return path;
        };
        // Best of several, floor and run taking turns, so both meet the same load.
        double floor = 1e300, run = 1e300;
        for (int k = 0; k < (pdf ? 3 : 7); ++k) {
            const QString floorPath = copy("floor.mdb");
            floor = std::min(floor, bestMilliseconds([&] {
                                floorRun(floorPath, dir.filePath("floor.csv"));
                                if (pdf)
                                    floorPdf(floorPath, dir.filePath("floor.pdf"), specimens);
                            }, 1));
            run = std::min(run, evaluation(copy("run.mdb"), dir.filePath("run.csv"),
                                           pdf ? dir.filePath("run.pdf") : QString()));
        }
        const QString name = QString("%1 x %2 to CSV%3").arg(records).arg(specimens).arg(pdf ? " + PDF" : "");
        std::printf("%28s %10.2f %10.2f %7.2f %10.1f\n", qPrintable(name), floor, run, run / floor, peakMemoryMiB());
        std::fflush(stdout);
    }
}
