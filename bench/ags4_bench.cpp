// The AGS4 export of 1,000 records of 10 specimens with their sample fields
// (per record: its sample fields, its values as the result sheet reads
// them and its containers; the file assembled, checked against the rules
// and written whole) against the floor: one query joining E1, P1, E2 and
// A2, the same lines written straight from its rows with the same number
// formatting, the file written with one write beside its place, synced and renamed into
// it, as the export writes its file. Both files must be equal.
#include "Ags4Export.h"
#include "Ags4Writer.h"
#include "Bench.h"
#include "BenchRecord.h"
#include "Connection.h"
#include "SampleIdentification.h"
#include "Transaction.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>

namespace {
// Processor time of the whole process in milliseconds. Unlike elapsed time, it does not grow while
// other processes hold the processor.
double processorMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

constexpr int Records = 1000;
constexpr int Specimens = 10;
// A fixed day, so every run of the export writes the same head.
const QDate Day(2026, 3, 7);

Ags4Transmission transmission()
{
    Ags4Transmission t;
    t.projectId = "BENCH";
    t.projectName = "Bench";
    t.producer = "Lab";
    t.recipient = "Client";
    t.status = "Draft";
    return t;
}

// IDs above 0 in code order, matching the floor query's WHERE and ORDER BY, so both files list
// records alike. Codes sort as text, so "B10" comes before "B2".
std::vector<std::int32_t> recordsByCode(Connection& db)
{
    std::vector<std::int32_t> ids;
    Statement rows = db.prepare("SELECT [ID] FROM [E1] WHERE [ID]>0 ORDER BY [KEN]");
    while (rows.step())
        ids.push_back(std::int32_t(rows.integer(0)));
    return ids;
}

// Sample fields are loaded once for all records, then each record is read in code order and the
// file is assembled and written. A non-empty result from write is only reported, and the file is
// still returned for the comparison.
QByteArray exportFile(Connection& db, const QString& path)
{
    std::vector<Ags4Export::Record> records;
    records.reserve(Records);
    const QHash<std::int32_t, SampleFields> samples = SampleIdentification::storedAll(db);
    for (std::int32_t id : recordsByCode(db))
        records.push_back(Ags4Export::read(db, id, samples.value(id), false));
    const QByteArray file = Ags4Export::file(records, transmission(), Day);
    if (!Ags4Export::write(file, path).empty())
        std::printf("\n(the export broke a rule)\n");
    return file;
}

// One specimen's fields from the query, kept so that the LNMC and LDEN lines can be written after
// LOCA and SAMP.
struct Row {
    QByteArray keys;    // the five sample keys, as fields
    QByteArray depth;   // SPEC_DPTH
    // E2's running number, written one higher as SPEC_REF.
    std::int64_t number;
    // Whether a volume is given and is not zero, which decides if LDEN carries densities.
    bool densities;
    float W, RH, RHD;
};

// A comma, then the text converted to ASCII and quoted; "B7" becomes ,"B7".
QByteArray field(const QString& text)
{
    return ",\"" + Ags4Writer::toAscii(text).toLatin1() + '"';
}

// The lines of LOCA, SAMP, LNMC and LDEN straight from one query; the groups
// before them are the same text for any records.
QByteArray floorFile(Connection& db, const QByteArray& head, const QString& path)
{
    const Ags4Writer::Format two{Ags4Writer::Format::Decimals, 2};
    Statement query = db.prepare(
        "SELECT [P1].[LOCA_ID],[P1].[SAMP_TOP],[P1].[SAMP_REF],[P1].[SAMP_TYPE],[P1].[SAMP_ID],[P1].[SPEC_DPTH],"
        "[E2].[I1],[E2].[V],[A2].[W],[A2].[RH],[A2].[RHD] FROM [E1] JOIN [P1] ON [P1].[ID]=[E1].[ID] "
        "JOIN [E2] ON [E2].[ID]=[E1].[ID] JOIN [A2] ON [A2].[ID]=[E2].[ID] AND [A2].[I1]=[E2].[I1] "
        "WHERE [E1].[ID]>0 ORDER BY [E1].[KEN],[E2].[I1]");
    std::vector<Row> rows;
    rows.reserve(Records * Specimens);
    // Each group's head lines are written first, and DATA lines are appended while the query
    // steps.
    QByteArray loca = "\"GROUP\",\"LOCA\"\r\n\"HEADING\",\"LOCA_ID\"\r\n\"UNIT\",\"\"\r\n\"TYPE\",\"ID\"\r\n";
    QByteArray samp = "\r\n\"GROUP\",\"SAMP\"\r\n\"HEADING\",\"LOCA_ID\",\"SAMP_TOP\",\"SAMP_REF\",\"SAMP_TYPE\",\"SAMP_ID\"\r\n"
                      "\"UNIT\",\"\",\"m\",\"\",\"\",\"\"\r\n\"TYPE\",\"ID\",\"2DP\",\"X\",\"PA\",\"ID\"\r\n";
    const QByteArray keyHeadings = "\"HEADING\",\"LOCA_ID\",\"SAMP_TOP\",\"SAMP_REF\",\"SAMP_TYPE\",\"SAMP_ID\",\"SPEC_REF\",\"SPEC_DPTH\"";
    const QByteArray keyUnits = "\"UNIT\",\"\",\"m\",\"\",\"\",\"\",\"\",\"m\"";
    const QByteArray keyTypes = "\"TYPE\",\"ID\",\"2DP\",\"X\",\"PA\",\"ID\",\"X\",\"2DP\"";
    QByteArray lnmc = "\r\n\"GROUP\",\"LNMC\"\r\n" + keyHeadings + ",\"LNMC_MC\"\r\n" + keyUnits + ",\"%\"\r\n" + keyTypes
                    + ",\"X\"\r\n";
    QByteArray lden = "\r\n\"GROUP\",\"LDEN\"\r\n" + keyHeadings + ",\"LDEN_TYPE\",\"LDEN_MC\",\"LDEN_BDEN\",\"LDEN_DDEN\"\r\n"
                    + keyUnits + ",\"\",\"%\",\"Mg/m3\",\"Mg/m3\"\r\n" + keyTypes + ",\"PA\",\"X\",\"2DP\",\"2DP\"\r\n";
    // Rows arrive sorted by code and running number, so a record's specimens come together. A LOCA
    // or SAMP line is added only when the location or the keys differ from the previous row's.
    QByteArray lastKeys, lastLocation;
    while (query.step()) {
        Row row;
        const QString location = query.value(0, ColumnType::Text).toText();
        const float top = query.value(1, ColumnType::Single).toSingle();
        // The five sample keys, each with its leading comma. SAMP_TOP is formatted with two
        // decimals.
        row.keys = field(location) + ",\"" + Ags4Writer::formatted(top, two) + '"'
                 + field(query.value(2, ColumnType::Text).toText()) + field(query.value(3, ColumnType::Text).toText())
                 + field(query.value(4, ColumnType::Text).toText());
        const Value depth = query.value(5, ColumnType::Single);
        // SPEC_DPTH falls back to SAMP_TOP when it is null.
        row.depth = Ags4Writer::formatted(depth.isNull() ? top : depth.toSingle(), two);
        row.number = query.integer(6);
        const Value volume = query.value(7, ColumnType::Single);
        // Without a volume, LDEN's two density fields stay empty.
        row.densities = !volume.isNull() && volume.toSingle() != 0;
        row.W = query.value(8, ColumnType::Single).toSingle();
        row.RH = query.value(9, ColumnType::Single).toSingle();
        row.RHD = query.value(10, ColumnType::Single).toSingle();
        if (field(location) != lastLocation) {
            lastLocation = field(location);
            loca += "\"DATA\"" + lastLocation + "\r\n";
        }
        if (row.keys != lastKeys) {
            lastKeys = row.keys;
            samp += "\"DATA\"" + row.keys + "\r\n";
        }
        rows.push_back(std::move(row));
    }
    // A second pass over the stored rows, because LNMC and LDEN follow LOCA and SAMP in the file
    // but come from the same rows.
    for (const Row& row : rows) {
        // For example, I1 = 0 gives SPEC_REF "1".
        const QByteArray start = "\"DATA\"" + row.keys + ",\"" + QByteArray::number(row.number + 1) + "\",\"" + row.depth
                               + "\",\"";
        // W is a fraction. It is multiplied by 100 in double and turned back into float before
        // formatting, so 0.2 becomes 20.00.
        const QByteArray water = Ags4Writer::formatted(float(double(row.W) * 100), two);
        lnmc += start + water + "\"\r\n";
        // LDEN fields: type LINEAR, water content, then RH and RHD as bulk and dry density, or two
        // empty fields.
        lden += start + "LINEAR\",\"" + water + "\",\""
              + (row.densities ? Ags4Writer::formatted(row.RH, two) + "\",\"" + Ags4Writer::formatted(row.RHD, two)
                               : QByteArray("\",\""))
              + "\"\r\n";
    }
    const QByteArray file = head + loca + samp + lnmc + lden;
    writeInPlace(path, file);
    return file;
}
}

BENCHMARK(ags4_export)
{
    QTemporaryDir folder;
    const QString project = folder.filePath("VALDOR.mdb");
    writeRecords(project, Records, Specimens, true);
    Connection db;
    db.open(Connection::connectionString(project));
    {
        Transaction transaction(db);
        // Per record: location and sample ID "B<id>", top (id % 40)·0.25 m (id 7 gives 1.75) and
        // type "U", all stored in one transaction.
        for (int id = 1; id <= Records; ++id)
            SampleIdentification::store(db, id, {"B" + QString::number(id), float(id % 40) * 0.25f, "", "U",
                                                 "B" + QString::number(id), {}, false});
        transaction.commit();
    }

    const QString exported = folder.filePath("export.ags"), straight = folder.filePath("floor.ags");
    const QByteArray first = exportFile(db, exported);
    // The groups before LOCA are copied from the export's own file, so the floor writes only the
    // four groups that depend on the records.
    const QByteArray head = first.left(first.indexOf("\"GROUP\",\"LOCA\""));
    // Both files are checked once before timing, and a difference is only printed.
    if (floorFile(db, head, straight) != first)
        std::printf("\n(the floor's file differs from the export's)\n");

    // The two alternate, so both meet the same load of the machine; the
    // processor time besides the elapsed time, which a loaded machine spreads.
    Turns processor;
    const Turns elapsed = takeTurns(
        9,
        [&] {
            // Each side keeps its least processor time. Turns starts at 1e300, so the first turn
            // always sets it.
            const double cpu = processorMilliseconds();
            const double ms = milliseconds([&] { exportFile(db, exported); });
            processor.program = std::min(processor.program, processorMilliseconds() - cpu);
            return ms;
        },
        [&] {
            const double cpu = processorMilliseconds();
            const double ms = milliseconds([&] { floorFile(db, head, straight); });
            processor.floor = std::min(processor.floor, processorMilliseconds() - cpu);
            return ms;
        });
    printHead("export", "floor (one query, lines written straight)");
    // File size in MB with one decimal, so 3,456,789 bytes prints as 3.5.
    const QString what = QString("%1 records of %2 specimens (%3 MB), best of 9")
                             .arg(Records)
                             .arg(Specimens)
                             .arg(double(first.size()) / 1e6, 0, 'f', 1);
    printRow(what + ", elapsed", elapsed);
    printRow(what + ", processor time", processor);
}
