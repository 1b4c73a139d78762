// "VALDOR --evaluate" (UnattendedEvaluation, in this process) against its
// floor: what the run must do and nothing more — per record one SELECT of
// its densities and its E2 rows, the formulas, one prepared INSERT per A2
// row, and the records' A1 rows written anew as calculated, all in one
// transaction; then one SELECT of every specimen's inputs and results,
// formatted with the specimen's plausibility notes and written as the same
// CSV, beside its place, synced and renamed into it. With the PDF the floor
// also reads the rows once more and draws each record's table straight with
// QPainter on as many A4 sheets as it needs, into a file beside its place,
// synced and renamed into it.
#include "Bench.h"
#include "Connection.h"
#include "DirectSheet.h"
#include "EvaluationOptions.h"
#include "FileSystem.h"
#include "PageSheets.h"
#include "SampleCalculation.h"
#include "Schema.h"
#include "Transaction.h"
#include "UnattendedEvaluation.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <charconv>
#include <cstdio>
#include <tuple>
#include <sqlite3.h>
#include <unistd.h>
#include <utility>

namespace {
// Plausible specimens (no notes): w 0.09 to 0.22, Sr at most 0.55.
void writeProject(const QString& path, int records, int specimens)
{
    // Record r gets the code "B" and r zero-padded to five digits, so record 7 is "B00007" and
    // ordering by code follows ID order. AKT=1 makes every record part of the evaluation.
    Schema::createProjectDatabase(path);
    Connection db;
    db.open(Connection::connectionString(path));
    // One transaction holds all the inserts, so building 10,000 specimens needs a single commit.
    Transaction transaction(db);
    for (int r = 1; r <= records; ++r) {
        db.execute("INSERT INTO [E1] ([ID],[KEN],[KOM],[AKT],[RHS],[RHW]) VALUES (?,?,'',1,2.65,1)",
                   {Value(std::int32_t(r)), Value(QString("B%1").arg(r, 5, 10, QChar('0')))});
        // I1 is stored as int16, which holds the largest case of 30,000 specimens. Specimen 7, for
        // example, gets M1 = 88 + 3.5 + 2 = 93.5, M2 83.5, MC 20 and V 52.
        for (int i = 0; i < specimens; ++i)
            db.execute("INSERT INTO [E2] ([ID],[I1],[CONT],[M1],[M2],[MC],[D],[H],[V]) VALUES (?,?,?,?,?,?,?,?,?)",
                       {Value(std::int32_t(r)), Value(std::int16_t(i)), Value("S" + QString::number(i % 7)),
                        Value(88.0f + (i % 30) * 0.5f + i % 5), Value(80.0f + (i % 30) * 0.5f), Value(20.0f + i % 7),
                        Value(8.0f), Value(2.0f), Value(45.0f + i % 10)});
    }
    transaction.commit();
}

// A thin owner of a raw SQLite handle, so the floor goes through no wrapper. Statements that
// `prepare` returns must be finalized by the caller.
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
    // `to_chars` writes the shortest text that reads back as the same float: 0.1 gives "0.1". A
    // comma always follows, so the notes column comes last.
    csv.append(text, std::to_chars(text, text + sizeof text, float(value)).ptr - text);
    csv += ',';
}

// The notes the program gives a specimen (none for the bench's data, but
// every condition is looked at).
QByteArray notes(sqlite3_stmt* row, double rs)
{
    // The column numbers follow the CSV query in `floorRun`: 2 M1, 3 M2, 4 MC, 7 V, 8 RHD, 9 W and
    // 12 SR.
    const auto missing = [&](int column) { return sqlite3_column_type(row, column) == SQLITE_NULL; };
    const float m1 = float(sqlite3_column_double(row, 2)), m2 = float(sqlite3_column_double(row, 3));
    const float mc = float(sqlite3_column_double(row, 4)), v = float(sqlite3_column_double(row, 7));
    const float rhd = float(sqlite3_column_double(row, 8)), w = float(sqlite3_column_double(row, 9));
    const float sr = float(sqlite3_column_double(row, 12));
    QByteArrayList list;
    // `sqlite3_column_double` reads NULL as 0, which is why each missing mass gets its own note.
    for (const auto& [column, name] : {std::pair{2, "m1"}, std::pair{3, "m2"}, std::pair{4, "mC"}})
        if (missing(column))
            list << QByteArray(name) + " leer, als 0 gelesen";
    if (m2 > m1)
        list << "m2 größer als m1";
    // Written as a negation so that an MC equal to M2 is noted too.
    if (!(mc < m2))
        list << "mC nicht kleiner als m2";
    if (w < 0)
        list << "Wassergehalt unter 0";
    // A missing V gives no volume note, although it is read as 0.
    if (!missing(7) && v <= 0)
        list << "Volumen 0 oder kleiner";
    if (rs <= 0)
        list << "Korndichte 0 oder kleiner";
    // The density and saturation checks are skipped when the values they depend on are zero.
    if (rs > 0 && v != 0 && rhd > rs)
        list << "Trockendichte über Korndichte";
    if (v != 0 && rs != 0 && sr > 1)
        list << "Sr über 100 %";
    return list.join("; ");
}

void floorRun(const QString& path, const QString& csvPath)
{
    Sqlite db(path);
    // "BEGIN IMMEDIATE" takes the write lock at once. The whole run, the CSV included, then sits
    // in one transaction that is committed only at the end.
    sqlite3_exec(db.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_stmt* ids = db.prepare("SELECT [ID],[RHS],[RHW] FROM [E1] WHERE [AKT]=1 ORDER BY [KEN]");
    sqlite3_stmt* select = db.prepare("SELECT [I1],[M1],[M2],[MC],[V] FROM [E2] WHERE [ID]=? ORDER BY [I1]");
    sqlite3_stmt* insert = db.prepare(
        "INSERT INTO [A2] ([ID],[I1],[RH],[RHD],[W],[E],[SR],[RHSR],[WSR]) VALUES (?,?,?,?,?,?,?,?,?)");
    // The per-record SELECT and the INSERT are prepared once and reset after use, so no statement
    // is prepared again inside the loops.
    while (sqlite3_step(ids) == SQLITE_ROW) {
        const int id = sqlite3_column_int(ids, 0);
        const double rs = sqlite3_column_double(ids, 1), rw = sqlite3_column_double(ids, 2);
        sqlite3_bind_int(select, 1, id);
        while (sqlite3_step(select) == SQLITE_ROW) {
            const float m1 = float(sqlite3_column_double(select, 1)), m2 = float(sqlite3_column_double(select, 2));
            const float mc = float(sqlite3_column_double(select, 3)), v = float(sqlite3_column_double(select, 4));
            using R = SampleCalculation;
            const auto results = R::calculate({m1, m2, mc, double(v), float(rs), float(rw)});
            // The same order as the INSERT's columns RH to WSR, bound to parameters 3 to 9.
            const R::Result order[] = {R::RH, R::RHD, R::W, R::E, R::SR, R::RHSR, R::WSR};
            sqlite3_bind_int(insert, 1, id);
            sqlite3_bind_int(insert, 2, sqlite3_column_int(select, 0));
            for (int k = 0; k < 7; ++k)
                sqlite3_bind_double(insert, k + 3, results.values[order[k]]);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_reset(select);
    }
    sqlite3_finalize(ids);
    sqlite3_finalize(select);
    sqlite3_finalize(insert);
    // The records' evaluation state: calculated.
    sqlite3_exec(db.db, "DELETE FROM [A1] WHERE [ID] IN (SELECT [ID] FROM [E1] WHERE [AKT]=1)", nullptr, nullptr,
                 nullptr);
    sqlite3_exec(db.db, "INSERT INTO [A1] ([ID],[BONEU]) SELECT [ID],0 FROM [E1] WHERE [AKT]=1", nullptr, nullptr,
                 nullptr);

    // Each CSV line ends in CRLF.
    QByteArray csv = "code,no,m1_g,m2_g,mC_g,d_cm,h_cm,V_cm3,rho_d_g_cm3,w_pct,rho_g_cm3,e,Sr_pct,rho_sat_g_cm3,"
                     "w_sat_pct,notes\r\n";
    sqlite3_stmt* rows = db.prepare(
        "SELECT [KEN],[E2].[I1],[M1],[M2],[MC],[D],[H],[V],[RHD],[W],[RH],[E],[SR],[RHSR],[WSR],[RHS] FROM [E1] "
        "JOIN [E2] ON [E2].[ID]=[E1].[ID] JOIN [A2] ON [A2].[ID]=[E2].[ID] AND [A2].[I1]=[E2].[I1] "
        "WHERE [AKT]=1 ORDER BY [KEN],[E2].[I1]");
    // The factors scale the 13 numeric columns M1 to WSR. The 100s fall on W, Sr and WSR, so a
    // water content of 0.185 is written as 18.5 in "w_pct".
    const double factors[] = {1, 1, 1, 1, 1, 1, 1, 100, 1, 1, 100, 1, 100};
    while (sqlite3_step(rows) == SQLITE_ROW) {
        csv += reinterpret_cast<const char*>(sqlite3_column_text(rows, 0));
        csv += ',' + QByteArray::number(sqlite3_column_int(rows, 1)) + ',';
        for (int k = 0; k < 13; ++k)
            addNumber(csv, sqlite3_column_double(rows, k + 2) * factors[k]);
        // Column 15 is the record's grain density, which the notes check against.
        const QByteArray specimenNotes = notes(rows, sqlite3_column_double(rows, 15));
        csv += specimenNotes + "\r\n";
        if (!specimenNotes.isEmpty())
            std::fprintf(stderr, "note: %s\n", specimenNotes.constData());
    }
    sqlite3_finalize(rows);
    // The CSV goes into place before the COMMIT, so it is finished while the write lock is still
    // held.
    writeInPlace(csvPath, csv);
    sqlite3_exec(db.db, "COMMIT", nullptr, nullptr, nullptr);
}

// The floor's PDF: the records' rows read with one query, each record's table drawn directly.
void floorPdf(const QString& path, const QString& pdfPath, int specimens)
{
    Connection db;
    db.open(Connection::connectionString(path));
    // The PDF is drawn beside its place and then synced and renamed, like the program's own
    // output.
    const QString beside = pdfPath + ".new";
    DirectSheet::printPdf(beside, readSheetRows(db, "E1.AKT=1"), specimens);
    syncInPlace(beside, pdfPath);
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
    // A run that does not end as Done gives -1 instead of a time.
    return status == UnattendedEvaluation::Done ? ms : -1;
}
}

BENCHMARK(cli)
{
    printHead("`--evaluate`", "floor");
    // Four cases: one record of 10,000 specimens and 1,000 records of 10 each, first to CSV only
    // and then to CSV and PDF.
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
        // The PDF cases take three rounds instead of seven.
        const int runs = pdf ? 3 : 7;
        const Turns turns = takeTurns(
            runs,
            [&] {
                // An empty PDF path means no PDF.
                return evaluation(copy("run.mdb"), dir.filePath("run.csv"), pdf ? dir.filePath("run.pdf") : QString());
            },
            [&] {
                const QString floorPath = copy("floor.mdb");
                return milliseconds([&] {
                    floorRun(floorPath, dir.filePath("floor.csv"));
                    if (pdf)
                        floorPdf(floorPath, dir.filePath("floor.pdf"), specimens);
                });
            });
        printRow(QString("%1 x %2 to CSV%3, best of %4 (peak %5 MiB so far)")
                     .arg(records)
                     .arg(specimens)
                     .arg(pdf ? " and PDF" : "")
                     .arg(runs)
                     .arg(peakMemoryMiB(), 0, 'f', 1),
                 turns);
        // Only the CSV-only cases are compared. The first differing line is shown numbered from 1,
        // and lines past the end of the shorter file are never compared.
        if (!pdf) {
            QFile ours(dir.filePath("run.csv")), floor(dir.filePath("floor.csv"));
            ours.open(QIODevice::ReadOnly);
            floor.open(QIODevice::ReadOnly);
            const QByteArrayList a = ours.readAll().split('\n'), b = floor.readAll().split('\n');
            for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i)
                if (a[i] != b[i]) {
                    std::printf("\n(the floor's CSV differs from the run's in line %lld:\n %s\n %s)\n",
                                static_cast<long long>(i + 1), a[i].constData(), b[i].constData());
                    break;
                }
        }
    }
}

int cliFloorProcess(const char* project, const char* csv)
{
    // The entry behind "--cli-floor". It runs only the CSV floor and always returns 0.
    floorRun(QFile::decodeName(project), QFile::decodeName(csv));
    return 0;
}

// Peak memory of the command line to CSV against its floor's, each a
// process of its own (the program as it is installed, the floor as
// `bench --cli-floor`), taking turns, the lowest of three each.
BENCHMARK(cli_memory)
{
    // The last column here is a difference, not the ratio `printHead` writes.
    std::printf("\n| case | `--evaluate` | floor | difference |\n|---|---|---|---|\n");
    for (const int specimens : {10000, 30000}) {
        QTemporaryDir dir;
        const QString base = dir.filePath("base.mdb");
        writeProject(base, 1, specimens);
        // The lowest peak of three runs is kept for each side.
        double program = 1e300, floor = 1e300;
        for (int k = 0; k < 3; ++k) {
            const QString run = dir.filePath("run.mdb"), floorPath = dir.filePath("floor.mdb");
            FileSystem::copyFile(base, run, true);
            FileSystem::copyFile(base, floorPath, true);
            // Both processes read fresh copies of the same base file, so neither benefits from the
            // other's results.
            const double p = processPeakMiB({QString(VALDOR_PROGRAM_DIR "/VALDOR"), "--evaluate", run, "--csv",
                                             dir.filePath("run.csv"), "--quiet"});
            const double f = processPeakMiB({QCoreApplication::applicationFilePath(), "--cli-floor", floorPath,
                                             dir.filePath("floor.csv")});
            // A single failed process ends the whole benchmark, including the larger size.
            if (p < 0 || f < 0) {
                std::printf("| 1 x %d to CSV | a process failed | | |\n", specimens);
                return;
            }
            program = std::min(program, p);
            floor = std::min(floor, f);
        }
        // "%+" always shows the sign: 120.0 MiB against 100.0 MiB prints "+20.0 MiB".
        std::printf("| 1 x %d to CSV, peak memory | %.1f MiB | %.1f MiB | %+.1f MiB |\n", specimens, program, floor,
                    program - floor);
        std::fflush(stdout);
    }
}
