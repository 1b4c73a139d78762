// When the calculation returns, its results are in the file: a process
// killed right afterwards loses nothing. A process killed while it
// calculates leaves the results of the run before, whole. The test runs the
// calculation in a child process (this executable with --calculate
// <database>) and kills it as soon as it reports that BERECHNUNG returned,
// or at some moment after it began.
#include "ProgressReporter.h"
#include "Recordset.h"
#include "Schema.h"
#include "ScriptedDialogService.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "Transaction.h"
#include "WorkingContext.h"
#include "clsBERECHNEN.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {
constexpr int Specimens = 500;

struct NoProgress : ProgressReporter {
    void setProgress(int) override {}
};

// The child: calculate, say so, then wait to be killed.
int calculateAndWait(const QString& path)
{
    TestEnvironment environment;
    ScriptedDialogService dialogs;
    WorkingContext context(QFileInfo(path).absolutePath() + "/VALDOR", &environment);
    context.cnnX().open(Connection::connectionString(path));
    NoProgress progress;
    std::printf("STARTING\n");
    std::fflush(stdout);
    const bool done = clsBERECHNEN(context, progress).BERECHNUNG();
    std::printf(done && dialogs.messages().isEmpty() ? "RETURNED\n" : "FAILED\n");
    std::fflush(stdout);
    for (;;)
        std::this_thread::sleep_for(std::chrono::seconds(1));
}

float m1(int i, int run) { return 100.0f + i % 40 + run; }
float m2(int i) { return 80.0f + i % 30; }
float mC(int i) { return 20.0f + i % 7; }
}

class durability_test : public QObject {
    Q_OBJECT

    void runChildAndKill(const QString& path)
    {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {"--calculate", path});
        QVERIFY(child.waitForStarted());
        QByteArray output;
        while (output.count('\n') < 2 && child.waitForReadyRead(60000))
            output += child.readAllStandardOutput();
        QCOMPARE(output, QByteArray("STARTING\nRETURNED\n"));
        child.kill();
        QVERIFY(child.waitForFinished());
    }

    // Kills the child the given time after it began to calculate.
    void runChildAndKillAfter(const QString& path, int milliseconds)
    {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {"--calculate", path});
        QVERIFY(child.waitForStarted());
        QByteArray output;
        while (!output.contains('\n') && child.waitForReadyRead(60000))
            output += child.readAllStandardOutput();
        QCOMPARE(output, QByteArray("STARTING\n"));
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        child.kill();
        QVERIFY(child.waitForFinished());
    }

    static void createDatabase(const QString& path, int specimens)
    {
        Schema::createProjectDatabase(path);
        Connection db;
        db.open(Connection::connectionString(path));
        Transaction transaction(db);
        db.execute("INSERT INTO [E1] ([ID],[KEN],[AKT],[RHS],[RHW]) VALUES (1,'B1',1,2.65,1)");
        for (int i = 0; i < specimens; ++i)
            db.execute("INSERT INTO [E2] ([ID],[I1],[M1],[M2],[MC],[V]) VALUES (1,?,?,?,?,50)",
                       {Value(std::int16_t(i)), Value(m1(i, 0)), Value(m2(i)), Value(mC(i))});
        transaction.commit();
    }

    // The run whose water contents the file holds: all of one run, or none
    // (-1); -2 when the rows are of no run or of several.
    static int wholeRun(const QString& path, int specimens, int runs)
    {
        Connection db;
        db.open(Connection::connectionString(path));
        Recordset rows(db, "SELECT [I1],[W] FROM [A2] WHERE [ID]=1 ORDER BY [I1]");
        if (rows.IsEOF())
            return -1;
        if (rows.RecordCount() != specimens)
            return -2;
        int found = -2;
        for (int i = 0; !rows.IsEOF(); rows.MoveNext(), ++i) {
            int run = -2;
            for (int r = 0; r < runs; ++r)
                if (rows.Field(0).toLong() == i
                    && rows.Field(1).toSingle() == float((double(m1(i, r)) - m2(i)) / (double(m2(i)) - mC(i))))
                    run = r;
            if (run == -2 || (found != -2 && run != found))
                return -2;
            found = run;
        }
        return found;
    }

    void checkResults(const QString& path, int run)
    {
        Connection db;
        db.open(Connection::connectionString(path));
        Recordset rows(db, "SELECT [I1],[W] FROM [A2] WHERE [ID]=1 ORDER BY [I1]");
        QCOMPARE(rows.RecordCount(), Specimens);
        for (int i = 0; !rows.IsEOF(); rows.MoveNext(), ++i) {
            QCOMPARE(rows.Field(0).toLong(), i);
            const float w = float((double(m1(i, run)) - m2(i)) / (double(m2(i)) - mC(i)));
            QCOMPARE(rows.Field(1).toSingle(), w);
        }
    }

private slots:
    void resultsSurviveAKill()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("VALDOR.mdb");
        createDatabase(path, Specimens);
        // First run: the result rows are new; second run: they exist and change.
        for (int run = 0; run < 2; ++run) {
            if (run > 0) {
                Connection db;
                db.open(Connection::connectionString(path));
                db.execute("UPDATE [E2] SET [M1]=[M1]+1");
            }
            runChildAndKill(path);
            checkResults(path, run);
        }
    }

    // Killed at any moment of a run, the file holds the results of the run
    // before or of this one, never a part of a run. The moments spread over
    // the time a whole run takes, most of them near its end, where the
    // results are written.
    void killDuringACalculationLeavesWholeRuns()
    {
        constexpr int Many = 20000;
        QTemporaryDir dir;
        const QString path = dir.filePath("VALDOR.mdb");
        createDatabase(path, Many);
        QElapsedTimer timer;
        timer.start();
        runChildAndKill(path);
        const double whole = double(timer.elapsed());
        QCOMPARE(wholeRun(path, Many, 1), 0);
        int committed = 0;   // the last run known to be in the file
        const double moments[] = {0.1, 0.3, 0.5, 0.6, 0.65, 0.68, 0.7, 0.72, 0.74, 0.76, 0.78, 0.8, 0.85, 0.9, 1.0};
        for (int run = 1; run <= int(std::size(moments)); ++run) {
            {
                Connection db;
                db.open(Connection::connectionString(path));
                db.execute("UPDATE [E2] SET [M1]=[M1]+1");
            }
            const int milliseconds = int(moments[run - 1] * whole);
            runChildAndKillAfter(path, milliseconds);
            const int found = wholeRun(path, Many, run + 1);
            QVERIFY2(found == committed || found == run,
                     qPrintable(QString("killed %1 ms into run %2: rows of run %3").arg(milliseconds).arg(run).arg(found)));
            committed = found;
        }
    }
};

int main(int argc, char* argv[])
{
    if (argc == 3 && QByteArray(argv[1]) == "--calculate")
        return calculateAndWait(QString::fromLocal8Bit(argv[2]));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    FreshSettings settings;
    QApplication application(argc, argv);
    durability_test test;
    return QTest::qExec(&test, argc, argv);
}

#include "durability_test.moc"
