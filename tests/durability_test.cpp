// When the calculation returns, its results are in the file: a process
// killed right afterwards loses nothing. The test runs the calculation in a
// child process (this executable with --calculate <database>) and kills it
// as soon as it reports that BERECHNUNG returned.
#include "ProgressReporter.h"
#include "Recordset.h"
#include "Schema.h"
#include "ScriptedDialogService.h"
#include "TestEnvironment.h"
#include "WorkingContext.h"
#include "clsBERECHNEN.h"

#include <QApplication>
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
        while (!output.contains('\n') && child.waitForReadyRead(60000))
            output += child.readAllStandardOutput();
        QCOMPARE(output, QByteArray("RETURNED\n"));
        child.kill();
        QVERIFY(child.waitForFinished());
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
        Schema::createProjectDatabase(path);
        {
            Connection db;
            db.open(Connection::connectionString(path));
            db.beginTransaction();
            db.execute("INSERT INTO [E1] ([ID],[KEN],[AKT],[RHS],[RHW]) VALUES (1,'B1',1,2.65,1)");
            for (int i = 0; i < Specimens; ++i)
                db.execute("INSERT INTO [E2] ([ID],[I1],[M1],[M2],[MC],[V]) VALUES (1,?,?,?,?,50)",
                           {Value(std::int16_t(i)), Value(m1(i, 0)), Value(m2(i)), Value(mC(i))});
            db.commit();
        }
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
};

int main(int argc, char* argv[])
{
    if (argc == 3 && QByteArray(argv[1]) == "--calculate")
        return calculateAndWait(QString::fromLocal8Bit(argv[2]));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    durability_test test;
    return QTest::qExec(&test, argc, argv);
}

#include "durability_test.moc"
