// The frame stand-in: hand-over rows and the demo installation.
#include "Connection.h"
#include "FrameProgram.h"
#include "Recordset.h"
#include "TestEnvironment.h"
#include "TestMain.h"

#include <QFile>
#include <QTemporaryDir>

class FrameProgramTest : public QObject {
    Q_OBJECT

private slots:
    void demoLaidOutTwiceKeepsWhatIsThere()
    {
        TestEnvironment env;
        TestInstallation install(env);
        QCOMPARE(env.settings.value("Datenbankpfad"), install.databaseFolder());
        {
            Connection presets;
            presets.open(Connection::connectionString(install.databaseFolder() + "/VORGABE.mdb"));
            QVERIFY(Recordset(presets, "SELECT * FROM [VALDOR_V1] ORDER BY [IDC]").RecordCount() > 3);
            Connection project;
            project.open(Connection::connectionString(install.projectDatabase()));
            QCOMPARE(Recordset(project, "SELECT * FROM [E1] WHERE [AKT]=true").RecordCount(), 1);
            QCOMPARE(Recordset(project, "SELECT * FROM [E2] WHERE [ID]=2").RecordCount(), 4);
            project.execute("DELETE FROM [E1] WHERE [ID]=2");
        }
        env.user = "second";
        FrameProgram::layOutDemo(install.root(), install.programFolder(), env);
        Connection project;
        project.open(Connection::connectionString(install.projectDatabase()));
        QCOMPARE(Recordset(project, "SELECT * FROM [E1]").RecordCount(), 1);
        Connection archive;
        archive.open(Connection::connectionString(install.databaseFolder() + "/ARCHIV.mdb"));
        Recordset rows(archive, "SELECT [BENUTZER],[PROG],[PROJEKT] FROM [ADMIN] ORDER BY [BENUTZER]");
        QCOMPARE(rows.RecordCount(), 2);
        QCOMPARE(rows.Field("BENUTZER").toText(), QString("SECOND"));
        QCOMPARE(rows.Field("PROG").toText(), QString("TERRAVIS"));
        QCOMPARE(rows.Field("PROJEKT").toText(), QString("TE0000.00"));
    }

    void handOverReplacesTheUsersRow()
    {
        TestEnvironment env;
        QTemporaryDir dir;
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
