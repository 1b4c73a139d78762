// Where the programs and their files are: the family's installation (and the
// build tree), and a system installation under a prefix. A VALDOR installed
// under a prefix starts on a hand-over with the template from share/valdor
// and keeps its working copy in the user's data folder, not below the prefix.
#include "FrameProgram.h"
#include "ProgramLayout.h"
#include "Schema.h"
#include "ScriptedDialogService.h"
#include "StartupView.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "WorkingContext.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {
struct SilentView : StartupView {
    void setEnglish() override {}
    void setPanel(int, const QString&, const QString&) override {}
};

// The user's data folder of the tests: a temporary one.
class DataHome {
public:
    // Points XDG_DATA_HOME at the temporary folder for as long as this object lives, so that every
    // path the layout derives from the user's data folder falls inside it. The destructor unsets
    // the variable; it does not restore any earlier value.
    DataHome() { qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.path())); }
    ~DataHome() { qunsetenv("XDG_DATA_HOME"); }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};
}

class ProgramLayoutTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Created in initTestCase, which runs before any data function, so layouts_data already reads
    // the temporary folder from XDG_DATA_HOME.
    std::unique_ptr<DataHome> m_home;

    QString root() const { return m_dir.path(); }

private slots:
    void initTestCase()
    {
        // A system installation under <root>/usr; a bin folder under
        // <root>/bare with no share/valdor beside it.
        QVERIFY(QDir().mkpath(root() + "/usr/bin"));
        // A bin folder with share/valdor beside it is the shape the "system installation" row
        // expects. The bare folder has no share/valdor, so its row must fall back to the family's
        // layout.
        QVERIFY(QDir().mkpath(root() + "/usr/share/valdor"));
        QVERIFY(QDir().mkpath(root() + "/bare/bin"));
        // Set last, after the folders exist, so that a failed mkpath stops the test before the
        // environment changes.
        m_home = std::make_unique<DataHome>();
    }

    // Each row maps an executable folder and a frame folder to the expected program folder, the
    // installation kind, the program and frame paths, and the users folder. For example, the
    // system row maps <root>/usr/bin to <root>/usr/share/valdor, its program becomes bin/valdor in
    // lower case, and its users folder lies below the data folder rather than the prefix.
    void layouts_data()
    {
        QTest::addColumn<QString>("executableFolder");   // of VALDOR
        QTest::addColumn<QString>("frameFolder");        // of TERRAVIS
        QTest::addColumn<QString>("programFolder");
        QTest::addColumn<QString>("programFolderOfFrame");
        QTest::addColumn<bool>("system");
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("frame");
        QTest::addColumn<QString>("users");
        const QString r = root();
        // Taken at data time, so the system row expects whatever folder DataHome has set.
        const QString data = qEnvironmentVariable("XDG_DATA_HOME");
        QTest::newRow("family's installation") << "/lab/terravis/VALDOR" << "/lab/terravis"
            << "/lab/terravis/VALDOR" << "/lab/terravis/VALDOR" << false << "/lab/terravis/VALDOR/VALDOR" << "/lab/terravis/TERRAVIS"
            << "/lab/terravis/BENUTZER";
        // The trailing slash of the executable folder does not reach the program folder; the frame
        // and users folders are siblings of VALDOR.
        QTest::newRow("build tree") << r + "/build/VALDOR/" << r + "/build/" << r + "/build/VALDOR" << r + "/build/VALDOR" << false
            << r + "/build/VALDOR/VALDOR" << r + "/build/TERRAVIS" << r + "/build/BENUTZER";
        QTest::newRow("system installation") << r + "/usr/bin" << r + "/usr/bin" << r + "/usr/share/valdor"
            << r + "/usr/share/valdor" << true << r + "/usr/bin/valdor" << r + "/usr/bin/terravis" << data + "/valdor/BENUTZER";
        // Without share/valdor, the frame's program folder is bin/VALDOR and the frame and users
        // folders sit one level above bin.
        QTest::newRow("bin without share/valdor") << r + "/bare/bin" << r + "/bare/bin" << r + "/bare/bin"
            << r + "/bare/bin/VALDOR" << false << r + "/bare/bin/VALDOR" << r + "/bare/TERRAVIS" << r + "/bare/BENUTZER";
    }

    void layouts()
    {
        QFETCH(QString, executableFolder);
        QFETCH(QString, frameFolder);
        QFETCH(QString, programFolder);
        QFETCH(QString, programFolderOfFrame);
        QFETCH(bool, system);
        QFETCH(QString, program);
        QFETCH(QString, frame);
        QFETCH(QString, users);
        // Only the first two calls take the input folders. The other four take the expected
        // program folder, so each of those checks holds on its own even if programFolder fails.
        QCOMPARE(ProgramLayout::programFolder(executableFolder), programFolder);
        QCOMPARE(ProgramLayout::programFolderOfFrame(frameFolder), programFolderOfFrame);
        QCOMPARE(ProgramLayout::isSystemInstallation(programFolder), system);
        QCOMPARE(ProgramLayout::programPath(programFolder), program);
        QCOMPARE(ProgramLayout::framePath(programFolder), frame);
        QCOMPARE(ProgramLayout::usersFolder(programFolder), users);
    }

    // Installed under a prefix: the template from share/valdor, the working
    // copy in the user's data folder, whose folders are created as needed;
    // the prefix gets nothing. The frame program is started from bin.
    void systemInstallationStartsARun()
    {
        TestEnvironment env;
        ScriptedDialogService dialogs;
        // A prefix of its own, laid out like <root>/usr, so this run cannot touch the folders the
        // data rows use.
        QTemporaryDir prefix;
        const QString programFolder = prefix.path() + "/share/valdor";
        QVERIFY(QDir().mkpath(programFolder));
        QVERIFY(QDir().mkpath(prefix.path() + "/bin"));
        // The template that a system installation ships in share/valdor.
        Schema::createProjectDatabase(programFolder + "/VALDOR.mdb");
        QTemporaryDir demo;
        // For a system installation, layOutDemoOf returns the program folder itself and copies no
        // VALDOR folder into the demo. It lays out only the demo project and writes the hand-over
        // that hasHandOver then finds.
        QCOMPARE(FrameProgram::layOutDemoOf(demo.path(), programFolder, env), programFolder);
        QVERIFY(!QFile::exists(demo.path() + "/VALDOR"));
        QVERIFY(QFile::exists(demo.path() + "/PROJEKTE/TE0000.00/VALDOR.mdb"));
        QVERIFY(FrameProgram::hasHandOver(env));

        // The prefix's top-level entries before the run; the comparison after endRun shows the run
        // created nothing there.
        const QString before = QDir(prefix.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(',');
        const QString data = m_home->path() + "/fresh";
        // A data folder that does not exist yet, so the run has to create the whole
        // valdor/BENUTZER/TESTER chain. The value is reset to DataHome's folder at the end.
        qputenv("XDG_DATA_HOME", QFile::encodeName(data));
        // The program folder is derived from bin, as the installed executable would find it:
        // <prefix>/share/valdor.
        WorkingContext context(ProgramLayout::programFolder(prefix.path() + "/bin"), &env);
        SilentView view;
        QCOMPARE(context.start(view), WorkingContext::StartResult::Started);
        // No message was shown, so the start needed neither a question nor a warning.
        QCOMPARE(dialogs.messageTexts(), QStringList());
        QCOMPARE(context.XMDBPFAD(), data + "/valdor/BENUTZER/TESTER/VALDOR.mdb");
        QVERIFY(QFile::exists(context.XMDBPFAD()));
        // The projects folder comes from the hand-over that layOutDemoOf wrote, not from the
        // prefix.
        QCOMPARE(context.PROJEKTSPFAD(), demo.path() + "/PROJEKTE");
        context.endRun();
        // Ending the run removes the working copy from the data folder.
        QVERIFY(!QFile::exists(data + "/valdor/BENUTZER/TESTER/VALDOR.mdb"));
        QCOMPARE(QDir(prefix.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(','), before);
        // share/valdor still holds only the template; the working copy never went there.
        QCOMPARE(QDir(programFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"VALDOR.mdb"});
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_home->path()));
    }

    // The family's layout keeps the program folder's copy in the demo.
    void familyDemoStartsItsCopy()
    {
        TestEnvironment env;
        QTemporaryDir installation;
        const QString programFolder = installation.path() + "/VALDOR";
        QVERIFY(QDir().mkpath(programFolder));
        Schema::createProjectDatabase(programFolder + "/VALDOR.mdb");
        QTemporaryDir demo;
        // Unlike the system case, the demo gets a VALDOR folder of its own with the template
        // copied in, and that folder is what layOutDemoOf returns.
        QCOMPARE(FrameProgram::layOutDemoOf(demo.path(), programFolder, env), demo.path() + "/VALDOR");
        QVERIFY(QFile::exists(demo.path() + "/VALDOR/VALDOR.mdb"));
    }

    void handOverFoundOnlyForTheUser()
    {
        TestEnvironment env;
        // With no database path in the settings, there is nowhere to look, so no hand-over is
        // found.
        QVERIFY(!FrameProgram::hasHandOver(env));
        QTemporaryDir databases;
        env.settings["Datenbankpfad"] = databases.path();
        // A database folder that exists but holds no hand-over yet.
        QVERIFY(!FrameProgram::hasHandOver(env));
        // Written for the environment's current user: the database folder, the projects folder,
        // the project and the user's label, in the order TwoUsers uses.
        FrameProgram::writeHandOver({databases.path(), "/p", "A", "Anna"}, env);
        QVERIFY(FrameProgram::hasHandOver(env));
        // The same hand-over is not found for another user, so each user only starts on one
        // written for them.
        env.user = "other";
        QVERIFY(!FrameProgram::hasHandOver(env));
    }
};

VALDOR_TEST_MAIN(ProgramLayoutTest)
#include "ProgramLayout_test.moc"
