// The frame stand-in: hand-over rows and the demo installation.
#include "Connection.h"
#include "FrameProgram.h"
#include "Recordset.h"
#include "SystemEnvironment.h"
#include "TestEnvironment.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

class FrameProgramTest : public QObject {
    Q_OBJECT

private slots:
    void demoLaidOutTwiceKeepsWhatIsThere()
    {
        TestEnvironment env;
        TestInstallation install(env);
        // Laying out the installation stores its database folder in the settings.
        QCOMPARE(env.settings.value("Datenbankpfad"), install.databaseFolder());
        {
            // Connections live only inside this block, so they are closed before the demo is laid
            // out again.
            Connection presets;
            presets.open(Connection::connectionString(install.databaseFolder() + "/VORGABE.mdb"));
            // The presets hold more than three rows in VALDOR_V1.
            QVERIFY(Recordset(presets, "SELECT * FROM [VALDOR_V1] ORDER BY [IDC]").RecordCount() > 3);
            Connection project;
            project.open(Connection::connectionString(install.projectDatabase()));
            // The demo project has one active E1 row and four E2 rows for ID 2.
            QCOMPARE(Recordset(project, "SELECT * FROM [E1] WHERE [AKT]=true").RecordCount(), 1);
            QCOMPARE(Recordset(project, "SELECT * FROM [E2] WHERE [ID]=2").RecordCount(), 4);
            // Removing this row shows below whether a second layout overwrites the existing
            // project.
            project.execute("DELETE FROM [E1] WHERE [ID]=2");
        }
        env.user = "second";
        // Laid out again under another user, on the same root and program folder.
        FrameProgram::layOutDemo(install.root(), install.programFolder(), env);
        Connection project;
        project.open(Connection::connectionString(install.projectDatabase()));
        // Only one E1 row remains: the deleted row did not come back, so the existing project was
        // kept.
        QCOMPARE(Recordset(project, "SELECT * FROM [E1]").RecordCount(), 1);
        Connection archive;
        archive.open(Connection::connectionString(install.databaseFolder() + "/ARCHIV.mdb"));
        Recordset rows(archive, "SELECT [BENUTZER],[PROG],[PROJEKT] FROM [ADMIN] ORDER BY [BENUTZER]");
        // One ADMIN row per user; the first in BENUTZER order is the second user's, upper-cased,
        // for TERRAVIS and the demo project.
        QCOMPARE(rows.RecordCount(), 2);
        QCOMPARE(rows.Field("BENUTZER").toText(), QString("SECOND"));
        QCOMPARE(rows.Field("PROG").toText(), QString("TERRAVIS"));
        QCOMPARE(rows.Field("PROJEKT").toText(), QString("TE0000.00"));
    }

    // "--start" without "--bearbeiter" hands over the log-on name, also
    // where the environment names no user.
    void startHandsOverTheLogOnName()
    {
        QTemporaryDir dir;
        // A copy with no program beside it to start: only the hand-over runs.
        const QString terravis = dir.filePath("TERRAVIS");
        // The built program is copied from the folder named by VALDOR_BUILD_DIR.
        QVERIFY(QFile::copy(qEnvironmentVariable("VALDOR_BUILD_DIR") + "/TERRAVIS", terravis));
        QVERIFY(QDir().mkpath(dir.filePath("DATEN")));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Without USER and LOGNAME the child's environment names no user.
        environment.remove("USER");
        environment.remove("LOGNAME");
        // HOME and the configuration folder point into the temporary folder, so the child's
        // settings stay there.
        environment.insert("HOME", dir.path());
        environment.insert("XDG_CONFIG_HOME", dir.filePath("config"));
        // The offscreen platform lets the child run without a display.
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        QProcess frame;
        frame.setProcessEnvironment(environment);
        // No --bearbeiter is passed, so the child has to find the editor name itself.
        frame.start(terravis, {"--start", "--datenbankpfad", dir.filePath("DATEN"), "--projektspfad",
                               dir.filePath("PROJEKTE"), "--projekt", "TE0000.00"});
        // Up to 60 seconds for the child to write its hand-over and exit.
        QVERIFY(frame.waitForFinished(60000));
        // The name is found here in the test process, whose environment is untouched; the child
        // must have found the same name.
        const QString name = SystemEnvironment().logOnName();
        QVERIFY(!name.isEmpty());
        Connection archive;
        archive.open(Connection::connectionString(dir.filePath("DATEN/ARCHIV.mdb")));
        // The row is keyed by the upper-cased name, while the editor column holds the name as
        // found.
        Recordset rows(archive, "SELECT [BEARBEITER] FROM [ADMIN] WHERE [BENUTZER]=?", {Value(name.toUpper())});
        QCOMPARE(rows.RecordCount(), 1);
        QCOMPARE(rows.Field(0).toText(), name);
    }

    void handOverReplacesTheUsersRow()
    {
        TestEnvironment env;
        QTemporaryDir dir;
        // Two hand-overs for the same environment user: the second replaces the row, leaving one
        // row with its projects folder /q and editor Bert.
        FrameProgram::writeHandOver({dir.path(), "/p", "A", "Anna"}, env);
        FrameProgram::writeHandOver({dir.path(), "/q", "B", "Bert"}, env);
        Connection archive;
        archive.open(Connection::connectionString(dir.path() + "/ARCHIV.mdb"));
        Recordset rows(archive, "SELECT * FROM [ADMIN]");
        QCOMPARE(rows.RecordCount(), 1);
        QCOMPARE(rows.Field("PROJEKTSPFAD").toText(), QString("/q"));
        QCOMPARE(rows.Field("BEARBEITER").toText(), QString("Bert"));
    }
};

VALDOR_TEST_MAIN(FrameProgramTest)
#include "FrameProgram_test.moc"
