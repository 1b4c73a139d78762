// Who else is signed in to the project: the hand-over rows of other users,
// and what start-up shows of them.
#include "Connection.h"
#include "MainFixture.h"
#include "OtherUsers.h"
#include "Recordset.h"
#include "Schema.h"
#include "StatusPanel.h"
#include "TestMain.h"
#include "mdiAUTOSTART.h"

#include <QTemporaryDir>

namespace {
// One row of ADMIN: user, program, projects folder, project.
using AdminRow = QStringList;

// Binds user, program, projects folder and project in order; the editor is always 'BEA' in these
// rows.
void addRow(Connection& archive, const AdminRow& row)
{
    archive.execute("INSERT INTO [ADMIN] ([BENUTZER],[PROG],[PROJEKTSPFAD],[PROJEKT],[BEARBEITER]) "
                    "VALUES (?,?,?,?,'BEA')",
                    {Value(row[0]), Value(row[1]), Value(row[2]), Value(row[3])});
}

// Opens its own connection, so the count reflects what is stored at the moment of the call.
int adminRows(const QString& databaseFolder)
{
    Connection archive;
    archive.open(Connection::connectionString(databaseFolder + "/ARCHIV.mdb"));
    return Recordset(archive, "SELECT * FROM [ADMIN]").RecordCount();
}
}

class OtherUsersTest : public QObject {
    Q_OBJECT

private slots:
    void rows_data()
    {
        QTest::addColumn<QList<AdminRow>>("rows");
        QTest::addColumn<QStringList>("expected");
        const QString folder = "/daten/projekte";
        // TESTER's own row, the user in whose name the lookup is made.
        const AdminRow own{"TESTER", "VALDOR", folder, "TE0000.00"};
        // Another user in the same folder and project is listed.
        QTest::newRow("same folder and project")
            << QList<AdminRow>{own, {"MEIER", "VALDOR", folder, "TE0000.00"}} << QStringList{"MEIER"};
        // A different project in the same folder is not listed.
        QTest::newRow("other project")
            << QList<AdminRow>{own, {"MEIER", "VALDOR", folder, "TE0001.00"}} << QStringList{};
        // The projects folder must match too: the same project name elsewhere is not listed.
        QTest::newRow("same project name in another folder")
            << QList<AdminRow>{own, {"MEIER", "VALDOR", "/daten/archiv", "TE0000.00"}} << QStringList{};
        // Users of other programs are not listed, even in the same project.
        QTest::newRow("other program")
            << QList<AdminRow>{own, {"MEIER", "TERRAVIS", folder, "TE0000.00"}, {"LANGE", "KORNA", folder, "TE0000.00"}}
            << QStringList{};
        // The asking user is never listed; in lower case it is still the same user, so user names
        // are compared without regard to case.
        QTest::newRow("own user") << QList<AdminRow>{own} << QStringList{};
        QTest::newRow("own user written in lower case")
            << QList<AdminRow>{{"tester", "VALDOR", folder, "TE0000.00"}} << QStringList{};
        // A closing separator on the stored folder still counts as the same folder.
        QTest::newRow("folder with a closing separator")
            << QList<AdminRow>{own, {"MEIER", "VALDOR", folder + "/", "TE0000.00"}} << QStringList{"MEIER"};
        // The result is sorted by name; KRAUSE works in another project and TESTER is the asking
        // user, so only MEIER and SCHULZ remain.
        QTest::newRow("several, sorted")
            << QList<AdminRow>{{"SCHULZ", "VALDOR", folder, "TE0000.00"}, own, {"MEIER", "VALDOR", folder, "TE0000.00"},
                               {"KRAUSE", "VALDOR", folder, "TE0001.00"}}
            << QStringList{"MEIER", "SCHULZ"};
    }
    void rows()
    {
        QFETCH(QList<AdminRow>, rows);
        QFETCH(QStringList, expected);
        QTemporaryDir folder;
        const QString path = folder.filePath("ARCHIV.mdb");
        // A fresh central database per row, so each row starts with only its own ADMIN rows.
        Schema::createCentralDatabase(path);
        Connection archive;
        archive.open(Connection::connectionString(path));
        for (const AdminRow& row : rows)
            addRow(archive, row);
        // Asked as TESTER with VALDOR for /daten/projekte and TE0000.00.
        QCOMPARE(OtherUsers::inProject(archive, "TESTER", "VALDOR", "/daten/projekte", "TE0000.00"), expected);
    }

    void shownOnceAtStart_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("toolTip");
        QTest::newRow("de") << "de" << "Im Projekt TE0000.00 sind außerdem mit VALDOR angemeldet:\nMEIER, SCHULZ"
                            << "TESTER\nAußerdem angemeldet: MEIER, SCHULZ";
        QTest::newRow("en") << "en" << "Also signed in to project TE0000.00 with VALDOR:\nMEIER, SCHULZ"
                            << "TESTER\nAlso signed in: MEIER, SCHULZ";
    }
    void shownOnceAtStart()
    {
        QFETCH(QString, language);
        QFETCH(QString, message);
        QFETCH(QString, toolTip);
        // Start is held back, so the other users' rows are in ARCHIV.mdb before the program
        // starts.
        MainFixture fixture(language, MainFixture::Start::Later);
        // The demo projects folder under the installation root, the one the started program works
        // in.
        const QString projects = fixture.installation->root() + "/PROJEKTE";
        {
            // This connection is closed at the end of the block, before start.
            Connection archive;
            archive.open(Connection::connectionString(fixture.installation->databaseFolder() + "/ARCHIV.mdb"));
            addRow(archive, {"SCHULZ", "VALDOR", projects, "TE0000.00"});
            addRow(archive, {"MEIER", "VALDOR", projects, "TE0000.00"});
            addRow(archive, {"KRAUSE", "VALDOR", projects, "TE0001.00"});
        }
        // Counted before start, to show that starting adds no ADMIN row.
        const int rowsBefore = adminRows(fixture.installation->databaseFolder());

        // Starting shows the other users once: SCHULZ and MEIER in the same project, while
        // KRAUSE's other project is left out.
        frmMAIN& window = fixture.start();
        const auto messages = fixture.dialogs.messages();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].text, message);
        // An OK-only information message under the program's title VALDOR.
        QCOMPARE(messages[0].buttons(), int(Msg::OkOnly));
        QCOMPARE(messages[0].icon(), int(Msg::Information));
        QCOMPARE(messages[0].title, QString("VALDOR"));
        // Panel 2 shows the project; its tool tip names the user and, on a second line, the others
        // signed in.
        QCOMPARE(window.panel(2)->text(), QString("TE0000.00"));
        QCOMPARE(window.panel(2)->toolTip(), toolTip);
        // Shown in front of the start screen, which is in place.
        QVERIFY(window.isVisible());
        // The message comes while the main window and the start screen are already visible.
        QVERIFY(window.startScreen() && window.startScreen()->isVisible());

        // Nothing is added to the table the whole family shares.
        QCOMPARE(adminRows(fixture.installation->databaseFolder()), rowsBefore);
        // Once: the program's commands do not show it again.
        QTest::qWait(0);
        // AKTANZEIGEN runs after start has finished, and the message count must stay at 1.
        window.AKTANZEIGEN();
        QCOMPARE(fixture.dialogs.messages().size(), 1);
    }

    void aloneInTheProject()
    {
        // The default fixture starts at once, with no other users in ADMIN.
        MainFixture fixture;
        QVERIFY(fixture.dialogs.messages().isEmpty());
        // Alone in the project, the tool tip holds only the user name and no message is shown.
        QCOMPARE(fixture.window->panel(2)->toolTip(), QString("TESTER"));
    }
};

VALDOR_TEST_MAIN(OtherUsersTest)
#include "OtherUsers_test.moc"
