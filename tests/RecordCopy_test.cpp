// Copying records out of files that other programs laid out: only our own
// columns go over, named as we name them, and a file lacking one of them is
// refused before anything is written.
#include "Connection.h"
#include "RecordCopy.h"
#include "RuntimeError.h"
#include "SampleIdentification.h"
#include "Schema.h"
#include "TableRows.h"
#include "TestMain.h"

#include <QRegularExpression>
#include <QTemporaryDir>

namespace {
// Column names that, built into a statement unquoted, end the statement's
// column list and add a specimen 99 to record 1 of the destination. Two
// forms: one after all of our columns, one in place of the volume V.
const QString HostileBesides = "V]) SELECT 1,99,'fremd',1,1,1,1,1,1,1 --";
const QString HostileInstead = "V]) SELECT 1,99,'fremd',1,1,1,1,1,1 --";

// Makes a new project database of that name in the folder and opens it;
// returns its path.
QString created(const QTemporaryDir& folder, const QString& name, Connection& connection)
{
    const QString path = folder.filePath(name);
    Schema::createProjectDatabase(path);
    connection.open(Connection::connectionString(path));
    return path;
}

void addRecord(Connection& database, std::int32_t id, const QString& code)
{
    database.execute("INSERT INTO [E1] ([ID],[KEN],[KOM],[AKT],[RHS],[RHW]) VALUES (?,?,?,1,2.65,1.0)",
                     {Value(id), Value(code), Value("Kommentar " + code)});
    for (std::int16_t i = 0; i < 2; ++i)
        database.execute("INSERT INTO [E2] ([ID],[I1],[CONT],[M1],[M2],[MC],[D],[H],[V]) "
                         "VALUES (?,?,?,?,90.5,40.125,5.0,NULL,39.27)",
                         {Value(id), Value(i), Value(QString("C%1").arg(i)), Value(100.25f + i)});
    database.execute("INSERT INTO [A1] ([ID],[BONEU]) VALUES (?,0)", {Value(id)});
    database.execute("INSERT INTO [G0] ([ID],[I1],[EINST]) VALUES (?,0,'Raster=1')", {Value(id)});
}

// Lays a table out anew with the given columns (double-quoted), keeping
// the values of the columns it still has.
void relayTable(Connection& database, const QString& table, const QStringList& columns)
{
    database.execute("ALTER TABLE [" + table + "] RENAME TO [ALT]");
    QStringList quoted, kept;
    for (const QString& column : columns) {
        quoted << "\"" + column + "\"";
        if (Schema::columnType(table, column))
            kept << "[" + column + "]";
    }
    database.execute("CREATE TABLE [" + table + "] (" + quoted.join(",") + ")");
    database.execute("INSERT INTO [" + table + "] (" + kept.join(",") + ") SELECT " + kept.join(",") + " FROM [ALT]");
    database.execute("DROP TABLE [ALT]");
}

// Every row of every table a copy touches or may touch, by table, with its
// row ID.
QStringList allRows(Connection& database)
{
    QStringList tables = QStringList{"E1"} + Schema::recordTables();
    if (SampleIdentification::tableExists(database))
        tables << "P1";
    QStringList result;
    for (const QString& table : tables)
        for (const QString& row : rows(database, "SELECT _rowid_ AS [RID],* FROM [" + table + "] ORDER BY _rowid_"))
            result << table + ": " + row;
    return result;
}

// Every row of every table a copy touches, by table.
QStringList everything(Connection& database)
{
    QStringList result;
    for (const QString& table : QStringList{"E1"} + Schema::recordTables())
        for (const QString& row : rows(database, "SELECT * FROM [" + table + "] ORDER BY _rowid_"))
            result << table + ": " + row;
    return result;
}

// A record's rows of one table in our column order, without the ID.
QStringList recordRows(Connection& database, const QString& table, std::int32_t id)
{
    QStringList columns;
    for (const TableDefinition& definition : Schema::projectTables())
        if (definition.name == table)
            for (const ColumnDefinition& column : definition.columns)
                if (column.name != "ID")
                    columns << "[" + column.name + "]";
    return rows(database, "SELECT " + columns.join(",") + " FROM [" + table + "] WHERE [ID]=? ORDER BY _rowid_",
                {Value(id)});
}
}

class RecordCopyTest : public QObject {
    Q_OBJECT
private slots:
    void foreignLayouts_data();
    void foreignLayouts();
    void sampleFieldsGoWithTheRecord();
    void runEqualsOneByOne_data();
    void runEqualsOneByOne();
    void runStopsBeforeAQuestion_data();
    void runStopsBeforeAQuestion();
    void failedRunGoesOneByOne();
};

void RecordCopyTest::foreignLayouts_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("columns");   // the source table's columns, in the source's order
    QTest::addColumn<QString>("missing");       // the column the copy refuses the source for; empty: copied
    QTest::newRow("hostile column besides ours")
        << "E2" << QStringList{"ID", "I1", "CONT", "M1", "M2", "MC", "D", "H", "V", HostileBesides} << QString();
    QTest::newRow("hostile column in place of V")
        << "E2" << QStringList{"ID", "I1", "CONT", "M1", "M2", "MC", "D", "H", HostileInstead} << "E2.V";
    QTest::newRow("evaluation state without BONEU") << "A1" << QStringList{"ID", "STAND"} << "A1.BONEU";
    QTest::newRow("records in another column order")
        << "E1" << QStringList{"RHW", "RHS", "AKT", "KOM", "KEN", "ID"} << QString();
    QTest::newRow("specimens in another column order")
        << "E2" << QStringList{"V", "H", "D", "MC", "M2", "M1", "CONT", "I1", "ID"} << QString();
}

void RecordCopyTest::foreignLayouts()
{
    QFETCH(QString, table);
    QFETCH(QStringList, columns);
    QFETCH(QString, missing);
    QTemporaryDir folder;
    Connection source, destination;
    const QString sourcePath = created(folder, "FREMD.mdb", source);
    created(folder, "VALDOR.mdb", destination);
    addRecord(source, 7, "K7");
    addRecord(destination, 1, "D1");
    const QStringList sourceRecord = recordRows(source, table, 7);
    relayTable(source, table, columns);
    const QStringList before = everything(destination);

    RecordCopy copy(source, destination);
    if (!missing.isEmpty()) {
        try {
            copy.copy(7);
            QFAIL("copied from a source without our columns");
        } catch (const RuntimeError& error) {
            QCOMPARE(error.number(), long(RuntimeError::ItemNotFound));
            QCOMPARE(error.description(), sourcePath + "\nno such column: " + missing);
        }
        QCOMPARE(RecordCopy::missingColumn(source), missing);
        copy.commit();
        QCOMPARE(everything(destination), before);
        return;
    }
    QCOMPARE(RecordCopy::missingColumn(source), QString());
    QCOMPARE(copy.copy(7), 2);
    copy.commit();
    // Record 1 keeps its rows; record 2 holds the source's values, column by column.
    const QRegularExpression recordOne("^\\w+: 1\\|");
    QCOMPARE(everything(destination).filter(recordOne), before);
    QCOMPARE(recordRows(destination, table, 2), sourceRecord);
    QCOMPARE(recordRows(destination, "E2", 2).size(), 2);
}

// A record's sample fields go with it, into a project that has no table
// for them yet; a record without them, or from a project without the
// table, arrives as before. Left-over fields under the new ID are replaced.
void RecordCopyTest::sampleFieldsGoWithTheRecord()
{
    QTemporaryDir folder;
    Connection source, destination, plain;
    created(folder, "QUELLE.mdb", source);
    created(folder, "VALDOR.mdb", destination);
    created(folder, "ALT.mdb", plain);
    addRecord(source, 7, "K7");
    addRecord(source, 8, "K8");
    addRecord(plain, 3, "A3");
    const SampleFields fields{"BK7", 2.5f, "3", "D", "K7-A", 2.6f, true};
    SampleIdentification::store(source, 7, fields);

    {
        RecordCopy copy(plain, destination);
        QCOMPARE(copy.copy(3), 1);
        copy.commit();
    }
    QVERIFY(!SampleIdentification::tableExists(destination));
    {
        RecordCopy copy(source, destination);
        QCOMPARE(copy.copy(7), 2);
        QCOMPARE(copy.copy(8), 3);
        copy.commit();
    }
    QCOMPARE(*SampleIdentification::stored(destination, 2), fields);
    QVERIFY(!SampleIdentification::stored(destination, 3));
    QCOMPARE(rows(destination, "SELECT [ID],[KEN] FROM [P1]"), QStringList{"2|K7"});

    // The records deleted, their rows left behind; K7 copied again under ID 2
    // gets the source's fields, not the row left there.
    destination.execute("DELETE FROM [E1] WHERE [ID]>=2");
    destination.execute("UPDATE [P1] SET [LOCA_ID]='alt' WHERE [ID]=2");
    {
        RecordCopy copy(source, destination);
        QCOMPARE(copy.copy(7), 2);
        copy.commit();
    }
    QCOMPARE(*SampleIdentification::stored(destination, 2), fields);
}

// Records copied in one run hold exactly what copying them one by one
// gives: the same IDs, the same rows in the same order, whatever order the
// source keeps its rows in; rows a deleted record left under the new IDs go.
void RecordCopyTest::runEqualsOneByOne_data()
{
    QTest::addColumn<QString>("change");   // done to the source of records 1 to 6
    QTest::addColumn<QList<std::int32_t>>("ids");
    const QList<std::int32_t> all{1, 2, 3, 4, 5, 6};
    QTest::newRow("specimens in the order of their numbers") << QString() << all;
    QTest::newRow("specimens numbered against their order") << "UPDATE [E2] SET [I1]=5-[I1] WHERE [ID]=3" << all;
    QTest::newRow("a specimen taken out") << "DELETE FROM [E2] WHERE [ID]=2 AND [I1]=0" << all;
    QTest::newRow("a specimen added later")
        << "INSERT INTO [E2] ([ID],[I1],[CONT],[M1]) SELECT 1,7,'C7',1.5 FROM [E1] WHERE [ID]=6" << all;
    QTest::newRow("a specimen added later, numbered before the others")
        << "INSERT INTO [E2] ([ID],[I1],[CONT],[M1]) SELECT 4,-1,'C9',1.5 FROM [E1] WHERE [ID]=6" << all;
    QTest::newRow("records in another order than their IDs") << QString() << QList<std::int32_t>{5, 2, 6, 1};
    QTest::newRow("sample fields") << "sample fields" << all;
    // Older files without the unique key: both rows go with record 3, and
    // record 6 then finds its code in the destination.
    QTest::newRow("a record with two rows in E1") << "two rows" << all;
}

void RecordCopyTest::runEqualsOneByOne()
{
    QFETCH(QString, change);
    QFETCH(QList<std::int32_t>, ids);
    QTemporaryDir folder;
    Connection source;
    created(folder, "QUELLE.mdb", source);
    for (std::int32_t id = 1; id <= 6; ++id)
        addRecord(source, id, QString("K%1").arg(id));
    if (change == "sample fields") {
        SampleIdentification::store(source, 2, SampleFields{"BK2", 2.5f, "3", "D", "K2-A", 2.6f, true});
    } else if (change == "two rows") {
        relayTable(source, "E1", {"ID", "KEN", "KOM", "AKT", "RHS", "RHW"});
        source.execute("INSERT INTO [E1] ([ID],[KEN]) VALUES (3,'K6')");
    } else if (!change.isEmpty()) {
        source.execute(change);
    }

    QList<QStringList> copied;
    for (const bool oneByOne : {true, false}) {
        const QString path = folder.filePath(oneByOne ? "EINZELN.mdb" : "ZUSAMMEN.mdb");
        Schema::createProjectDatabase(path);
        Connection destination;
        destination.open(Connection::connectionString(path));
        // Records 2 and 3 deleted, their other rows left behind under the
        // next free IDs.
        for (std::int32_t id = 1; id <= 3; ++id)
            addRecord(destination, id, QString("D%1").arg(id));
        destination.execute("DELETE FROM [E1] WHERE [ID]>=2");
        if (change == "two rows")
            relayTable(destination, "E1", {"ID", "KEN", "KOM", "AKT", "RHS", "RHW"});
        RecordCopy copy(source, destination);
        const std::vector<std::int32_t> list(ids.begin(), ids.end());
        for (std::size_t next = 0; next < list.size(); ++next) {
            if (!oneByOne)
                next += copy.copyUnasked(std::span(list).subspan(next));
            if (next < list.size() && !copy.exists(copy.code(list[next])))
                copy.copy(list[next]);
        }
        copy.commit();
        QVERIFY(!destination.inTransaction());
        copied << allRows(destination);
    }
    QCOMPARE(copied[1], copied[0]);
    QCOMPARE(copied[0].filter(QRegularExpression("^E1: ")).size(), 1 + ids.size());
}

// A run ends before the first record that needs a word with the user.
void RecordCopyTest::runStopsBeforeAQuestion_data()
{
    QTest::addColumn<QList<std::int32_t>>("ids");
    QTest::addColumn<int>("copied");
    QTest::newRow("none needs one") << QList<std::int32_t>{1, 2, 5} << 3;
    QTest::newRow("a code the destination holds, in another case") << QList<std::int32_t>{1, 3, 2} << 1;
    QTest::newRow("a code like one copied before it") << QList<std::int32_t>{1, 2, 4, 5} << 2;
    QTest::newRow("a record the source lacks") << QList<std::int32_t>{1, 99, 2} << 1;
    QTest::newRow("no records") << QList<std::int32_t>{} << 0;
}

void RecordCopyTest::runStopsBeforeAQuestion()
{
    QFETCH(QList<std::int32_t>, ids);
    QFETCH(int, copied);
    QTemporaryDir folder;
    Connection source, destination;
    created(folder, "QUELLE.mdb", source);
    created(folder, "VALDOR.mdb", destination);
    const QStringList codes{"K1", "K2", "d1", "k1", "K5"};
    for (std::int32_t id = 1; id <= 5; ++id)
        addRecord(source, id, codes[id - 1]);
    addRecord(destination, 1, "D1");

    RecordCopy copy(source, destination);
    const std::vector<std::int32_t> list(ids.begin(), ids.end());
    QCOMPARE(copy.copyUnasked(list), std::size_t(copied));
    copy.commit();
    QStringList records{"1|D1"}, withSpecimens{"1"};
    for (int i = 0; i < copied; ++i) {
        records << QString("%1|%2").arg(2 + i).arg(codes[ids[i] - 1]);
        withSpecimens << QString::number(2 + i);
    }
    QCOMPARE(rows(destination, "SELECT [ID],[KEN] FROM [E1] ORDER BY [ID]"), records);
    QCOMPARE(rows(destination, "SELECT DISTINCT [ID] FROM [E2] ORDER BY [ID]"), withSpecimens);
}

// A run that fails takes its records back; the copies after it go one by
// one until copy() has met the failure, so that it is reported for the
// record that fails. Then runs go again.
void RecordCopyTest::failedRunGoesOneByOne()
{
    QTemporaryDir folder;
    Connection source, destination;
    created(folder, "QUELLE.mdb", source);
    const QString destinationPath = created(folder, "VALDOR.mdb", destination);
    for (std::int32_t id = 1; id <= 4; ++id)
        addRecord(source, id, QString("K%1").arg(id));
    // An older file whose specimen table takes any value; record 2 holds one
    // the destination refuses.
    relayTable(source, "E2", {"ID", "I1", "CONT", "M1", "M2", "MC", "D", "H", "V"});
    source.execute("UPDATE [E2] SET [M1]='viel' WHERE [ID]=2 AND [I1]=1");
    const QStringList before = everything(destination);

    RecordCopy copy(source, destination);
    const std::vector<std::int32_t> ids{1, 2, 3, 4};
    QCOMPARE(copy.copyUnasked(ids), std::size_t(0));
    QCOMPARE(everything(destination), before);
    QCOMPARE(copy.copyUnasked(ids), std::size_t(0));
    QCOMPARE(copy.copy(1), 1);
    QCOMPARE(copy.copyUnasked(std::span(ids).subspan(1)), std::size_t(0));
    try {
        copy.copy(2);
        QFAIL("copied a value the destination refuses");
    } catch (const RuntimeError& error) {
        QCOMPARE(error.description(), destinationPath + "\ncannot store TEXT value in REAL column E2.M1");
    }
    QCOMPARE(copy.copyUnasked(std::span(ids).subspan(2)), std::size_t(2));
    copy.commit();
    QCOMPARE(rows(destination, "SELECT [ID],[KEN] FROM [E1] ORDER BY [ID]"), QStringList({"1|K1", "2|K3", "3|K4"}));
    QCOMPARE(rows(destination, "SELECT DISTINCT [ID] FROM [E2] ORDER BY [ID]"), QStringList({"1", "2", "3"}));
}

VALDOR_TEST_MAIN(RecordCopyTest)
#include "RecordCopy_test.moc"
