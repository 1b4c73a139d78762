// The database engine: static cursor, Null and empty text, conversions,
// case-insensitive text, errors with number and description, compaction.
#include "Connection.h"
#include "Recordset.h"
#include "RuntimeError.h"
#include "Schema.h"
#include "TestMain.h"
#include "Transaction.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <sqlite3.h>

// Tests the database layer (Connection, Recordset, Statement, Value, Schema) against a project
// file built afresh for each test slot. Qt Test runs init before every slot and cleanup after it,
// so each test starts from the schema plus the three E1 rows written in init, and the counts and
// orders it checks rest on those rows. Every _data slot feeds rows to the slot of the same name
// without the suffix. Expected failures are caught as RuntimeError and told apart by number,
// either an SQLite code or one of RuntimeError's own, and sometimes by description.
class EngineTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Set by init; the temporary directory outlives all tests, so the same path is reused and its
    // file is rebuilt each time.
    QString m_path;
    // Open from init to cleanup; the tests that close it open it again before they end.
    Connection m_db;

    // Values bind to the placeholders in order; duplicateKeyIsRefused expects a second row with ID
    // 1 to throw.
    void addRecord(int id, const QString& code, bool active)
    {
        m_db.execute("INSERT INTO [E1] ([ID],[KEN],[AKT]) VALUES (?,?,?)", {Value(id), Value(code), Value(active)});
    }

private slots:
    void init()
    {
        // Set before any value is written: textIntoNumberColumn then takes "2,65" as a number and
        // refuses "2.65", and addNewLeavesCursorOnNewRow stores "1,5" as 1.5.
        Value::setDecimalSeparator(",");
        m_path = m_dir.filePath("VALDOR.mdb");
        // Removing the file left by the previous test means each test sees only the rows written
        // below.
        QFile::remove(m_path);
        Schema::createProjectDatabase(m_path);
        m_db.open(Connection::connectionString(m_path));
        // Three fixed rows: 'a2' is lower case so that sorting shows case is ignored, and it is
        // the only inactive one, so AKT=true matches two rows.
        addRecord(1, "B1", true);
        addRecord(2, "a2", false);
        addRecord(3, "C3", true);
    }
    void cleanup() { m_db.close(); }

    void connectionStringNamesTheFile()
    {
        // The Data Source value is taken out from among other keys, with a blank before the key,
        // and is returned without surrounding blanks.
        QCOMPARE(Connection::dataSource("Provider=Microsoft.Jet.OLEDB.4.0; Data Source=/x/y.mdb;Persist Security Info=False"),
                 QString("/x/y.mdb"));
    }

    void connectionStringKeepsAnyPath_data()
    {
        // Folder names hold blanks, non-ASCII letters, both quote kinds and semicolons, which a
        // connection string must not misread.
        QTest::addColumn<QString>("folder");
        QTest::newRow("spaces") << "Labor Daten";
        QTest::newRow("umlauts") << "Jörg Müller";
        QTest::newRow("single quote") << "O'Neil";
        QTest::newRow("double quote") << "der \"Alte\"";
        QTest::newRow("semicolon") << "Projekte;2024";
        QTest::newRow("all of them") << " Ä;'\" =x; ";
    }
    void connectionStringKeepsAnyPath()
    {
        QFETCH(QString, folder);
        const QString path = m_dir.filePath(folder) + "/VALDOR.mdb";
        QVERIFY(QDir().mkpath(m_dir.filePath(folder)));
        // The round trip through connectionString and dataSource must return the path unchanged,
        // character for character.
        QCOMPARE(Connection::dataSource(Connection::connectionString(path)), path);
        Schema::createProjectDatabase(path);
        Connection connection;
        connection.open(Connection::connectionString(path));
        QCOMPARE(connection.path(), path);
        // The compacted copy lands where it is asked to, beside the file.
        const QString compacted = m_dir.filePath(folder) + "/VALDORTEMP.mdb";
        connection.close();
        Connection::compactDatabase(path, compacted);
        QVERIFY(QFile::exists(compacted));
    }

    // 200 rows of a 500-character text make the file span many 4096-byte blocks, so a block from
    // its middle lies inside stored data.
    void integrityCheckFindsADamagedFile()
    {
        m_db.execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
                     "INSERT INTO [E2] ([ID],[I1],[CONT]) SELECT i, 0, printf('%.500c', 'x') FROM n");
        // The check passes on the intact file, so the later failure comes from the overwrite
        // alone.
        m_db.checkIntegrity();
        m_db.close();
        {
            // A block in the middle of the file is overwritten.
            QFile file(m_path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            // The offset is rounded down to a multiple of 4096: a 200000-byte file gives 100000,
            // then 24 × 4096 = 98304.
            QVERIFY(file.seek(file.size() / 2 / 4096 * 4096));
            file.write(QByteArray(4096, '\x55'));
        }
        m_db.open(Connection::connectionString(m_path));
        try {
            m_db.checkIntegrity();
            QFAIL("a damaged file passed the check");
        } catch (const RuntimeError& error) {
            QCOMPARE(error.number(), long(SQLITE_CORRUPT));
        }
        Connection closed;
        // A Connection that was never opened throws rather than reporting a sound file.
        QVERIFY_THROWS_EXCEPTION(RuntimeError, closed.checkIntegrity());
    }

    void selectStarKeepsTableOrderAndCountsAtOnce()
    {
        // SELECT * yields the columns in table order, and RecordCount is right before any move.
        Recordset rs(m_db, "SELECT * FROM [E1] WHERE ID>0 ORDER BY [KEN]");
        QStringList names;
        for (int i = 0; i < rs.FieldCount(); ++i)
            names << rs.FieldName(i);
        QCOMPARE(names, QStringList({"ID", "KEN", "KOM", "AKT", "RHS", "RHW"}));
        QCOMPARE(rs.RecordCount(), 3);
        // Case-insensitive order, as the codes are compared everywhere.
        QStringList codes;
        for (; !rs.IsEOF(); rs.MoveNext())
            codes << rs.Field("KEN").toText();
        // Byte order would give B1, C3, a2; the case-insensitive order puts a2 first.
        QCOMPARE(codes, QStringList({"a2", "B1", "C3"}));
    }

    void noMatchIsAtEndAtOnce()
    {
        Recordset rs(m_db, "SELECT [ID] FROM [E1] WHERE [ID]=99");
        QVERIFY(rs.IsEOF());
        QVERIFY(rs.IsBOF());
        QCOMPARE(rs.RecordCount(), 0);
        // With no current row, reading a field throws instead of returning a value.
        QVERIFY_THROWS_EXCEPTION(RuntimeError, rs.Field(0));
    }

    void textComparesWithoutCaseAndBooleansWithTrue()
    {
        Recordset code(m_db, "SELECT [ID] FROM [E1] WHERE [KEN]='b1'");
        QCOMPARE(code.RecordCount(), 1);
        QCOMPARE(code.Field(0).toLong(), 1);
        // LIKE '%A%' matches the lower-case 'a2' and no other code.
        Recordset like(m_db, "SELECT [ID] FROM [E1] WHERE [KEN] LIKE '%A%' ORDER BY [ID]");
        QCOMPARE(like.RecordCount(), 1);
        // Rows 1 and 3 are active; Desc puts ID 3 first, and it reads as a Long.
        Recordset active(m_db, "SELECT [ID] FROM [E1] WHERE [AKT]=true ORDER BY [ID] Desc");
        QCOMPARE(active.RecordCount(), 2);
        QCOMPARE(active.Field("ID").toLong(), 3);
        QCOMPARE(active.Field("ID").type(), Value::Type::Long);
    }

    void nullAndEmptyTextStayApart()
    {
        Recordset rs(m_db, "SELECT * FROM [E1] WHERE [ID]=1");
        // Empty text is stored as text and reads back as text, while Null set below reads back as
        // Null.
        rs.SetField("KOM", Value(QString("")));
        rs.Update();
        Recordset two(m_db, "SELECT * FROM [E1] WHERE [ID]=2");
        two.SetField("KOM", Value::null());
        two.SetField("RHS", Value(QString("")));   // empty text in a number column: Null
        two.Update();
        Recordset check(m_db, "SELECT [KOM],[RHS] FROM [E1] ORDER BY [ID]");
        QVERIFY(check.Field("KOM").isText());
        QCOMPARE(check.Field("KOM").toText(), QString());
        check.MoveNext();
        QVERIFY(check.Field("KOM").isNull());
        QVERIFY(check.Field("RHS").isNull());
    }

    void textIntoNumberColumn_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<double>("stored");
        // Texts are parsed with the comma from init; stored matters only for accepted rows.
        QTest::newRow("comma decimal") << "2,65" << true << 2.65;
        QTest::newRow("blanks around") << " 12 " << true << 12.0;
        QTest::newRow("exponent") << "1,5E+2" << true << 150.0;
        QTest::newRow("word") << "abc" << false << 0.0;
        QTest::newRow("point is no decimal here") << "2.65" << false << 0.0;
        QTest::newRow("two separators") << "1,2,3" << false << 0.0;
        QTest::newRow("leading plus") << "+2,5" << true << 2.5;
        QTest::newRow("no integer digits") << ",5" << true << 0.5;
        QTest::newRow("two signs") << "+-1" << false << 0.0;
        QTest::newRow("exponent without digits") << "1E" << false << 0.0;
        // 1E400 exceeds any double, so it is refused rather than stored as infinite.
        QTest::newRow("beyond any number") << "1E400" << false << 0.0;
        QTest::newRow("other digits") << QString::fromUtf8("١٢") << false << 0.0;
    }
    void textIntoNumberColumn()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QFETCH(double, stored);
        Recordset rs(m_db, "SELECT [RHS] FROM [E1] WHERE [ID]=1");
        // A refused text raises SQLite's datatype constraint error, and RHS keeps the Null that
        // init left, since init writes only ID, KEN and AKT.
        if (!accepted) {
            try {
                rs.SetField("RHS", Value(text));
                rs.Update();
                QFAIL("the text was stored");
            } catch (const RuntimeError& error) {
                QCOMPARE(error.number(), long(SQLITE_CONSTRAINT_DATATYPE));
                QVERIFY(error.description().contains("cannot store TEXT value in REAL column"));
            }
            Recordset check(m_db, "SELECT [RHS] FROM [E1] WHERE [ID]=1");
            QVERIFY(check.Field(0).isNull());
            return;
        }
        rs.SetField("RHS", Value(text));
        rs.Update();
        Recordset check(m_db, "SELECT [RHS] FROM [E1] WHERE [ID]=1");
        QCOMPARE(check.Field(0).type(), Value::Type::Single);
        // Compared as float because the column holds Single: 2.65 as a float differs from the
        // double 2.65.
        QCOMPARE(check.Field(0).toSingle(), float(stored));
    }

    void integerOverflowIsRefused()
    {
        // I1 is an Integer column: 40000 lies beyond 32767, so SetField throws at once, before any
        // Update.
        m_db.execute("INSERT INTO [E2] ([ID],[I1]) VALUES (1,0)");
        Recordset rs(m_db, "SELECT [I1] FROM [E2] WHERE [ID]=1");
        QVERIFY_THROWS_EXCEPTION(RuntimeError, rs.SetField("I1", Value(40000)));
    }

    // Values another tool wrote beyond a column's range read as Overflow,
    // as writing them is refused, never wrapped or infinite.
    void valuesBeyondAColumnsRangeFailToRead_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");
        // The ranges checked: Integer -32768 to 32767, Long up to 2147483647, Single up to about
        // 3.4e38; 9e999 reads in SQLite as infinity.
        QTest::newRow("Integer 70000") << "I1" << "70000";
        QTest::newRow("Integer -32769") << "I1" << "-32769";
        QTest::newRow("Long 5000000000") << "ID" << "5000000000";
        QTest::newRow("Single 1e300") << "M1" << "1e300";
        QTest::newRow("Single infinite") << "M1" << "9e999";
    }
    void valuesBeyondAColumnsRangeFailToRead()
    {
        QFETCH(QString, column);
        QFETCH(QString, value);
        m_db.execute("INSERT INTO [E2] ([ID],[I1]) VALUES (7,0)");
        // Column and value are spliced into plain SQL text, so they reach the file without Value's
        // checks, as another tool would write them.
        m_db.execute("UPDATE [E2] SET [" + column + "]=" + value + " WHERE [ID]=7");
        try {
            // The Recordset is built inside the try because the error may come while it reads its
            // rows, not only from Field.
            Recordset rs(m_db, "SELECT [" + column + "] FROM [E2]");
            QFAIL(qPrintable("read as " + rs.Field(0).toText()));
        } catch (const RuntimeError& error) {
            QCOMPARE(error.number(), long(RuntimeError::Overflow));
        }
        // At the edges of the ranges the values read as they are.
        m_db.execute("UPDATE [E2] SET [I1]=-32768,[ID]=2147483647,[M1]=3.4e38");
        Recordset rs(m_db, "SELECT [I1],[ID],[M1] FROM [E2]");
        QCOMPARE(rs.Field(0), Value(std::int16_t(-32768)));
        QCOMPARE(rs.Field(1), Value(std::int32_t(2147483647)));
        QCOMPARE(rs.Field(2), Value(3.4e38f));
        // A whole number of no column's type keeps its value.
        QCOMPARE(Recordset(m_db, "SELECT 5000000000").Field(0).toDouble(), 5e9);
    }

    // A row another connection removed meanwhile is no current record: the
    // change fails instead of reporting success.
    void changingARowRemovedMeanwhileFails_data()
    {
        QTest::addColumn<bool>("update");
        QTest::newRow("Update") << true;
        QTest::newRow("Delete") << false;
    }
    void changingARowRemovedMeanwhileFails()
    {
        QFETCH(bool, update);
        // The Recordset reads row 2 before the other connection deletes it.
        Recordset rs(m_db, "SELECT [KEN] FROM [E1] WHERE [ID]=2");
        Connection other;
        other.open(Connection::connectionString(m_path));
        other.execute("DELETE FROM [E1] WHERE [ID]=2");
        try {
            if (update) {
                rs.SetField("KEN", Value("X"));
                rs.Update();
            } else {
                rs.Delete();
            }
            QFAIL("reported success");
        } catch (const RuntimeError& error) {
            QCOMPARE(error.number(), long(RuntimeError::NoCurrentRecord));
        }
        // Two rows remain: the other delete took effect and the failed change added nothing back.
        QCOMPARE(Recordset(m_db, "SELECT * FROM [E1]").RecordCount(), 2);
    }

    // A statement lent out keeps working while the cache starts afresh and
    // while its text is used again; it is reset when its scope ends.
    void statementsAreLentOneUseAtATime()
    {
        const QString sql = "SELECT [KEN] FROM [E1] ORDER BY [ID]";
        {
            Statement rows = m_db.prepare(sql);
            QVERIFY(rows.step());
            QCOMPARE(rows.value(0, ColumnType::Text).toText(), QString("B1"));
            // 600 distinct statement texts are run while rows is still held, and rows must keep
            // its position.
            for (int i = 0; i < 600; ++i)
                m_db.execute("SELECT " + QString::number(i));
            QVERIFY(rows.step());
            QCOMPARE(rows.value(0, ColumnType::Text).toText(), QString("a2"));
            // The same text prepared again gives a statement of its own from the first row, while
            // rows continues from its own place.
            Statement again = m_db.prepare(sql);
            QVERIFY(again.step());
            QCOMPARE(again.value(0, ColumnType::Text).toText(), QString("B1"));
            QVERIFY(rows.step());
            QCOMPARE(rows.value(0, ColumnType::Text).toText(), QString("C3"));
        }
        // Left in the middle above, and reset: it starts from the first row,
        // and holds no read that would keep a writer out.
        Statement rows = m_db.prepare(sql);
        QVERIFY(rows.step());
        QCOMPARE(rows.value(0, ColumnType::Text).toText(), QString("B1"));
        rows.reset();
        Connection other;
        other.open(Connection::connectionString(m_path));
        // The test passes only if this DELETE from another connection does not throw.
        other.execute("DELETE FROM [E1] WHERE [ID]=3");
    }

    void closingWhileAStatementIsLent()
    {
        Statement rows = m_db.prepare("SELECT [KEN] FROM [E1]");
        QVERIFY(rows.step());
        // rows is still in scope while m_db is closed and reopened, and ends only after the new
        // connection is in use.
        m_db.close();
        m_db.open(Connection::connectionString(m_path));
        QCOMPARE(Recordset(m_db, "SELECT [KEN] FROM [E1]").RecordCount(), 3);
    }

    void addNewLeavesCursorOnNewRow()
    {
        // The set starts empty; after each AddNew and Update the cursor stands on the new row, and
        // MoveNext then reaches the end.
        Recordset rs(m_db, "SELECT [M1],[ID],[I1] FROM [E2] WHERE [ID] = 5 ORDER BY [I1]");
        QVERIFY(rs.IsEOF());
        for (int i = 0; i < 2; ++i) {
            rs.AddNew();
            rs.SetField(0, Value(QString("1,5")));
            rs.SetField(1, Value(5));
            rs.SetField(2, Value(std::int16_t(i)));
            rs.Update();
            QVERIFY(!rs.IsEOF());
            QCOMPARE(rs.Field("I1").toInteger(), std::int16_t(i));
            rs.MoveNext();
            QVERIFY(rs.IsEOF());
        }
        QCOMPARE(rs.RecordCount(), 2);
        Recordset check(m_db, "SELECT [M1] FROM [E2] WHERE [ID]=5");
        QCOMPARE(check.RecordCount(), 2);
        QCOMPARE(check.Field(0).toSingle(), 1.5f);
    }

    void deleteRemovesCurrentRowOnly()
    {
        Recordset rs(m_db, "SELECT * FROM [E1] ORDER BY [ID]");
        // After Delete the cursor keeps its place but has no current record; MoveNext goes on to
        // ID 3, and RecordCount drops to 2.
        rs.MoveNext();          // ID 2
        rs.Delete();
        QVERIFY_THROWS_EXCEPTION(RuntimeError, rs.Field("ID"));
        rs.MoveNext();
        QCOMPARE(rs.Field("ID").toLong(), 3);
        QCOMPARE(rs.RecordCount(), 2);
        rs.MoveFirst();
        QCOMPARE(rs.Field("ID").toLong(), 1);
        rs.MoveLast();
        QCOMPARE(rs.Field("ID").toLong(), 3);
        Recordset check(m_db, "SELECT [ID] FROM [E1] ORDER BY [ID]");
        QCOMPARE(check.RecordCount(), 2);
        check.MoveLast();
        QCOMPARE(check.Field(0).toLong(), 3);
    }

    void collectWritesByName()
    {
        Recordset rs(m_db, "SELECT [AKT] FROM [E1] WHERE [KEN]='C3'");
        // Collect sets the column by name; the change reaches the file with Update.
        rs.Collect("AKT", Value(false));
        rs.Update();
        Recordset check(m_db, "SELECT [ID] FROM [E1] WHERE [AKT]=true");
        QCOMPARE(check.RecordCount(), 1);
        QCOMPARE(check.Field(0).toLong(), 1);
        Recordset value(m_db, "SELECT [AKT] FROM [E1] WHERE [ID]=1");
        QCOMPARE(value.Field(0).toDouble(), -1.0);   // true reads as -1 in numbers
    }

    void failuresCarryNumberAndDescription_data()
    {
        QTest::addColumn<QString>("sql");
        // SQLite's messages for both begin with "no such".
        QTest::newRow("missing column") << "SELECT [NIX] FROM [E1]";
        QTest::newRow("missing table") << "SELECT * FROM [E9]";
    }
    void failuresCarryNumberAndDescription()
    {
        QFETCH(QString, sql);
        try {
            Recordset rs(m_db, sql);
            QFAIL("no error");
        } catch (const RuntimeError& error) {
            QVERIFY(error.number() != 0);
            QVERIFY(error.description().startsWith("no such"));
        }
    }

    void duplicateKeyIsRefused()
    {
        // ID 1 already exists from init.
        QVERIFY_THROWS_EXCEPTION(RuntimeError, addRecord(1, "X", false));
    }

    void openingSomethingElseFailsAndLeavesIt()
    {
        const QString other = m_dir.filePath("ARCHIV.mdb");
        QFile file(other);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A text file: opening must fail with SQLITE_NOTADB and leave its bytes unchanged; opening
        // an absent file throws and creates nothing.
        file.write("this is a letter, not a database\n");
        file.close();
        Connection connection;
        try {
            connection.open(Connection::connectionString(other));
            QFAIL("opened");
        } catch (const RuntimeError& error) {
            QCOMPARE(error.number(), long(SQLITE_NOTADB));
            QCOMPARE(error.description(), QString("file is not a database"));
        }
        QVERIFY(!connection.isOpen());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("this is a letter, not a database\n"));
        QVERIFY_THROWS_EXCEPTION(RuntimeError, connection.open(Connection::connectionString(m_dir.filePath("none.mdb"))));
        QVERIFY(!QFile::exists(m_dir.filePath("none.mdb")));
    }

    void compactionShrinksAndKeepsContent()
    {
        Transaction transaction(m_db);
        // 3000 rows in one transaction; i % 30000 is i here, so deleting I1 >= 10 leaves exactly
        // 10 rows and much free space to drop.
        for (int i = 0; i < 3000; ++i)
            m_db.execute("INSERT INTO [E2] ([ID],[I1],[CONT],[M1]) VALUES (?,?,?,?)",
                         {Value(7), Value(std::int16_t(i % 30000)), Value(QString(40, 'x')), Value(1.5f)});
        transaction.commit();
        m_db.execute("DELETE FROM [E2] WHERE [I1]>=10");
        m_db.close();
        const QString compacted = m_dir.filePath("VALDORTEMP.mdb");
        // The destination must not exist beforehand: compaction refuses an existing one, as
        // checked below.
        QFile::remove(compacted);
        Connection::compactDatabase(m_path, compacted);
        QVERIFY(QFileInfo(compacted).size() < QFileInfo(m_path).size());
        Connection check;
        check.open(Connection::connectionString(compacted));
        QCOMPARE(Recordset(check, "SELECT * FROM [E2]").RecordCount(), 10);
        QCOMPARE(Recordset(check, "SELECT * FROM [E1]").RecordCount(), 3);
        check.close();
        // An existing destination is never overwritten.
        QVERIFY_THROWS_EXCEPTION(RuntimeError, Connection::compactDatabase(m_path, compacted));
        // m_db is reopened so that cleanup finds it as the other tests leave it.
        m_db.open(Connection::connectionString(m_path));
    }

    void otherToolsCanSortTheFiles()
    {
        // A plain SQLite connection, as the sqlite3 shell has, reads and sorts the text columns.
        sqlite3* raw = nullptr;
        // A read-only plain SQLite connection, with nothing of the Connection class.
        QCOMPARE(sqlite3_open_v2(m_path.toUtf8(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* statement = nullptr;
        // Only B1 is found, so the plain connection compares KEN without case; in byte order 'a2',
        // 'B1' and 'C3' all sort before 'b' and nothing would match.
        QCOMPARE(sqlite3_prepare_v2(raw, "SELECT KEN FROM E1 WHERE KEN >= 'b' ORDER BY KEN", -1, &statement, nullptr), SQLITE_OK);
        QCOMPARE(sqlite3_step(statement), SQLITE_ROW);
        QCOMPARE(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))), QString("B1"));
        sqlite3_finalize(statement);
        sqlite3_close(raw);
    }
};

VALDOR_TEST_MAIN(EngineTest)
#include "engine_test.moc"
