// The calculation of one record: formulas to single precision, the branches
// without volume or grain density, its error messages and their answers.
#include "FileSizeLimit.h"
#include "Recordset.h"
#include "Schema.h"
#include "ScriptedDialogService.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "WorkingContext.h"
#include "clsBERECHNEN.h"
#include "ProgressReporter.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {
// Collects every progress value the calculation reports, so a test can compare the whole sequence.
// A finished run gives {0, 30, 60, 100}.
struct RecordedProgress : ProgressReporter {
    QList<int> values;
    void setProgress(int value) override { values << value; }
};

// Holds one A2 row's computed columns as singles, in the order results() selects them.
struct Results {
    float RH, RHD, W, E, SR, RHSR, WSR;
};
}
Q_DECLARE_METATYPE(Value)

class clsBERECHNEN_test : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnvironment> m_environment;
    // Answers are queued into this script before a run, and every message box the run raised is
    // read back from it.
    std::unique_ptr<ScriptedDialogService> m_dialogs;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<WorkingContext> m_context;
    RecordedProgress m_progress;

    Connection& db() { return m_context->cnnX(); }

    // Inserts an E1 record with KEN "B<id>". The grain density is a Value, so a test can pass Null
    // or zero; the water density defaults to 1.0.
    void addRecord(std::int32_t id, bool active, const Value& rhoS, const Value& rhoW = Value(1.0f))
    {
        db().execute("INSERT INTO [E1] ([ID],[KEN],[AKT],[RHS],[RHW]) VALUES (?,?,?,?,?)",
                     {Value(id), Value("B" + QString::number(id)), Value(active), rhoS, rhoW});
    }

    // Diameter 8 and height 2 are fixed. The volume is a Value so tests can store Null, zero or a
    // real volume.
    void addSpecimen(std::int32_t id, int number, float m1, float m2, float mC, const Value& volume)
    {
        db().execute("INSERT INTO [E2] ([ID],[I1],[M1],[M2],[MC],[D],[H],[V]) VALUES (?,?,?,?,?,?,?,?)",
                     {Value(id), Value(std::int16_t(number)), Value(m1), Value(m2), Value(mC), Value(8.0f),
                      Value(2.0f), volume});
    }

    // Counts the record's A2 rows. This tells a run that wrote nothing (0) apart from one that
    // kept its rows.
    int resultRows(std::int32_t id)
    {
        Recordset rows(db(), "SELECT COUNT(*) FROM [A2] WHERE [ID]=?", {Value(id)});
        return rows.Field(0).toLong();
    }

    Results results(std::int32_t id, int number)
    {
        Recordset rows(db(), "SELECT [RH],[RHD],[W],[E],[SR],[RHSR],[WSR] FROM [A2] WHERE [ID]=? AND [I1]=?",
                       {Value(id), Value(std::int16_t(number))});
        // A missing row fails the test. The zero-initialised Results returned here only lets the
        // caller finish.
        if (rows.IsEOF()) {
            QTest::qFail("no result row", __FILE__, __LINE__);
            return {};
        }
        const auto f = [&](int i) { return rows.Field(i).toSingle(); };
        return {f(0), f(1), f(2), f(3), f(4), f(5), f(6)};
    }

    // Builds a new calculation object over the shared context and progress recorder on every call.
    // BERECHNUNG's result is false when the run was cancelled or failed.
    bool calculate()
    {
        clsBERECHNEN calculation(*m_context, m_progress);
        return calculation.BERECHNUNG();
    }

    // Checks the index-th message: text "VB-Fehler:<number>" plus a line with the description,
    // OK/Cancel buttons with an exclamation icon, and the calculation's title.
    void checkError(int index, long number, const QString& description)
    {
        const auto messages = m_dialogs->messages();
        // A missing message fails here rather than indexing past the list.
        QVERIFY(index < messages.size());
        QCOMPARE(messages[index].text, "VB-Fehler:" + QString::number(number) + "\n" + description);
        QCOMPARE(messages[index].style, Msg::OkCancel | Msg::Exclamation);
        QCOMPARE(messages[index].title, QString("Auswerten/Neuberechnen"));
    }

private slots:
    // Every test gets a fresh environment, dialog script and empty project.
    void init()
    {
        m_environment = std::make_unique<TestEnvironment>();
        m_dialogs = std::make_unique<ScriptedDialogService>();
        m_dir = std::make_unique<QTemporaryDir>();
        m_progress.values.clear();
        m_context = openEmptyProject(*m_dir, *m_environment);
        // Record 3 is inactive and keeps its specimen. Tests check it gains no A2 rows, so a run
        // touches only active records.
        addRecord(3, false, Value(2.7f));   // another record, never touched
        addSpecimen(3, 0, 50, 40, 10, Value(20.0f));
    }

    // The context, which holds the connection, is released before the temporary folder that
    // contains its file.
    void cleanup()
    {
        m_context.reset();
        m_dir.reset();
        m_dialogs.reset();
        m_environment.reset();
    }

    // Two identical specimens: W = (118 - 100) / (100 - 20) = 0.225 and RHD = 80 / 50 = 1.6. The
    // other values agree with RH = 1.6 · 1.225 = 1.96, E = 2.65 / 1.6 - 1 = 0.65625 and WSR =
    // 1/1.6 - 1/2.65 = 0.247642. They also agree with SR = 0.225 / 0.247642 and RHSR = 1.6 · (1 +
    // 0.247642).
    void workedExample()
    {
        addRecord(5, true, Value(2.65f));
        addSpecimen(5, 0, 118, 100, 20, Value(50.0f));
        addSpecimen(5, 1, 118, 100, 20, Value(50.0f));
        QVERIFY(calculate());
        QVERIFY(m_dialogs->messages().isEmpty());
        // Progress rises in four steps, ending at 100 only when the run finishes.
        QCOMPARE(m_progress.values, QList<int>({0, 30, 60, 100}));
        QCOMPARE(resultRows(5), 2);
        const Results r = results(5, 1);
        QCOMPARE(r.W, 0.225f);
        QCOMPARE(r.RHD, 1.6f);
        QCOMPARE(r.RH, 1.96f);
        QCOMPARE(r.E, 0.65625f);
        QCOMPARE(r.SR, 0.908571f);
        QCOMPARE(r.RHSR, 1.996226f);
        QCOMPARE(r.WSR, 0.247642f);
        // Each formula is evaluated in double precision from the stored singles.
        const double w = (118.0 - 100.0) / (100.0 - 20.0);
        // The dry density is rounded to float first, as the stored single would be, before it
        // enters the SR formula.
        const double rhd = float((100.0 - 20.0) / 50.0);
        QCOMPARE(r.SR, float(double(float(w)) / ((1 / rhd - 1 / double(2.65f)) * 1.0)));
        // The inactive record 3 gains no result rows.
        QCOMPARE(resultRows(3), 0);
    }

    void specimenWithoutVolume_data()
    {
        QTest::addColumn<Value>("volume");
        QTest::newRow("Null") << Value::null();
        QTest::newRow("zero") << Value(0.0f);
    }

    // A Null or zero volume leaves only the water content computable: W is 0.225, every density
    // and value derived from it is stored as 0, and no message is shown.
    void specimenWithoutVolume()
    {
        QFETCH(Value, volume);
        addRecord(5, true, Value(2.65f));
        addSpecimen(5, 0, 118, 100, 20, volume);   // diameter and height alone give no volume
        QVERIFY(calculate());
        const Results r = results(5, 0);
        QCOMPARE(r.W, 0.225f);
        for (float other : {r.RHD, r.RH, r.E, r.SR, r.RHSR, r.WSR})
            QCOMPARE(other, 0.0f);
        QVERIFY(m_dialogs->messages().isEmpty());
    }

    void recordWithoutGrainDensity_data()
    {
        QTest::addColumn<Value>("rhoS");
        QTest::newRow("Null") << Value::null();
        QTest::newRow("zero") << Value(0.0f);
    }

    // Without a grain density (Null or zero), W, RHD and RH are still computed from masses and
    // volume. E, SR, RHSR and WSR need the grain density and are stored as 0, with no message.
    void recordWithoutGrainDensity()
    {
        QFETCH(Value, rhoS);
        addRecord(5, true, rhoS);
        addSpecimen(5, 0, 118, 100, 20, Value(50.0f));
        QVERIFY(calculate());
        const Results r = results(5, 0);
        QCOMPARE(r.W, 0.225f);
        QCOMPARE(r.RHD, 1.6f);
        QCOMPARE(r.RH, 1.96f);
        for (float other : {r.E, r.SR, r.RHSR, r.WSR})
            QCOMPARE(other, 0.0f);
        QVERIFY(m_dialogs->messages().isEmpty());
    }

    // With no specimens, the record's 0 / 0 is reported as error 6. Answering OK lets the run
    // finish and return true, writing one all-zero A2 row with I1 0, and progress still reaches
    // 100.
    void recordWithoutSpecimens()
    {
        addRecord(5, true, Value(2.65f));
        m_dialogs->answer(Msg::Ok);
        QVERIFY(calculate());
        QCOMPARE(m_dialogs->messages().size(), 1);
        checkError(0, 6, "Overflow");   // 0 / 0
        QCOMPARE(resultRows(5), 1);
        const Results r = results(5, 0);
        for (float value : {r.W, r.RHD, r.RH, r.E, r.SR, r.RHSR, r.WSR})
            QCOMPARE(value, 0.0f);
        QCOMPARE(m_progress.values, QList<int>({0, 30, 60, 100}));
    }

    // m2 equal to mC makes W's denominator zero, and the volume gives RHD = 0 / 50 = 0.
    void dryMassEqualToContainer()
    {
        addRecord(5, true, Value(2.65f));
        addSpecimen(5, 0, 118, 20, 20, Value(50.0f));
        // One OK answer is queued for each of the four expected division errors, so the run goes
        // on past each one.
        for (int i = 0; i < 4; ++i)
            m_dialogs->answer(Msg::Ok);
        QVERIFY(calculate());
        // W, then SR, WSR and E divide by the dry density 0.
        QCOMPARE(m_dialogs->messages().size(), 4);
        for (int i = 0; i < 4; ++i)
            checkError(i, 11, "Division by zero");
        const Results r = results(5, 0);
        QCOMPARE(r.W, 0.0f);
        QCOMPARE(r.RHD, 0.0f);
        QCOMPARE(r.RH, 0.0f);
        QCOMPARE(r.RHSR, 1.0f);   // the water density
        QCOMPARE(r.SR, 0.0f);
        QCOMPARE(r.WSR, 0.0f);
        QCOMPARE(r.E, 0.0f);
    }

    // m1 = 3e38 over m2 - mC = 0.001 gives W near 3e41, beyond the single range. This is reported
    // as error 6 and W is stored as 0. The Null volume keeps the densities out of the run.
    void resultBeyondSinglePrecisionIsAnOverflow()
    {
        addRecord(5, true, Value(2.65f));
        addSpecimen(5, 0, 3e38f, 0.001f, 0, Value::null());
        m_dialogs->answer(Msg::Ok);
        QVERIFY(calculate());
        QCOMPARE(m_dialogs->messages().size(), 1);
        checkError(0, 6, "Overflow");
        QCOMPARE(results(5, 0).W, 0.0f);
    }

    // The first specimen's division by zero is answered with Cancel. The run returns false, stores
    // no rows for record 5 (not even for the second, valid specimen), and progress stops at 30.
    void cancelOnFirstErrorReturnsFalse()
    {
        addRecord(5, true, Value(2.65f));
        addSpecimen(5, 0, 118, 20, 20, Value(50.0f));
        addSpecimen(5, 1, 118, 100, 20, Value(50.0f));
        m_dialogs->answer(Msg::Cancel);
        QVERIFY(!calculate());
        QCOMPARE(m_dialogs->messages().size(), 1);
        checkError(0, 11, "Division by zero");
        QCOMPARE(resultRows(5), 0);
        QCOMPARE(m_progress.values, QList<int>({0, 30}));
    }

    // Results that cannot be written when the run's command ends (a full
    // disk) are no results: the run fails whatever the answer, so no caller
    // takes what A2 holds for current.
    void resultsThatCannotBeWrittenFailTheRun()
    {
        // 300 specimens make enough result rows that the file must grow to hold them.
        // FileSizeLimit fixes the file at its current size for the run.
        addRecord(5, true, Value(2.65f));
        for (int i = 0; i < 300; ++i)
            addSpecimen(5, i, 118, 100, 20, Value(50.0f));
        const qint64 size = QFileInfo(db().path()).size();
        m_dialogs->answer(Msg::Ok);
        // The limit lives only in the inner block, so the checks below run on a file that can grow
        // again.
        bool done = true;
        {
            FileSizeLimit limit(size);   // the file cannot grow
            done = calculate();
        }
        // Even with OK queued as the answer, the run fails, stores no rows and leaves no
        // transaction open.
        QVERIFY(!done);
        QCOMPARE(m_dialogs->messages().size(), 1);
        QVERIFY2(m_dialogs->messages()[0].text.startsWith("VB-Fehler:"), qPrintable(m_dialogs->messages()[0].text));
        QCOMPARE(resultRows(5), 0);
        QVERIFY(!db().inTransaction());
    }

    // Closing the working copy before the run gives error 3704. Answering Cancel makes the run
    // return false.
    void closedWorkingCopyIsReported()
    {
        db().close();
        m_dialogs->answer(Msg::Cancel);
        QVERIFY(!calculate());
        QCOMPARE(m_dialogs->messages().size(), 1);
        checkError(0, 3704, "Operation is not allowed when the object is closed.");
    }

    // A volume that cannot be read (a value beyond single precision that
    // another tool stored) is reported and counts as none for its own
    // specimen only: the specimen before it keeps its densities, it gets W only.
    void unreadableVolumeCountsAsNoneForItsSpecimen()
    {
        // The SQL update stores 1e300, a value beyond single precision, as specimen 1's volume.
        // The message is titled "Datenfehler", not the calculation's title. Specimen 0 keeps RHD
        // 1.6, while specimen 1 gets only W.
        addRecord(5, true, Value(2.65f));
        addSpecimen(5, 0, 118, 100, 20, Value(50.0f));
        addSpecimen(5, 1, 118, 100, 20, Value(50.0f));
        db().execute("UPDATE [E2] SET [V]=1e300 WHERE [ID]=5 AND [I1]=1");
        m_dialogs->answer(Msg::Ok);
        QVERIFY(calculate());
        QCOMPARE(m_dialogs->messages().size(), 1);
        QCOMPARE(m_dialogs->messages()[0].title, QString("Datenfehler"));
        QCOMPARE(results(5, 0).RHD, 1.6f);
        const Results second = results(5, 1);
        QCOMPARE(second.W, 0.225f);
        QCOMPARE(second.RHD, 0.0f);
        QCOMPARE(second.RH, 0.0f);
        QCOMPARE(second.SR, 0.0f);
    }

    // The second run, after M1 is raised to 120, recomputes W = (120 - 100) / (100 - 20) = 0.25.
    // The hand-made A2 row with I1 7, which has no specimen, keeps W 0.5 and a Null RH, so the
    // record ends with two rows.
    void newRunOverwritesItsRowsOnly()
    {
        addRecord(5, true, Value(2.65f));
        addSpecimen(5, 0, 118, 100, 20, Value(50.0f));
        QVERIFY(calculate());
        db().execute("UPDATE [E2] SET [M1]=120 WHERE [ID]=5");
        db().execute("INSERT INTO [A2] ([ID],[I1],[W]) VALUES (5,7,0.5)");
        QVERIFY(calculate());
        QCOMPARE(resultRows(5), 2);
        QCOMPARE(results(5, 0).W, 0.25f);
        Recordset untouched(db(), "SELECT [W],[RH] FROM [A2] WHERE [ID]=5 AND [I1]=7");
        QCOMPARE(untouched.Field(0), Value(0.5f));
        QVERIFY(untouched.Field(1).isNull());
        // The results are committed: another connection reads them.
        Connection other;
        // A second connection to the same file sees the new W, so the run's results are committed,
        // not held in an open transaction.
        other.open(Connection::connectionString(db().path()));
        Recordset rows(other, "SELECT [W] FROM [A2] WHERE [ID]=5 AND [I1]=0");
        QCOMPARE(rows.Field(0).toSingle(), 0.25f);
    }
};

VALDOR_TEST_MAIN(clsBERECHNEN_test)
#include "clsBERECHNEN_test.moc"
