// The grid and text-box transfers of the data access object (DFTF, DTFF,
// DFTT, DTFT and their all-rows twins) between E2 / VALDOR_V1 and a grid.
#include "DataCommand.h"
#include "ErrorHandler.h"
#include "QtGridWidget.h"
#include "RuntimeError.h"
#include "Schema.h"
#include "ScriptedDialogService.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "WorkingContext.h"
#include "clsDATEN.h"

#include <QTemporaryDir>
#include <QTest>
#include <memory>

using Key = clsDATEN::Key;

// The members are rebuilt for each test in init and released in cleanup in exactly the reverse
// order, so the grid goes first and the context is closed before its temporary directory is
// removed.
class gridTransfers_test : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnvironment> m_environment;
    // Records every message shown and returns the answers scripted with answer.
    std::unique_ptr<ScriptedDialogService> m_dialogs;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<WorkingContext> m_context;
    std::unique_ptr<QtGridWidget> m_grid;

    Connection& db() { return m_context->cnnX(); }

    void addSpecimen(int number, const QString& container, const Value& m1)
    {
        // Every specimen belongs to header record 5, the one init inserts into E1; a null
        // container string is stored as SQL NULL rather than as empty text.
        db().execute("INSERT INTO [E2] ([ID],[I1],[CONT],[M1]) VALUES (5,?,?,?)",
                     {Value(std::int16_t(number)), container.isNull() ? Value::null() : Value(container), m1});
    }

    // Reads one E2 column of record 5 in I1 order as text, writing "Null" for NULL so that a NULL
    // and an empty text compare differently; the name is pasted into the SQL and comes only from
    // the tests.
    QStringList column(const QString& name)
    {
        QStringList values;
        Recordset rows(db(), "SELECT [" + name + "] FROM [E2] WHERE [ID]=5 ORDER BY [I1]");
        for (; !rows.IsEOF(); rows.MoveNext())
            values << (rows.Field(0).isNull() ? "Null" : rows.Field(0).toText());
        return values;
    }

    // Starts at row 1 because fillGrid leaves row 0 free as the heading row.
    QStringList gridColumn(int col)
    {
        QStringList texts;
        for (int r = 1; r < m_grid->Rows(); ++r)
            texts << m_grid->TextMatrix(r, col);
        return texts;
    }

    // Grid rows: running number, container, m1.
    void fillGrid(const QList<QStringList>& rows)
    {
        // One extra row for the heading; each row list must hold at least three texts.
        m_grid->setRows(int(rows.size()) + 1);
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < 3; ++c)
                m_grid->setTextMatrix(r + 1, c, rows[r][c]);
    }

    std::unique_ptr<clsDATEN> onE2()
    {
        auto data = std::make_unique<clsDATEN>(*m_context);
        data->setETABELLE("E2");
        data->setESPIDW(5);
        return data;
    }

    // Writes grid columns 0, 1 and 2 to I1, CONT and M1, each matched on I1; && stops at the first
    // failing transfer, so later columns are not written after an error.
    bool store(clsDATEN& data)
    {
        return data.DFTF("I1", *m_grid, "0", "I1") && data.DFTF("CONT", *m_grid, "1", "I1")
               && data.DFTF("M1", *m_grid, "2", "I1");
    }

    bool load(clsDATEN& data)
    {
        return data.DTFF("I1", *m_grid, "0", "I1") && data.DTFF("CONT", *m_grid, "1", "I1")
               && data.DTFF("M1", *m_grid, "2", "I1");
    }

private slots:
    void init()
    {
        m_environment = std::make_unique<TestEnvironment>();
        m_dialogs = std::make_unique<ScriptedDialogService>();
        m_dir = std::make_unique<QTemporaryDir>();
        // A decimal comma, which is why masses appear as "0,5" in grid and table alike.
        Value::setDecimalSeparator(",");
        m_context = openEmptyProject(*m_dir, *m_environment);
        db().execute("INSERT INTO [E1] ([ID],[KEN],[AKT]) VALUES (5,'B1',1)");
        m_grid = std::make_unique<QtGridWidget>();
        // Three columns for I1, CONT and M1, the first of them fixed.
        m_grid->setCols(3);
        m_grid->setFixedCols(1);
    }

    void cleanup()
    {
        m_grid.reset();
        m_context.reset();
        m_dir.reset();
        m_dialogs.reset();
        m_environment.reset();
    }

    void storingResizesTheTableToTheGrid_data()
    {
        QTest::addColumn<int>("tableRows");
        QTest::addColumn<int>("gridRows");
        QTest::addColumn<bool>("command");
        // Each size pair runs once with plain statements and once inside a DataCommand, which is
        // ended after storing.
        for (bool command : {false, true}) {
            const char* how = command ? " in a command" : "";
            // "5 over 3" has five grid rows over three table rows, so storing must add two; "3
            // over 5" must remove two.
            QTest::newRow(qPrintable(QString("5 over 3") + how)) << 3 << 5 << command;
            QTest::newRow(qPrintable(QString("3 over 5") + how)) << 5 << 3 << command;
        }
    }

    void storingResizesTheTableToTheGrid()
    {
        QFETCH(int, tableRows);
        QFETCH(int, gridRows);
        QFETCH(bool, command);
        for (int i = 0; i < tableRows; ++i)
            addSpecimen(i, "OLD", Value(1.0f));
        QList<QStringList> rows;
        QStringList numbers, containers, masses;
        for (int i = 0; i < gridRows; ++i) {
            // Containers are padded with spaces in the grid and expected without them, so storing
            // trims the cell text.
            rows << QStringList{QString::number(i), " C" + QString::number(i) + " ", QString::number(i) + ",5"};
            numbers << QString::number(i);
            containers << "C" + QString::number(i);
            masses << QString::number(i) + ",5";
        }
        fillGrid(rows);
        auto data = onE2();
        std::optional<DataCommand> running;
        if (command)
            running.emplace(db());
        QVERIFY(store(*data));
        if (command)
            running->end();
        QCOMPARE(column("I1"), numbers);
        QCOMPARE(column("CONT"), containers);
        QCOMPARE(column("M1"), masses);
        QCOMPARE(m_dialogs->messages().size(), 0);
    }

    // A record opened and saved again rewrites only the columns edited.
    void storingWhatTheTableHoldsWritesNothing()
    {
        for (int i = 0; i < 3; ++i)
            addSpecimen(i, "C" + QString::number(i), Value(float(i) + 0.25f));
        auto data = onE2();
        QVERIFY(load(*data));
        // SQLite's total_changes() counts the rows changed over the connection; an unchanged count
        // proves the second store wrote nothing.
        const auto changes = [&] { return Recordset(db(), "SELECT total_changes()").Field(0).toLong(); };
        const std::int32_t before = changes();
        QVERIFY(store(*data));
        QCOMPARE(changes(), before);
        // Only row 2's mass changes; the checks then show that M1 row 2 took 7,5 and CONT stayed
        // as it was.
        m_grid->setTextMatrix(2, 2, "7,5");
        QVERIFY(store(*data));
        QVERIFY(changes() > before);
        QCOMPARE(column("M1"), (QStringList{"0,25", "7,5", "2,25"}));
        QCOMPARE(column("CONT"), (QStringList{"C0", "C1", "C2"}));
    }

    void emptyCellsStoreNullAndNullLeavesCells()
    {
        // Empty cells in CONT and M1 are stored as NULL.
        fillGrid({{"0", "", "1,25"}, {"1", "C1", ""}});
        auto data = onE2();
        QVERIFY(store(*data));
        QCOMPARE(column("CONT"), (QStringList{"Null", "C1"}));
        QCOMPARE(column("M1"), (QStringList{"1,25", "Null"}));

        // The running numbers come back from the table, while NULL values leave their cells at
        // "keep".
        fillGrid({{"", "keep", "keep"}, {"", "keep", "keep"}});
        QVERIFY(load(*data));
        QCOMPARE(gridColumn(0), (QStringList{"0", "1"}));
        QCOMPARE(gridColumn(1), (QStringList{"keep", "C1"}));
        QCOMPARE(gridColumn(2), (QStringList{"1,25", "keep"}));
    }

    void loadingGrowsTheGridButNeverShrinksIt()
    {
        for (int i = 0; i < 5; ++i)
            addSpecimen(i, "C" + QString::number(i), Value(float(i) + 0.5f));
        fillGrid({{"", "", ""}});
        auto data = onE2();
        QVERIFY(load(*data));
        // Five specimens need six rows with the heading, so loading grows the two-row grid.
        QCOMPARE(m_grid->Rows(), 6);
        QCOMPARE(gridColumn(2), (QStringList{"0,5", "1,5", "2,5", "3,5", "4,5"}));

        // Only three specimens remain for a six-row grid: the grid keeps six rows and rows 4 and 5
        // keep their "x".
        db().execute("DELETE FROM [E2] WHERE [I1]>=3");
        fillGrid({{"x", "x", "x"}, {"x", "x", "x"}, {"x", "x", "x"}, {"x", "x", "x"}, {"x", "x", "x"}});
        QVERIFY(load(*data));
        QCOMPARE(m_grid->Rows(), 6);
        QCOMPARE(gridColumn(1), (QStringList{"C0", "C1", "C2", "x", "x"}));
    }

    // The grid shows each kind of column's values as the selection's result
    // set reads them.
    void loadingShowsWhatTheSelectionReads_data()
    {
        // stored is an SQL literal written straight into the column, so the cases put in an
        // integer, a real, quoted digit text and NULL.
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("stored");
        QTest::newRow("whole number as m1") << "M1" << "3";
        QTest::newRow("fraction as m1") << "M1" << "0.1";
        QTest::newRow("running number") << "I1" << "7";
        QTest::newRow("container of digits") << "CONT" << "'007'";
        QTest::newRow("Null") << "M1" << "NULL";
    }

    void loadingShowsWhatTheSelectionReads()
    {
        QFETCH(QString, column);
        QFETCH(QString, stored);
        addSpecimen(0, "C0", Value(1.0f));
        db().execute("UPDATE [E2] SET [" + column + "]=" + stored + " WHERE [ID]=5");
        auto data = onE2();
        // DT runs the selection itself; the expected cell is what its first field reads, and NULL
        // expects the cell left at "keep".
        Recordset selected = data->DT(column, "I1");
        const QString expected = selected.Field(0).isNull() ? "keep" : selected.Field(0).toText();
        const QString statement = data->lastStatement();
        fillGrid({{"keep", "keep", "keep"}});
        QVERIFY(data->DTFF(column, *m_grid, "1", "I1"));
        QCOMPARE(gridColumn(1), QStringList{expected});
        // An unchanged last statement shows DTFF ran the same selection as DT.
        QCOMPARE(data->lastStatement(), statement);
    }

    void aNumberBeyondItsColumnIsReportedAsTheSelectionReportsIt()
    {
        addSpecimen(0, "C0", Value(1.0f));
        // DT must refuse this value with a RuntimeError; its English message becomes the text
        // DTFF's report has to end with.
        db().execute("UPDATE [E2] SET [M1]=1e300 WHERE [ID]=5");
        auto data = onE2();
        QString expected;
        try {
            data->DT("M1", "I1");
            QFAIL("the selection read a number beyond its column");
        } catch (const RuntimeError& error) {
            expected = ErrorHandler::message(ErrorHandler::English, error.number(), error.description());
        }
        fillGrid({{"0", "keep", "keep"}});
        m_dialogs->answer(Msg::Ok);
        // With OK scripted, DTFF fails, shows a single message and leaves the cell untouched.
        QVERIFY(!data->DTFF("M1", *m_grid, "2", "I1"));
        QCOMPARE(m_dialogs->messageTexts().size(), 1);
        QVERIFY(m_dialogs->messageTexts().front().endsWith(expected));
        QCOMPARE(gridColumn(2), QStringList{"keep"});
    }

    void loadingAfterARowStartsBelowIt()
    {
        addSpecimen(0, "C0", Value(1.0f));
        fillGrid({{"", "a", ""}, {"", "b", ""}});
        auto data = onE2();
        // The final 2 starts loading below grid row 2: rows 1 and 2 keep "a" and "b", and the one
        // specimen lands in a new row 3.
        QVERIFY(data->DTFF("CONT", *m_grid, "1", "I1", {}, {}, {}, {}, {}, {}, 2));
        QCOMPARE(gridColumn(1), (QStringList{"a", "b", "C0"}));
    }

    void aRecordWithoutSpecimensEmptiesTheGridAndSavingDeletes()
    {
        fillGrid({{"0", "x", "1"}});
        auto data = onE2();
        // With no specimens, DTFFM disables the grid and paints it in the fixed colour but leaves
        // the cell texts.
        QVERIFY(data->DTFFM("CONT", *m_grid, "1", "I1"));
        QVERIFY(!m_grid->Enabled());
        QCOMPARE(m_grid->BackColor(), m_grid->BackColorFixed());
        QCOMPARE(gridColumn(1), QStringList{"x"});

        addSpecimen(0, "C0", Value(1.0f));
        // Storing from the disabled grid removes the record's specimens instead of writing the
        // shown "x".
        QVERIFY(data->DFTFM("CONT", *m_grid, "1", "I1"));
        QCOMPARE(column("CONT"), QStringList());

        addSpecimen(0, "C0", Value(1.0f));
        // A later DTFF with a specimen present enables the grid again and restores the window
        // background.
        QVERIFY(data->DTFF("CONT", *m_grid, "1", "I1"));
        QVERIFY(m_grid->Enabled());
        QCOMPARE(m_grid->BackColor(), Grid::WindowBackground);
    }

    void aTextThatIsNoNumberNamesRowAndColumnAndChangesNothing_data()
    {
        QTest::addColumn<bool>("command");
        QTest::newRow("statements") << false;
        QTest::newRow("command") << true;
    }

    void aTextThatIsNoNumberNamesRowAndColumnAndChangesNothing()
    {
        QFETCH(bool, command);
        addSpecimen(0, "C0", Value(1.0f));
        addSpecimen(1, "C1", Value(2.0f));
        // "zwei" in row 2 is not a number, so the store fails as a whole: M1 keeps 1 and 2 and row
        // 3 is not added, with plain statements and inside a command alike.
        fillGrid({{"0", "C0", "3"}, {"1", "C1", "zwei"}, {"2", "C2", "4"}});
        auto data = onE2();
        std::optional<DataCommand> running;
        if (command)
            running.emplace(db());
        m_dialogs->answer(Msg::Ok);
        QVERIFY(!data->DFTF("M1", *m_grid, "2", "I1"));
        if (command)
            running->end();
        QCOMPARE(column("M1"), (QStringList{"1", "2"}));
        const auto messages = m_dialogs->messages();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].title, QString("Datenfehler"));
        QCOMPARE(messages[0].style, Msg::OkCancel | Msg::Exclamation);
        // The message names the table column, the grid column, grid 0, the row and the offending
        // text, followed by the error.
        QVERIFY2(messages[0].text.startsWith("Werte der Spalte M1 der Tabelle E2 können nicht in die Spalte 2\n"
                                             "der FlexGrid-Tabelle 0 geschrieben werden!\nZeile 2: \"zwei\"\n"
                                             "VB-Error: "),
                 qPrintable(messages[0].text));
    }

    void aBadGridColumnIsReported_data()
    {
        QTest::addColumn<QString>("SPNR");
        QTest::addColumn<bool>("toTable");
        QTest::addColumn<QString>("expected");
        // Column 9 lies beyond the three grid columns and gives error 381; "x" is no column number
        // and gives error 13; with Cancel answered, the table keeps C0.
        QTest::newRow("beyond, storing") << "9" << true
                                         << "Werte der Spalte CONT der Tabelle E2 können nicht in die Spalte 9\n"
                                            "der FlexGrid-Tabelle 0 geschrieben werden!\n"
                                            "VB-Error: 381\nInvalid property array index";
        QTest::newRow("no number, loading") << "x" << false
                                            << "Werte der Spalte CONT der Tabelle E2 können nicht in die Spalte x\n"
                                               "der FlexGrid-Tabelle 0 eingelesen werden!\nVB-Error: 13\nType mismatch";
    }

    void aBadGridColumnIsReported()
    {
        QFETCH(QString, SPNR);
        QFETCH(bool, toTable);
        QFETCH(QString, expected);
        addSpecimen(0, "C0", Value(1.0f));
        auto data = onE2();
        m_dialogs->answer(Msg::Cancel);
        QVERIFY(!(toTable ? data->DFTF("CONT", *m_grid, SPNR, "I1") : data->DTFF("CONT", *m_grid, SPNR, "I1")));
        QCOMPARE(m_dialogs->messageTexts(), QStringList{expected});
        QCOMPARE(column("CONT"), QStringList{"C0"});
    }

    void textBoxes()
    {
        clsDATEN header(*m_context);
        header.setESPIDW(5);
        // DFTT writes a text into a column of header record 5 and DTFT reads it back; "2,65"
        // survives the decimal comma.
        QVERIFY(header.DFTT("KOM", "Probe 1,5 m"));
        QVERIFY(header.DFTT("RHS", "2,65"));
        QString text = "old";
        QVERIFY(header.DTFT("KOM", text));
        QCOMPARE(text, QString("Probe 1,5 m"));
        QVERIFY(header.DTFT("RHS", text));
        QCOMPARE(text, QString("2,65"));
        // An empty text reads back as a null string.
        QVERIFY(header.DFTT("KOM", ""));
        QVERIFY(header.DTFT("KOM", text));
        QCOMPARE(text, QString());

        m_dialogs->answer(Msg::Ok);
        text = "keep";
        // "eins" is no number for RHW and NOCOLUMN fails on reading; each gives one message, and
        // the failed read leaves the text at "keep".
        QVERIFY(!header.DFTT("RHW", "eins"));
        QVERIFY(!header.DTFT("NOCOLUMN", text));
        QCOMPARE(text, QString("keep"));
        QCOMPARE(m_dialogs->messages().size(), 2);
    }
};

VALDOR_TEST_MAIN(gridTransfers_test)
#include "gridTransfers_test.moc"
