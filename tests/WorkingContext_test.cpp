// Start-up and end of a run, without any window.
#include "Connection.h"
#include "FileContent.h"
#include "FileSystem.h"
#include "FrameProgram.h"
#include "HotJournal.h"
#include "Recordset.h"
#include "RuntimeError.h"
#include "Schema.h"
#include "ScriptedDialogService.h"
#include "StartupView.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "WorkingContext.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <thread>

namespace {
// Stands in for the start-up window: setEnglish only raises a flag, and setPanel stores each
// panel's text and tool tip under its number, a later call for the same number replacing the
// earlier pair.
struct RecordingView : StartupView {
    bool english = false;
    // Reading a number that was never set through operator[] inserts an empty pair, so a test that
    // must prove a panel was never filled uses contains instead.
    QMap<int, QPair<QString, QString>> panels;
    void setEnglish() override { english = true; }
    void setPanel(int number, const QString& text, const QString& toolTip) override
    {
        panels[number] = {text, toolTip};
    }
};

// Reads the PROG entry of the ADMIN row for one user from ARCHIV.mdb in the given folder; the
// tests call it before and after endRun to see the entry go from VALDOR during a run to TERRAVIS
// after it.
QString adminProgram(const QString& databaseFolder, const QString& user)
{
    Connection archive;
    archive.open(Connection::connectionString(databaseFolder + "/ARCHIV.mdb"));
    // The user is a bound parameter, so a name with a quote, as in userNameWithQuote, needs no
    // escaping here.
    Recordset rs(archive, "SELECT [PROG] FROM [ADMIN] WHERE [BENUTZER]=?", {Value(user)});
    // An absent row yields the text "(no row)" instead of a field read past the end, so a failing
    // comparison shows what was missing.
    return rs.IsEOF() ? QString("(no row)") : rs.Field(0).toText();
}

// Runs one statement on a database file through a Connection of its own, outside any
// WorkingContext; the tests use it to prepare files before a start.
void execute(const QString& path, const QString& sql)
{
    Connection connection;
    connection.open(Connection::connectionString(path));
    connection.execute(sql);
}

}

class WorkingContextTest : public QObject {
    Q_OBJECT

private slots:
    // The plain path: a prepared installation starts without any question or beep, fills the
    // context's values and the view's panels, and endRun takes everything down again.
    void startsAndEndsARun()
    {
        TestEnvironment env;
        ScriptedDialogService dialogs;
        // The installation is laid out for the environment's user, here TESTER; the other tests
        // break or change parts of it after this line and before the context is built.
        TestInstallation install(env);
        WorkingContext context(install.programFolder(), &env);
        RecordingView view;
        QCOMPARE(context.start(view), WorkingContext::StartResult::Started);
        QVERIFY(dialogs.shown().isEmpty());
        QVERIFY(!env.beepOn());
        // With the environment's defaults the language code is 3 and the decimal separator a
        // comma.
        QCOMPARE(context.SPRACHE(), short(3));
        QCOMPARE(context.DEZIMALPUNKT(), QString(","));
        QCOMPARE(context.BENUTZER(), QString("TESTER"));
        QCOMPARE(context.PROJEKT(), QString("TE0000.00"));
        QCOMPARE(context.PROJEKTSPFAD(), install.root() + "/PROJEKTE");
        QCOMPARE(context.BEARBEITER(), QString("TESTER"));
        // The working copy is looked up with the lower-case name "tester" while BENUTZER reports
        // "TESTER".
        QCOMPARE(context.XMDBPFAD(), install.workingCopy("tester"));
        QVERIFY(QFile::exists(install.workingCopy("tester")));
        QVERIFY(context.cnnX().isOpen());
        // cnnX is the connection the tests query for the working copy's tables; cnnX_V is open
        // here but stays closed in the development context.
        QVERIFY(context.cnnX_V().isOpen());
        QVERIFY(!context.GEAENDERT);
        // Starting writes VALDOR into the user's ADMIN row, and endRun turns it into TERRAVIS.
        QCOMPARE(adminProgram(install.databaseFolder(), "TESTER"), QString("VALDOR"));
        // Panel 2 carries project and editor, panel 4 the program, panel 1 the shortened projects
        // path with the full path as tool tip, and panel 6 the active records.
        QCOMPARE(view.panels[2], qMakePair(QString("TE0000.00"), QString("TESTER")));
        QCOMPARE(view.panels[4], qMakePair(QString("VALDOR"), QString("Valdor")));
        QCOMPARE(view.panels[1].second, context.PROJEKTSPFAD());
        QVERIFY(view.panels[1].first.endsWith("/PROJEKTE/"));
        QCOMPARE(view.panels[6], qMakePair(QString("B1-3.2"), QString("Ton, steif, Bohrung B1 3,2 m")));

        // Ending closes cnnX and deletes the working copy but leaves the project database in
        // place.
        context.endRun();
        QVERIFY(!context.cnnX().isOpen());
        QVERIFY(!QFile::exists(install.workingCopy("tester")));
        QVERIFY(QFile::exists(install.projectDatabase()));
        QCOMPARE(adminProgram(install.databaseFolder(), "TESTER"), QString("TERRAVIS"));
        QVERIFY(dialogs.shown().isEmpty());
    }

    // Only "en" gives language code 1 and the English view; "de" and "fr" both give 3.
    void language_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<short>("sprache");
        QTest::newRow("de") << "de" << short(3);
        QTest::newRow("en") << "en" << short(1);
        QTest::newRow("fr") << "fr" << short(3);
    }
    void language()
    {
        QFETCH(QString, language);
        QFETCH(short, sprache);
        TestEnvironment env;
        ScriptedDialogService dialogs;
        TestInstallation install(env);
        env.language = language;
        // The decimal separator comes from the environment, not from the language, so every row
        // expects a point.
        env.decimal = ".";
        WorkingContext context(install.programFolder(), &env);
        RecordingView view;
        QCOMPARE(context.start(view), WorkingContext::StartResult::Started);
        QCOMPARE(context.SPRACHE(), sprache);
        QCOMPARE(view.english, sprache == 1);
        QCOMPARE(context.DEZIMALPUNKT(), QString("."));
        // After this start Value formats 1.5 with a point, following the separator the context
        // took over.
        QCOMPARE(Value(1.5f).toText(), QString("1.5"));
        context.endRun();
    }

    // The texts are compared character for character, spelling included, so any change to the
    // messages in WorkingContext must be made here as well.
    void fatalStartMessages_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("breakage");
        QTest::addColumn<QString>("message");
        const QString de = "de", en = "en";
        QTest::newRow("no hand-over de") << de << "admin" << "Programm VALDOR kann nur über das Rahmenprogramm ausgeführt werden!";
        QTest::newRow("no hand-over en") << en << "admin" << "Program VALDOR can used only via the frame program!";
        QTest::newRow("no project de") << de << "project" << "Projektsverzeichnis TE0000.00 existiert nicht!";
        QTest::newRow("no project en") << en << "project" << "Project directory TE0000.00 dosn't exist!";
        QTest::newRow("no template de") << de << "template"
                                        << "Die leere Datenbank VALDOR.mdb existiert nicht!\nTerravis muß neu installiert werden!";
        QTest::newRow("no template en") << en << "template"
                                        << "The empty database VALDOR.mdb dosn't exist!\nTerravis has to be installed again!";
    }
    void fatalStartMessages()
    {
        QFETCH(QString, language);
        QFETCH(QString, breakage);
        QFETCH(QString, message);
        TestEnvironment env;
        ScriptedDialogService dialogs;
        TestInstallation install(env);
        env.language = language;
        // "admin" starts as a user the installation was not laid out for, "project" removes the
        // project folder, and any other row removes the empty template VALDOR.mdb from the program
        // folder.
        if (breakage == "admin")
            env.user = "stranger";
        else if (breakage == "project")
            QVERIFY(QDir(install.root() + "/PROJEKTE/TE0000.00").removeRecursively());
        else
            QVERIFY(QFile::remove(install.programFolder() + "/VALDOR.mdb"));
        WorkingContext context(install.programFolder(), &env);
        RecordingView view;
        // Each breakage ends the start with exactly one OK-only warning titled VALDOR, no open
        // connection and no working copy for the current user.
        QCOMPARE(context.start(view), WorkingContext::StartResult::Ended);
        QCOMPARE(dialogs.messages().size(), 1);
        const auto shown = dialogs.messages().first();
        QCOMPARE(shown.text, message);
        QCOMPARE(shown.style, Msg::OkOnly | Msg::Exclamation);
        QCOMPARE(shown.title, QString("VALDOR"));
        QVERIFY(!context.cnnX().isOpen());
        // env.user is read again here, so in the "admin" row this checks the stranger's working
        // copy, not the tester's.
        QVERIFY(!QFile::exists(install.workingCopy(env.user)));
        // contains instead of operator[], so the check itself does not create panel 2.
        QVERIFY(!view.panels.contains(2));
    }

    // Answering Yes keeps the left-over working copy with its single remaining E1 record; No
    // replaces it with a copy of the project's two records.
    void leftoverWorkingCopy_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("records");
        QTest::newRow("Yes keeps it") << int(Msg::Yes) << 1;
        QTest::newRow("No copies the project") << int(Msg::No) << 2;
    }
    void leftoverWorkingCopy()
    {
        QFETCH(int, answer);
        QFETCH(int, records);
        TestEnvironment env;
        ScriptedDialogService dialogs;
        TestInstallation install(env);
        // A left-over is made by copying the project into the working-copy place and deleting one
        // record, so the two files can be told apart by their row count.
        QDir().mkpath(FileSystem::parentFolder(install.workingCopy("tester")));
        QVERIFY(QFile::copy(install.projectDatabase(), install.workingCopy("tester")));
        execute(install.workingCopy("tester"), "DELETE FROM [E1] WHERE [ID]=2");
        env.language = "en";
        // Answers are queued: the run takes them in order for its questions, as the two answers in
        // missingProjectDatabaseKeepsTheWorkingCopy show.
        dialogs.answer(answer);
        WorkingContext context(install.programFolder(), &env);
        RecordingView view;
        QCOMPARE(context.start(view), WorkingContext::StartResult::Started);
        QCOMPARE(dialogs.messages().size(), 1);
        const auto shown = dialogs.messages().first();
        QCOMPARE(shown.text, QString("Program was interuped during the execution!\n"
                                     "Do you want to save the changes till the interuption?"));
        QCOMPARE(shown.style, Msg::YesNo | Msg::Question);
        QCOMPARE(shown.title, QString("VALDOR"));
        // The E1 count shows which file cnnX has opened: 1 means the kept left-over, 2 a fresh
        // copy of the project.
        QCOMPARE(Recordset(context.cnnX(), "SELECT * FROM [E1]").RecordCount(), records);
        // A kept working copy holds changes the project has not got: they are
        // unsaved, so closing offers to save them and nothing deletes them unasked.
        const bool kept = answer == Msg::Yes;
        QCOMPARE(context.GEAENDERT, kept);
        context.endRun();
        QCOMPARE(QFile::exists(install.workingCopy("tester")), kept);
    }

    // A run that broke off in the middle of a transaction leaves the working
    // copy's journal beside it. A kept working copy is rolled back to its
    // last committed state; a replaced one must not get the old journal
    // played back into it.
    void brokenOffRunsJournal_data()
    {
        // fileLeft false removes the working copy itself, so only its journal is left; answer 0
        // then queues nothing, because no question is expected.
        QTest::addColumn<bool>("fileLeft");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("specimens");
        // Yes keeps the working copy as leaveHotJournal last committed it, with 1 row in E1 and
        // 403 in E2; No and the lone journal give the project's 2 and 7.
        QTest::newRow("answer Yes keeps the committed state") << true << int(Msg::Yes) << 1 << 403;
        QTest::newRow("answer No takes the project") << true << int(Msg::No) << 2 << 7;
        QTest::newRow("only the journal left") << false << 0 << 2 << 7;
    }
    void brokenOffRunsJournal()
    {
        QFETCH(bool, fileLeft);
        QFETCH(int, answer);
        QFETCH(int, records);
        QFETCH(int, specimens);
        TestEnvironment env;
        ScriptedDialogService dialogs;
        TestInstallation install(env);
        const QString workingCopy = install.workingCopy("tester");
        QDir().mkpath(FileSystem::parentFolder(workingCopy));
        QVERIFY(QFile::copy(install.projectDatabase(), workingCopy));
        // Leaves a journal of an unfinished transaction beside the file; the check on the next
        // line makes sure it is really there before the start.
        leaveHotJournal(workingCopy);
        QVERIFY(QFile::exists(workingCopy + "-journal"));
        if (!fileLeft)
            QVERIFY(QFile::remove(workingCopy));

        // Only the rows that expect the leftover question queue an answer, and the message count
        // below confirms no question was asked otherwise.
        if (answer)
            dialogs.answer(answer);
        WorkingContext context(install.programFolder(), &env);
        RecordingView view;
        QCOMPARE(context.start(view), WorkingContext::StartResult::Started);
        QCOMPARE(dialogs.messages().size(), answer ? 1 : 0);
        // In every row the start removes the old journal, whether it was rolled back into the kept
        // copy or dropped together with it.
        QVERIFY(!QFile::exists(workingCopy + "-journal"));
        // SQLite's integrity check must report "ok", and no row may carry the value "halb" written
        // by the unfinished transaction.
        Recordset check(context.cnnX(), "PRAGMA integrity_check");
        QCOMPARE(check.Field(0).toText(), QString("ok"));
        QCOMPARE(Recordset(context.cnnX(), "SELECT * FROM [E1]").RecordCount(), records);
        QCOMPARE(Recordset(context.cnnX(), "SELECT * FROM [E2]").RecordCount(), specimens);
        QCOMPARE(Recordset(context.cnnX(), "SELECT * FROM [E2] WHERE [CONT]='halb'").RecordCount(), 0);
        // Nothing of the old run was played into a copy of the project.
        if (answer != Msg::Yes)
            QCOMPARE(contentOf(workingCopy), contentOf(install.projectDatabase()));
        context.endRun();
    }

    // The same for a project kept with write-ahead logging: the old working
    // copy's log must not be read as the new one's.
    void brokenOffRunsWriteAheadLog()
    {
        TestEnvironment env;
        ScriptedDialogService dialogs;
        TestInstallation install(env);
        // The project is switched to write-ahead logging first, so every copy made from it below
        // is in that mode too.
        execute(install.projectDatabase(), "PRAGMA journal_mode=WAL");
        const QString workingCopy = install.workingCopy("tester");
        QDir().mkpath(FileSystem::parentFolder(workingCopy));
        QVERIFY(QFile::copy(install.projectDatabase(), workingCopy));
        {
            Connection connection;
            connection.open(Connection::connectionString(workingCopy));
            connection.execute("DELETE FROM [E1] WHERE [ID]=2");
            // The run breaks off before the log reaches the file.
            QVERIFY(QFile::copy(workingCopy + "-wal", workingCopy + ".log"));
        }
        // The working copy is replaced by a fresh project copy and the old log put beside it under
        // the name a log of that file would have.
        QVERIFY(QFile::remove(workingCopy));
        QVERIFY(QFile::copy(install.projectDatabase(), workingCopy));
        QVERIFY(QFile::rename(workingCopy + ".log", workingCopy + "-wal"));

        dialogs.answer(Msg::No);
        WorkingContext context(install.programFolder(), &env);
        RecordingView view;
        QCOMPARE(context.start(view), WorkingContext::StartResult::Started);
        // Two records in E1 show that the foreign log's deletion was not applied; the log itself
        // is gone after the start.
        QCOMPARE(Recordset(context.cnnX(), "SELECT * FROM [E1]").RecordCount(), 2);
        QVERIFY(!QFile::exists(workingCopy + "-wal"));
        context.endRun();
    }

    // A project database whose writer broke off (an export into it, say)
    // has its journal beside it: the working copy is taken from its last
    // committed state, not from the half-written file.
    void projectDatabaseWithJournal()
    {
        TestEnvironment env;
        ScriptedDialogService dialogs;
        TestInstallation install(env);
        // This time the project database, not a working copy, carries the hot journal.
        leaveHotJournal(install.projectDatabase());
        WorkingContext context(install.programFolder(), &env);
        RecordingView view;
        QCOMPARE(context.start(view), WorkingContext::StartResult::Started);
        // No left-over working copy exists, so the start asks nothing.
        QVERIFY(dialogs.messages().isEmpty());
        Recordset check(context.cnnX(), "PRAGMA integrity_check");
        QCOMPARE(check.Field(0).toText(), QString("ok"));
        // The counts 1 and 403 are the committed state leaveHotJournal leaves, the same as the Yes
        // row of brokenOffRunsJournal.
        QCOMPARE(Recordset(context.cnnX(), "SELECT * FROM [E1]").RecordCount(), 1);
        QCOMPARE(Recordset(context.cnnX(), "SELECT * FROM [E2]").RecordCount(), 403);
        QCOMPARE(Recordset(context.cnnX(), "SELECT * FROM [E2] WHERE [CONT]='halb'").RecordCount(), 0);
        context.endRun();
    }

    // Without the project database there is nothing to take the left-over
    // working copy's place: it stays, whatever the answer.
    void missingProjectDatabaseKeepsTheWorkingCopy()
    {
        TestEnvironment env;
        ScriptedDialogService dialogs;
        TestInstallation install(env);
        const QString workingCopy = install.workingCopy("tester");
        QDir().mkpath(FileSystem::parentFolder(workingCopy));
        QVERIFY(QFile::copy(install.projectDatabase(), workingCopy));
        // With the project gone, answering No to the left-over question has nothing to copy from;
        // the Cancel answers the error message that follows.
        QVERIFY(QFile::remove(install.projectDatabase()));
        dialogs.answer(Msg::No);
        dialogs.answer(Msg::Cancel);
        WorkingContext context(install.programFolder(), &env);
        RecordingView view;
        // The start reports Abandoned, a result distinct from Ended, and the second message begins
        // "VB-Error: 53".
        QCOMPARE(context.start(view), WorkingContext::StartResult::Abandoned);
        const auto messages = dialogs.messages();
        QCOMPARE(messages.size(), 2);
        QVERIFY2(messages[1].text.startsWith("VB-Error: 53\n"), qPrintable(messages[1].text));
        // The left-over survives even though the first answer was No.
        QVERIFY(QFile::exists(workingCopy));
    }

    void developmentContextOpensNoCentralDatabase()
    {
        TestEnvironment env;
        ScriptedDialogService dialogs;
        QTemporaryDir dir;
        // Lays out a program folder "bin" and a project TE0000.00 beside it below a folder named
        // SOURCE.
        const QString installation = dir.path() + "/VALDOR/SOURCE";
        QDir().mkpath(installation + "/bin");
        QDir().mkpath(installation + "/TE0000.00");
        Schema::createProjectDatabase(installation + "/TE0000.00/VALDOR.mdb");
        // The settings point at a folder that does not exist; the start still succeeds, as no
        // central database is opened.
        env.settings["Datenbankpfad"] = dir.path() + "/nowhere";
        WorkingContext context(installation + "/bin", &env);
        // developmentContext already answers after construction, before start.
        QVERIFY(context.developmentContext());
        RecordingView view;
        QCOMPARE(context.start(view), WorkingContext::StartResult::Started);
        QVERIFY(dialogs.shown().isEmpty());
        QVERIFY(!context.cnnX_V().isOpen());
        // In this context the projects path is the installation folder itself, not a PROJEKTE
        // folder.
        QCOMPARE(context.PROJEKTSPFAD(), installation);
        QCOMPARE(context.PROJEKT(), QString("TE0000.00"));
        QCOMPARE(context.BEARBEITER(), QString("TESTER"));
        // Panel 6 shows "-" when no record is active.
        QCOMPARE(view.panels[6].first, QString("-"));
        context.endRun();
        QVERIFY(dialogs.shown().isEmpty());
        // Ending writes no working copy into the installation's BENUTZER folder, and no message is
        // shown.
        QVERIFY(!QFile::exists(installation + "/BENUTZER/TESTER/VALDOR.mdb"));
    }

    // Only a folder named "SOURCE" (in any case) makes the development
    // context; an installation below "resources" or "Sources" reads the
    // hand-over like any other.
    void developmentContextOnlyBelowAFolderNamedSource_data()
    {
        // Each row is a relative installation path; only rows whose folder is named SOURCE, in
        // either case, expect the development context.
        QTest::addColumn<QString>("installation");
        QTest::addColumn<bool>("development");
        QTest::newRow("resources") << "opt/resources/Terravis" << false;
        QTest::newRow("Sources") << "Labor/Sources/Terravis" << false;
        QTest::newRow("part of a name") << "opensource/Terravis" << false;
        QTest::newRow("SOURCEN") << "SOURCEN/Terravis" << false;
        QTest::newRow("SOURCE") << "VALDOR/SOURCE/Terravis" << true;
        QTest::newRow("Source") << "VALDOR/Source/Terravis" << true;
    }
    void developmentContextOnlyBelowAFolderNamedSource()
    {
        QFETCH(QString, installation);
        QFETCH(bool, development);
        TestEnvironment env;
        ScriptedDialogService dialogs;
        QTemporaryDir dir;
        const QString templateFolder = dir.path() + "/template";
        QDir().mkpath(templateFolder);
        Schema::createProjectDatabase(templateFolder + "/VALDOR.mdb");
        const QString root = dir.path() + "/" + installation;
        // layOutDemo builds a full installation at root from the template, with program folder
        // VALDOR and hand-over folder DATEN.
        FrameProgram::layOutDemo(root, templateFolder, env);
        WorkingContext context(root + "/VALDOR", &env);
        QCOMPARE(context.developmentContext(), development);
        // The same with the separators of the other platform.
        QCOMPARE(WorkingContext(QString(root + "/VALDOR").replace('/', '\\'), &env).developmentContext(),
                 development);
        // Development rows end here; the others prove the installation is read like a normal one.
        if (development)
            return;
        RecordingView view;
        QCOMPARE(context.start(view), WorkingContext::StartResult::Started);
        QVERIFY(dialogs.shown().isEmpty());
        QCOMPARE(context.PROJEKTSPFAD(), root + "/PROJEKTE");
        QVERIFY(context.cnnX_V().isOpen());
        // The hand-over in root/DATEN shows VALDOR during the run and TERRAVIS after endRun.
        QCOMPARE(adminProgram(root + "/DATEN", "TESTER"), QString("VALDOR"));
        context.endRun();
        QCOMPARE(adminProgram(root + "/DATEN", "TESTER"), QString("TERRAVIS"));
    }

    // Without a readable hand-over there is no project: the start-up ends
    // after the message, whatever the answer, and writes nothing anywhere.
    void unusableDatabaseFolderIsReported_data()
    {
        QTest::addColumn<QString>("archive");      // what ARCHIV.mdb holds; empty: no setting
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("description");
        // The description is compared with the message's second line; its first line starts
        // "VB-Error: ".
        QTest::newRow("no settings entry, OK") << QString() << int(Msg::Ok) << "Could not find file '/ARCHIV.mdb'.";
        QTest::newRow("no settings entry, Cancel") << QString() << int(Msg::Cancel)
                                                   << "Could not find file '/ARCHIV.mdb'.";
        QTest::newRow("not a database, OK") << "letter" << int(Msg::Ok) << "file is not a database";
        QTest::newRow("empty, OK") << "empty" << int(Msg::Ok) << "no such table: ADMIN";
        QTest::newRow("other tables, OK") << "foreign" << int(Msg::Ok) << "no such table: ADMIN";
        QTest::newRow("truncated, OK") << "truncated" << int(Msg::Ok) << "database disk image is malformed";
    }
    void unusableDatabaseFolderIsReported()
    {
        QFETCH(QString, archive);
        QFETCH(int, answer);
        QFETCH(QString, description);
        TestEnvironment env;
        ScriptedDialogService dialogs;
        TestInstallation install(env);
        // A working copy left by an interrupted run must survive whatever happens.
        const QString workingCopy = install.workingCopy("tester");
        QDir().mkpath(FileSystem::parentFolder(workingCopy));
        QVERIFY(QFile::copy(install.projectDatabase(), workingCopy));
        const QString archivePath = install.databaseFolder() + "/ARCHIV.mdb";
        // Each case breaks ARCHIV.mdb differently: the setting removed, a database with only other
        // tables, the file cut to 1000 bytes, or a file holding plain text or nothing.
        if (archive.isEmpty()) {
            env.settings.remove("Datenbankpfad");
        } else if (archive == "foreign") {
            QFile::remove(archivePath);
            Connection foreign;
            foreign.create(archivePath);
            foreign.execute("CREATE TABLE [OTHER] ([A] INTEGER)");
        } else if (archive == "truncated") {
            QVERIFY(QFile(archivePath).resize(1000));
        } else {
            QFile::remove(archivePath);
            QFile file(archivePath);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(archive == "empty" ? QByteArray() : archive.toUtf8());
        }
        // Lists every file in the installation, hand-over, project and working-copy folders with
        // size and modification time to the millisecond, so any write or deletion changes the
        // result.
        const auto listing = [&] {
            QStringList files;
            for (const QString& folder : {install.root(), install.databaseFolder(), install.root() + "/PROJEKTE/TE0000.00",
                                          FileSystem::parentFolder(workingCopy)})
                for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files))
                    files << file.filePath() + " " + QString::number(file.size()) + " "
                                 + file.lastModified().toString(Qt::ISODateWithMs);
            return files;
        };
        const QStringList before = listing();
        const QByteArray archiveBefore = contentOf(archivePath);
        // OK and Cancel must lead to the same end.
        dialogs.answer(answer);
        {
            WorkingContext context(install.programFolder(), &env);
            RecordingView view;
            QCOMPARE(context.start(view), WorkingContext::StartResult::Ended);
        }
        QCOMPARE(dialogs.messages().size(), 1);
        const auto shown = dialogs.messages().first();
        QVERIFY2(shown.text.startsWith("VB-Error: "), qPrintable(shown.text));
        QCOMPARE(shown.text.section('\n', 1), description);
        // This error is offered with OK and Cancel, unlike the OK-only start messages.
        QCOMPARE(shown.style, Msg::OkCancel | Msg::Exclamation);
        QCOMPARE(shown.title, QString("VALDOR"));
        QCOMPARE(listing(), before);
        QCOMPARE(contentOf(archivePath), archiveBefore);
        // Nothing may appear at the filesystem root either.
        QVERIFY(!QFile::exists("/VALDOR.mdb"));
    }

    // Two runs for the same user would share one working copy: the second
    // says so and ends, changing nothing; the first goes on and saves.
    void secondRunForTheSameUserIsRefused_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("message");
        QTest::newRow("de") << "de" << "VALDOR läuft bereits für den Benutzer TESTER.";
        QTest::newRow("en") << "en" << "VALDOR is already running for user TESTER.";
    }
    void secondRunForTheSameUserIsRefused()
    {
        QFETCH(QString, language);
        QFETCH(QString, message);
        TestEnvironment env;
        env.language = language;
        ScriptedDialogService dialogs;
        TestInstallation install(env);
        const QString workingCopy = install.workingCopy("tester");
        // The first run stays alive through the whole test; its deletion and raised GEAENDERT
        // stand for a user's unsaved edit.
        WorkingContext first(install.programFolder(), &env);
        RecordingView view;
        QCOMPARE(first.start(view), WorkingContext::StartResult::Started);
        first.cnnX().execute("DELETE FROM [E1] WHERE [ID]=2");
        first.GEAENDERT = true;
        // The working copy's bytes are taken after the edit so the second run can be shown to
        // leave them alone.
        const QByteArray changed = contentOf(workingCopy);
        {
            WorkingContext second(install.programFolder(), &env);
            RecordingView secondView;
            QCOMPARE(second.start(secondView), WorkingContext::StartResult::Ended);
            QCOMPARE(dialogs.messages().size(), 1);
            QCOMPARE(dialogs.messages()[0].text, message);
            QCOMPARE(dialogs.messages()[0].style, Msg::OkOnly | Msg::Exclamation);
            QCOMPARE(dialogs.messages()[0].title, QString("VALDOR"));
            // The refused run never touches its view.
            QVERIFY(secondView.panels.isEmpty());
        }
        QCOMPARE(contentOf(workingCopy), changed);
        // The hand-over entry still reads VALDOR, since the refused run writes nothing back.
        QCOMPARE(adminProgram(install.databaseFolder(), "TESTER"), QString("VALDOR"));
        // The first run saves as "&Speichern" does, and ends.
        first.checkWorkingCopy();
        // checkWorkingCopy throws on a working copy that is not a project database, so the copy
        // only happens after it passes.
        FileSystem::copyFile(workingCopy, install.projectDatabase(), true);
        // Clearing GEAENDERT before endRun means ending asks no save question, for which no answer
        // is queued.
        first.GEAENDERT = false;
        first.endRun();
        Connection project;
        project.open(Connection::connectionString(install.projectDatabase()));
        QCOMPARE(Recordset(project, "SELECT * FROM [E1]").RecordCount(), 1);
        // The lock file beside the working copy is gone once the first run has ended.
        QVERIFY(!QFile::exists(workingCopy + ".lock"));
    }

    // A run killed outright leaves its lock behind; its process is gone, so
    // the next start takes the lock over and asks about the working copy.
    void lockOfAKilledRunIsTakenOver()
    {
        TestEnvironment env;
        ScriptedDialogService dialogs;
        TestInstallation install(env);
        const QString workingCopy = install.workingCopy("tester");
        QProcess child;
        // Starts this same test program with --run, which main hands to runAndWait instead of the
        // tests.
        child.start(QCoreApplication::applicationFilePath(),
                    {"--run", install.programFolder(), install.databaseFolder()});
        QVERIFY(child.waitForStarted());
        QByteArray output;
        // Reads until a full line arrives or a read waits 60 seconds without output.
        while (!output.contains('\n') && child.waitForReadyRead(60000))
            output += child.readAllStandardOutput();
        QCOMPARE(output, QByteArray("STARTED\n"));
        {
            // While the child runs, this process is the second run.
            WorkingContext second(install.programFolder(), &env);
            RecordingView view;
            QCOMPARE(second.start(view), WorkingContext::StartResult::Ended);
            QCOMPARE(dialogs.messageTexts(), QStringList{"VALDOR läuft bereits für den Benutzer TESTER."});
        }
        // Killing the child gives it no chance to end its run, so its lock and working copy stay
        // behind.
        child.kill();
        QVERIFY(child.waitForFinished());
        QVERIFY(QFile::exists(workingCopy + ".lock"));
        QVERIFY(QFile::exists(workingCopy));

        // Yes keeps the killed run's working copy; the message count includes the refusal shown
        // earlier.
        dialogs.answer(Msg::Yes);
        WorkingContext context(install.programFolder(), &env);
        RecordingView view;
        QCOMPARE(context.start(view), WorkingContext::StartResult::Started);
        QCOMPARE(dialogs.messages().size(), 2);
        QVERIFY(dialogs.messages()[1].text.startsWith("Programm wurde während der Ausführung unterbrochen!"));
        // The killed run's change is kept.
        QCOMPARE(Recordset(context.cnnX(), "SELECT * FROM [E1]").RecordCount(), 1);
        // A kept left-over counts as unsaved changes, and the flag is cleared so endRun does not
        // ask to save.
        QVERIFY(context.GEAENDERT);
        context.GEAENDERT = false;
        context.endRun();
        QVERIFY(!QFile::exists(workingCopy + ".lock"));
    }

    // A working copy left behind that is no project database (empty, or
    // other tables) cannot replace the project: keeping it puts it aside,
    // untouched, and the run starts from the project.
    void leftoverThatIsNoProjectDatabaseIsPutAside_data()
    {
        QTest::addColumn<QString>("content");
        QTest::newRow("empty") << "empty";
        QTest::newRow("other tables") << "foreign";
    }
    void leftoverThatIsNoProjectDatabaseIsPutAside()
    {
        QFETCH(QString, content);
        TestEnvironment env;
        env.language = "en";
        ScriptedDialogService dialogs;
        TestInstallation install(env);
        const QString workingCopy = install.workingCopy("tester");
        QDir().mkpath(FileSystem::parentFolder(workingCopy));
        // The "empty" case leaves a file of 0 bytes; the other a database with one foreign table.
        if (content == "empty") {
            QFile file(workingCopy);
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else {
            Connection foreign;
            foreign.create(workingCopy);
            foreign.execute("CREATE TABLE [OTHER] ([A] INTEGER)");
        }
        const QByteArray leftover = contentOf(workingCopy);
        const QByteArray project = contentOf(install.projectDatabase());
        // Yes answers the left-over question and OK the notice that the file was put aside.
        dialogs.answer(Msg::Yes);
        dialogs.answer(Msg::Ok);
        WorkingContext context(install.programFolder(), &env);
        RecordingView view;
        QCOMPARE(context.start(view), WorkingContext::StartResult::Started);
        QCOMPARE(dialogs.messages().size(), 2);
        // The put-aside file lands in the working-copy folder under a name matching VALDOR-*.mdb,
        // and exactly one such file may exist.
        const QStringList aside = QDir(FileSystem::parentFolder(workingCopy)).entryList({"VALDOR-*.mdb"});
        QCOMPARE(aside.size(), 1);
        const QString asidePath = FileSystem::join(FileSystem::parentFolder(workingCopy), aside[0]);
        QCOMPARE(dialogs.messages()[1].text,
                 "The data of the interrupted session are not a project database and cannot be saved.\n"
                 "The file was kept as " + asidePath + "; the project is loaded again.");
        QCOMPARE(dialogs.messages()[1].style, Msg::OkOnly | Msg::Exclamation);
        // The put-aside file keeps the left-over's exact bytes, and the run goes on from the
        // project with its two E1 records and GEAENDERT clear.
        QCOMPARE(contentOf(asidePath), leftover);
        QVERIFY(!context.GEAENDERT);
        QCOMPARE(Recordset(context.cnnX(), "SELECT * FROM [E1]").RecordCount(), 2);
        context.endRun();
        // Neither endRun nor the start changes the project, and the put-aside file outlives the
        // run.
        QCOMPARE(contentOf(install.projectDatabase()), project);
        QVERIFY(QFile::exists(asidePath));
    }

    // Saving replaces the project only with a project database.
    void workingCopyThatIsNoProjectDatabaseIsNotSaved()
    {
        TestEnvironment env;
        ScriptedDialogService dialogs;
        TestInstallation install(env);
        WorkingContext context(install.programFolder(), &env);
        RecordingView view;
        QCOMPARE(context.start(view), WorkingContext::StartResult::Started);
        // A fresh working copy passes the check; dropping A2 is enough to make it fail.
        context.checkWorkingCopy();
        context.cnnX().execute("DROP TABLE [A2]");
        try {
            context.checkWorkingCopy();
            QFAIL("a working copy without A2 was accepted");
        } catch (const RuntimeError& error) {
            // The error names the working copy and says the project stays unchanged.
            QCOMPARE(error.description(), "Die Arbeitskopie " + install.workingCopy("tester")
                                              + " ist keine Projektdatenbank. Das Projekt bleibt unverändert.");
        }
        // Emptied to 0 bytes, as an interrupted copy may leave it.
        context.cnnX().close();
        QVERIFY(QFile(install.workingCopy("tester")).resize(0));
        context.cnnX().open(Connection::connectionString(install.workingCopy("tester")));
        QVERIFY_THROWS_EXCEPTION(RuntimeError, context.checkWorkingCopy());
        context.endRun();
    }

    // A compaction that broke off leaves its copy (and journal) behind.
    void compactionLeftoverIsRemovedAtStartUp()
    {
        TestEnvironment env;
        ScriptedDialogService dialogs;
        TestInstallation install(env);
        // The leftover sits in the working-copy folder as VALDORTEMP.mdb; the journal beside it is
        // only a copy of the project, since just its existence matters.
        const QString leftover = FileSystem::parentFolder(install.workingCopy("tester")) + "/VALDORTEMP.mdb";
        QDir().mkpath(FileSystem::parentFolder(leftover));
        QVERIFY(QFile::copy(install.projectDatabase(), leftover));
        QVERIFY(QFile::copy(install.projectDatabase(), leftover + "-journal"));
        WorkingContext context(install.programFolder(), &env);
        RecordingView view;
        QCOMPARE(context.start(view), WorkingContext::StartResult::Started);
        // Both files are removed without a question.
        QVERIFY(!QFile::exists(leftover));
        QVERIFY(!QFile::exists(leftover + "-journal"));
        QVERIFY(dialogs.messages().isEmpty());
        context.endRun();
    }

    void userNameWithQuote()
    {
        TestEnvironment env;
        ScriptedDialogService dialogs;
        // The user name holds a quote and is lower case; the ADMIN row is looked up under
        // "O'BRIEN".
        env.user = "o'brien";
        TestInstallation install(env);
        WorkingContext context(install.programFolder(), &env);
        RecordingView view;
        QCOMPARE(context.start(view), WorkingContext::StartResult::Started);
        QVERIFY(dialogs.shown().isEmpty());
        QCOMPARE(adminProgram(install.databaseFolder(), "O'BRIEN"), QString("VALDOR"));
        context.endRun();
        QCOMPARE(adminProgram(install.databaseFolder(), "O'BRIEN"), QString("TERRAVIS"));
    }

    void unknownUserIsUNBEK()
    {
        TestEnvironment env;
        // An empty user name gives "UNBEK."; the constructor alone decides this, so the program
        // folder need not exist.
        env.user.clear();
        QCOMPARE(WorkingContext("/opt/x/VALDOR", &env).BENUTZER(), QString("UNBEK."));
    }

    void activeRecords()
    {
        TestEnvironment env;
        ScriptedDialogService dialogs;
        TestInstallation install(env);
        WorkingContext context(install.programFolder(), &env);
        RecordingView view;
        QCOMPARE(context.start(view), WorkingContext::StartResult::Started);
        // With every E1 record active, panel 6 shows the first name followed by ",..." and the
        // tool tip lists all names joined by ", ".
        context.cnnX().execute("UPDATE [E1] SET [AKT]=true");
        context.AKTANZEIGEN(view);
        QCOMPARE(view.panels[6], qMakePair(QString("B1-3.2,..."), QString("B1-3.2, B2-1.5")));
        // With none active the panel falls back to "-" and an empty tool tip.
        context.cnnX().execute("UPDATE [E1] SET [AKT]=false");
        context.AKTANZEIGEN(view);
        QCOMPARE(view.panels[6], qMakePair(QString("-"), QString()));
        context.endRun();
    }

    void shortenedPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("shown");
        // Paths of up to 20 characters are shown unchanged; longer ones get a " ... " prefix, and
        // the rows fix where the cut falls, e.g. the 21-character path loses only its first
        // character.
        QTest::newRow("20 characters") << "/home/lab/projects20" << "/home/lab/projects20";
        QTest::newRow("21 characters") << "/home/lab/projects_21" << " ... home/lab/projects_21";
        QTest::newRow("example") << "C:/Programme/Labor/Projekte" << " ... /Labor/Projekte";
        QTest::newRow("long last component") << "/data/a_very_long_projects_folder"
                                             << " ... /a_very_long_projects_folder";
        QTest::newRow("no separator") << "abcdefghijklmnopqrstuvwxyz" << " ... bcdefghijklmnopqrstuvwxyz";
    }
    void shortenedPath()
    {
        QFETCH(QString, path);
        QFETCH(QString, shown);
        QCOMPARE(WorkingContext::shortenedPath(path), shown);
    }
};

// The child of lockOfAKilledRunIsTakenOver: start a run, change the working
// copy, say so, then wait to be killed.
int runAndWait(const QString& programFolder, const QString& databaseFolder)
{
    TestEnvironment environment;
    // The child uses the parent's hand-over folder, so both processes work on one installation and
    // one user.
    environment.settings["Datenbankpfad"] = databaseFolder;
    ScriptedDialogService dialogs;
    WorkingContext context(programFolder, &environment);
    RecordingView view;
    // Any other start result returns 1 without printing, and the parent's comparison of the output
    // line fails.
    if (context.start(view) != WorkingContext::StartResult::Started)
        return 1;
    // The deletion is made before announcing the start; the parent later expects it to have
    // survived the kill.
    context.cnnX().execute("DELETE FROM [E1] WHERE [ID]=2");
    std::printf("STARTED\n");
    // Flushing sends the line at once, which the parent waits for before it tries its own start.
    std::fflush(stdout);
    // Never returns; the parent ends this process with kill.
    for (;;)
        std::this_thread::sleep_for(std::chrono::seconds(1));
}

int main(int argc, char* argv[])
{
    // The offscreen platform lets the QApplication be built without any display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // Exactly three arguments starting with --run select the child mode used by
    // lockOfAKilledRunIsTakenOver; any other command line runs the tests.
    if (argc == 4 && QByteArray(argv[1]) == "--run")
        return runAndWait(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    WorkingContextTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "WorkingContext_test.moc"
