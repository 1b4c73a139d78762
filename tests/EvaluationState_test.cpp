// A record's evaluation state (its A1 row): made anew with BONEU true,
// marked valid, and the failure of marking a record that has no row.
#include "EvaluationState.h"
#include "Recordset.h"
#include "RuntimeError.h"
#include "ScriptedDialogService.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "WorkingContext.h"

#include <QTemporaryDir>
#include <QTest>
#include <memory>

class EvaluationState_test : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnvironment> m_environment;
    // Each member is made anew in init for every test and dropped in cleanup.
    std::unique_ptr<ScriptedDialogService> m_dialogs;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<WorkingContext> m_context;

    // The project connection of the working context, on which all rows are read and written.
    Connection& db() { return m_context->cnnX(); }

    // The A1 rows as "ID:BONEU" in the order of their IDs.
    QStringList rows()
    {
        // Each row becomes text such as "3:false", so one comparison checks IDs, order and flags
        // together.
        QStringList list;
        for (Recordset a1(db(), "SELECT [ID],[BONEU] FROM [A1] ORDER BY [ID]"); !a1.IsEOF(); a1.MoveNext())
            list << a1.Field(0).toText() + ":" + (a1.Field(1).toBoolean() ? "true" : "false");
        return list;
    }

private slots:
    void init()
    {
        // The environment and dialog service exist before the project is opened on them.
        m_environment = std::make_unique<TestEnvironment>();
        m_dialogs = std::make_unique<ScriptedDialogService>();
        m_dir = std::make_unique<QTemporaryDir>();
        m_context = openEmptyProject(*m_dir, *m_environment);
        db().execute("INSERT INTO [A1] ([ID],[BONEU]) VALUES (3,0)");   // another record's, never touched
    }

    void cleanup()
    {
        // Released in the reverse order of creation, so the project is closed before its folder is
        // removed.
        m_context.reset();
        m_dir.reset();
        m_dialogs.reset();
        m_environment.reset();
    }

    void renewMakesTheRowAnew_data()
    {
        QTest::addColumn<QString>("before");   // the record's row before: none, or its BONEU
        QTest::newRow("no row") << QString();
        QTest::newRow("valid results") << QString("0");
        QTest::newRow("results not valid") << QString("1");
    }

    void renewMakesTheRowAnew()
    {
        QFETCH(QString, before);
        // An empty value means the record has no row before renew; otherwise row 5 is inserted
        // with that BONEU.
        if (!before.isEmpty())
            db().execute("INSERT INTO [A1] ([ID],[BONEU]) VALUES (5," + before + ")");
        // Whatever was there before, renew leaves exactly one row for record 5 with BONEU true,
        // and row 3 unchanged.
        EvaluationState::renew(db(), 5);
        QCOMPARE(rows(), QStringList({"3:false", "5:true"}));
        // setCalculated sets BONEU of the record's row to false.
        EvaluationState::setCalculated(db(), 5);
        QCOMPARE(rows(), QStringList({"3:false", "5:false"}));
        // Neither step shows a message.
        QVERIFY(m_dialogs->messages().isEmpty());
    }

    void markingARecordWithoutRowIsNoCurrentRecord()
    {
        try {
            // Record 5 has no row here, so marking it must throw NoCurrentRecord.
            EvaluationState::setCalculated(db(), 5);
            QFAIL("no error");
        } catch (const RuntimeError& error) {
            QCOMPARE(error.number(), long(RuntimeError::NoCurrentRecord));
        }
        // The failed marking creates no row.
        QCOMPARE(rows(), QStringList({"3:false"}));
    }
};

VALDOR_TEST_MAIN(EvaluationState_test)
#include "EvaluationState_test.moc"
