// The database files: tables and column order, and the fixed statements the
// commands issue, run as they are written.
#include "Connection.h"
#include "Recordset.h"
#include "RuntimeError.h"
#include "Schema.h"
#include "TestMain.h"

#include <QTemporaryDir>

// One project file is created in initTestCase and shared by every slot that follows, so the
// expected counts below rest on the rows inserted there. Qt Test runs the slots in declaration
// order, so selectionIsStoredThroughItsStatement, which rewrites AKT, must stay after
// commandStatements.
class SchemaTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Declared after m_dir, so it is built after the temporary folder and destroyed before it,
    // while the file still exists.
    Connection m_db;

    // Reads the names from a SELECT * recordset in field order, so the comparisons check column
    // order as well as column names.
    static QStringList columns(Connection& db, const QString& table)
    {
        // The table name goes in brackets, so names such as VALDOR_V1 are passed as they stand.
        Recordset rs(db, "SELECT * FROM [" + table + "]");
        QStringList names;
        for (int i = 0; i < rs.FieldCount(); ++i)
            names << rs.FieldName(i);
        return names;
    }

private slots:
    void initTestCase()
    {
        // The file must exist before the connection can open it.
        Schema::createProjectDatabase(m_dir.filePath("VALDOR.mdb"));
        m_db.open(Connection::connectionString(m_dir.filePath("VALDOR.mdb")));
        // These INSERTs give no column list, so they depend on E1's column order: ID, KEN, KOM,
        // AKT, RHS, RHW. Row 0 is the multiple-evaluation record; rows 1 and 2 are active and row
        // 3 is not.
        m_db.execute("INSERT INTO [E1] VALUES (0,'M','Mehrfachauswertung',0,NULL,NULL)");
        m_db.execute("INSERT INTO [E1] VALUES (1,'K1','eins',1,2.7,1)");
        // The code is lowercase on purpose. "ID of a listed record" still finds it as 'K2', and
        // both ORDER BY [KEN] checks expect K1, k2, K3, so comparison and sorting ignore case.
        m_db.execute("INSERT INTO [E1] VALUES (2,'k2',NULL,1,2.65,1)");
        m_db.execute("INSERT INTO [E1] VALUES (3,'K3','drei',0,2.6,1)");
        // Record 1 gets BONEU 0, which "state of a listed record" reads back as the text False.
        // Record 0 gets 1.
        m_db.execute("INSERT INTO [A1] VALUES (1,0)");
        m_db.execute("INSERT INTO [A1] VALUES (0,1)");
        m_db.execute("INSERT INTO [M1] VALUES (1,'')");
        // Only the key columns are given. G0 is needed only for "a record's rows" and for its
        // first column.
        m_db.execute("INSERT INTO [E2] ([ID],[I1]) VALUES (2,0)");
        m_db.execute("INSERT INTO [G0] ([ID],[I1]) VALUES (2,0)");
    }

    void projectTablesInOrder_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("E1") << "E1" << QStringList{"ID", "KEN", "KOM", "AKT", "RHS", "RHW"};
        QTest::newRow("E2") << "E2" << QStringList{"ID", "I1", "CONT", "M1", "M2", "MC", "D", "H", "V"};
        QTest::newRow("A1") << "A1" << QStringList{"ID", "BONEU"};
        QTest::newRow("A2") << "A2" << QStringList{"ID", "I1", "RH", "RHD", "W", "E", "SR", "RHSR", "WSR"};
        QTest::newRow("M1") << "M1" << QStringList{"IDM", "KOM"};
        QTest::newRow("VALDOR_V1") << "VALDOR_V1" << QStringList{"IDC", "CONT", "MC"};
    }
    void projectTablesInOrder()
    {
        QFETCH(QString, table);
        QFETCH(QStringList, names);
        QCOMPARE(columns(m_db, table), names);
        // Repeated for every data row. Only G0's leading ID column is checked.
        QCOMPARE(columns(m_db, "G0").first(), QString("ID"));
    }

    void otherDatabaseFiles()
    {
        // The other three files are created in the same folder. The single Connection is then
        // opened on each file in turn.
        Schema::createCentralDatabase(m_dir.filePath("ARCHIV.mdb"));
        Schema::createPresetsDatabase(m_dir.filePath("VORGABE.mdb"));
        Schema::createInfoSystemDatabase(m_dir.filePath("KENINF.mdb"));
        Connection db;
        db.open(Connection::connectionString(m_dir.filePath("ARCHIV.mdb")));
        QCOMPARE(columns(db, "ADMIN"), QStringList({"BENUTZER", "PROG", "PROJEKTSPFAD", "PROJEKT", "BEARBEITER"}));
        db.open(Connection::connectionString(m_dir.filePath("VORGABE.mdb")));
        QCOMPARE(columns(db, "VALDOR_V1"), QStringList({"IDC", "CONT", "MC"}));
        db.open(Connection::connectionString(m_dir.filePath("KENINF.mdb")));
        QCOMPARE(columns(db, "E0"), QStringList({"ID", "QART", "PROJ", "QUELLE", "BEARBEITER", "DATUM"}));
        QCOMPARE(columns(db, "E1"), QStringList({"ID", "KEN", "KOM"}));
        QCOMPARE(columns(db, "E3"), QStringList({"ID", "RHD", "WG", "EG"}));
        // A second create over an existing file must throw instead of replacing it.
        QVERIFY_THROWS_EXCEPTION(RuntimeError, Schema::createPresetsDatabase(m_dir.filePath("VORGABE.mdb")));
    }

    // The commands' own statements, with sample values where they insert one.
    void commandStatements_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("first");   // first column of the first row
        // Only IDs 1 and 2 have AKT true, so there are 2 rows, and K1 sorts first.
        QTest::newRow("active for the status bar") << "SELECT [KEN],[KOM] FROM [E1] WHERE [AKT]=true ORDER BY [KEN]" << 2 << "K1";
        QTest::newRow("record to open") << "SELECT [ID],[KEN] FROM [E1] WHERE [AKT]=true and [ID]>0 ORDER BY [KEN]" << 2 << "1";
        QTest::newRow("selection list") << "SELECT * FROM [E1] WHERE ID>0 ORDER BY [KEN]" << 3 << "1";
        QTest::newRow("ID of a listed record") << "SELECT [ID] FROM [E1] WHERE [KEN]='K2'" << 1 << "2";
        QTest::newRow("state of a listed record") << "SELECT [BONEU] FROM [A1] WHERE [ID]=1" << 1 << "False";
        // IDs 1 to 3 have a non-empty code, so there are 3 rows. K1 is still active here because
        // the selection test has not run yet.
        QTest::newRow("storing the selection") << "SELECT [AKT] FROM [E1] WHERE [KEN]<>'' AND ID>0 ORDER BY [KEN]" << 3 << "True";
        QTest::newRow("number of active records") << "SELECT [ID] FROM [E1] WHERE [AKT]=true" << 2 << "1";
        QTest::newRow("multiple-evaluation record") << "SELECT [ID] FROM [E1] WHERE [ID]=0" << 1 << "0";
        QTest::newRow("multiple-evaluation header") << "SELECT * FROM [M1] WHERE [IDM]=1" << 1 << "1";
        QTest::newRow("records to delete") << "SELECT * FROM [E1] WHERE [AKT]=true" << 2 << "1";
        QTest::newRow("record with the code") << "SELECT * FROM [E1] WHERE [KEN]='k1'" << 1 << "1";
        // All 4 rows, including ID 0, in descending order, so ID 3 comes first.
        QTest::newRow("largest ID") << "SELECT * FROM [E1] ORDER BY [ID] Desc" << 4 << "3";
        // Of the two active records, only ID 2 remains.
        QTest::newRow("other active records") << "SELECT * FROM [E1] WHERE [KEN]<>'K1' AND [AKT]=true" << 1 << "2";
        QTest::newRow("active with code") << "SELECT [ID],[KEN] FROM [E1] WHERE [AKT]=true" << 2 << "1";
        QTest::newRow("record to recalculate") << "SELECT [ID],[KEN] FROM [E1] WHERE [AKT]=true ORDER BY [KEN]" << 2 << "1";
        QTest::newRow("evaluation state") << "SELECT [ID],[BONEU] FROM [A1] WHERE [ID]=0" << 1 << "0";
        QTest::newRow("multiple record") << "SELECT * FROM [E1] WHERE [ID]=0" << 1 << "0";
        QTest::newRow("multiple state") << "SELECT * FROM [A1] WHERE [ID]=0" << 1 << "0";
        // Leaves out the 'M' record (ID 0), which leaves 3 rows starting with ID 1.
        QTest::newRow("export lists") << "SELECT * FROM [E1] WHERE [KEN]<>'M' ORDER BY [KEN]" << 3 << "1";
        QTest::newRow("source record") << "SELECT * FROM [E1] WHERE [ID]=2" << 1 << "2";
        QTest::newRow("largest ID in the destination") << "SELECT * FROM [E1] ORDER BY [ID]" << 4 << "0";
        QTest::newRow("a record's rows") << "SELECT * FROM [G0] WHERE [ID]=2" << 1 << "2";
    }
    void commandStatements()
    {
        QFETCH(QString, sql);
        QFETCH(int, rows);
        QFETCH(QString, first);
        // RecordCount gives the total number of rows. Field(0) is read from the first row, where a
        // fresh recordset is positioned.
        Recordset rs(m_db, sql);
        QCOMPARE(rs.RecordCount(), rows);
        QCOMPARE(rs.Field(0).toText(), first);
    }

    void selectionIsStoredThroughItsStatement()
    {
        Recordset rs(m_db, "SELECT [AKT] FROM [E1] WHERE [KEN]<>'' AND ID>0 ORDER BY [KEN]");
        // Rows come in the order K1, k2, K3. Each value is collected, written by Update, and then
        // the cursor moves on, so the result is K1 off and k2 and K3 on.
        for (bool selected : {false, true, true}) {
            rs.Collect("AKT", Value(selected));
            rs.Update();
            rs.MoveNext();
        }
        // EOF after three moves shows that the statement matched exactly three rows.
        QVERIFY(rs.IsEOF());
        Recordset active(m_db, "SELECT [KEN] FROM [E1] WHERE [AKT]=true ORDER BY [KEN]");
        QCOMPARE(active.RecordCount(), 2);
        // k2 sorts before K3 only because case is ignored. Sorted with case, K3 would come first.
        QCOMPARE(active.Field(0).toText(), QString("k2"));
    }
};

VALDOR_TEST_MAIN(SchemaTest)
#include "Schema_test.moc"
