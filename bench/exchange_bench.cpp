// Importing records from another project: 1,000 records of 10 specimens,
// each with its evaluation state and a drawing setting, copied the way the
// export and import dialog does (the records that need no question with
// one statement per table, the others one by one) against the
// floor: the other file attached and the same rows copied with one
// INSERT ... SELECT per table in one transaction, leaving out the codes the
// destination holds, under IDs after its largest.
#include "Bench.h"
#include "Connection.h"
#include "RecordCopy.h"
#include "Schema.h"
#include "Statement.h"
#include "Transaction.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace {
constexpr int Records = 1000;
constexpr int Specimens = 10;

void writeSource(const QString& path)
{
    Schema::createProjectDatabase(path);
    Connection db;
    db.open(Connection::connectionString(path));
    Transaction transaction(db);
    for (int id = 1; id <= Records; ++id) {
        db.execute("INSERT INTO [E1] ([ID],[KEN],[KOM],[AKT],[RHS],[RHW]) VALUES (?,?,?,0,2.65,1)",
                   {Value(id), Value(QString("P%1").arg(id, 5, 10, QChar('0'))), Value("Probe aus Bohrung " + QString::number(id))});
        for (int i = 0; i < Specimens; ++i)
            db.execute("INSERT INTO [E2] ([ID],[I1],[CONT],[M1],[M2],[MC],[D],[H],[V]) VALUES (?,?,?,?,?,?,?,?,?)",
                       {Value(id), Value(std::int16_t(i)), Value("S" + QString::number(i % 7)), Value(100.0f + i),
                        Value(80.0f + i * 0.5f), Value(20.0f + i), Value(5.0f), Value(2.0f), Value(39.27f)});
        db.execute("INSERT INTO [A1] ([ID],[BONEU]) VALUES (?,1)", {Value(id)});
        db.execute("INSERT INTO [G0] ([ID],[I1],[EINST]) VALUES (?,0,'Raster=1')", {Value(id)});
    }
    transaction.commit();
}

// What the dialog does with the selected records: those that need no
// question go over together, the others one by one (code, duplicate check,
// copy); or, committing each record, every record one by one.
void copyRecords(const QString& source, const QString& destination, bool commitEach, int records = Records)
{
    Connection from, to;
    from.open(Connection::connectionString(source));
    to.open(Connection::connectionString(destination));
    RecordCopy copy(from, to);
    std::vector<std::int32_t> ids;
    for (int id = 1; id <= records; ++id)
        ids.push_back(id);
    for (std::size_t next = 0; next < ids.size(); ++next) {
        if (!commitEach)
            next += copy.copyUnasked(std::span(ids).subspan(next));
        if (next == ids.size())
            break;
        if (copy.exists(copy.code(ids[next])))
            continue;
        copy.copy(ids[next]);
        if (commitEach)
            copy.commit();
    }
    copy.commit();
}

// The floor: the other file attached; the records whose codes the
// destination does not hold yet copied with one INSERT ... SELECT per
// table, under IDs after the destination's largest; one transaction.
void floorCopy(const QString& source, const QString& destination)
{
    Connection to;
    to.open(Connection::connectionString(destination));
    to.execute("ATTACH DATABASE ? AS [SRC]", {Value(source)});
    // Only read, as in the program: no super-journal at the commit.
    to.execute("PRAGMA [SRC].synchronous=OFF");
    Transaction transaction(to);
    Value offset(0);
    {
        Statement largest = to.prepare("SELECT COALESCE(MAX([ID]),0) FROM [main].[E1]");
        largest.step();
        offset = Value(std::int32_t(largest.integer(0)));
    }
    to.execute("INSERT INTO [E1] SELECT [ID]+?,[KEN],[KOM],[AKT],[RHS],[RHW] FROM [SRC].[E1] "
               "WHERE [KEN] NOT IN (SELECT [KEN] FROM [main].[E1])",
               {offset});
    const QString copied = " WHERE [ID]+?1 IN (SELECT [ID] FROM [main].[E1] WHERE [ID]>?1)";
    to.execute("INSERT INTO [E2] SELECT [ID]+?1,[I1],[CONT],[M1],[M2],[MC],[D],[H],[V] FROM [SRC].[E2]" + copied,
               {offset});
    to.execute("INSERT INTO [A1] SELECT [ID]+?1,1 FROM [SRC].[A1]" + copied, {offset});
    to.execute("INSERT INTO [G0] SELECT [ID]+?1,[I1],[EINST] FROM [SRC].[G0]" + copied, {offset});
    transaction.commit();
    to.execute("DETACH DATABASE [SRC]");
}

// One run into a fresh empty project database.
double timed(const QString& empty, const QString& destination, const std::function<void()>& run)
{
    QFile::remove(destination);
    QFile::copy(empty, destination);
    return bestMilliseconds(run, 1);
}
}

BENCHMARK(exchange_import)
{
    QTemporaryDir folder;
    const QString source = folder.filePath("source.mdb");
    const QString empty = folder.filePath("empty.mdb");
    const QString destination = folder.filePath("VALDOR.mdb");
    writeSource(source);
    Schema::createProjectDatabase(empty);

    // The two alternate, so both meet the same load of the machine.
    const Turns turns = takeTurns(
        7, [&] { return timed(empty, destination, [&] { copyRecords(source, destination, false); }); },
        [&] { return timed(empty, destination, [&] { floorCopy(source, destination); }); });
    {
        // The floor ran last: its copy must hold every record and specimen.
        Connection copied;
        copied.open(Connection::connectionString(destination));
        Statement count = copied.prepare("SELECT (SELECT COUNT(*) FROM [E1]),(SELECT COUNT(*) FROM [E2]),"
                                         "(SELECT COUNT(*) FROM [A1]),(SELECT COUNT(*) FROM [G0])");
        count.step();
        if (count.integer(0) != Records || count.integer(1) != Records * Specimens || count.integer(2) != Records
            || count.integer(3) != Records)
            std::printf("\n(the floor's copy is not whole: the figures are not comparable)\n");
    }
    // Committing each record costs a write to the disk each: 100 records tell.
    constexpr int Committed = 100;
    const double eachCommitted = timed(empty, destination, [&] { copyRecords(source, destination, true, Committed); });
    printHead("dialog's copy", "floor (attached, `INSERT ... SELECT`)");
    printRow(QString("%1 records of %2 specimens, best of 7").arg(Records).arg(Specimens), turns);
    std::printf("\n(one commit per record instead: %.2f ms per record, %d records once)\n", eachCommitted / Committed,
                Committed);
}
