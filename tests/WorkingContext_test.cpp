// Start-up and end of a run, without any window.
#include "Connection.h"
#include "FileSystem.h"
#include "HotJournal.h"
#include "Recordset.h"
#include "ScriptedDialogService.h"
#include "StartupView.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "WorkingContext.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

namespace {
struct RecordingView : StartupView {
    bool english = false;
    QMap<int, QPair<QString, QString>> panels;
    void setEnglish() override { english = true; }
    void setPanel(int number, const QString& text, const QString& toolTip) override
    {
        panels[number] = {text, toolTip};
    }
};

QString adminProgram(const QString& databaseFolder, const QString& user)
{
    Connection archive;
    archive.open(Connection::connectionString(databaseFolder + "/ARCHIV.mdb"));
    Recordset rs(archive, "SELECT [PROG] FROM [ADMIN] WHERE [BENUTZER]=?", {Value(user)});
    return rs.IsEOF() ? QString("(no row)") : rs.Field(0).toText();
}

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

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
    void startsAndEndsARun()
    {
        TestEnvironment env;
        ScriptedDialogService dialogs;
        TestInstallation install(env);
        WorkingContext context(install.programFolder(), &env);
        RecordingView view;
        QCOMPARE(context.start(view), WorkingContext::StartResult::Started);
        QVERIFY(dialogs.shown().isEmpty());
        QVERIFY(!env.beepOn());
        QCOMPARE(context.SPRACHE(), short(3));
        QCOMPARE(context.DEZIMALPUNKT(), QString(","));
        QCOMPARE(context.BENUTZER(), QString("TESTER"));
        QCOMPARE(context.PROJEKT(), QString("TE0000.00"));
        QCOMPARE(context.PROJEKTSPFAD(), install.root() + "/PROJEKTE");
        QCOMPARE(context.BEARBEITER(), QString("TESTER"));
        QCOMPARE(context.XMDBPFAD(), install.workingCopy("tester"));
        QVERIFY(QFile::exists(install.workingCopy("tester")));
        QVERIFY(context.cnnX().isOpen());
        QVERIFY(context.cnnX_V().isOpen());
        QVERIFY(!context.GEAENDERT);
        QCOMPARE(adminProgram(install.databaseFolder(), "TESTER"), QString("VALDOR"));
        QCOMPARE(view.panels[2], qMakePair(QString("TE0000.00"), QString("TESTER")));
        QCOMPARE(view.panels[4], qMakePair(QString("VALDOR"), QString("Valdor")));
        QCOMPARE(view.panels[1].second, context.PROJEKTSPFAD());
        QVERIFY(view.panels[1].first.endsWith("/PROJEKTE/"));
        QCOMPARE(view.panels[6], qMakePair(QString("B1-3.2"), QString("Ton, steif, Bohrung B1 3,2 m")));

        context.endRun();
        QVERIFY(!context.cnnX().isOpen());
        QVERIFY(!QFile::exists(install.workingCopy("tester")));
        QVERIFY(QFile::exists(install.projectDatabase()));
        QCOMPARE(adminProgram(install.databaseFolder(), "TESTER"), QString("TERRAVIS"));
        QVERIFY(dialogs.shown().isEmpty());
    }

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
        env.decimal = ".";
        WorkingContext context(install.programFolder(), &env);
        RecordingView view;
        QCOMPARE(context.start(view), WorkingContext::StartResult::Started);
        QCOMPARE(context.SPRACHE(), sprache);
        QCOMPARE(view.english, sprache == 1);
        QCOMPARE(context.DEZIMALPUNKT(), QString("."));
        QCOMPARE(Value(1.5f).toText(), QString("1.5"));
        context.endRun();
    }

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
        if (breakage == "admin")
            env.user = "stranger";
        else if (breakage == "project")
            QVERIFY(QDir(install.root() + "/PROJEKTE/TE0000.00").removeRecursively());
        else
            QVERIFY(QFile::remove(install.programFolder() + "/VALDOR.mdb"));
        WorkingContext context(install.programFolder(), &env);
        RecordingView view;
        QCOMPARE(context.start(view), WorkingContext::StartResult::Ended);
        QCOMPARE(dialogs.messages().size(), 1);
        const auto shown = dialogs.messages().first();
        QCOMPARE(shown.text, message);
        QCOMPARE(shown.style, Msg::OkOnly | Msg::Exclamation);
        QCOMPARE(shown.title, QString("VALDOR"));
        QVERIFY(!context.cnnX().isOpen());
        QVERIFY(!QFile::exists(install.workingCopy(env.user)));
        QVERIFY(!view.panels.contains(2));
    }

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
        QDir().mkpath(FileSystem::parentFolder(install.workingCopy("tester")));
        QVERIFY(QFile::copy(install.projectDatabase(), install.workingCopy("tester")));
        execute(install.workingCopy("tester"), "DELETE FROM [E1] WHERE [ID]=2");
        env.language = "en";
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
        QTest::addColumn<bool>("fileLeft");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("specimens");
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
        leaveHotJournal(workingCopy);
        QVERIFY(QFile::exists(workingCopy + "-journal"));
        if (!fileLeft)
            QVERIFY(QFile::remove(workingCopy));

        if (answer)
            dialogs.answer(answer);
        WorkingContext context(install.programFolder(), &env);
        RecordingView view;
        QCOMPARE(context.start(view), WorkingContext::StartResult::Started);
        QCOMPARE(dialogs.messages().size(), answer ? 1 : 0);
        QVERIFY(!QFile::exists(workingCopy + "-journal"));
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
        QVERIFY(QFile::remove(workingCopy));
        QVERIFY(QFile::copy(install.projectDatabase(), workingCopy));
        QVERIFY(QFile::rename(workingCopy + ".log", workingCopy + "-wal"));

        dialogs.answer(Msg::No);
        WorkingContext context(install.programFolder(), &env);
        RecordingView view;
        QCOMPARE(context.start(view), WorkingContext::StartResult::Started);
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
        leaveHotJournal(install.projectDatabase());
        WorkingContext context(install.programFolder(), &env);
        RecordingView view;
        QCOMPARE(context.start(view), WorkingContext::StartResult::Started);
        QVERIFY(dialogs.messages().isEmpty());
        Recordset check(context.cnnX(), "PRAGMA integrity_check");
        QCOMPARE(check.Field(0).toText(), QString("ok"));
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
        QVERIFY(QFile::remove(install.projectDatabase()));
        dialogs.answer(Msg::No);
        dialogs.answer(Msg::Cancel);
        WorkingContext context(install.programFolder(), &env);
        RecordingView view;
        QCOMPARE(context.start(view), WorkingContext::StartResult::Abandoned);
        const auto messages = dialogs.messages();
        QCOMPARE(messages.size(), 2);
        QVERIFY2(messages[1].text.startsWith("VB-Error: 53\n"), qPrintable(messages[1].text));
        QVERIFY(QFile::exists(workingCopy));
    }

    void developmentContextOpensNoCentralDatabase()
    {
        TestEnvironment env;
        ScriptedDialogService dialogs;
        QTemporaryDir dir;
        const QString installation = dir.path() + "/VALDOR/SOURCE";
        QDir().mkpath(installation + "/bin");
        QDir().mkpath(installation + "/TE0000.00");
        Schema::createProjectDatabase(installation + "/TE0000.00/VALDOR.mdb");
        env.settings["Datenbankpfad"] = dir.path() + "/nowhere";
        WorkingContext context(installation + "/bin", &env);
        QVERIFY(context.developmentContext());
        RecordingView view;
        QCOMPARE(context.start(view), WorkingContext::StartResult::Started);
        QVERIFY(dialogs.shown().isEmpty());
        QVERIFY(!context.cnnX_V().isOpen());
        QCOMPARE(context.PROJEKTSPFAD(), installation);
        QCOMPARE(context.PROJEKT(), QString("TE0000.00"));
        QCOMPARE(context.BEARBEITER(), QString("TESTER"));
        QCOMPARE(view.panels[6].first, QString("-"));
        context.endRun();
        QVERIFY(dialogs.shown().isEmpty());
        QVERIFY(!QFile::exists(installation + "/BENUTZER/TESTER/VALDOR.mdb"));
    }

    void unusableDatabaseFolderIsReported_data()
    {
        QTest::addColumn<QString>("archive");      // what ARCHIV.mdb holds; empty: no setting
        QTest::addColumn<QString>("description");
        QTest::newRow("no settings entry") << QString() << "Could not find file '/ARCHIV.mdb'.";
        QTest::newRow("not a database") << "letter" << "file is not a database";
    }
    void unusableDatabaseFolderIsReported()
    {
        QFETCH(QString, archive);
        QFETCH(QString, description);
        TestEnvironment env;
        ScriptedDialogService dialogs;
        TestInstallation install(env);
        // A working copy left by an interrupted run must survive whatever happens.
        QDir().mkpath(FileSystem::parentFolder(install.workingCopy("tester")));
        QVERIFY(QFile::copy(install.projectDatabase(), install.workingCopy("tester")));
        const QString archivePath = install.databaseFolder() + "/ARCHIV.mdb";
        if (archive.isEmpty()) {
            env.settings.remove("Datenbankpfad");
        } else {
            QFile::remove(archivePath);
            QFile file(archivePath);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(archive.toUtf8());
        }
        dialogs.answer(Msg::Cancel);
        WorkingContext context(install.programFolder(), &env);
        RecordingView view;
        QCOMPARE(context.start(view), WorkingContext::StartResult::Abandoned);
        QCOMPARE(dialogs.messages().size(), 1);
        const auto shown = dialogs.messages().first();
        QVERIFY2(shown.text.startsWith("VB-Error: "), qPrintable(shown.text));
        QCOMPARE(shown.text.section('\n', 1), description);
        QCOMPARE(shown.style, Msg::OkCancel | Msg::Exclamation);
        QCOMPARE(shown.title, QString("VALDOR"));
        context.endRun();
        QVERIFY(QFile::exists(install.workingCopy("tester")));
        if (!archive.isEmpty()) {
            QFile file(archivePath);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(QString::fromUtf8(file.readAll()), archive);
        }
    }

    void userNameWithQuote()
    {
        TestEnvironment env;
        ScriptedDialogService dialogs;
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
        context.cnnX().execute("UPDATE [E1] SET [AKT]=true");
        context.AKTANZEIGEN(view);
        QCOMPARE(view.panels[6], qMakePair(QString("B1-3.2,..."), QString("B1-3.2, B2-1.5")));
        context.cnnX().execute("UPDATE [E1] SET [AKT]=false");
        context.AKTANZEIGEN(view);
        QCOMPARE(view.panels[6], qMakePair(QString("-"), QString()));
        context.endRun();
    }

    void shortenedPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("shown");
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

VALDOR_TEST_MAIN(WorkingContextTest)
#include "WorkingContext_test.moc"
