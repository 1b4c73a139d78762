// The sample fields of records: their table made only when first needed,
// stored fields read back, and the fields a code <location>-<depth> proposes.
#include "Connection.h"
#include "SampleIdentification.h"
#include "Schema.h"
#include "TestMain.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(std::optional<float>)

class SampleIdentification_test : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // One connection is shared by all test functions; init opens it anew and cleanup closes it.
    Connection m_db;

private slots:
    void init()
    {
        const QString path = m_dir.filePath("VALDOR.mdb");
        // The file left by the previous test is removed, so each test starts from a new project
        // database with records 1 and 2.
        QFile::remove(path);
        Schema::createProjectDatabase(path);
        m_db.open(Connection::connectionString(path));
        // Records 1 and 2 carry the codes R1 and R2. Rows of the sample table are checked against
        // these codes.
        for (std::int32_t id : {1, 2})
            m_db.execute("INSERT INTO [E1] ([ID],[KEN],[AKT]) VALUES (?,?,0)", {Value(id), Value("R" + QString::number(id))});
    }

    void cleanup() { m_db.close(); }

    void tableMadeWhenFirstNeeded()
    {
        QVERIFY(!SampleIdentification::tableExists(m_db));
        QVERIFY(!SampleIdentification::stored(m_db, 1));
        // stored() on a database without the sample table returns nothing and creates no table.
        QVERIFY(!SampleIdentification::tableExists(m_db));   // reading makes no table
        // The sample table counts as optional, so a project still holds its tables whether or not
        // that table exists.
        QVERIFY(Schema::holdsProjectTables(m_db));

        SampleFields fields{"B1", 3.2f, "7", "B", "S-17", 3.35f, true};
        SampleIdentification::store(m_db, 1, fields);
        QVERIFY(SampleIdentification::tableExists(m_db));
        QCOMPARE(*SampleIdentification::stored(m_db, 1), fields);
        QVERIFY(!SampleIdentification::stored(m_db, 2));

        fields.specimenDepth.reset();
        fields.grainDensityMeasured = false;
        // Storing again under the same ID replaces the row, so the reset depth and the cleared
        // flag read back.
        SampleIdentification::store(m_db, 1, fields);   // replaces the record's row
        QCOMPARE(*SampleIdentification::stored(m_db, 1), fields);
        // Once the specimen depth is reset, depth() falls back to the top value, 3.2.
        QCOMPARE(fields.depth(), 3.2f);
        QVERIFY(Schema::holdsProjectTables(m_db));
    }

    // A record deleted leaves its row; a new record under its ID does not
    // inherit the fields.
    void fieldsOfADeletedRecord()
    {
        SampleIdentification::store(m_db, 2, {"B9", 1.0f, "", "U", "R2", {}, false});
        QCOMPARE(SampleIdentification::storedAll(m_db).keys(), QList<std::int32_t>{2});
        m_db.execute("DELETE FROM [E1] WHERE [ID]=2");
        m_db.execute("INSERT INTO [E1] ([ID],[KEN],[AKT]) VALUES (2,'K5-2.0',1)");
        // The row under ID 2 is still there, but the record now under that ID has another code.
        // stored() therefore ignores the row, and storedAll() drops it too.
        QVERIFY(!SampleIdentification::stored(m_db, 2));
        QVERIFY(SampleIdentification::storedAll(m_db).isEmpty());
        // Without usable stored fields, forRecord() falls back to the proposal from the code:
        // "K5-2.0" gives location K5.
        QCOMPARE(SampleIdentification::forRecord(m_db, 2, "K5-2.0")->location, QString("K5"));
        // Storing for an ID with no record leaves nothing that reads back.
        SampleIdentification::store(m_db, 3, {"B9", 1.0f, "", "U", "R3", {}, false});   // no such record
        QVERIFY(!SampleIdentification::stored(m_db, 3));
    }

    // A record's fields copied from another project's database attached to
    // the destination's connection: the table made when the destination has
    // none; nothing from a project without the table, or for a record whose
    // row belongs to a deleted one.
    void copiedFromAnotherProject()
    {
        const QString other = m_dir.filePath("OTHER.mdb");
        QFile::remove(other);
        Schema::createProjectDatabase(other);
        m_db.execute("ATTACH DATABASE ? AS [SRC]", {Value(other)});
        m_db.execute("INSERT INTO [SRC].[E1] ([ID],[KEN],[AKT]) VALUES (7,'R1',0)");
        // The attached source has no sample table. Nothing is copied, and the destination table is
        // not created for nothing.
        SampleIdentification::copy(m_db, "SRC", 7, 1);   // the source has no table
        QVERIFY(!SampleIdentification::tableExists(m_db));

        const SampleFields fields{"B1", 3.2f, "4", "D", "S-1", 3.3f, true};
        // The source is detached before a second connection writes to its file, then attached
        // again to copy.
        m_db.execute("DETACH DATABASE [SRC]");
        {
            Connection source;
            source.open(Connection::connectionString(other));
            SampleIdentification::store(source, 7, fields);
        }
        m_db.execute("ATTACH DATABASE ? AS [SRC]", {Value(other)});
        SampleIdentification::copy(m_db, "SRC", 7, 1);
        QCOMPARE(*SampleIdentification::stored(m_db, 1), fields);
        // Copying the same record twice still leaves one row under ID 1.
        SampleIdentification::copy(m_db, "SRC", 7, 1);   // again: replaces it
        QCOMPARE(SampleIdentification::storedAll(m_db).size(), 1);

        // Changing the source record's code makes its sample row belong to a deleted record, so
        // the copy brings nothing. The destination row was removed first, so no old row remains.
        m_db.execute("UPDATE [SRC].[E1] SET [KEN]='R9' WHERE [ID]=7");   // the row of a deleted record
        SampleIdentification::remove(m_db, 1);
        SampleIdentification::copy(m_db, "SRC", 7, 1);
        QVERIFY(!SampleIdentification::stored(m_db, 1));
        m_db.execute("DETACH DATABASE [SRC]");
    }

    void storedFieldsBeforeTheCode()
    {
        QCOMPARE(SampleIdentification::forRecord(m_db, 1, "B1-3.2")->location, QString("B1"));
        SampleIdentification::store(m_db, 1, {"BK4", 12.0f, "", "D", "X", {}, false});
        // Stored fields take precedence over the proposal from the code.
        QCOMPARE(SampleIdentification::forRecord(m_db, 1, "B1-3.2")->location, QString("BK4"));
        // A code without a dash proposes nothing, and record 2 has no stored fields, so the result
        // is empty.
        QVERIFY(!SampleIdentification::forRecord(m_db, 2, "Probe"));
    }

    void fieldsFromTheCode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("location");
        QTest::addColumn<std::optional<float>>("top");
        QTest::newRow("point") << "B1-3.2" << "B1" << std::optional<float>(3.2f);
        // A decimal comma in the depth is read like a point.
        QTest::newRow("comma") << "K2-2,4" << "K2" << std::optional<float>(2.4f);
        QTest::newRow("whole metres") << "S4-10" << "S4" << std::optional<float>(10.0f);
        // The code splits at its last dash, so everything before it, dashes included, is the
        // location.
        QTest::newRow("dash in location") << "RKS-1-0.8" << "RKS-1" << std::optional<float>(0.8f);
        // Each case with an empty location yields no fields at all; the location column is then
        // not compared.
        QTest::newRow("no depth") << "B1" << "" << std::optional<float>();
        QTest::newRow("no location") << "-3.2" << "" << std::optional<float>();
        QTest::newRow("empty depth") << "B1-" << "" << std::optional<float>();
        QTest::newRow("depth not a number") << "B1-x" << "" << std::optional<float>();
        QTest::newRow("depth with letters") << "B1-3.2a" << "" << std::optional<float>();
        // A sign before the depth makes the code propose nothing.
        QTest::newRow("depth with sign") << "B1-+3" << "" << std::optional<float>();
    }

    void fieldsFromTheCode()
    {
        QFETCH(QString, code);
        QFETCH(QString, location);
        QFETCH(std::optional<float>, top);
        const std::optional<SampleFields> fields = SampleIdentification::fromCode(code);
        QCOMPARE(fields.has_value(), top.has_value());
        if (!fields)
            return;
        QCOMPARE(fields->location, location);
        QCOMPARE(fields->top, top);
        // A proposal always takes the type "U" and the whole code as sample ID. It has an empty
        // reference and no specimen depth, so depth() is the top.
        QCOMPARE(fields->type, QString("U"));
        QCOMPARE(fields->sampleId, code);
        QCOMPARE(fields->reference, QString());
        QVERIFY(!fields->specimenDepth);
        QCOMPARE(fields->depth(), *top);
        QVERIFY(fields->complete());
    }
};

VALDOR_TEST_MAIN(SampleIdentification_test)
#include "SampleIdentification_test.moc"
