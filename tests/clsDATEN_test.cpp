// The data access object: its statements, default binding, column routines,
// value transfers and table questions, with and without a running command.
#include "DataCommand.h"
#include "RuntimeError.h"
#include "Schema.h"
#include "ScriptedDialogService.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "Transaction.h"
#include "WorkingContext.h"
#include "clsDATEN.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <random>
#include <QTest>
#include <limits>
#include <memory>
#include <optional>

using Key = clsDATEN::Key;

// Runs clsDATEN against a temporary empty project holding records 5 (active) and 6 (inactive).
// Many tests run twice through columnWrites_data: once with each transfer running its own
// statement, and once inside a DataCommand. Both runs must end with the same rows, answers and
// messages.
class clsDATEN_test : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnvironment> m_environment;
    std::unique_ptr<ScriptedDialogService> m_dialogs;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<WorkingContext> m_context;

    // Every transfer and every check in this class uses the context's working copy connection.
    Connection& db() { return m_context->cnnX(); }

    // Returns the first column of the first row, or an empty Value when the statement yields no
    // row.
    Value scalar(const QString& sql, const std::vector<Value>& parameters = {})
    {
        Recordset rows(db(), sql, parameters);
        return rows.IsEOF() ? Value() : rows.Field(0);
    }

    // Records get KOM "Kommentar", grain density 2.65 and water density 1.
    void addRecord(std::int32_t id, const QString& code, bool active)
    {
        db().execute("INSERT INTO [E1] ([ID],[KEN],[KOM],[AKT],[RHS],[RHW]) VALUES (?,?,?,?,?,?)",
                     {Value(id), Value(code), Value("Kommentar"), Value(active), Value(2.65f), Value(1.0f)});
    }

    // Only ID, I1, CONT and M1 are filled; M2, D and the other columns stay Null.
    void addSpecimen(std::int32_t id, int number, const QString& container, float m1)
    {
        db().execute("INSERT INTO [E2] ([ID],[I1],[CONT],[M1]) VALUES (?,?,?,?)",
                     {Value(id), Value(std::int16_t(number)), Value(container), Value(m1)});
    }

    // Values of one column of a record's E2 rows, ordered by I1.
    QStringList column(const QString& name, std::int32_t id = 5)
    {
        QStringList values;
        // Reads are ordered by I1 and format numbers with the decimal separator set in init. Null
        // appears as "Null", so 1.5 reads "1,5" and an unset cell reads "Null".
        Recordset rows(db(), "SELECT [" + name + "] FROM [E2] WHERE [ID]=? ORDER BY [I1]", {Value(id)});
        for (; !rows.IsEOF(); rows.MoveNext())
            values << (rows.Field(0).isNull() ? "Null" : rows.Field(0).toText());
        return values;
    }

    // Binds a new object to E2 and record value 5. The record key column keeps the default "ID"
    // that defaultBinding shows.
    std::unique_ptr<clsDATEN> onE2()
    {
        auto data = std::make_unique<clsDATEN>(*m_context);
        data->setETABELLE("E2");
        data->setESPIDW(5);
        return data;
    }

    // Only the first key name and value are filled; the other three pairs stay empty.
    static clsDATEN::KeyPairs keys(const QString& SPI1 = {}, const Key& SPI1W = {})
    {
        return clsDATEN::keyPairs(SPI1, SPI1W, {}, {}, {}, {}, {}, {});
    }

    // Requires exactly one message with the given text, style and title.
    void checkMessage(const QString& text, int style, const QString& title)
    {
        const auto messages = m_dialogs->messages();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].text, text);
        QCOMPARE(messages[0].style, style);
        QCOMPARE(messages[0].title, title);
    }

private slots:
    void init()
    {
        m_environment = std::make_unique<TestEnvironment>();
        m_dialogs = std::make_unique<ScriptedDialogService>();
        m_dir = std::make_unique<QTemporaryDir>();
        // Numbers shown as text use a comma, which the expected lists below depend on.
        Value::setDecimalSeparator(",");
        m_context = openEmptyProject(*m_dir, *m_environment);
        addRecord(5, "B1", true);
        addRecord(6, "B2", false);
    }

    void cleanup()
    {
        m_context.reset();
        m_dir.reset();
        m_dialogs.reset();
        m_environment.reset();
    }

    // Each row gives the statement DT builds. The value column comes first, then the record key,
    // the order key and the text key. The record key's value is always in the WHERE clause, the
    // order key's value only when given, and the text key's value in quotes. Without a record key,
    // ID leaves both the column list and the filter.
    void dtStatement_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("recordKey");
        QTest::addColumn<QString>("textKey");
        QTest::addColumn<bool>("keyGiven");
        QTest::addColumn<QString>("expected");
        QTest::newRow("specimen value") << "E2" << "ID" << "" << true
                                        << "SELECT [M1],[ID],[I1] FROM [E2] WHERE [ID] = 5 AND [I1]=2 ORDER BY [I1]";
        QTest::newRow("text key") << "E2" << "ID" << "CONT" << true
                                  << "SELECT [M1],[ID],[I1],[CONT] FROM [E2] WHERE [ID] = 5 AND [I1]=2 AND [CONT] ='S1' ORDER BY [I1]";
        QTest::newRow("no record key") << "E2" << "" << "CONT" << false
                                       << "SELECT [M1],[I1],[CONT] FROM [E2] WHERE [CONT] ='S1' ORDER BY [I1]";
        QTest::newRow("key without value") << "E2" << "ID" << "" << false
                                           << "SELECT [M1],[ID],[I1] FROM [E2] WHERE [ID] = 5 ORDER BY [I1]";
    }

    void dtStatement()
    {
        QFETCH(QString, table);
        QFETCH(QString, recordKey);
        QFETCH(QString, textKey);
        QFETCH(bool, keyGiven);
        QFETCH(QString, expected);
        clsDATEN data(*m_context);
        data.setETABELLE(table);
        data.setESPID(recordKey);
        data.setESPIDW(5);
        data.setESPK1(textKey);
        data.setESPK1W("S1");
        // With no key value, DT still selects and orders by I1 but does not filter on it.
        data.DT("M1", "I1", keyGiven ? Key(2) : Key());
        QCOMPARE(data.lastStatement(), expected);
    }

    // DT returns live rows. Record 6's row with I1 2 is left out by the record key, so one row
    // remains, with M1 first, then ID and I1.
    void dtSelectsValueColumnFirstThenKeys()
    {
        addSpecimen(5, 0, "S0", 10);
        addSpecimen(5, 2, "S2", 12);
        addSpecimen(6, 2, "X", 99);
        auto data = onE2();
        Recordset rows = data->DT("M1", "I1", 2);
        QCOMPARE(rows.RecordCount(), 1);
        QCOMPARE(rows.FieldName(0), QString("M1"));
        QCOMPARE(rows.Field(0).toSingle(), 12.0f);
        QCOMPARE(rows.Field(1).toLong(), 5);
        QCOMPARE(rows.Field(2).toInteger(), std::int16_t(2));
    }

    // A new object binds itself to E1 by ID and takes the first active record in table order. It
    // takes 0 when no record is active.
    void defaultBinding_data()
    {
        QTest::addColumn<QList<int>>("active");
        QTest::addColumn<int>("expected");
        QTest::newRow("one active") << QList<int>{6} << 6;
        QTest::newRow("none active") << QList<int>{} << 0;
        QTest::newRow("two active, first in table order") << QList<int>{6, 7} << 6;
    }

    void defaultBinding()
    {
        QFETCH(QList<int>, active);
        QFETCH(int, expected);
        // Every record is made inactive first. Record 7 is added inactive, so only the listed IDs
        // end up active.
        db().execute("UPDATE [E1] SET [AKT]=0");
        addRecord(7, "B3", false);
        for (int id : active)
            db().execute("UPDATE [E1] SET [AKT]=1 WHERE [ID]=?", {Value(std::int32_t(id))});
        clsDATEN data(*m_context);
        QCOMPARE(data.ETABELLE(), QString("E1"));
        QCOMPARE(data.ESPID(), QString("ID"));
        QCOMPARE(data.ESPIDW(), expected);
        QCOMPARE(data.lastStatement(), QString("SELECT [ID] FROM [E1] WHERE [AKT]=true"));
        QVERIFY(m_dialogs->messages().isEmpty());
    }

    // With E1 dropped, building the object reports an English "VB-Error: " message titled
    // "Datenfehler" and leaves the record value at 0.
    void creationFailureIsReportedAndLeavesZero()
    {
        db().execute("DROP TABLE [E1]");
        m_dialogs->answer(Msg::Cancel);
        clsDATEN data(*m_context);
        QCOMPARE(data.ESPIDW(), 0);
        QCOMPARE(m_dialogs->messages().size(), 1);
        QVERIFY(m_dialogs->messages()[0].text.startsWith("VB-Error: "));
        QCOMPARE(m_dialogs->messages()[0].style, Msg::OkCancel | Msg::Exclamation);
        QCOMPARE(m_dialogs->messages()[0].title, QString("Datenfehler"));
    }

    // The column routines behave the same whether a command caches the rows.
    void columnWrites_data()
    {
        // Many tests reuse these two rows: false runs each transfer on its own statements, true
        // runs the same transfers inside a DataCommand.
        QTest::addColumn<bool>("inCommand");
        QTest::newRow("statement per transfer") << false;
        QTest::newRow("in a command") << true;
    }

    // Three column writes in a row. Five rows become three, so I1 3 and 4 are deleted. Writing
    // five I1 values then adds two rows with Null M1 and Null CONT. Finally, an empty text and an
    // empty Value both store Null. Record 6 keeps M1 99 throughout.
    void columnWrites()
    {
        QFETCH(bool, inCommand);
        for (int i = 0; i < 5; ++i)
            addSpecimen(5, i, "S" + QString::number(i), 10 + i);
        addSpecimen(6, 0, "X", 99);
        auto data = onE2();
        {
            // The optional command stays empty in the plain run. In the command run it lives until
            // the block ends.
            std::optional<DataCommand> command;
            if (inCommand)
                command.emplace(db());
            // Five rows shrink to three: the first three by I1 take the values.
            const Value three[] = {Value(1.5f), Value(2.5f), Value(3.5f)};
            QVERIFY(data->SPALTESCHREIBEN("M1", three, keys("I1")));
            // Three rows grow to five; the new rows carry the record key.
            const Value five[] = {Value(std::int16_t(0)), Value(std::int16_t(1)), Value(std::int16_t(2)),
                                  Value(std::int16_t(3)), Value(std::int16_t(4))};
            QVERIFY(data->SPALTESCHREIBEN("I1", five, keys("I1")));
            // An empty text stores Null.
            const Value emptyText[] = {Value(""), Value("B"), Value(), Value("D"), Value("E")};
            QVERIFY(data->SPALTESCHREIBEN("CONT", emptyText, keys("I1")));
            // The command is ended before the rows are read back.
            if (command)
                command->end();
        }
        QCOMPARE(column("I1"), QStringList({"0", "1", "2", "3", "4"}));
        QCOMPARE(column("M1"), QStringList({"1,5", "2,5", "3,5", "Null", "Null"}));
        QCOMPARE(column("CONT"), QStringList({"Null", "B", "Null", "D", "E"}));
        QCOMPARE(column("M1", 6), QStringList({"99"}));
        // lastStatement holds the statement of the last transfer, the CONT write.
        QCOMPARE(data->lastStatement(), QString("SELECT [CONT],[ID],[I1] FROM [E2] WHERE [ID] = 5 ORDER BY [I1]"));
    }

    void columnReads_data() { columnWrites_data(); }

    // The rows are inserted out of order, and row 1's M1 is set to Null. Reads follow I1.
    void columnReads()
    {
        QFETCH(bool, inCommand);
        addSpecimen(5, 1, "B", 11);
        addSpecimen(5, 0, "A", 10);
        db().execute("UPDATE [E2] SET [M1]=NULL WHERE [I1]=1");
        auto data = onE2();
        std::optional<DataCommand> command;
        if (inCommand)
            command.emplace(db());
        Value values[] = {Value("x"), Value("y"), Value("z")};
        // Three elements against two rows: element 0 gets 10, element 1 keeps "y" because the row
        // holds Null, and element 2 keeps "z".
        QVERIFY(data->SPALTELESEN("M1", values, keys("I1")));
        // Null leaves an element as it was, and so do elements beyond the rows.
        QCOMPARE(values[0], Value(10.0f));
        QCOMPARE(values[1], Value("y"));
        QCOMPARE(values[2], Value("z"));
    }

    void writesCarryTheGivenKeys_data() { columnWrites_data(); }

    // E2 starts empty here. The first write adds a row carrying ID 5, I1 7 and the text key's CONT
    // "K1". The second write finds that row by the same keys and updates it, so only one row
    // exists.
    void writesCarryTheGivenKeys()
    {
        QFETCH(bool, inCommand);
        auto data = onE2();
        data->setESPK1("CONT");
        data->setESPK1W("K1");
        {
            std::optional<DataCommand> command;
            if (inCommand)
                command.emplace(db());
            QVERIFY(data->DVTS("M2", 0, "I1", 7));
            QVERIFY(data->DVTS("M1", 4.25f, "I1", 7));
        }
        Recordset rows(db(), "SELECT [ID],[I1],[CONT],[M1],[M2] FROM [E2]");
        QCOMPARE(rows.RecordCount(), 1);
        QCOMPARE(rows.Field("ID"), Value(std::int32_t(5)));
        QCOMPARE(rows.Field("I1"), Value(std::int16_t(7)));
        QCOMPARE(rows.Field("CONT"), Value("K1"));
        QCOMPARE(rows.Field("M1"), Value(4.25f));
        QCOMPARE(rows.Field("M2"), Value(0.0f));
    }

    void writeOverThreeRowsLeavesOne_data() { columnWrites_data(); }

    // Three rows match record 5 and CONT, and the text key "s" also matches "S". A write with no
    // key leaves only the first row by I1, holding the new value.
    void writeOverThreeRowsLeavesOne()
    {
        QFETCH(bool, inCommand);
        for (int i = 0; i < 3; ++i)
            addSpecimen(5, i, "S", 10 + i);
        auto data = onE2();
        data->setESPK1("CONT");
        data->setESPK1W("s");   // text compares without regard to case
        {
            std::optional<DataCommand> command;
            if (inCommand)
                command.emplace(db());
            QVERIFY(data->DVTV("M1", Value(1.0f)));
        }
        QCOMPARE(column("M1"), QStringList({"1"}));
        QCOMPARE(column("I1"), QStringList({"0"}));
    }

    void absentValues_data() { columnWrites_data(); }

    // CONT and D are Null, and I1 3 does not exist. Every read still returns true. A variant gets
    // empty, a text gets an empty string, and numbers and flags get 0 and false. An existing row
    // then reads its value.
    void absentValues()
    {
        QFETCH(bool, inCommand);
        addSpecimen(5, 0, "", 10);
        db().execute("UPDATE [E2] SET [CONT]=NULL");
        auto data = onE2();
        std::optional<DataCommand> command;
        if (inCommand)
            command.emplace(db());
        Value variant("was");
        QVERIFY(data->DTVV("D", variant, "I1", 0));
        QVERIFY(variant.isEmpty());
        QString text = "was";
        QVERIFY(data->DTVT("CONT", text, "I1", 0));
        QCOMPARE(text, QString());
        float number = 7;
        QVERIFY(data->DTVS("M1", number, "I1", 3));   // no such row
        QCOMPARE(number, 0.0f);
        std::int32_t id = 7;
        QVERIFY(data->DTVL("ID", id, "I1", 3));
        QCOMPARE(id, 0);
        bool flag = true;
        QVERIFY(data->DTVB("M1", flag, "I1", 3));
        QVERIFY(!flag);
        QVERIFY(data->DTVS("M1", number, "I1", 0));
        QCOMPARE(number, 10.0f);
        QVERIFY(m_dialogs->messages().isEmpty());
    }

    void emptyTextStoresNull_data() { columnWrites_data(); }

    // An empty text and an empty Value store Null, while a written 0 stays the number 0.
    void emptyTextStoresNull()
    {
        QFETCH(bool, inCommand);
        addSpecimen(5, 0, "S1", 10);
        auto data = onE2();
        {
            std::optional<DataCommand> command;
            if (inCommand)
                command.emplace(db());
            QVERIFY(data->DVTT("CONT", "", "I1", 0));
            QVERIFY(data->DVTV("D", Value(), "I1", 0));
            QVERIFY(data->DVTS("M1", 0, "I1", 0));
        }
        QCOMPARE(scalar("SELECT [CONT] IS NULL FROM [E2]").toLong(), 1);
        QCOMPARE(scalar("SELECT [D] IS NULL FROM [E2]").toLong(), 1);
        QCOMPARE(scalar("SELECT [M1] FROM [E2]"), Value(0.0f));
    }

    void failedReadLeavesVariable_data() { columnWrites_data(); }

    // Reading an unknown column returns false and leaves the variable as it was. One OK-only
    // message names the column and table.
    void failedReadLeavesVariable()
    {
        QFETCH(bool, inCommand);
        addSpecimen(5, 0, "S1", 10);
        auto data = onE2();
        std::optional<DataCommand> command;
        if (inCommand)
            command.emplace(db());
        float number = 3.5f;
        QVERIFY(!data->DTVS("XX", number, "I1", 0));
        QCOMPARE(number, 3.5f);
        checkMessage("Wert  kann nicht aus der Spalte XX der Tabelle E2 eingelesen werden!",
                     Msg::OkOnly | Msg::Exclamation, "Datenfehler");
    }

    // A value another tool wrote beyond its column's range is not read
    // back wrapped or infinite: its transfer fails, the others read.
    void valueBeyondItsRangeFailsToRead_data() { columnWrites_data(); }

    // M1 1e300 exceeds a single, and I1 70000 exceeds a 16-bit integer. Each read fails with its
    // own message and leaves its variable unchanged, while reading CONT of the same row still
    // works.
    void valueBeyondItsRangeFailsToRead()
    {
        QFETCH(bool, inCommand);
        addSpecimen(5, 0, "S1", 10);
        addSpecimen(5, 1, "S2", 11);
        db().execute("UPDATE [E2] SET [M1]=1e300 WHERE [I1]=0");
        db().execute("UPDATE [E2] SET [I1]=70000 WHERE [I1]=1");
        auto data = onE2();
        std::optional<DataCommand> command;
        if (inCommand)
            command.emplace(db());
        float number = 3.5f;
        QVERIFY(!data->DTVS("M1", number, "I1", 0));
        QCOMPARE(number, 3.5f);
        checkMessage("Wert  kann nicht aus der Spalte M1 der Tabelle E2 eingelesen werden!",
                     Msg::OkOnly | Msg::Exclamation, "Datenfehler");
        // 70000 would read as 4464.
        std::int32_t I1 = 7;
        QVERIFY(!data->DTVL("I1", I1, "CONT", Value("S2")));
        QCOMPARE(I1, 7);
        QCOMPARE(m_dialogs->messages().size(), 2);
        QString text;
        QVERIFY(data->DTVT("CONT", text, "I1", 0));
        QCOMPARE(text, QString("S1"));
    }

    void failedWriteIsReported_data() { columnWrites_data(); }

    // The text "zehn" cannot go into the number column M1. The write returns false and reports
    // with an OK-only message, and the row keeps 10.
    void failedWriteIsReported()
    {
        QFETCH(bool, inCommand);
        addSpecimen(5, 0, "S1", 10);
        auto data = onE2();
        {
            std::optional<DataCommand> command;
            if (inCommand)
                command.emplace(db());
            QVERIFY(!data->DVTV("M1", Value("zehn"), "I1", 0));
        }
        checkMessage("Wert zehn kann nicht in die Spalte M1 der Tabelle E2 gespeichert werden!",
                     Msg::OkOnly | Msg::Exclamation, "Datenfehler");
        QCOMPARE(column("M1"), QStringList({"10"}));
    }

    // A column write that fails at its second value changes nothing: served
    // from a command's cache (M1) or by statements within it (I1, a key).
    void failedColumnWriteChangesNothing_data()
    {
        QTest::addColumn<QString>("written");
        QTest::addColumn<bool>("inCommand");
        for (const char* column : {"M1", "I1"}) {
            QTest::addRow("%s", column) << column << false;
            QTest::addRow("%s in a command", column) << column << true;
        }
    }

    // The second of three values fails. Neither the first value, 7, nor the third, which would
    // have added a row, remains, so both rows keep their I1 and M1.
    void failedColumnWriteChangesNothing()
    {
        QFETCH(QString, written);
        QFETCH(bool, inCommand);
        addSpecimen(5, 0, "A", 10);
        addSpecimen(5, 1, "B", 11);
        auto data = onE2();
        {
            std::optional<DataCommand> command;
            if (inCommand)
                command.emplace(db());
            const Value values[] = {Value(std::int16_t(7)), Value("zehn"), Value(std::int16_t(9))};
            QVERIFY(!data->SPALTESCHREIBEN(written, values, keys("I1")));
        }
        QCOMPARE(column("I1"), QStringList({"0", "1"}));
        QCOMPARE(column("M1"), QStringList({"10", "11"}));
    }

    // Outside a command, reading the text "S1" into a float throws RuntimeError to the caller
    // instead of returning false, and leaves the variable untouched.
    void unconvertibleReadThrowsToCaller()
    {
        addSpecimen(5, 0, "S1", 10);
        auto data = onE2();
        float number = 1;
        QVERIFY_THROWS_EXCEPTION(RuntimeError, data->DTVS("CONT", number, "I1", 0));
        QCOMPARE(number, 1.0f);
    }

    void quoteInTextKeySelectsItsRow_data() { columnWrites_data(); }

    // lastStatement shows the key value between quotes exactly as given, yet the read finds just
    // the O'Brien row, M1 11.
    void quoteInTextKeySelectsItsRow()
    {
        QFETCH(bool, inCommand);
        addSpecimen(5, 0, "O", 10);
        addSpecimen(5, 1, "O'Brien", 11);
        addSpecimen(5, 2, "x' OR 'a'='a", 12);
        auto data = onE2();
        std::optional<DataCommand> command;
        if (inCommand)
            command.emplace(db());
        data->setESPK1("CONT");
        data->setESPK1W("O'Brien");
        float number = 0;
        QVERIFY(data->DTVS("M1", number, "I1"));
        QCOMPARE(number, 11.0f);
        QCOMPARE(data->lastStatement(),
                 QString("SELECT [M1],[ID],[I1],[CONT] FROM [E2] WHERE [ID] = 5 AND [CONT] ='O'Brien' ORDER BY [I1]"));
        // A text key made of quoted fragments matches no row. The read gives 0, and the write adds
        // a new row whose CONT holds that text as it is; it is the only row with M2 set.
        data->setESPK1W("nobody' OR 'a'='a");
        number = 5;
        QVERIFY(data->DTVS("M1", number, "I1"));
        QCOMPARE(number, 0.0f);
        QVERIFY(data->DVTS("M2", 1.0f, "I1"));
        QCOMPARE(scalar("SELECT COUNT(*) FROM [E2] WHERE [CONT]=?", {Value("nobody' OR 'a'='a")}).toLong(), 1);
        QCOMPARE(scalar("SELECT COUNT(*) FROM [E2] WHERE [M2] IS NOT NULL").toLong(), 1);
    }

    // Record 5 has I1 4, 1 and 2, so MINI 1, MAXI 4 and count 3. Record 6 has no specimens, and
    // all three become 0.
    void index_data()
    {
        QTest::addColumn<int>("record");
        QTest::addColumn<int>("mini");
        QTest::addColumn<int>("maxi");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("inCommand");
        for (bool inCommand : {false, true}) {
            const char* how = inCommand ? " in a command" : "";
            QTest::addRow("specimens%s", how) << 5 << 1 << 4 << 3 << inCommand;
            QTest::addRow("no specimens%s", how) << 6 << 0 << 0 << 0 << inCommand;
        }
    }

    void index()
    {
        QFETCH(int, record);
        QFETCH(int, mini);
        QFETCH(int, maxi);
        QFETCH(int, count);
        QFETCH(bool, inCommand);
        addSpecimen(5, 4, "A", 1);
        addSpecimen(5, 1, "B", 1);
        addSpecimen(5, 2, "C", 1);
        auto data = onE2();
        data->setESPIDW(record);
        std::optional<DataCommand> command;
        if (inCommand)
            command.emplace(db());
        // The outputs start at -1 so a result of 0 shows that Index wrote them.
        std::int16_t MINI = -1, MAXI = -1, AN = -1;
        data->Index(MINI, MAXI, AN, "I1");
        QCOMPARE(int(MINI), mini);
        QCOMPARE(int(MAXI), maxi);
        QCOMPARE(int(AN), count);
        // The statement Index builds names the table without brackets.
        QCOMPARE(data->lastStatement(),
                 QString("SELECT [I1] FROM E2 WHERE [ID] = %1 ORDER BY [I1]").arg(record));
    }

    // With an empty record key, INDEXL covers all of E1 by ID. IDs 5, 6 and 9 give 5, 9 and 3.
    void indexlWithoutRecordKeyAndFailure()
    {
        addRecord(9, "B9", false);
        clsDATEN data(*m_context);
        data.setESPID("");
        std::int32_t MINI = -1, MAXI = -1, AN = -1;
        data.INDEXL(MINI, MAXI, AN, "ID");
        QCOMPARE(MINI, 5);
        QCOMPARE(MAXI, 9);
        QCOMPARE(AN, 3);
        QCOMPARE(data.lastStatement(), QString("SELECT [ID] FROM E1 ORDER BY [ID]"));

        // An unknown column shows a message titled "Datenfehler", and MAXI keeps the 9 of the call
        // before.
        data.INDEXL(MINI, MAXI, AN, "NOPE");
        QCOMPARE(MAXI, 9);
        QCOMPARE(m_dialogs->messages().size(), 1);
        QVERIFY(m_dialogs->messages()[0].text.startsWith("VB-Error: "));
        QCOMPARE(m_dialogs->messages()[0].style, Msg::OkCancel | Msg::Exclamation);
        QCOMPARE(m_dialogs->messages()[0].title, QString("Datenfehler"));
    }

    // ID 0 is never listed. With true, the active records 5 and 7 are listed in ID order, and
    // codes follow the same records. With false, all records come sorted by KEN: A7, B1, B2, so
    // IDs 7, 5, 6.
    void recordLists()
    {
        addRecord(7, "A7", true);
        addRecord(0, "M", true);
        clsDATEN data(*m_context);
        std::vector<std::int32_t> ids;
        QStringList codes;
        data.LID(ids, true);
        data.LKEN(codes, true);
        QCOMPARE(ids, (std::vector<std::int32_t>{5, 7}));
        QCOMPARE(codes, QStringList({"B1", "A7"}));
        data.LID(ids, false);
        data.LKEN(codes, false);
        QCOMPARE(ids, (std::vector<std::int32_t>{7, 5, 6}));
        QCOMPARE(codes, QStringList({"A7", "B1", "B2"}));
        QCOMPARE(data.lastStatement(), QString("SELECT [KEN] FROM [E1] WHERE [ID]<>0 ORDER BY [KEN]"));

        // When no record besides 0 is active, the active-only lists fall back to every record.
        db().execute("UPDATE [E1] SET [AKT]=0 WHERE [ID]<>0");
        data.LID(ids, true);
        data.LKEN(codes, true);
        QCOMPARE(ids, (std::vector<std::int32_t>{7, 5, 6}));
        QCOMPARE(codes, QStringList({"A7", "B1", "B2"}));
    }

    // E0 holds projects A12B (1), 12 (2), P (3) and O'P (4). LIKE wraps the value in %, so "12"
    // finds A12B and 12, ordered by PROJ as 12 then A12B, giving IDs 2, 1. An operator other than
    // LIKE, such as ">", is written back as "=".
    void idkrit_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("usedOp");
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QList<int>>("ids");
        QTest::newRow("example") << "P" << "" << "="
                                 << "SELECT [ID],[PROJ],[ID] FROM [E0] WHERE [PROJ]='P' ORDER BY [PROJ],[ID]"
                                 << QList<int>{3};
        QTest::newRow("like finds a part") << "12" << "LIKE" << "LIKE"
                                           << "SELECT [ID],[PROJ],[ID] FROM [E0] WHERE [PROJ]LIKE'%12%' ORDER BY [PROJ],[ID]"
                                           << QList<int>{2, 1};
        QTest::newRow("equal finds the whole") << "12" << ">" << "="
                                               << "SELECT [ID],[PROJ],[ID] FROM [E0] WHERE [PROJ]='12' ORDER BY [PROJ],[ID]"
                                               << QList<int>{2};
        QTest::newRow("quote") << "O'P" << "" << "="
                               << "SELECT [ID],[PROJ],[ID] FROM [E0] WHERE [PROJ]='O'P' ORDER BY [PROJ],[ID]"
                               << QList<int>{4};
    }

    void idkrit()
    {
        QFETCH(QString, value);
        QFETCH(QString, op);
        QFETCH(QString, usedOp);
        QFETCH(QString, statement);
        QFETCH(QList<int>, ids);
        clsDATEN data(*m_context);
        openInfoSystem(data);
        // found starts with -1 so the test can see that the call replaces its content.
        std::vector<std::int32_t> found{-1};
        // Only the first criterion has a value. The second still adds its column to the SELECT
        // list and ORDER BY, but not to the WHERE clause.
        std::array<clsDATEN::Criterion, 4> criteria{{{"PROJ", Value(value), op}, {"ID", {}, "x"}}};
        QCOMPARE(data.IDKRIT(found, criteria), true);
        QCOMPARE(criteria[0].SPO, usedOp);
        QCOMPARE(criteria[1].SPO, QString("x"));   // a criterion without value keeps its operator
        QCOMPARE(data.lastStatement(), statement);
        QCOMPARE(QList<int>(found.begin(), found.end()), ids);
    }

    // "=>" is rewritten to "=", while ">=" is kept and finds IDs 2, 3 and 4. A value that matches
    // nothing returns false and leaves found as it was.
    void idkritNumbersAndNoRows()
    {
        clsDATEN data(*m_context);
        openInfoSystem(data);
        std::vector<std::int32_t> found{-1};
        std::array<clsDATEN::Criterion, 4> criteria{{{"ID", Value(2), "=>"}}};
        QVERIFY(data.IDKRIT(found, criteria));
        QCOMPARE(criteria[0].SPO, QString("="));
        QCOMPARE(found, (std::vector<std::int32_t>{2}));
        criteria[0].SPO = ">=";
        QVERIFY(data.IDKRIT(found, criteria));
        QCOMPARE(data.lastStatement(), QString("SELECT [ID],[ID] FROM [E0] WHERE [ID]>=2 ORDER BY [ID]"));
        QCOMPARE(found, (std::vector<std::int32_t>{2, 3, 4}));
        criteria[0].SPFW = Value(99);
        QVERIFY(!data.IDKRIT(found, criteria));
        QCOMPARE(found, (std::vector<std::int32_t>{2, 3, 4}));
    }

    // The input form reads a container's designation and mass by its number.
    void presets_data()
    {
        // The program folder decides which file VALDOR_V1 is read from. Under "VALDOR" it is the
        // presets database; under "SOURCE/VALDOR" it is the working copy. Both files hold IDC 1
        // with different names and masses.
        QTest::addColumn<QString>("programFolder");
        QTest::addColumn<QString>("container");
        QTest::newRow("presets database") << "VALDOR" << "VORGABE";
        QTest::newRow("development context: working copy") << "SOURCE/VALDOR" << "ARBEITSKOPIE";
    }

    void presets()
    {
        QFETCH(QString, programFolder);
        QFETCH(QString, container);
        WorkingContext context(m_dir->filePath(programFolder), m_environment.get());
        context.cnnX().open(Connection::connectionString(db().path()));
        db().execute("INSERT INTO [VALDOR_V1] ([IDC],[CONT],[MC]) VALUES (1,'ARBEITSKOPIE',1.5)");
        const QString presetsPath = m_dir->filePath("VORGABE.mdb");
        Schema::createPresetsDatabase(presetsPath);
        context.cnnX_V().open(Connection::connectionString(presetsPath));
        context.cnnX_V().execute("INSERT INTO [VALDOR_V1] ([IDC],[CONT],[MC]) VALUES (1,'VORGABE',42.5)");

        clsDATEN data(context);
        data.setEBOV(true);
        data.setETABELLE("VALDOR_V1");
        data.setESPID("IDC");
        data.setESPIDW(1);
        Value name;
        float mass = 0;
        QVERIFY(data.DTVV("CONT", name));
        QVERIFY(data.DTVS("MC", mass));
        QCOMPARE(name, Value(container));
        QCOMPARE(mass, container == "VORGABE" ? 42.5f : 1.5f);
    }

    // Datenbankpfad points to a folder that does not exist. setEINFMDB reports not found but keeps
    // the name, and reads still go to the working copy, whose first active record is 5.
    void einfmdbMissingFileKeepsBinding()
    {
        m_environment->settings["Datenbankpfad"] = m_dir->filePath("nowhere");
        clsDATEN data(*m_context);
        bool found = true;
        data.setEINFMDB("KENINF", found);
        QVERIFY(!found);
        QCOMPARE(data.EINFMDB(), QString("KENINF"));
        std::int32_t id = 0;
        QVERIFY(data.DTVL("ID", id));   // still the working copy
        QCOMPARE(id, 5);
    }

    // A write that would give a row the key of another fails as the engine
    // refuses it, and leaves the row as it was.
    void duplicateKeyIsRefused_data() { columnWrites_data(); }

    // Row I1 0 takes M2 5 first. A write with no key then targets the first row of record 5.
    // Setting its I1 to 1 collides with row B and is refused. Setting it to 7 succeeds and, as in
    // writeOverThreeRowsLeavesOne, leaves only that row.
    void duplicateKeyIsRefused()
    {
        QFETCH(bool, inCommand);
        addSpecimen(5, 0, "A", 10);
        addSpecimen(5, 1, "B", 11);
        auto data = onE2();
        {
            std::optional<DataCommand> command;
            if (inCommand)
                command.emplace(db());
            QVERIFY(data->DVTS("M2", 5, "I1", 0));
            // The first row of the record would take the running number of the second.
            QVERIFY(!data->DVTI("I1", 1));
            QVERIFY(data->DVTI("I1", 7));
        }
        checkMessage("Wert 1 kann nicht in die Spalte I1 der Tabelle E2 gespeichert werden!",
                     Msg::OkOnly | Msg::Exclamation, "Datenfehler");
        QCOMPARE(column("I1"), QStringList({"7"}));
        QCOMPARE(column("CONT"), QStringList({"A"}));
        QCOMPARE(column("M2"), QStringList({"5"}));
    }

    // The keys are stored after the value: a key column written as the value
    // column keeps the key's value.
    void keyColumnAsValueKeepsTheKey_data() { columnWrites_data(); }

    // The value 3 is written into I1, but I1 also serves as the key with value 0. Because the keys
    // are stored afterwards, the row keeps I1 0.
    void keyColumnAsValueKeepsTheKey()
    {
        QFETCH(bool, inCommand);
        addSpecimen(5, 0, "A", 10);
        auto data = onE2();
        {
            std::optional<DataCommand> command;
            if (inCommand)
                command.emplace(db());
            QVERIFY(data->DVTI("I1", 3, "I1", 0));
        }
        QCOMPARE(column("I1"), QStringList({"0"}));
    }

    // Rows renumbered in another order than the table's: every step is
    // allowed, so the whole transfer is, also when a command holds it back.
    void renumberingInAnotherOrder_data() { columnWrites_data(); }

    // Ordered by M1, B (10) comes before A (20), so B takes 2 first and A then takes 1. Ending the
    // command must not throw, since no step collides.
    void renumberingInAnotherOrder()
    {
        QFETCH(bool, inCommand);
        addSpecimen(5, 0, "A", 20);
        addSpecimen(5, 1, "B", 10);
        auto data = onE2();
        {
            std::optional<DataCommand> command;
            if (inCommand)
                command.emplace(db());
            // By M1: B (1) becomes 2, then A (0) takes the 1 that B left.
            const Value numbers[] = {Value(std::int16_t(2)), Value(std::int16_t(1))};
            QVERIFY(data->SPALTESCHREIBEN("I1", numbers, keys("M1")));
            if (command)
                QVERIFY_THROWS_NO_EXCEPTION(command->end());
        }
        QCOMPARE(column("CONT"), QStringList({"A", "B"}));
        QCOMPARE(column("I1"), QStringList({"1", "2"}));
    }

    // A key naming the record key column selects within the record only.
    void keyOnTheRecordKey_data() { columnWrites_data(); }

    // The key asks for ID 6 while the binding holds 5, so the write adds a row with ID 6. Record 5
    // still counts one specimen, and a read with no keys sees only record 5's row: 20, with the
    // second element left as "y".
    void keyOnTheRecordKey()
    {
        QFETCH(bool, inCommand);
        addSpecimen(5, 0, "A", 20);
        auto data = onE2();
        std::optional<DataCommand> command;
        if (inCommand)
            command.emplace(db());
        QVERIFY(data->DVTS("M1", 1, "ID", 6));   // no row is both 5 and 6: a new row, keyed 6
        std::int16_t MINI = -1, MAXI = -1, AN = -1;
        data->Index(MINI, MAXI, AN, "I1");
        QCOMPARE(int(AN), 1);
        Value values[] = {Value("x"), Value("y")};
        QVERIFY(data->SPALTELESEN("M1", values, keys()));
        QCOMPARE(values[0], Value(20.0f));
        QCOMPARE(values[1], Value("y"));
        if (command)
            command->end();
        QCOMPARE(column("M1", 6), QStringList({"1"}));
    }

    // Bound by a column outside the table's unique key, a write is checked
    // against every row of the table.
    void uniqueKeyOutsideTheBinding_data() { columnWrites_data(); }

    // The binding AKT = 0 selects only record 6. Writing ID 5 would collide with record 5 in E1's
    // unique key, so it is refused and record 6 keeps its KEN "B2".
    void uniqueKeyOutsideTheBinding()
    {
        QFETCH(bool, inCommand);
        clsDATEN data(*m_context);
        data.setESPID("AKT");
        data.setESPIDW(0);   // the records that are not active: 6
        {
            std::optional<DataCommand> command;
            if (inCommand)
                command.emplace(db());
            QVERIFY(!data.DVTV("ID", Value(5)));
        }
        checkMessage("Wert 5 kann nicht in die Spalte ID der Tabelle E1 gespeichert werden!",
                     Msg::OkOnly | Msg::Exclamation, "Datenfehler");
        QCOMPARE(scalar("SELECT [KEN] FROM [E1] WHERE [ID]=6"), Value("B2"));
    }

    // A table that cannot be read is reported by Index itself.
    void indexOfAMissingTable_data() { columnWrites_data(); }

    // With E2 dropped, Index does not throw. It shows its own message titled "Index" and leaves
    // MAXI at -1.
    void indexOfAMissingTable()
    {
        QFETCH(bool, inCommand);
        db().execute("DROP TABLE [E2]");
        auto data = onE2();
        std::optional<DataCommand> command;
        if (inCommand)
            command.emplace(db());
        std::int16_t MINI = -1, MAXI = -1, AN = -1;
        m_dialogs->answer(Msg::Ok);
        QVERIFY_THROWS_NO_EXCEPTION(data->Index(MINI, MAXI, AN, "I1"));
        QCOMPARE(int(MAXI), -1);
        QCOMPARE(m_dialogs->messages().size(), 1);
        QVERIFY(m_dialogs->messages()[0].text.startsWith("VB-Error: "));
        QCOMPARE(m_dialogs->messages()[0].style, Msg::OkCancel | Msg::Exclamation);
        QCOMPARE(m_dialogs->messages()[0].title, QString("Index"));
    }

    // A command begun while another runs joins it; the outer one commits,
    // also when it is left without end().
    void joinedCommandCommitsWithTheOuter()
    {
        // A second connection reads only committed rows, so it tells what is still held in a
        // transaction.
        auto data = onE2();
        Connection other;
        other.open(Connection::connectionString(db().path()));
        const auto committedRows = [&] {
            Recordset rows(other, "SELECT COUNT(*) FROM [E2]");
            return rows.Field(0).toLong();
        };
        {
            DataCommand outer(db());
            {
                DataCommand inner(db());
                // The inner command's write adds row I1 0. Ending the inner command does not
                // commit, so the other connection still counts 0 rows.
                QVERIFY(data->DVTS("M1", 1, "I1", 0));
                inner.end();
            }
            QCOMPARE(committedRows(), 0);
            QVERIFY(data->DVTS("M1", 2, "I1", 1));
        }
        // Leaving the outer block without end() commits both rows and leaves no transaction open.
        QCOMPARE(committedRows(), 2);
        QVERIFY(!db().inTransaction());
    }

    // Many mixed transfers give the same answers, messages and rows whether
    // each runs its own statement or a command serves them from its cache.
    void commandAgreesWithStatements()
    {
        // The containers include "A" and "a" to test matching that ignores case, and "O'B" to test
        // a quote.
        const char* containers[] = {"A", "a", "B", "O'B"};
        for (int i = 0; i < 4; ++i)
            addSpecimen(5, i, containers[i], 10 + i);
        addSpecimen(6, 0, "A", 20);
        const QString copyPath = m_dir->filePath("COPY.mdb");
        // Both sides start from identical files. direct works on the original, while served works
        // on the copy under a command.
        QVERIFY(QFile::copy(db().path(), copyPath));
        WorkingContext cached(m_dir->filePath("VALDOR"), m_environment.get());
        cached.cnnX().open(Connection::connectionString(copyPath));
        clsDATEN direct(*m_context), served(cached);
        std::optional<DataCommand> command(std::in_place, cached.cnnX());

        // A fixed seed makes every step, and any failure, repeat exactly.
        std::mt19937 random(20261213);
        const auto pick = [&](int n) { return int(random() % unsigned(n)); };
        const QString columns[] = {"M1", "CONT", "I1", "D"};
        for (int step = 0; step < 1500; ++step) {
            // Every 97th step ends the command and begins another, so cached rows are written and
            // dropped between transfers.
            if (step % 97 == 96) {   // commands end and begin between transfers
                command.reset();
                command.emplace(cached.cnnX());
            }
            const std::int32_t record = pick(4) == 0 ? 6 : 5;
            const QString textKey = pick(3) == 0 ? "CONT" : "";
            const QString textKeyValue = containers[pick(4)];
            const QString keyName = pick(4) == 0 ? "" : "I1";
            // Keys are often left empty, so transfers without a key, which can touch or shrink
            // several rows, are also tested.
            const Key keyValue = keyName.isEmpty() || pick(3) == 0 ? Key() : Key(pick(5));
            const QString keyName2 = !keyName.isEmpty() && pick(3) == 0 ? "CONT" : "";
            const Key keyValue2 = keyName2.isEmpty() || pick(2) == 0 ? Key() : Key(Value(containers[pick(4)]));
            const QString column = columns[pick(4)];
            Value value;
            switch (pick(5)) {
            case 0: value = Value(float(pick(100)) / 4); break;
            case 1: value = Value(QString(containers[pick(4)])); break;
            case 2: value = Value(""); break;
            case 3: value = Value(std::int16_t(pick(6))); break;
            default: break;   // empty
            }
            const bool writing = pick(2) == 0;
            const auto transfer = [&](clsDATEN& data, Value& read) {
                data.setETABELLE("E2");
                data.setESPIDW(record);
                data.setESPK1(textKey);
                data.setESPK1W(textKeyValue);
                return writing ? data.DVTV(column, value, keyName, keyValue, keyName2, keyValue2)
                               : data.DTVV(column, read, keyName, keyValue, keyName2, keyValue2);
            };
            Value readDirect("unread"), readServed("unread");
            // The two runs must show the same number of messages, so the total added over both
            // equals twice the direct run's count.
            const int before = m_dialogs->messages().size();
            const bool okDirect = transfer(direct, readDirect);
            const int shownDirect = m_dialogs->messages().size() - before;
            const bool okServed = transfer(served, readServed);
            const QString what = QString("step %1: %2 %3 of %4 at %5=%6, text key %7='%8'")
                                     .arg(step).arg(writing ? "write" : "read", column, QString::number(record),
                                                    keyName, keyValue ? keyValue->toText() : "-", textKey, textKeyValue);
            QVERIFY2(okDirect == okServed, qPrintable(what));
            QVERIFY2(m_dialogs->messages().size() - before == 2 * shownDirect, qPrintable(what));
            QVERIFY2(readDirect == readServed, qPrintable(what + ": " + readDirect.toText() + " / " + readServed.toText()));
            // Both objects must also build the same statement text.
            QCOMPARE(served.lastStatement(), direct.lastStatement());
        }
        command.reset();
        // Resetting the command commits it before the two files' E2 rows are compared.
        QCOMPARE(allRows(cached.cnnX()), allRows(db()));
    }

    // Column writes of several values in any order, reads and Index leave
    // the same rows and give the same answers and messages, whether each
    // runs its own statements or a command serves them from its cache.
    void columnRoutinesAgreeWithStatements_data()
    {
        // Three seeds give three independent random sequences.
        QTest::addColumn<int>("seed");
        for (int seed : {1, 2, 3})
            QTest::addRow("seed %d", seed) << seed;
    }

    // Writes 1 to 4 values per column write, so the row count grows or shrinks. Order keys M1 and
    // CONT have ties and case-alike texts, which tests that the cache orders rows as the engine
    // does.
    void columnRoutinesAgreeWithStatements()
    {
        QFETCH(int, seed);
        const char* containers[] = {"A", "a", "B", "O'B"};
        for (int i = 0; i < 4; ++i)
            addSpecimen(5, i, containers[i], 10 + i);
        addSpecimen(6, 0, "A", 20);
        const QString copyPath = m_dir->filePath("COPY.mdb");
        QVERIFY(QFile::copy(db().path(), copyPath));
        WorkingContext cached(m_dir->filePath("VALDOR"), m_environment.get());
        cached.cnnX().open(Connection::connectionString(copyPath));
        clsDATEN direct(*m_context), served(cached);
        std::optional<DataCommand> command(std::in_place, cached.cnnX());

        std::mt19937 random(seed);
        const auto pick = [&](int n) { return int(random() % unsigned(n)); };
        const QString columns[] = {"M1", "CONT", "I1", "D"};
        const QString orders[] = {"", "I1", "M1", "CONT"};
        for (int step = 0; step < 2000; ++step) {
            // Commands are replaced less often here, every 397th step, so the cache lives through
            // longer runs of column writes.
            if (step % 397 == 396) {
                command.reset();
                command.emplace(cached.cnnX());
            }
            const std::int32_t record = pick(4) == 0 ? 6 : 5;
            const QString textKey = pick(4) == 0 ? "CONT" : "";
            const QString textKeyValue = containers[pick(4)];
            const QString order = orders[pick(4)];
            const Key keyValue = order == "I1" && pick(2) == 0 ? Key(pick(6)) : Key();
            const QString column = columns[pick(4)];
            // The values mix numbers, texts, small integers and empty Values, so some writes fail
            // on the column's type.
            std::vector<Value> values(1 + pick(4));
            for (Value& value : values) {
                switch (pick(4)) {
                case 0: value = Value(float(pick(100)) / 4); break;
                case 1: value = Value(QString(containers[pick(4)])); break;
                case 2: value = Value(std::int16_t(pick(8))); break;
                default: break;   // empty
                }
            }
            // Kind 0 writes a column, kind 1 reads it, and kind 2 runs Index.
            const int kind = pick(3);
            const auto run = [&](clsDATEN& data, std::vector<Value>& read, std::array<std::int16_t, 3>& index) {
                data.setETABELLE("E2");
                data.setESPIDW(record);
                data.setESPK1(textKey);
                data.setESPK1W(textKeyValue);
                const auto selection = clsDATEN::keyPairs(order, keyValue, {}, {}, {}, {}, {}, {});
                if (kind == 0)
                    return data.SPALTESCHREIBEN(column, values, selection);
                if (kind == 1) {
                    // Unread elements stay "unread", so a read that skips an element shows up in
                    // the comparison.
                    read.assign(values.size(), Value("unread"));
                    return data.SPALTELESEN(column, read, selection);
                }
                data.Index(index[0], index[1], index[2], "I1");
                return true;
            };
            std::vector<Value> readDirect, readServed;
            // Index outputs start at -9 so both sides' untouched outputs compare equal.
            std::array<std::int16_t, 3> indexDirect{-9, -9, -9}, indexServed{-9, -9, -9};
            // Six OK answers are queued per step, so the error boxes of both runs get scripted
            // replies.
            for (int i = 0; i < 6; ++i)
                m_dialogs->answer(Msg::Ok);
            const int before = m_dialogs->messages().size();
            const bool okDirect = run(direct, readDirect, indexDirect);
            const int shownDirect = m_dialogs->messages().size() - before;
            const bool okServed = run(served, readServed, indexServed);
            const QString what = QString("step %1: kind %2 of %3 ordered by %4").arg(step).arg(kind).arg(column, order);
            QVERIFY2(okDirect == okServed, qPrintable(what));
            QVERIFY2(m_dialogs->messages().size() - before == 2 * shownDirect, qPrintable(what));
            QVERIFY2(readDirect == readServed, qPrintable(what));
            QVERIFY2(indexDirect == indexServed, qPrintable(what));
        }
        command.reset();
        QCOMPARE(allRows(cached.cnnX()), allRows(db()));
    }

    // Inside a command, a statement of another kind sees the held-back writes,
    // and a change made around the data access object is read anew.
    void commandKeepsStatementsConsistent()
    {
        // Inside a command, a plain SUM sees both writes, 20 + 21 = 41, including the row with I1
        // 1 that the second write added.
        addSpecimen(5, 0, "S0", 10);
        auto data = onE2();
        DataCommand command(db());
        QVERIFY(data->DVTS("M1", 20, "I1", 0));
        QVERIFY(data->DVTS("M1", 21, "I1", 1));
        QCOMPARE(scalar("SELECT SUM([M1]) FROM [E2]").toDouble(), 41.0);
        // An UPDATE made directly on the connection is read back by the next transfer, not served
        // stale from the cache.
        db().execute("UPDATE [E2] SET [M1]=30 WHERE [I1]=0");
        float number = 0;
        QVERIFY(data->DTVS("M1", number, "I1", 0));
        QCOMPARE(number, 30.0f);
        // A write through DT's own result set is also seen by the next read.
        Recordset rows = data->DT("M1", "I1", 1);
        rows.SetField(0, Value(31.0f));
        rows.Update();
        QVERIFY(data->DTVS("M1", number, "I1", 1));
        QCOMPARE(number, 31.0f);
        command.end();
        Connection other;
        other.open(Connection::connectionString(db().path()));
        Recordset committed(other, "SELECT [M1] FROM [E2] ORDER BY [I1]");
        // After end(), another connection reads both changed values.
        QCOMPARE(committed.Field(0), Value(30.0f));
        committed.MoveNext();
        QCOMPARE(committed.Field(0), Value(31.0f));
    }

    // Closing the working copy in the middle of a command keeps what the
    // command wrote; what follows is written at once.
    void closingTheConnectionKeepsTheCommandsWrites()
    {
        // Writes made inside the command before the connection closes are kept, while the write
        // after reopening happens at once.
        addSpecimen(5, 0, "A", 20);
        auto data = onE2();
        DataCommand command(db());
        QVERIFY(data->DVTS("M1", 21, "I1", 0));
        QVERIFY(data->DVTS("M1", 22, "I1", 1));
        QCOMPARE(scalar("SELECT COUNT(*) FROM [E2]").toLong(), 2);   // the writes reach the transaction
        const QString path = db().path();
        db().close();
        db().open(Connection::connectionString(path));
        // This write happens after reopening, outside any open transaction, and ending the old
        // command does not throw.
        QVERIFY(data->DVTS("M2", 5, "I1", 1));
        QVERIFY_THROWS_NO_EXCEPTION(command.end());
        QVERIFY(!db().inTransaction());
        QCOMPARE(column("M1"), QStringList({"21", "22"}));
        QCOMPARE(column("M2"), QStringList({"Null", "5"}));
    }

    // A command whose held-back writes the engine refuses at its end leaves
    // the file as it was before the command, ended or dropped; what follows
    // is written at once.
    void failedEndLeavesTheFileAsBefore_data()
    {
        // The failing command is either ended with end(), which must throw, or dropped, which only
        // logs a warning.
        QTest::addColumn<bool>("ended");
        QTest::newRow("end()") << true;
        QTest::newRow("dropped") << false;
    }

    // The trigger lets the engine refuse M2 = 99. Inside the command the write still returns true,
    // because it is held back until the command ends.
    void failedEndLeavesTheFileAsBefore()
    {
        QFETCH(bool, ended);
        addSpecimen(5, 0, "A", 20);
        // Stands for a failure only the file can report, such as a full disk.
        db().execute("CREATE TRIGGER [refuse] BEFORE UPDATE OF [M2] ON [E2] WHEN NEW.[M2]=99 "
                     "BEGIN SELECT RAISE(ABORT,'refused'); END");
        auto data = onE2();
        {
            DataCommand command(db());
            QVERIFY(data->DVTS("M1", 21, "I1", 0));
            QVERIFY(data->DVTS("M1", 22, "I1", 1));
            QVERIFY(data->DVTS("M2", 99, "I1", 0));
            if (ended)
                QVERIFY_THROWS_EXCEPTION(RuntimeError, command.end());
            else
                QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^A data command could not be completed"));
        }
        // After the refusal, no transaction remains. M1 is back to 20, and the row with I1 1 that
        // the command added is gone.
        QVERIFY(!db().inTransaction());
        QCOMPARE(column("M1"), QStringList({"20"}));
        // The next write reaches the file at once and is visible to the plain read.
        QVERIFY(data->DVTS("M1", 30, "I1", 0));
        QCOMPARE(column("M1"), QStringList({"30"}));
    }

    // Rows alike in the order columns come in the engine's order, however
    // many they are.
    void tiedRowsKeepTheEnginesOrder_data()
    {
        // 10 rows and 3000 rows are each read ordered by M1 and by CONT.
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("order");
        for (int rows : {10, 3000})
            for (const char* order : {"M1", "CONT"})
                QTest::addRow("%d rows by %s", rows, order) << rows << QString(order);
    }

    void tiedRowsKeepTheEnginesOrder()
    {
        QFETCH(int, rows);
        QFETCH(QString, order);
        // A single transaction makes the 3000 inserts fast.
        Transaction transaction(db());
        for (int i = 0; i < rows; ++i) {
            // M1 = number % 3 gives many ties, and CONT alternates "a" and "A", which compare
            // alike, so order within the ties comes from the engine.
            const int number = (i * 7919) % rows;   // rows written out of their numbers' order
            addSpecimen(5, number, i % 2 ? "a" : "A", float(number % 3));
        }
        transaction.commit();
        auto data = onE2();
        const auto read = [&] {
            std::vector<Value> numbers(rows);
            // QVERIFY returns from the function it is in, so it runs inside a void lambda; read
            // itself returns the vector.
            [&] { QVERIFY(data->SPALTELESEN("I1", numbers, keys(order))); }();
            return numbers;
        };
        // The read outside any command sets the engine's order, and the read inside a command must
        // match it.
        const std::vector<Value> engine = read();
        DataCommand command(db());
        QVERIFY(read() == engine);
    }

    // Bound by a column that does not lead the table's unique key, the
    // record's rows come in the order the engine keeps them.
    void recordKeyOutsideTheUniqueKeysLead_data() { columnWrites_data(); }

    // With I1 as the record key and value 3, the rows of records 6 and 5 both match.
    void recordKeyOutsideTheUniqueKeysLead()
    {
        QFETCH(bool, inCommand);
        addSpecimen(6, 3, "first", 1);
        addSpecimen(5, 3, "second", 1);
        clsDATEN data(*m_context);
        data.setETABELLE("E2");
        data.setESPID("I1");
        data.setESPIDW(3);
        std::optional<DataCommand> command;
        if (inCommand)
            command.emplace(db());
        QString text;
        // The read returns "first", the row that was inserted first.
        QVERIFY(data.DTVT("CONT", text));
        QCOMPARE(text, QString("first"));
        // A write with no key leaves only the first of the matched rows: record 6's row takes
        // "only" and record 5's row is removed.
        QVERIFY(data.DVTT("CONT", "only"));
        if (command)
            command->end();
        QCOMPARE(column("CONT", 6), QStringList({"only"}));
        QCOMPARE(column("CONT", 5), QStringList());
    }

    // A Boolean key selects the rows holding 1 and is written as -1.
    void booleanKeyIsWrittenAsTheColumnTakesIt_data() { columnWrites_data(); }

    // The only row has I1 1, which the key true selects. The write sets M1 7 and stores the key as
    // -1, so I1 becomes -1.
    void booleanKeyIsWrittenAsTheColumnTakesIt()
    {
        QFETCH(bool, inCommand);
        addSpecimen(5, 1, "A", 20);
        auto data = onE2();
        std::optional<DataCommand> command;
        if (inCommand)
            command.emplace(db());
        QVERIFY(data->DVTS("M1", 7, "I1", Value(true)));
        if (command)
            command->end();
        QCOMPARE(column("I1"), QStringList({"-1"}));
        QCOMPARE(column("M1"), QStringList({"7"}));
    }

    // Numbers read back as the engine stores them: a number that is no
    // number as Null, a negative zero as zero.
    void numbersReadAsStored_data()
    {
        // NaN is read as an empty text and stored as Null. Negative zero is read and stored as
        // "0".
        QTest::addColumn<float>("written");
        QTest::addColumn<QString>("read");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("inCommand");
        for (bool inCommand : {false, true}) {
            const char* where = inCommand ? "in a command" : "on its own";
            QTest::addRow("not a number, %s", where)
                << std::numeric_limits<float>::quiet_NaN() << "" << "Null" << inCommand;
            QTest::addRow("negative zero, %s", where) << -0.0f << "0" << "0" << inCommand;
        }
    }

    void numbersReadAsStored()
    {
        QFETCH(float, written);
        QFETCH(QString, read);
        QFETCH(QString, stored);
        QFETCH(bool, inCommand);
        addSpecimen(5, 0, "A", 20);
        auto data = onE2();
        std::optional<DataCommand> command;
        if (inCommand)
            command.emplace(db());
        QVERIFY(data->DVTS("M1", written, "I1", 0));
        Value value("unread");
        QVERIFY(data->DTVV("M1", value, "I1", 0));
        QCOMPARE(value.toText(), read);
        if (command)
            command->end();
        QCOMPARE(column("M1"), QStringList({stored}));
    }

    // Texts sort by their characters, also beyond the first 65536 of them;
    // only ASCII letters are alike in both cases.
    void textsSortByCharacter_data() { columnWrites_data(); }

    void textsSortByCharacter()
    {
        QFETCH(bool, inCommand);
        // M1 holds each text's index. The expected order by CONT is A (5), b (4), U+00C4 (3),
        // U+00E4 (2), U+FFFD (1) and the four-byte text (0). "A" before "b" shows ASCII letters
        // compare without case, and the four-byte text after U+FFFD shows comparison by whole
        // character.
        const QString texts[] = {QString::fromUtf8("\xF0\x9F\x98\x80"), QString(QChar(0xFFFD)), "\u00e4", "\u00c4", "b", "A"};
        for (int i = 0; i < 6; ++i)
            addSpecimen(5, i, texts[i], i);
        auto data = onE2();
        std::optional<DataCommand> command;
        if (inCommand)
            command.emplace(db());
        Value values[6];
        QVERIFY(data->SPALTELESEN("M1", values, keys("CONT")));
        QStringList order;
        for (const Value& value : values)
            order << value.toText();
        QCOMPARE(order, QStringList({"5", "4", "3", "2", "1", "0"}));
    }

    // Several data access objects on one connection (other records, other
    // tables, other record keys, text keys), statements and result sets of
    // their own in between, joined commands, a connection closed and opened
    // again: a command gives the same answers, messages and rows as the
    // statements without one.
    void mixedUseAgreesWithStatements_data()
    {
        // At least six seeds always run.
        QTest::addColumn<int>("seed");
        // CACHE_SEEDS=n runs more of them.
        const int seeds = std::max(6, qEnvironmentVariableIntValue("CACHE_SEEDS"));
        for (int seed = 1; seed <= seeds; ++seed)
            QTest::addRow("seed %d", seed) << seed;
    }

    // Four objects per side share one connection, over E2, A2, G0 and E1. The data includes rows
    // with a Null I1, case-alike texts and duplicate G0 keys, so odd rows are compared too.
    void mixedUseAgreesWithStatements()
    {
        QFETCH(int, seed);
        const QString texts[] = {"A", "a", "Ä", "ä", "", "O'B", QString::fromUtf8("\xF0\x9F\x98\x80"), QString(QChar(0xFFFD))};
        for (int i = 0; i < 4; ++i) {
            addSpecimen(5, i, texts[i], 10 + i);
            addSpecimen(6, i, texts[7 - i], 20 + i);
        }
        db().execute("INSERT INTO [E2] ([ID],[I1],[CONT]) VALUES (7,NULL,'A'),(7,NULL,'a'),(6,NULL,NULL)");
        db().execute("INSERT INTO [A2] ([ID],[I1],[W]) VALUES (5,0,1),(5,1,2),(6,3,3)");
        db().execute("INSERT INTO [G0] ([ID],[I1],[EINST]) VALUES (5,0,'x'),(5,0,'y'),(6,1,'z')");
        const QString copyPath = m_dir->filePath("COPY.mdb");
        QVERIFY(QFile::copy(db().path(), copyPath));
        WorkingContext cached(m_dir->filePath("VALDOR"), m_environment.get());
        cached.cnnX().open(Connection::connectionString(copyPath));

        // Holds one side's context and the file path used to reopen it, its four objects, and a
        // stack of joined commands. The stack is only filled on the served side.
        struct Side {
            WorkingContext& context;
            QString path;
            std::vector<std::unique_ptr<clsDATEN>> objects;
            std::vector<std::unique_ptr<DataCommand>> commands;
        };
        Side direct{*m_context, db().path(), {}, {}}, served{cached, copyPath, {}, {}};
        for (Side* side : {&direct, &served})
            for (int i = 0; i < 4; ++i)
                side->objects.push_back(std::make_unique<clsDATEN>(side->context));
        // The served side starts inside a command.
        served.commands.push_back(std::make_unique<DataCommand>(cached.cnnX()));

        std::mt19937 random(seed);
        const auto pick = [&](int n) { return int(random() % unsigned(n)); };
        // Values include NaN, Null, empty, Booleans, numeric texts and both integer widths, so
        // type conversions and refusals are compared as well.
        const auto anyValue = [&]() -> Value {
            switch (pick(9)) {
            case 0: return Value(float(pick(12)) / 2);
            case 1: return Value(texts[pick(8)]);
            case 2: return Value(std::int16_t(pick(5)));
            case 3: return Value(std::int32_t(pick(5)));
            case 4: return Value(pick(2) == 0);
            case 5: return Value(std::numeric_limits<float>::quiet_NaN());
            case 6: return Value::null();
            case 7: return Value(QString::number(pick(4)));
            default: return Value();
            }
        };
        const auto anyKey = [&]() -> Key { return pick(4) == 0 ? Key() : Key(anyValue()); };
        // Prefixes the value type's number, so a text "1" and the number 1 do not compare equal.
        const auto shown = [](const Value& value) {
            return QString::number(int(value.type())) + ":" + value.toText();
        };
        const QString tables[] = {"E2", "E2", "A2", "G0", "E1"};
        const QString columnsOf[][4] = {{"M1", "CONT", "I1", "D"}, {"M1", "CONT", "I1", "D"}, {"W", "RH", "I1", "E"},
                                        {"EINST", "I1", "EINST", "ID"}, {"KEN", "RHS", "KOM", "AKT"}};
        // For finding the step at which a difference begins.
        const auto checkEveryStep = [&](const QString& described) {
            // Set CHECK_EVERY_STEP to compare every table after each step. The first step where
            // the two files differ then stops the run with both row lists.
            if (!qEnvironmentVariableIsSet("CHECK_EVERY_STEP"))
                return;
            for (const char* table : {"E2", "A2", "G0", "E1"}) {
                const QStringList a = tableRows(db(), table), b = tableRows(cached.cnnX(), table);
                if (a != b)
                    qFatal("%s: rows of %s\n%s\n--\n%s", qPrintable(described), qPrintable(table),
                           qPrintable(a.join("\n")), qPrintable(b.join("\n")));
            }
        };
        for (int step = 0; step < 1200; ++step) {
            // Actions 0 to 4 act on commands, connections or the plain connection. The remaining
            // 35 of 40 values run a transfer.
            const int what = pick(40);
            QString described = QString("step %1, action %2").arg(step).arg(what);
            if (what == 0) {   // the command ends, a new one begins
                served.commands.clear();
                served.commands.push_back(std::make_unique<DataCommand>(cached.cnnX()));
                checkEveryStep(described);
                continue;
            }
            if (what == 1) {   // a command joins the running one, or leaves it
                // Each push joins the running command; a pop leaves it without committing, since
                // only the outer command commits.
                if (served.commands.size() > 1)
                    served.commands.pop_back();
                else
                    served.commands.push_back(std::make_unique<DataCommand>(cached.cnnX()));
                checkEveryStep(described);
                continue;
            }
            if (what == 2) {   // the working copy is closed and opened again
                for (Side* side : {&direct, &served}) {
                    side->context.cnnX().close();
                    side->context.cnnX().open(Connection::connectionString(side->path));
                }
                checkEveryStep(described);
                continue;
            }
            if (what == 3) {   // every row, read on the connection
                for (const char* table : {"E2", "A2", "G0", "E1"})
                    QVERIFY2(tableRows(cached.cnnX(), table) == tableRows(db(), table), qPrintable(described + " " + table));
                continue;
            }
            if (what == 4) {   // a statement of its own
                const QString sql = "UPDATE [E2] SET [M2]=[M1]+1 WHERE [I1]=?";
                const Value number(std::int16_t(pick(4)));
                direct.context.cnnX().execute(sql, {number});
                cached.cnnX().execute(sql, {number});
                checkEveryStep(described);
                continue;
            }
            const int o = pick(4);
            const int t = pick(5);
            const std::int32_t record = 5 + pick(3);
            // E2's second slot (t = 1) is bound by I1 and G0 is sometimes bound by I1; one draw in
            // twelve drops the record key, otherwise it is ID.
            const QString recordKey = t == 3 && pick(3) == 0 ? "I1" : (pick(12) == 0 ? "" : (t == 1 ? "I1" : "ID"));
            // The text key is KEN for E1 and CONT for every other table.
            const QString textKey = pick(4) == 0 ? (t == 4 ? "KEN" : "CONT") : "";
            const QString textKeyValue = texts[pick(8)];
            const QString textKey2 = !textKey.isEmpty() && pick(3) == 0 ? textKey : "";
            const QString textKeyValue2 = texts[pick(8)];
            const QString& column = columnsOf[t][pick(4)];
            // E1 is keyed by KEN, the other tables mostly by I1 and sometimes by CONT. A third key
            // repeats the first key's name with another value.
            const QString keyName = pick(3) == 0 ? "" : (t == 4 ? "KEN" : (pick(4) == 0 ? "CONT" : "I1"));
            const Key keyValue = keyName.isEmpty() ? Key() : anyKey();
            const QString keyName2 = !keyName.isEmpty() && pick(3) == 0 ? (t == 0 ? "M1" : "ID") : "";
            const Key keyValue2 = keyName2.isEmpty() ? Key() : anyKey();
            const QString keyName3 = !keyName2.isEmpty() && pick(3) == 0 ? keyName : "";
            const Key keyValue3 = keyName3.isEmpty() ? Key() : anyKey();
            std::vector<Value> values(1 + pick(3));
            for (Value& value : values)
                value = anyValue();
            // Kind 0 writes a column, 1 reads it, 2 writes one value, 3 runs Index, 4 writes
            // through DT's result set, 6 adds and 7 deletes through it. Kind 5 and anything else
            // reads one value.
            const int kind = pick(8);
            described += QString(": object %1 kind %2 on %3 by %4=%5 column %6 keys %7=%8 %9")
                             .arg(o).arg(kind).arg(tables[t], recordKey).arg(record).arg(column, keyName,
                                                                                        keyValue ? shown(*keyValue) : "-", keyName2);
            const auto run = [&](Side& side, QStringList& answers) {
                clsDATEN& data = *side.objects[o];
                data.setETABELLE(tables[t]);
                data.setESPID(recordKey);
                data.setESPIDW(record);
                data.setESPK1(textKey);
                data.setESPK1W(textKeyValue);
                data.setESPK2(textKey2);
                data.setESPK2W(textKeyValue2);
                const auto selection = clsDATEN::keyPairs(keyName, keyValue, keyName2, keyValue2, keyName3, keyValue3, {}, {});
                switch (kind) {
                case 0:
                    answers << QString::number(data.SPALTESCHREIBEN(column, values, selection));
                    break;
                case 1: {
                    std::vector<Value> read(values.size(), Value("unread"));
                    answers << QString::number(data.SPALTELESEN(column, read, selection));
                    for (const Value& value : read)
                        answers << shown(value);
                    break;
                }
                case 2:
                    answers << QString::number(data.DVTV(column, values[0], keyName, keyValue, keyName2, keyValue2));
                    break;
                case 3: {
                    std::int16_t mini = -9, maxi = -9, count = -9;
                    data.Index(mini, maxi, count, keyName.isEmpty() ? "I1" : keyName, keyValue,
                               keyName2.isEmpty() ? "" : "I1");
                    answers << QString("%1 %2 %3").arg(mini).arg(maxi).arg(count);
                    break;
                }
                // Exceptions become answer text, so both sides must fail the same way and with the
                // same message.
                case 4: {   // a result set of the object's own, written through
                    try {
                        Recordset rows = data.DT(column, keyName, keyValue);
                        answers << QString::number(rows.RecordCount());
                        if (!rows.IsEOF()) {
                            answers << shown(rows.Field(0));
                            rows.SetField(0, values[0]);
                            rows.Update();
                        }
                    } catch (const std::exception& error) {
                        answers << error.what();
                    }
                    break;
                }
                case 6:
                case 7: {   // rows added or deleted through a result set of the object's
                    try {
                        Recordset rows = data.DT(column, keyName, keyValue);
                        if (kind == 6) {
                            rows.AddNew();
                            rows.SetField(0, values[0]);
                            // Field 1 is the second selected column; here it takes the record
                            // number.
                            rows.SetField(1, Value(record));
                            rows.Update();
                        } else if (!rows.IsEOF()) {
                            rows.Delete();
                        }
                        answers << "done";
                    } catch (const std::exception& error) {
                        answers << error.what();
                    }
                    break;
                }
                default: {
                    Value read("unread");
                    answers << QString::number(data.DTVV(column, read, keyName, keyValue, keyName2, keyValue2))
                            << shown(read);
                }
                }
                // The statement text is compared too, so the served side must build the same
                // statement.
                answers << data.lastStatement();
            };
            QStringList answersDirect, answersServed;
            const int before = m_dialogs->messages().size();
            run(direct, answersDirect);
            const auto messages = m_dialogs->messages();
            // Each side's messages are appended as text plus title, so a message on one side only
            // makes the answers differ.
            for (int i = before; i < messages.size(); ++i)
                answersDirect << messages[i].text + "|" + messages[i].title;
            const int between = m_dialogs->messages().size();
            run(served, answersServed);
            const auto after = m_dialogs->messages();
            for (int i = between; i < after.size(); ++i)
                answersServed << after[i].text + "|" + after[i].title;
            QVERIFY2(answersDirect == answersServed,
                     qPrintable(described + "\n" + answersDirect.join("\n") + "\n--\n" + answersServed.join("\n")));
            checkEveryStep(described);
        }
        // Clearing the stack ends the served commands, so the final comparison reads committed
        // rows.
        served.commands.clear();
        for (const char* table : {"E2", "A2", "G0", "E1"})
            QCOMPARE(tableRows(cached.cnnX(), table), tableRows(db(), table));
    }

private:
    // Every row of a table in the order the engine keeps them.
    static QStringList tableRows(Connection& connection, const QString& table)
    {
        QStringList all;
        // _rowid_ orders by the engine's own row order. The comparison then also checks that both
        // sides keep rows in the same order, not just the same set.
        Recordset rows(connection, "SELECT * FROM [" + table + "] ORDER BY _rowid_");
        for (; !rows.IsEOF(); rows.MoveNext()) {
            QStringList row;
            for (int i = 0; i < rows.FieldCount(); ++i)
                row << (rows.Field(i).isNull() ? "Null" : rows.Field(i).toText());
            all << row.join("|");
        }
        return all;
    }

    // Every E2 row, sorted.
    static QStringList allRows(Connection& connection)
    {
        QStringList all;
        // Sorting compares only the set of rows, not their order, so rows that end up ordered
        // differently on the two sides still match.
        Recordset rows(connection, "SELECT [ID],[I1],[CONT],[M1],[D] FROM [E2]");
        for (; !rows.IsEOF(); rows.MoveNext()) {
            QStringList row;
            for (int i = 0; i < rows.FieldCount(); ++i)
                row << (rows.Field(i).isNull() ? "Null" : rows.Field(i).toText());
            all << row.join("|");
        }
        all.sort();
        return all;
    }

    void openInfoSystem(clsDATEN& data)
    {
        // Builds an info system database under DATEN with projects 1 to 4. It points Datenbankpfad
        // at that folder and binds the object to its E0 table.
        const QString folder = m_dir->filePath("DATEN");
        QDir().mkpath(folder);
        Schema::createInfoSystemDatabase(folder + "/KENINF.mdb");
        {
            // The inner block ends the connection that fills the file before the object binds to
            // it.
            Connection info;
            info.open(Connection::connectionString(folder + "/KENINF.mdb"));
            const char* projects[] = {"A12B", "12", "P", "O'P"};
            for (int i = 0; i < 4; ++i)
                info.execute("INSERT INTO [E0] ([ID],[PROJ]) VALUES (?,?)", {Value(i + 1), Value(projects[i])});
        }
        m_environment->settings["Datenbankpfad"] = folder;
        bool found = false;
        data.setEINFMDB("KENINF", found);
        QVERIFY(found);
        data.setETABELLE("E0");
    }
};

VALDOR_TEST_MAIN(clsDATEN_test)
#include "clsDATEN_test.moc"
