// Several people on one project: "Speichern" writes the working copy into
// the project under the project's lock and merges, record by record, what
// others saved there since the working copy was made.
#include "Compaction.h"
#include "Connection.h"
#include "DataCommand.h"
#include "FileContent.h"
#include "RuntimeError.h"
#include "clsDATEN.h"
#include "FileSystem.h"
#include "FrameProgram.h"
#include "ProjectFingerprint.h"
#include "ProjectSave.h"
#include "RecordCopy.h"
#include "Recordset.h"
#include "Schema.h"
#include "ScriptedDialogService.h"
#include "StartupView.h"
#include "TestEnvironment.h"
#include "Transaction.h"
#include "WorkingContext.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <sqlite3.h>
#include <QTest>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

namespace {
struct SilentView : StartupView {
    void setEnglish() override {}
    void setPanel(int, const QString&, const QString&) override {}
};

// The rows a query finds in a file, a line each, its values separated by "|".
QString rows(const QString& path, const QString& sql)
{
    // A connection of its own on each call, closed on return, so the query sees the file as stored
    // and not a transaction of a run's connection.
    Connection db;
    db.open(Connection::connectionString(path));
    QStringList lines;
    // Each value becomes text, a row's values are joined with "|" and rows with "\n". Codes on the
    // installed demo, for example, gives "1|B1-3.2|" followed by Comment1, then record 2 on the
    // next line.
    for (Statement statement = db.prepare(sql); statement.step();) {
        QStringList values;
        for (int i = 0; i < statement.columnCount(); ++i)
            values << statement.value(i, std::nullopt).toText();
        lines << values.join("|");
    }
    return lines.join("\n");
}

// Runs statements separated by ";" on a connection, in one transaction.
void execute(Connection& db, const QString& statements)
{
    Transaction transaction(db);
    // Splits on every ";", so no statement may carry a semicolon inside a string literal. Empty
    // parts are skipped, so an empty string, as the data rows use for "no change", runs nothing
    // and commits an empty transaction.
    for (const QString& sql : statements.split(';', Qt::SkipEmptyParts))
        db.execute(sql.trimmed());
    // Committed only after every statement has run, so a test's edit reaches the working copy as
    // one change.
    transaction.commit();
}

// Every table of a record, as the project and a working copy must agree on them.
const QString AllRecords = QStringLiteral(
    "SELECT 'E1',[ID],[KEN],[KOM],[AKT],[RHS],[RHW] FROM [E1] UNION ALL "
    "SELECT 'E2',[ID],[I1],[CONT],[M1],[M2],[MC] FROM [E2] UNION ALL "
    "SELECT 'A1',[ID],[BONEU],NULL,NULL,NULL,NULL FROM [A1] UNION ALL "
    "SELECT 'A2',[ID],[I1],[RH],[W],[E],[SR] FROM [A2] UNION ALL "
    "SELECT 'M1',[IDM],[KOM],NULL,NULL,NULL,NULL FROM [M1] ORDER BY 1,2,3");

// Each record's ID, code and comment in E1, ordered by ID: the view most tests compare.
const QString Codes = QStringLiteral("SELECT [ID],[KEN],[KOM] FROM [E1] ORDER BY [ID]");
// The comments records 1 and 2 have in the demo project as installed; they appear in the
// expectations wherever nobody changed that record.
const QString Comment1 = QStringLiteral("Ton, steif, Bohrung B1 3,2 m");
const QString Comment2 = QStringLiteral("Schluff, sandig, Bohrung B2 1,5 m");

QString valdor()
{
    // The built VALDOR program, found through VALDOR_BUILD_DIR. An unset variable yields
    // "/VALDOR/VALDOR", and the process then fails to start.
    return qEnvironmentVariable("VALDOR_BUILD_DIR") + "/VALDOR/VALDOR";
}

// The command-line evaluation, as a laboratory runs it in the background.
void startEvaluation(QProcess& process, const QStringList& arguments)
{
    // Display variables are removed so the child runs without a window system. The locale
    // overrides are removed and LANG is fixed, so the child's output does not depend on the test
    // runner's environment.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "LC_ALL", "LC_MESSAGES", "LANGUAGE"})
        environment.remove(name);
    environment.insert("LANG", "de_DE.UTF-8");
    process.setProcessEnvironment(environment);
    // Starts asynchronously; callers wait with waitForFinished or read its standard error as it
    // comes.
    process.start(valdor(), arguments);
}

// Two users on the demo project TE0000.00: the tester, whose hand-over the
// installation wrote, and Anna.
struct TwoUsers {
    TestEnvironment testerEnvironment;
    // Declared after testerEnvironment because it is built from it, and member order decides
    // construction order. The installation writes the tester's hand-over.
    TestInstallation installation{testerEnvironment};
    TestEnvironment annaEnvironment;
    ScriptedDialogService dialogs;
    // Empty until started() fills them; the destructor ends only the runs that were started.
    std::unique_ptr<WorkingContext> tester;
    std::unique_ptr<WorkingContext> anna;

    // The language is set on both environments before any run starts, so both runs and their
    // dialogs use it.
    explicit TwoUsers(const QString& language = "de")
    {
        testerEnvironment.language = language;
        annaEnvironment.language = language;
        annaEnvironment.user = "anna";
        // Anna's hand-over names the installation's database folder and the demo project
        // TE0000.00, so both runs work on the same project file.
        FrameProgram::writeHandOver(
            {installation.databaseFolder(), installation.root() + "/PROJEKTE", "TE0000.00", "ANNA"}, annaEnvironment);
    }
    ~TwoUsers()
    {
        // Each started run is ended with GEAENDERT cleared. This is done for the tester and Anna
        // in turn, and a test that never started one of them leaves that pointer null and it is
        // skipped.
        for (auto* context : {&tester, &anna})
            if (*context) {
                (*context)->GEAENDERT = false;
                (*context)->endRun();
            }
    }
    // Not copyable: the object ends the runs it holds when destroyed.
    TwoUsers(const TwoUsers&) = delete;
    TwoUsers& operator=(const TwoUsers&) = delete;

    QString project() const { return installation.projectDatabase(); }
};

WorkingContext& started(TwoUsers& users, std::unique_ptr<WorkingContext>& context, TestEnvironment& environment)
{
    // Replaces any run the pointer held. qFatal ends the whole test binary when the start fails,
    // because every caller needs a started run.
    context = std::make_unique<WorkingContext>(users.installation.programFolder(), &environment);
    SilentView view;
    if (context->start(view) != WorkingContext::StartResult::Started)
        qFatal("the run did not start");
    return *context;
}

bool save(WorkingContext& context)
{
    // The title is chosen by the run's language: "Speichern" or "Save", as conflictIsAsked checks.
    // The result is false when the user cancels or the project stays locked; a damaged working
    // copy throws a RuntimeError instead.
    return ProjectSave(context, context.text("Speichern", "Save")).save();
}
}

class ProjectSaveTest : public QObject {
    Q_OBJECT

private slots:
    // The first saves record 1, the second, who started earlier, record 2:
    // both edits are in the project, nobody is asked.
    void lastSaveKeepsTheFirstSave()
    {
        TwoUsers users;
        WorkingContext& tester = started(users, users.tester, users.testerEnvironment);
        // Both runs start before either saves, so both working copies come from the same state of
        // the project.
        WorkingContext& anna = started(users, users.anna, users.annaEnvironment);
        execute(tester.cnnX(), "UPDATE [E1] SET [KOM]='vom Tester' WHERE [ID]=1");
        QVERIFY(save(tester));
        execute(anna.cnnX(), "UPDATE [E1] SET [KOM]='von Anna' WHERE [ID]=2");
        // Anna's working copy lacks the tester's edit of record 1, yet her save keeps it, because
        // she did not change record 1 herself.
        QVERIFY(save(anna));

        const QString both = "1|B1-3.2|vom Tester\n2|B2-1.5|von Anna";
        QCOMPARE(rows(users.project(), Codes), both);
        QVERIFY(users.dialogs.shown().isEmpty());
        // Anna's working copy now holds what she saved: the tester's edit too.
        QCOMPARE(rows(anna.XMDBPFAD(), AllRecords), rows(users.project(), AllRecords));
        // The tester saves again, against what he saved last: Anna's edit stays.
        execute(tester.cnnX(), "UPDATE [E2] SET [M1]=[M1]+1 WHERE [ID]=1");
        // The tester's base is now what he saved before, so Anna's record 2 is a change of theirs
        // only and is taken over.
        QVERIFY(save(tester));
        QCOMPARE(rows(users.project(), Codes), both);
        QCOMPARE(rows(tester.XMDBPFAD(), AllRecords), rows(users.project(), AllRecords));
        QVERIFY(users.dialogs.shown().isEmpty());
    }

    // Records exported into the project from another one are kept when the
    // project's own user saves later.
    void exportedRecordsAreKept()
    {
        TwoUsers users;
        WorkingContext& anna = started(users, users.anna, users.annaEnvironment);
        const QString sibling = users.installation.root() + "/PROJEKTE/" + FrameProgram::SiblingProject + "/VALDOR.mdb";
        {
            Connection source;
            source.open(Connection::connectionString(sibling));
            Connection destination;
            destination.open(Connection::connectionString(users.project()));
            // Written straight into the project file after Anna's run started, so her working copy
            // does not have the record.
            RecordCopy copy(source, destination);
            // Copies the sibling's record 2. The result, 3, is the ID it gets in the project,
            // because IDs 1 and 2 are taken there.
            QCOMPARE(copy.copy(2), 3);
            copy.commit();
        }
        execute(anna.cnnX(), "UPDATE [E1] SET [KOM]='von Anna' WHERE [ID]=1");
        QVERIFY(save(anna));
        QCOMPARE(rows(users.project(), "SELECT [ID],[KEN] FROM [E1] ORDER BY [ID]"), "1|B1-3.2\n2|B2-1.5\n3|S4-0.8");
        QCOMPARE(rows(users.project(), "SELECT [KOM] FROM [E1] WHERE [ID]=1"), QString("von Anna"));
        // The new record 3 brings as many E2 lines as record 2 has in the sibling.
        QCOMPARE(rows(users.project(), "SELECT COUNT(*) FROM [E2] WHERE [ID]=3"),
                 rows(sibling, "SELECT COUNT(*) FROM [E2] WHERE [ID]=2"));
        QVERIFY(users.dialogs.shown().isEmpty());
    }

    // The results of a command-line evaluation are kept when a desktop user
    // who started before it saves afterwards; the record whose inputs the
    // user changed meanwhile keeps the run's results marked not current.
    void evaluationResultsAreKept()
    {
        TwoUsers users;
        WorkingContext& anna = started(users, users.anna, users.annaEnvironment);
        QProcess run;
        // The evaluation writes its results for both records into the project file while Anna's
        // run is open.
        startEvaluation(run, {"--evaluate", users.project(), "--record", "B1-3.2", "--record", "B2-1.5", "--quiet"});
        QVERIFY(run.waitForFinished(120000));
        QCOMPARE(run.exitCode(), 0);
        const QString results = rows(users.project(), "SELECT * FROM [A2] ORDER BY [ID],[I1]");
        QVERIFY(!results.isEmpty());
        // After the evaluation, BONEU is 0 for both records: their results are current.
        QCOMPARE(rows(users.project(), "SELECT [ID],[BONEU] FROM [A1] WHERE [ID]>0 ORDER BY [ID]"), "1|0\n2|0");

        execute(anna.cnnX(), "UPDATE [E1] SET [KOM]='von Anna' WHERE [ID]=2");
        QVERIFY(save(anna));
        QCOMPARE(rows(users.project(), "SELECT * FROM [A2] ORDER BY [ID],[I1]"), results);
        QCOMPARE(rows(users.project(), "SELECT [KOM] FROM [E1] WHERE [ID]=2"), QString("von Anna"));
        // The run's results stay, but record 2 is now marked 1 because Anna changed it after the
        // evaluation; record 1 stays 0.
        QCOMPARE(rows(users.project(), "SELECT [ID],[BONEU] FROM [A1] WHERE [ID]>0 ORDER BY [ID]"), "1|0\n2|1");
        QCOMPARE(rows(anna.XMDBPFAD(), AllRecords), rows(users.project(), AllRecords));
        QVERIFY(users.dialogs.shown().isEmpty());
    }

    // An evaluation started while a save holds the project's lock (the save
    // is asking about a record) waits for it, says so, and then stores its
    // results: nothing goes into a file the save replaced.
    void evaluationWaitsForASave()
    {
        TwoUsers users;
        WorkingContext& tester = started(users, users.tester, users.testerEnvironment);
        WorkingContext& anna = started(users, users.anna, users.annaEnvironment);
        execute(anna.cnnX(), "UPDATE [E1] SET [KOM]='von Anna' WHERE [ID]=1");
        // Anna saves a different edit of record 1 first, so the tester's save must ask about that
        // record and holds the lock while it does.
        QVERIFY(save(anna));
        execute(tester.cnnX(), "UPDATE [E1] SET [KOM]='vom Tester' WHERE [ID]=1");
        QProcess run;
        QByteArray said;
        // The callback runs while the question is open. It starts the evaluation and collects
        // standard error until the child says it is waiting, or until 60 seconds pass without
        // output. Answer 0 keeps the tester's version.
        users.dialogs.answerChoice(0, std::nullopt, [&] {
            run.setReadChannel(QProcess::StandardError);
            startEvaluation(run, {"--evaluate", users.project(), "--record", "B2-1.5"});
            while (!said.contains("waiting") && run.waitForReadyRead(60000))
                said += run.readAllStandardError();
        });
        QVERIFY(save(tester));
        // If the child does not finish, its output so far is the failure message.
        QVERIFY2(run.waitForFinished(120000), (said + run.readAllStandardError()).constData());
        said += run.readAllStandardError();
        QCOMPARE(run.exitCode(), 0);
        QVERIFY2(said.contains(users.project().toUtf8()
                               + ": waiting for the project database, which another program is writing "
                                 "(a save on the desktop?)"),
                 said.constData());
        // The tester's version of record 1 is saved, and the evaluation's results for record 2
        // came after it: they are in the file and marked current.
        QCOMPARE(rows(users.project(), "SELECT [KOM] FROM [E1] WHERE [ID]=1"), QString("vom Tester"));
        QCOMPARE(rows(users.project(), "SELECT [BONEU] FROM [A1] WHERE [ID]=2"), QString("0"));
        QVERIFY(!rows(users.project(), "SELECT * FROM [A2] WHERE [ID]=2").isEmpty());
        // The save asked exactly once; the evaluation waiting did not cause a second question.
        QCOMPARE(users.dialogs.choices().size(), 1);
    }

    // An evaluation that does not get the lock within the connection
    // time-out says so and changes nothing.
    void evaluationGivesUpAfterTheTimeOut()
    {
        TwoUsers users;
        Connection other;
        other.open(Connection::connectionString(users.project()));
        // An open write transaction on the project holds its lock until the rollback below.
        Transaction held(other);
        other.execute("UPDATE [E1] SET [KOM]='gesperrt' WHERE [ID]=2");
        const QString before = rows(users.project(), AllRecords);
        QProcess run;
        startEvaluation(run, {"--evaluate", users.project(), "--record", "B2-1.5"});
        QVERIFY(run.waitForFinished(120000));
        // Exit code 5 is what the evaluation returns when it gives up on the lock.
        QCOMPARE(run.exitCode(), 5);
        const QString project = users.project();
        // Two lines, each prefixed "VALDOR: " and the project path: first that it waits, then that
        // it gave up after 30 seconds.
        QCOMPARE(QString::fromUtf8(run.readAllStandardError()),
                 "VALDOR: " + project + ": waiting for the project database, which another program is writing "
                                        "(a save on the desktop?)\nVALDOR: " + project
                     + ": still written by another program after 30 seconds; nothing was calculated\n");
        held.rollback();
        // Compared after the rollback, so both the held update and the evaluation left the project
        // as it was.
        QCOMPARE(rows(users.project(), AllRecords), before);
    }

    void mergeRules_data()
    {
        QTest::addColumn<QString>("mine");     // on the tester's working copy
        QTest::addColumn<QString>("theirs");   // on Anna's, saved first
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("expected");
        // One new record under ID 3: %1 is its code, and %2 is M1 of its E2 line.
        const QString newRecord = "INSERT INTO [E1] ([ID],[KEN],[KOM],[AKT],[RHS],[RHW]) VALUES (3,'%1','',0,2.7,1);"
                                  "INSERT INTO [E2] ([ID],[I1],[M1],[M2],[MC]) VALUES (3,0,%2,100,20)";
        QTest::newRow("changed only by me") << "UPDATE [E1] SET [KOM]='mein' WHERE [ID]=1" << ""
                                            << Codes << "1|B1-3.2|mein\n2|B2-1.5|" + Comment2;
        // A change of letter case alone counts as a change and is saved.
        QTest::newRow("only the letter case changed by me")
            << "UPDATE [E1] SET [KOM]='TON, STEIF, BOHRUNG B1 3,2 M' WHERE [ID]=1" << "" << Codes
            << "1|B1-3.2|TON, STEIF, BOHRUNG B1 3,2 M\n2|B2-1.5|" + Comment2;
        QTest::newRow("changed only by them") << "" << "UPDATE [E1] SET [KOM]='ihr' WHERE [ID]=1"
                                              << Codes << "1|B1-3.2|ihr\n2|B2-1.5|" + Comment2;
        QTest::newRow("each changed another record")
            << "UPDATE [E1] SET [KOM]='mein' WHERE [ID]=1" << "UPDATE [E1] SET [KOM]='ihr' WHERE [ID]=2" << Codes
            << "1|B1-3.2|mein\n2|B2-1.5|ihr";
        QTest::newRow("the same change on both sides")
            << "UPDATE [E1] SET [KOM]='gleich' WHERE [ID]=1" << "UPDATE [E1] SET [KOM]='gleich' WHERE [ID]=1"
            << Codes << "1|B1-3.2|gleich\n2|B2-1.5|" + Comment2;
        // After the deletion, record 2 has no E2 lines left either.
        QTest::newRow("deleted by me, unchanged by them")
            << "DELETE FROM [E1] WHERE [ID]=2;DELETE FROM [E2] WHERE [ID]=2" << ""
            << "SELECT [ID] FROM [E1] UNION ALL SELECT DISTINCT 'E2 ' || [ID] FROM [E2]" << "1\nE2 1";
        QTest::newRow("deleted by them, unchanged by me")
            << "UPDATE [E1] SET [KOM]='mein' WHERE [ID]=1" << "DELETE FROM [E1] WHERE [ID]=2;DELETE FROM [E2] WHERE [ID]=2"
            << "SELECT [ID] FROM [E1] UNION ALL SELECT DISTINCT 'E2 ' || [ID] FROM [E2]" << "1\nE2 1";
        QTest::newRow("new on my side") << newRecord.arg("NEU").arg(111) << ""
                                        << "SELECT [ID],[KEN] FROM [E1] UNION ALL SELECT [ID],[M1] FROM [E2] WHERE [ID]=3"
                                        << "1|B1-3.2\n2|B2-1.5\n3|NEU\n3|111";
        // Their record, saved first, keeps ID 3. Mine is renumbered to 4, and its E2 line goes
        // with it.
        QTest::newRow("new on both sides under one ID")
            << newRecord.arg("MEIN").arg(111) << newRecord.arg("IHR").arg(222)
            << "SELECT [ID],[KEN] FROM [E1] UNION ALL SELECT [ID],[M1] FROM [E2] WHERE [ID]>2"
            << "1|B1-3.2\n2|B2-1.5\n3|IHR\n4|MEIN\n3|222\n4|111";
        // My specimen change and their new results for record 1 are both kept. BONEU becomes 1
        // because the results no longer match the specimens.
        QTest::newRow("my specimens, their results: both, not current")
            << "UPDATE [E2] SET [M1]=150 WHERE [ID]=1 AND [I1]=0"
            << "DELETE FROM [A1] WHERE [ID]=1;INSERT INTO [A1] VALUES (1,0);"
               "DELETE FROM [A2] WHERE [ID]=1;INSERT INTO [A2] ([ID],[I1],[RH]) VALUES (1,0,2)"
            << "SELECT [M1] FROM [E2] WHERE [ID]=1 AND [I1]=0 UNION ALL SELECT [RH] FROM [A2] WHERE [ID]=1 "
               "UNION ALL SELECT [BONEU] FROM [A1] WHERE [ID]=1"
            << "150\n2\n1";
        // Their replaced M1 table and my edit of E1 are both kept.
        QTest::newRow("multiple evaluation changed by them")
            << "UPDATE [E1] SET [KOM]='mein' WHERE [ID]=1" << "DELETE FROM [M1];INSERT INTO [M1] VALUES (1,'ihr')"
            << "SELECT [IDM],[KOM] FROM [M1] UNION ALL SELECT [ID],[KOM] FROM [E1] WHERE [ID]=1" << "1|ihr\n1|mein";
    }
    void mergeRules()
    {
        QFETCH(QString, mine);
        QFETCH(QString, theirs);
        QFETCH(QString, query);
        QFETCH(QString, expected);
        TwoUsers users;
        WorkingContext& tester = started(users, users.tester, users.testerEnvironment);
        WorkingContext& anna = started(users, users.anna, users.annaEnvironment);
        // Anna saves first, so the tester's save merges against her state.
        execute(anna.cnnX(), theirs);
        QVERIFY(save(anna));
        execute(tester.cnnX(), mine);
        QVERIFY(save(tester));
        QCOMPARE(rows(users.project(), query), expected);
        QVERIFY(users.dialogs.shown().isEmpty());
        // The working copy and the base hold what was saved.
        QCOMPARE(rows(tester.XMDBPFAD(), AllRecords), rows(users.project(), AllRecords));
        // The base copy and its fingerprint follow the project after a save, so the next save
        // compares against this state.
        QCOMPARE(rows(tester.baseCopyPath(), AllRecords), rows(users.project(), AllRecords));
        QCOMPARE(tester.baseFingerprint(), ProjectFingerprint::ofFile(users.project()));
    }

    // A project from before the sample fields: the side that adds them
    // brings their table with its record, and the other side's change stays.
    void sampleFieldsComeWithTheirRecord_data()
    {
        QTest::addColumn<bool>("mineAddsThem");
        QTest::newRow("added on my side") << true;
        QTest::newRow("added on their side") << false;
    }
    void sampleFieldsComeWithTheirRecord()
    {
        QFETCH(bool, mineAddsThem);
        TwoUsers users;
        {
            Connection project;
            project.open(Connection::connectionString(users.project()));
            // Dropped before either run starts, so both working copies and the base lack the P1
            // table.
            project.execute("DROP TABLE [P1]");
        }
        WorkingContext& tester = started(users, users.tester, users.testerEnvironment);
        WorkingContext& anna = started(users, users.anna, users.annaEnvironment);
        // The P1 table's creation statements, followed by one record, run as a single change.
        const QString samples = Schema::statements(Schema::sampleTable()).join(";")
                              + ";INSERT INTO [P1] ([ID],[KEN],[LOCA_ID]) VALUES (1,'B1-3.2','BH1')";
        execute(anna.cnnX(), mineAddsThem ? "UPDATE [E1] SET [KOM]='ihr' WHERE [ID]=2" : samples);
        QVERIFY(save(anna));
        execute(tester.cnnX(), mineAddsThem ? samples : "UPDATE [E1] SET [KOM]='mein' WHERE [ID]=2");
        QVERIFY(save(tester));
        const QString query = "SELECT [ID],[LOCA_ID] FROM [P1] UNION ALL SELECT [ID],[KOM] FROM [E1] WHERE [ID]=2";
        const QString expected = QString("1|BH1\n2|") + (mineAddsThem ? "ihr" : "mein");
        // The project, the tester's working copy and his base copy all agree.
        for (const QString& file : {users.project(), tester.XMDBPFAD(), tester.baseCopyPath()})
            QCOMPARE(rows(file, query), expected);
        QVERIFY(users.dialogs.shown().isEmpty());
    }

    void conflictIsAsked_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("line");   // empty: as proposed
        QTest::addColumn<QString>("expected");
        QTest::newRow("de, keep mine") << "de" << 0 << "" << "1|B1-3.2|mein\n2|B2-1.5|" + Comment2;
        QTest::newRow("de, keep theirs") << "de" << 1 << "" << "1|B1-3.2|ihr\n2|B2-1.5|" + Comment2;
        QTest::newRow("de, keep both") << "de" << 2 << "" << "1|B1-3.2|ihr\n2|B2-1.5|" + Comment2 + "\n3|B1-3.2-2|mein";
        QTest::newRow("de, keep both, code edited")
            << "de" << 2 << "B1-MEIN" << "1|B1-3.2|ihr\n2|B2-1.5|" + Comment2 + "\n3|B1-MEIN|mein";
        QTest::newRow("en, keep mine") << "en" << 0 << "" << "1|B1-3.2|mein\n2|B2-1.5|" + Comment2;
    }
    void conflictIsAsked()
    {
        QFETCH(QString, language);
        QFETCH(int, answer);
        QFETCH(QString, line);
        QFETCH(QString, expected);
        TwoUsers users(language);
        WorkingContext& tester = started(users, users.tester, users.testerEnvironment);
        WorkingContext& anna = started(users, users.anna, users.annaEnvironment);
        execute(anna.cnnX(), "UPDATE [E1] SET [KOM]='ihr' WHERE [ID]=1");
        QVERIFY(save(anna));
        // The tester also changes a specimen of record 1, so the versions differ in their E2 lines
        // as well.
        execute(tester.cnnX(), "UPDATE [E1] SET [KOM]='mein' WHERE [ID]=1;UPDATE [E2] SET [M1]=150 WHERE [ID]=1 AND [I1]=0");
        // An empty line in the data leaves the proposed code; otherwise that text replaces it.
        users.dialogs.answerChoice(answer, line.isEmpty() ? std::nullopt : std::optional<QString>(line));
        QVERIFY(save(tester));

        QCOMPARE(rows(users.project(), Codes), expected);
        const auto shown = users.dialogs.shown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].kind, ScriptedDialogService::Shown::Choice);
        const bool english = language == "en";
        QCOMPARE(shown[0].text,
                 english ? QString("Record B1-3.2 was changed by you and by another user since the project was loaded.\n"
                                   "Which version do you want to save?")
                         : QString("Den Datensatz B1-3.2 haben Sie und ein anderer Benutzer seit dem Laden des "
                                   "Projekts geändert.\nWelche Fassung soll gespeichert werden?"));
        QCOMPARE(shown[0].title, english ? QString("Save") : QString("Speichern"));
        QCOMPARE(shown[0].icon(), int(Msg::Question));
        const QStringList buttons = english ? QStringList{"Keep &mine", "Keep &theirs", "Keep &both", "Cancel"}
                                            : QStringList{"&Meine behalten", "&Andere behalten", "&Beide behalten",
                                                          "Abbrechen"};
        QCOMPARE(shown[0].choices, buttons);
        QCOMPARE(shown[0].lineLabel, english ? QString("Code of my version when both are kept:")
                                             : QString("Kennung meiner Fassung, wenn beide behalten werden:"));
        // The proposal is the code with "-2" appended: "B1-3.2-2", exactly the 8 characters
        // maxLength allows.
        QCOMPARE(shown[0].proposal, QString("B1-3.2-2"));
        QCOMPARE(shown[0].maxLength, 8);
        // Each answer keeps the specimens of the version it keeps.
        const QString specimen = "SELECT [ID],[M1] FROM [E2] WHERE [I1]=0 ORDER BY [ID]";
        const QString theirsM1 = rows(anna.XMDBPFAD(), "SELECT [M1] FROM [E2] WHERE [ID]=1 AND [I1]=0");
        const QString second = rows(anna.XMDBPFAD(), "SELECT [M1] FROM [E2] WHERE [ID]=2 AND [I1]=0");
        // Answers 1 and 2 keep Anna's specimen of record 1, and answer 0 keeps the tester's 150.
        // Answer 2 also adds record 3 carrying 150, because the kept version's E2 lines travel
        // with it.
        const QStringList kept{answer == 1 || answer == 2 ? "1|" + theirsM1 : "1|150", "2|" + second};
        QCOMPARE(rows(users.project(), specimen), (answer == 2 ? kept + QStringList{"3|150"} : kept).join("\n"));
        QCOMPARE(rows(tester.XMDBPFAD(), AllRecords), rows(users.project(), AllRecords));
    }

    // Deleted on one side and changed on the other: asked, naming which.
    void deletedAndChangedIsAsked_data()
    {
        QTest::addColumn<QString>("mine");
        QTest::addColumn<QString>("theirs");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("expected");
        const QString deleted = "DELETE FROM [E1] WHERE [ID]=2;DELETE FROM [E2] WHERE [ID]=2";
        const QString changed = "UPDATE [E1] SET [KOM]='geändert' WHERE [ID]=2";
        QTest::newRow("deleted by me, kept theirs")
            << deleted << changed
            << "Den Datensatz B2-1.5 haben Sie gelöscht; ein anderer Benutzer hat ihn seit dem Laden des Projekts "
               "geändert.\nWelche Fassung soll gespeichert werden?"
            << 1 << "1|B1-3.2|" + Comment1 + "\n2|B2-1.5|geändert";
        QTest::newRow("deleted by them, kept mine")
            << changed << deleted
            << "Den Datensatz B2-1.5 haben Sie geändert; ein anderer Benutzer hat ihn seit dem Laden des Projekts "
               "gelöscht.\nWelche Fassung soll gespeichert werden?"
            << 0 << "1|B1-3.2|" + Comment1 + "\n2|B2-1.5|geändert";
        // When one side deleted the record, "both" keeps only the changed version and makes no
        // copy.
        QTest::newRow("deleted by them, both kept: the changed one")
            << changed << deleted
            << "Den Datensatz B2-1.5 haben Sie geändert; ein anderer Benutzer hat ihn seit dem Laden des Projekts "
               "gelöscht.\nWelche Fassung soll gespeichert werden?"
            << 2 << "1|B1-3.2|" + Comment1 + "\n2|B2-1.5|geändert";
        // Answer 0 keeps my deletion, so record 2 is gone from the project.
        QTest::newRow("deleted by me, deletion kept")
            << deleted << changed
            << "Den Datensatz B2-1.5 haben Sie gelöscht; ein anderer Benutzer hat ihn seit dem Laden des Projekts "
               "geändert.\nWelche Fassung soll gespeichert werden?"
            << 0 << "1|B1-3.2|" + Comment1;
    }
    void deletedAndChangedIsAsked()
    {
        QFETCH(QString, mine);
        QFETCH(QString, theirs);
        QFETCH(QString, text);
        QFETCH(int, answer);
        QFETCH(QString, expected);
        TwoUsers users;
        WorkingContext& tester = started(users, users.tester, users.testerEnvironment);
        WorkingContext& anna = started(users, users.anna, users.annaEnvironment);
        execute(anna.cnnX(), theirs);
        QVERIFY(save(anna));
        execute(tester.cnnX(), mine);
        users.dialogs.answerChoice(answer);
        QVERIFY(save(tester));
        QCOMPARE(users.dialogs.choices().size(), 1);
        QCOMPARE(users.dialogs.choices()[0].text, text);
        QCOMPARE(rows(users.project(), Codes), expected);
        QCOMPARE(rows(tester.XMDBPFAD(), AllRecords), rows(users.project(), AllRecords));
    }

    // Cancel leaves the project, the working copy and the base as they were.
    void cancelChangesNothing()
    {
        TwoUsers users;
        WorkingContext& tester = started(users, users.tester, users.testerEnvironment);
        WorkingContext& anna = started(users, users.anna, users.annaEnvironment);
        execute(anna.cnnX(), "UPDATE [E1] SET [KOM]='ihr' WHERE [ID]=1");
        QVERIFY(save(anna));
        // A record of mine before the conflicting one is merged first.
        execute(tester.cnnX(), "UPDATE [E1] SET [KOM]='mein' WHERE [ID]=1;UPDATE [E1] SET [KOM]='mein' WHERE [ID]=2");
        // Byte contents are taken before the save, so the checks below show that cancelling wrote
        // nothing anywhere.
        const QByteArray project = contentOf(users.project());
        const QByteArray workingCopy = contentOf(tester.XMDBPFAD());
        const QByteArray base = contentOf(tester.baseCopyPath());
        const QByteArray fingerprint = tester.baseFingerprint();
        // Answer 3 is the fourth button, Cancel, given at the first question. Record 1 is the
        // conflicting one; record 2 is changed by the tester only.
        users.dialogs.answerChoice(3);
        QVERIFY(!save(tester));
        QCOMPARE(users.dialogs.choices().size(), 1);
        QCOMPARE(contentOf(users.project()), project);
        QCOMPARE(contentOf(tester.XMDBPFAD()), workingCopy);
        QCOMPARE(contentOf(tester.baseCopyPath()), base);
        QCOMPARE(tester.baseFingerprint(), fingerprint);
        // None of the files that Connection::SideFiles names is left beside the project.
        for (const char* side : Connection::SideFiles)
            QVERIFY(!QFile::exists(users.project() + side));
        // Asked again, the save goes through.
        users.dialogs.answerChoice(0);
        QVERIFY(save(tester));
        QCOMPARE(rows(users.project(), Codes), "1|B1-3.2|mein\n2|B2-1.5|mein");
    }

    // The records a save writes are those the run changed, however the
    // program changed them: each change reaches the project, and after the
    // save nothing is left to write.
    void everyKindOfChangeIsSaved_data()
    {
        QTest::addColumn<QString>("change");
        // The IDs the run's change tracking must report before the save.
        QTest::addColumn<QList<qint64>>("changed");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("expected");
        QTest::newRow("form edit in a data command")
            << "form" << QList<qint64>{1} << "SELECT [M1] FROM [E2] WHERE [ID]=1 AND [I1]=0" << "123,5";
        QTest::newRow("record deleted") << "delete" << QList<qint64>{2} << "SELECT [ID] FROM [E1]" << "1";
        QTest::newRow("record imported from another project")
            << "import" << QList<qint64>{3} << "SELECT [ID],[KEN] FROM [E1]" << "1|B1-3.2\n2|B2-1.5\n3|S4-0.8";
        QTest::newRow("a command undone after an earlier one")
            << "undo" << QList<qint64>{1} << "SELECT [ID],[KOM] FROM [E1] ORDER BY [ID]" << "1|erster Befehl\n2|" + Comment2;
    }
    void everyKindOfChangeIsSaved()
    {
        QFETCH(QString, change);
        QFETCH(QList<qint64>, changed);
        QFETCH(QString, query);
        QFETCH(QString, expected);
        TwoUsers users;
        WorkingContext& tester = started(users, users.tester, users.testerEnvironment);
        Connection& db = tester.cnnX();
        if (change == "form") {
            DataCommand command(db);
            clsDATEN data(tester);
            data.setETABELLE("E2");
            data.setESPIDW(1);
            // The form edit writes M1 of record 1 on its E2 line with I1 0; the expected text is
            // "123,5".
            QVERIFY(data.DVTS("M1", 123.5f, "I1", 0));
            command.end();
        } else if (change == "delete") {
            Recordset record(db, "SELECT * FROM [E1] WHERE [ID]=2");
            record.Delete();
        } else if (change == "import") {
            Connection source;
            source.open(Connection::connectionString(users.installation.root() + "/PROJEKTE/"
                                                     + FrameProgram::SiblingProject + "/VALDOR.mdb"));
            RecordCopy copy(source, db);
            QCOMPARE(copy.copy(2), 3);
            copy.commit();
        } else {
            // The first command is committed on its own; the second edits records 1 and 2 and then
            // fails.
            execute(db, "UPDATE [E1] SET [KOM]='erster Befehl' WHERE [ID]=1");
            try {
                DataCommand command(db);
                clsDATEN data(tester);
                data.setETABELLE("E1");
                data.setESPIDW(1);
                QVERIFY(data.DVTT("KOM", "zweiter Befehl"));
                data.setESPIDW(2);
                QVERIFY(data.DVTT("KOM", "zweiter Befehl"));
                // Another statement gets the command's writes into the file before it fails.
                db.execute("UPDATE [E1] SET [AKT]=[AKT] WHERE [ID]=-1");
                throw RuntimeError(RuntimeError::PathFileAccessError);
            } catch (const RuntimeError&) {
            }
        }
        // Records tracked as changed before the save. The expectation for the failed command is
        // record 1 only, and record 2 is back as installed.
        QCOMPARE(tester.changedRecords().records(db), std::optional<QList<qint64>>(changed));
        QVERIFY(save(tester));
        QCOMPARE(rows(users.project(), query), expected);
        QCOMPARE(rows(users.project(), AllRecords), rows(tester.XMDBPFAD(), AllRecords));
        QCOMPARE(rows(tester.baseCopyPath(), AllRecords), rows(tester.XMDBPFAD(), AllRecords));
        // After the save the list is empty, not missing: tracking goes on.
        QCOMPARE(tester.changedRecords().records(db), std::optional<QList<qint64>>(QList<qint64>{}));
    }

    // A compaction opens the working copy anew: the changes made before it
    // are saved all the same, merged with what another user saved meanwhile.
    void compactedWorkingCopyIsSavedWhole()
    {
        TwoUsers users;
        WorkingContext& tester = started(users, users.tester, users.testerEnvironment);
        WorkingContext& anna = started(users, users.anna, users.annaEnvironment);
        execute(tester.cnnX(), "UPDATE [E1] SET [KOM]='mein' WHERE [ID]=1");
        // The compaction opens the working copy anew.
        QVERIFY(Compaction(tester, "Komprimieren").KOMPRIMIEREN());
        // Afterwards the run has no list of changed records, so the save has to compare the whole
        // working copy.
        QVERIFY(!tester.changedRecords().records(tester.cnnX()));
        execute(anna.cnnX(), "UPDATE [E1] SET [KOM]='ihr' WHERE [ID]=2");
        QVERIFY(save(anna));
        QVERIFY(save(tester));
        QCOMPARE(rows(users.project(), Codes), "1|B1-3.2|mein\n2|B2-1.5|ihr");
        QCOMPARE(rows(tester.XMDBPFAD(), AllRecords), rows(users.project(), AllRecords));
        QCOMPARE(rows(tester.baseCopyPath(), AllRecords), rows(users.project(), AllRecords));
        // From the save on, the run knows its changes again.
        execute(tester.cnnX(), "UPDATE [E1] SET [KOM]='wieder mein' WHERE [ID]=1");
        // After the save, the run tracks changes again and reports record 1.
        QCOMPARE(tester.changedRecords().records(tester.cnnX()), std::optional<QList<qint64>>(QList<qint64>{1}));
        QVERIFY(save(tester));
        QCOMPARE(rows(users.project(), Codes), "1|B1-3.2|wieder mein\n2|B2-1.5|ihr");
        QVERIFY(users.dialogs.choices().isEmpty());
    }

    // A record changed and changed back is no change of mine: what another
    // user saved in it stays, unasked.
    // A run that starts while a save writes the project in place waits for
    // its commit: its working copy is a committed state, never half of one.
    void startWaitsForASave()
    {
        TwoUsers users;
        // A second connection writing into the project in place, as a save does.
        Connection saving;
        saving.open(Connection::connectionString(users.project()));
        // A cache of one page puts the transaction's pages into the file
        // before its commit, as a large save does.
        saving.execute("PRAGMA cache_size=1");
        auto transaction = std::make_unique<Transaction>(saving);
        // 2000 E2 lines for record 2, with I1 running from 100 to 2099.
        for (int i = 0; i < 2000; ++i)
            saving.execute("INSERT INTO [E2] ([ID],[I1],[CONT]) VALUES (2,?,'saved while starting')",
                           {Value(std::int16_t(100 + i % 30000))});
        // Commits after one second from another thread, while the main thread is already starting
        // Anna's run.
        std::thread committer([&] {
            std::this_thread::sleep_for(std::chrono::seconds(1));
            transaction->commit();
            transaction.reset();
        });
        // The start has to wait for that commit before copying the project.
        WorkingContext& anna = started(users, users.anna, users.annaEnvironment);
        committer.join();
        // The working copy is intact and holds all 2000 lines, as does the base copy.
        QCOMPARE(rows(anna.XMDBPFAD(), "PRAGMA integrity_check"), QString("ok"));
        QCOMPARE(rows(anna.XMDBPFAD(), "SELECT COUNT(*) FROM [E2] WHERE [CONT]='saved while starting'"),
                 QString("2000"));
        QCOMPARE(rows(anna.baseCopyPath(), "SELECT COUNT(*) FROM [E2] WHERE [CONT]='saved while starting'"),
                 QString("2000"));
    }

    // The working copy damaged where the save reads it: the save ends with
    // the engine's error, and the project stays as it was.
    void damagedRecordIsNotSaved()
    {
        TwoUsers users;
        WorkingContext& tester = started(users, users.tester, users.testerEnvironment);
        // Changes record 1, so the save has to read E2 from the working copy.
        execute(tester.cnnX(), "UPDATE [E2] SET [M1]=[M1]+1 WHERE [ID]=1");
        // dbstat lists the table's pages; the lowest page number of E2 is taken.
        const QString page = rows(tester.XMDBPFAD(), "SELECT MIN([pageno]) FROM dbstat WHERE [name]='E2'");
        const qint64 pageSize = rows(tester.XMDBPFAD(), "PRAGMA page_size").toLongLong();
        {
            // Its cells pointing beyond the page.
            QFile file(tester.XMDBPFAD());
            QVERIFY(file.open(QIODevice::ReadWrite));
            // Pages are numbered from 1, so page 5 of 4096 bytes begins at byte 16384, and the
            // write starts 8 bytes into that page.
            QVERIFY(file.seek((page.toLongLong() - 1) * pageSize + 8));
            QCOMPARE(file.write(QByteArray(64, char(0xff))), qint64(64));
        }
        const QByteArray before = contentOf(users.project());
        try {
            save(tester);
            QFAIL("a damaged working copy was saved");
        } catch (const RuntimeError& error) {
            // The low byte of an extended SQLite result code is its primary code, here
            // SQLITE_CORRUPT.
            QCOMPARE(error.number() & 0xff, long(SQLITE_CORRUPT));
        }
        QCOMPARE(contentOf(users.project()), before);
    }

    void recordChangedBackIsNoChange_data()
    {
        QTest::addColumn<QString>("theirs");
        QTest::addColumn<QString>("expected");
        QTest::newRow("nobody else saved") << "" << "1|B1-3.2|" + Comment1 + "\n2|B2-1.5|" + Comment2;
        QTest::newRow("another user changed it") << "UPDATE [E1] SET [KOM]='ihr' WHERE [ID]=1"
                                                 << "1|B1-3.2|ihr\n2|B2-1.5|" + Comment2;
    }
    void recordChangedBackIsNoChange()
    {
        QFETCH(QString, theirs);
        QFETCH(QString, expected);
        TwoUsers users;
        WorkingContext& tester = started(users, users.tester, users.testerEnvironment);
        WorkingContext& anna = started(users, users.anna, users.annaEnvironment);
        execute(anna.cnnX(), theirs);
        QVERIFY(save(anna));
        execute(tester.cnnX(), "UPDATE [E1] SET [KOM]='kurz' WHERE [ID]=1");
        // Record 1 is changed and then written back with its original comment.
        execute(tester.cnnX(), "UPDATE [E1] SET [KOM]='" + Comment1 + "' WHERE [ID]=1");
        QVERIFY(save(tester));
        QCOMPARE(rows(users.project(), Codes), expected);
        // Nothing was asked, even when Anna changed the same record.
        QVERIFY(users.dialogs.choices().isEmpty());
        QCOMPARE(rows(tester.XMDBPFAD(), AllRecords), rows(users.project(), AllRecords));
        QCOMPARE(rows(tester.baseCopyPath(), AllRecords), rows(users.project(), AllRecords));
    }

    // The base copy lives beside the working copy and goes with it.
    void baseCopyGoesWithTheWorkingCopy()
    {
        TwoUsers users;
        WorkingContext& tester = started(users, users.tester, users.testerEnvironment);
        // VALDORBASIS.mdb sits in the same folder as the working copy.
        QCOMPARE(tester.baseCopyPath(),
                 FileSystem::parentFolder(users.installation.workingCopy("tester")) + "/VALDORBASIS.mdb");
        // At the start, the base copy is a byte-for-byte copy of the project.
        QCOMPARE(contentOf(tester.baseCopyPath()), contentOf(users.project()));
        QCOMPARE(tester.baseFingerprint(), ProjectFingerprint::ofFile(users.project()));
        // Ending the run removes both the working copy and the base copy.
        tester.endRun();
        // Reset, so that the TwoUsers destructor does not end this run a second time.
        users.tester.reset();
        QVERIFY(!QFile::exists(users.installation.workingCopy("tester")));
        QVERIFY(!QFile::exists(users.installation.root() + "/BENUTZER/TESTER/VALDORBASIS.mdb"));
    }

    // While another program holds the project's lock past the connection
    // time-out, the save says so and changes nothing.
    void lockedProjectIsReported()
    {
        TwoUsers users;
        WorkingContext& tester = started(users, users.tester, users.testerEnvironment);
        execute(tester.cnnX(), "UPDATE [E1] SET [KOM]='mein' WHERE [ID]=1");
        Connection other;
        other.open(Connection::connectionString(users.project()));
        // An uncommitted write holds the project's lock past the save's 30-second wait.
        Transaction held(other);
        other.execute("UPDATE [E1] SET [KOM]='gesperrt' WHERE [ID]=2");
        const QByteArray workingCopy = contentOf(tester.XMDBPFAD());
        // The save gives up, shows one warning and leaves the working copy unchanged.
        QVERIFY(!save(tester));
        const auto messages = users.dialogs.messages();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].text, QString("Das Projekt TE0000.00 wird gerade von einem anderen Programm geschrieben "
                                           "und ist nach 30 Sekunden noch nicht frei.\nDie Änderungen sind nicht "
                                           "gespeichert; bitte später noch einmal speichern."));
        QCOMPARE(messages[0].title, QString("Speichern"));
        QCOMPARE(messages[0].style, int(Msg::OkOnly | Msg::Exclamation));
        QCOMPARE(contentOf(tester.XMDBPFAD()), workingCopy);
        // Once the lock is released, the same save goes through.
        held.rollback();
        QVERIFY(save(tester));
        QCOMPARE(rows(users.project(), Codes), "1|B1-3.2|mein\n2|B2-1.5|" + Comment2);
    }

    // A save killed in the middle of its merge (while it asks, after it has
    // written records) leaves the project as it was; the next start takes
    // the working copy over with its base and the save then goes through.
    void killedMergeLeavesTheProjectWhole()
    {
        TwoUsers users;
        QProcess child;
        // Runs this test binary again in child mode; see mergeAndWait.
        child.start(QCoreApplication::applicationFilePath(),
                    {"--merge-child", users.installation.programFolder(), users.installation.databaseFolder()});
        QVERIFY(child.waitForStarted());
        QByteArray output;
        while (!output.contains("CHANGED\n") && child.waitForReadyRead(60000))
            output += child.readAllStandardOutput();
        QVERIFY2(output.contains("CHANGED\n"), output.constData());

        // Anna starts after the child's run and saves a change to record 2, which makes the
        // child's save ask about record 2.
        WorkingContext& anna = started(users, users.anna, users.annaEnvironment);
        execute(anna.cnnX(), "UPDATE [E1] SET [KOM]='ihr' WHERE [ID]=2");
        QVERIFY(save(anna));
        const QString before = rows(users.project(), AllRecords);

        child.write("SAVE\n");
        while (!output.contains("ASKED\n") && child.waitForReadyRead(60000))
            output += child.readAllStandardOutput();
        QVERIFY2(output.contains("ASKED\n"), output.constData());
        // The merge has begun writing into the project: its journal is there.
        QVERIFY(QFile::exists(users.project() + "-journal"));
        // Killed while it asks, after record 1's specimens were merged into the project.
        child.kill();
        QVERIFY(child.waitForFinished());

        // The project is intact and as Anna saved it; none of the child's new specimens of record
        // 1 remain.
        QCOMPARE(rows(users.project(), "PRAGMA integrity_check"), QString("ok"));
        QCOMPARE(rows(users.project(), AllRecords), before);
        QCOMPARE(rows(users.project(), "SELECT COUNT(*) FROM [E2] WHERE [ID]=1 AND [I1]>=1000"), QString("0"));

        // The tester starts again, keeps the interrupted run's work and saves.
        users.dialogs.answer(Msg::Yes);
        WorkingContext& tester = started(users, users.tester, users.testerEnvironment);
        // Keeps the tester's version of record 2.
        users.dialogs.answerChoice(0);
        QVERIFY(save(tester));
        QCOMPARE(rows(users.project(), "PRAGMA integrity_check"), QString("ok"));
        QCOMPARE(rows(users.project(), Codes), "1|B1-3.2|" + Comment1 + "\n2|B2-1.5|mein");
        // All 30000 specimens of the interrupted run now reach the project.
        QCOMPARE(rows(users.project(), "SELECT COUNT(*) FROM [E2] WHERE [ID]=1 AND [I1]>=1000"),
                 QString::number(BigRecordSpecimens));
    }

public:
    // Public so that mergeAndWait can use the same count.
    static constexpr int BigRecordSpecimens = 30000;
};

// The child of killedMergeLeavesTheProjectWhole: the tester's run adds to
// record 1 more specimens than the engine's cache holds and changes record
// 2, says so, saves when told, and waits to be killed at the question about
// record 2 (record 1 is merged before it).
int mergeAndWait(const QString& programFolder, const QString& databaseFolder)
{
    TestEnvironment environment;
    // The installation's database folder, so the child finds the hand-over the parent's
    // installation wrote.
    environment.settings["Datenbankpfad"] = databaseFolder;
    ScriptedDialogService dialogs;
    WorkingContext context(programFolder, &environment);
    SilentView view;
    // On a failed start the child returns 1, and the parent never reads CHANGED.
    if (context.start(view) != WorkingContext::StartResult::Started)
        return 1;
    {
        Connection& db = context.cnnX();
        Transaction transaction(db);
        for (int i = 0; i < ProjectSaveTest::BigRecordSpecimens; ++i)
            db.execute("INSERT INTO [E2] ([ID],[I1],[CONT],[M1],[M2],[MC]) VALUES (1,?,'Behälter',118,100,20)",
                       {Value(std::int32_t(1000 + i))});
        db.execute("UPDATE [E1] SET [KOM]='mein' WHERE [ID]=2");
        transaction.commit();
    }
    // Marks the run as changed.
    context.GEAENDERT = true;
    std::printf("CHANGED\n");
    std::fflush(stdout);
    std::string line;
    // Blocks until the parent writes a line ("SAVE").
    std::getline(std::cin, line);
    // Answered with 0, but the callback never returns: it reports ASKED and sleeps, so the child
    // is killed while the question is open.
    dialogs.answerChoice(0, std::nullopt, [] {
        std::printf("ASKED\n");
        std::fflush(stdout);
        for (;;)
            std::this_thread::sleep_for(std::chrono::seconds(1));
    });
    ProjectSave(context, "Speichern").save();
    // Reached only if the save returns, which the parent's kill prevents.
    return 2;
}

int main(int argc, char* argv[])
{
    // Set before QApplication exists, so that the test needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // Child mode needs exactly the flag, the program folder and the database folder; otherwise the
    // tests run.
    if (argc == 4 && QByteArray(argv[1]) == "--merge-child")
        return mergeAndWait(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    ProjectSaveTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "ProjectSave_test.moc"
