// The main window: menus and panels in both languages, the window states, the
// command panels, closing, saving and the "&?" menu.
#include "Compaction.h"
#include "Connection.h"
#include "FileContent.h"
#include "FileSizeLimit.h"
#include "FileSystem.h"
#include "HelpViewer.h"
#include "HotJournal.h"
#include "MainFixture.h"
#include "Recordset.h"
#include "ResultPage.h"
#include "RuntimeError.h"
#include "Schema.h"
#include "ScriptedDialogService.h"
#include "StatusPanel.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "Transaction.h"
#include "VersionInfo.h"
#include "frmAUSWAHL.h"
#include "frmINFO.h"
#include "frmMAIN.h"
#include "mdiAUTOSTART.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <memory>

namespace {
// The rows of every project table in a file, sorted: a save writes the
// working copy's records into the project in place, so the two files hold
// the same records, not the same bytes.
QStringList recordsOf(const QString& path)
{
    // A connection of its own, so that both the project and the working copy are read the same
    // way, apart from the window.
    Connection db;
    db.open(Connection::connectionString(path));
    QStringList lines;
    // Every row of every project table becomes one line: the table name followed by the row's
    // values, separated by "|".
    for (const TableDefinition& table : Schema::projectTables())
        for (Statement rows = db.prepare("SELECT * FROM [" + table.name + "] ORDER BY _rowid_"); rows.step();) {
            QStringList values{table.name};
            for (int i = 0; i < rows.columnCount(); ++i)
                values << rows.value(i, std::nullopt).toText();
            lines << values.join("|");
        }
    // Sorting makes the result independent of row order. Two files compare equal whenever they
    // hold the same rows.
    lines.sort();
    return lines;
}

// Creates or overwrites the file with the content. The default content is a small HTML page, which
// is enough for help files whose existence is all that matters.
void writeFile(const QString& path, const QByteArray& content = "<html><body>Hilfe</body></html>")
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(content);
}

// Grows a database with incompressible rows until its file has at least the size.
void growTo(Connection& connection, qint64 bytes)
{
    connection.execute("PRAGMA synchronous=OFF");   // the test's own writes need not be durable
    connection.execute("CREATE TABLE IF NOT EXISTS [PAD] ([B] BLOB)");
    // The file size is checked after each insert of 50,000 random bytes, which do not compress.
    // Reaching 10,600,000 bytes from a small file takes about 212 inserts.
    while (FileSystem::fileSize(connection.path()) < bytes)
        connection.execute("INSERT INTO [PAD] VALUES (randomblob(50000))");
}

// A result page as the main window sees it.
class FakePage : public QWidget, public ResultPage {
public:
    // Only the object name matters to the main window: "mdiSEITE1" leads to the page state and
    // "mdiMSEITE1" to the multiple-page state. Printing and context do nothing, and the page has
    // no pictures.
    explicit FakePage(const QString& name) { setObjectName(name); }
    QString pageName() const override { return objectName(); }
    void DRUCKEN(PrinterSurface&) override {}
    void KONTEXT(bool, bool, std::int32_t, std::int32_t) override {}
    QList<Picture> pictures() override { return {}; }
};

// The main fixture, started by each test when it has prepared the installation.
struct Fixture : MainFixture {
    // Start::Later leaves the window unstarted, so a test can first write a frame program or a
    // broken working copy and then call start().
    explicit Fixture(const QString& language = "de") : MainFixture(language, Start::Later) {}

    // The working copy belongs to the test user. Whether this file exists after a close tells
    // whether the run ended regularly.
    QString workingCopy() const { return installation->workingCopy(env.user); }
    // The closing tests expect this path among the started programs whenever the file exists and
    // the way of closing returns to it.
    QString frameProgram() const { return installation->root() + "/TERRAVIS"; }

    // Changes the working copy the way a command would.
    void change()
    {
        // Both steps are needed: the row change is what a save must carry into the project, and
        // the flag is what makes closing ask about saving.
        window->context().cnnX().execute("UPDATE [E1] SET [KOM]='geändert' WHERE [ID]=1");
        window->context().GEAENDERT = true;
    }

    // Reads record 1's comment from the project database itself. "geändert" there means the change
    // reached the project.
    QString projectComment()
    {
        Connection project;
        project.open(Connection::connectionString(installation->projectDatabase()));
        return Recordset(project, "SELECT [KOM] FROM [E1] WHERE [ID]=1").Field("KOM").toText();
    }
};
}

class frmMAINTest : public QObject {
    Q_OBJECT
private slots:
    void captions_data();
    void captions();
    void panelTexts_data();
    void panelTexts();
    void withoutAcceleratorMarker_data();
    void withoutAcceleratorMarker();
    void messageTitlesShowNoMarker_data();
    void messageTitlesShowNoMarker();
    void designState();
    void startScreenShownAtStart();
    void windowStates_data();
    void windowStates();
    void exchangeDialogKeepsPanels();
    void stateFollowsActiveWindow();
    void commandScope();
    void panelPressedAndRaisedAgain();
    void panelCommandFailure_data();
    void panelCommandFailure();
    void closing_data();
    void closing();
    void sessionEndLeavesChangesForTheNextStart();
    void noClosingWhileACommandWrites_data();
    void noClosingWhileACommandWrites();
    void closingWithoutFrameProgram();
    void altQQuits();
    void saveBelowLimit();
    void saveAboveLimit_data();
    void saveAboveLimit();
    void compactionQuestionThreshold_data();
    void compactionQuestionThreshold();
    void failedSaveKeepsProjectAndChanges();
    void saveDuringATransactionSavesNothing();
    void saveOfAProjectInWalMode();
    void saveOverAProjectWithJournal();
    void unusableWorkingCopyIsNotSaved();
    void helpItemsFollowFiles_data();
    void helpItemsFollowFiles();
    void helpOpensViewer();
    void missingHelpFileIsReported();
    void documentsOpenWithDefaultApplication_data();
    void documentsOpenWithDefaultApplication();
    void infoDialog_data();
    void infoDialog();
};

void frmMAINTest::captions_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    // Each entry holds an action name, its German caption and its English caption; the loop below
    // turns each entry into one row per language.
    const QList<std::array<const char*, 3>> items = {
        {"mnuDATEI", "&Datei", "&File"},
        {"mnuNEU", "&Neu", "&New"},
        {"mnuOEFFNEN", "&Öffnen", "&Open"},
        {"mnuAUSWAHL", "&Auswahl", "&Select"},
        {"mnuEXPIMP", "&Export-Import", "&Export-Import"},
        {"mnuEXPINF", "Export-&Inf.system", "Export-&Inf.system"},
        {"mnuAGS4", "AGS&4-Export", "AGS&4 Export"},
        {"mnuLOESCHEN", "&Löschen", "&Delete"},
        {"mnuSCHLIESSEN", "&Schließen", "&Done"},
        {"mnuSPEICHERN", "&Speichern", "&Save"},
        {"mnuBEENDEN", "&Beenden", "&Quit"},
        {"mnuAUSWERTEN", "&Auswerten", "&Evaluate"},
        {"mnuEINGABEGRAFIK", "&Eingabegrafik", "&Graphics of Input Data"},
        {"mnuBERECHNEN", "&Berechnen", "&Calculate"},
        {"mnuMBERECHNEN", "&MBerechnen", "Calculate &Multiple"},
        {"mnuFBERECHNEN", "&FBerechnen", "Calculate &Next"},
        {"mnuNEUBERECHNEN", "&Neuberechnen", "Calculate &First"},
        {"mnuEXTRAS", "E&xtras", "Tools"},
        {"mnuVVORGABEN", "&Vorgaben", "Preset Data"},
        {"mnuVEVORGABEN", "&Elektronikvorgaben", "Preset Electronic Data"},
        {"mnuWERKZEUGE", "&Werkzeuge", "Grafic Tools"},
        {"mnuTEXT", "&Text", "Text"},
        {"mnuPOLYGON", "&Polygon", "Polygon"},
        {"mnuKREIS", "&Kreisbogen", "Circle"},
        {"mnuKOMPRIMIEREN", "&Komprimieren", "Compact Database"},
        {"mnuFRAGEZEICHEN", "&?", "&?"},
        {"mnuHILFE", "&Hilfe", "Help"},
        {"mnuREADME", "&ReadMe", "&ReadMe"},
        {"mnuHINWEISE", "Hin&weise", "Hin&weise"},
        {"mnuINFO", "&Info", "&Info"},
    };
    for (const auto& item : items) {
        QTest::addRow("de %s", item[0]) << "de" << item[0] << QString::fromUtf8(item[1]);
        QTest::addRow("en %s", item[0]) << "en" << item[0] << QString::fromUtf8(item[2]);
    }
}

void frmMAINTest::captions()
{
    QFETCH(QString, language);
    QFETCH(QString, name);
    QFETCH(QString, caption);
    Fixture fixture(language);
    frmMAIN& window = fixture.start();
    QCOMPARE(window.windowTitle(), QString("Terravis"));
    QVERIFY(window.action(name));
    QCOMPARE(window.action(name)->text(), caption);
    // For actions that open a submenu, the menu itself carries the same object name.
    if (QMenu* menu = window.menu(name))
        QCOMPARE(menu->objectName(), name);
}

void frmMAINTest::panelTexts_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("toolTip");
    // Panels 3 and 5 show only "/" and panel 7 is empty; none of the three has a tooltip.
    QTest::newRow("de 3") << "de" << 3 << "/" << "";
    QTest::newRow("de 5") << "de" << 5 << "/" << "";
    QTest::newRow("de 7") << "de" << 7 << "" << "";
    QTest::newRow("de 8") << "de" << 8 << "OK" << "Eingabedaten speichern";
    QTest::newRow("de 9") << "de" << 9 << "Abbrechen" << "Eingabedaten verwerfen";
    QTest::newRow("de 10") << "de" << 10 << "Anzeigen" << "Ausgabeseite anzeigen";
    QTest::newRow("de 11") << "de" << 11 << "Drucken" << "Ausgabeseite drucken";
    QTest::newRow("de 12") << "de" << 12 << "Kopie" << "Bildschirmkopie speichern";
    QTest::newRow("de 13") << "de" << 13 << "Word" << "Ausgabeseite in ein Word-Dokument übertragen";
    QTest::newRow("de 14") << "de" << 14 << "AutoCAD" << "Ausgabeseite in eine AutoCAD-Zeichnung übertragen";
    QTest::newRow("de 15") << "de" << 15 << "Schließen" << "Zurück zum Startbildschirm";
    // The English rows cover only the command panels 8 to 15.
    QTest::newRow("en 8") << "en" << 8 << "OK" << "Save input-data";
    QTest::newRow("en 9") << "en" << 9 << "Cancel" << "Discard input-data";
    QTest::newRow("en 10") << "en" << 10 << "Show" << "Show another page";
    QTest::newRow("en 11") << "en" << 11 << "Print" << "Print loaded pages";
    QTest::newRow("en 12") << "en" << 12 << "Copy" << "Save Screenshot";
    QTest::newRow("en 13") << "en" << 13 << "Word" << "Send current page to word";
    QTest::newRow("en 14") << "en" << 14 << "AutoCAD" << "Send current page to AutoCAD";
    QTest::newRow("en 15") << "en" << 15 << "Close" << "Back to the front window";
}

void frmMAINTest::panelTexts()
{
    QFETCH(QString, language);
    QFETCH(int, number);
    QFETCH(QString, text);
    QFETCH(QString, toolTip);
    Fixture fixture(language);
    frmMAIN& window = fixture.start();
    StatusPanel* panel = window.panel(number);
    // Panel objects are named "stbMAIN_" followed by their number.
    QCOMPARE(panel->objectName(), QString("stbMAIN_%1").arg(number));
    QCOMPARE(panel->text(), text);
    QCOMPARE(panel->toolTip(), toolTip);
}

void frmMAINTest::withoutAcceleratorMarker_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("title");
    QTest::newRow("first letter") << "&Speichern" << "Speichern";
    QTest::newRow("umlaut") << QString::fromUtf8("&Öffnen") << QString::fromUtf8("Öffnen");
    QTest::newRow("inside") << "Export-&Inf.system" << "Export-Inf.system";
    QTest::newRow("later word") << "Calculate &First" << "Calculate First";
    QTest::newRow("question mark") << "&?" << "?";
    QTest::newRow("none") << "Tools" << "Tools";
    QTest::newRow("doubled") << "Mess&&Wert" << "Mess&Wert";
    // The first "&&" gives a literal "&", and the third "&" marks the N. The result is therefore
    // "&Neu".
    QTest::newRow("doubled, then marker") << "&&&Neu" << "&Neu";
    // A trailing "&" has nothing to mark and is dropped.
    QTest::newRow("at the end") << "Ende&" << "Ende";
}

void frmMAINTest::withoutAcceleratorMarker()
{
    QFETCH(QString, caption);
    QFETCH(QString, title);
    QCOMPARE(frmMAIN::withoutAcceleratorMarker(caption), title);
}

// Message titles made from a menu caption show it without its marker.
void frmMAINTest::messageTitlesShowNoMarker_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("title");
    QTest::newRow("de Öffnen") << "de" << "open" << QString::fromUtf8("Öffnen");
    QTest::newRow("en Open") << "en" << "open" << "Open";
    QTest::newRow("de Alt+Q") << "de" << "quit" << "Beenden";
    QTest::newRow("en Alt+Q") << "en" << "quit" << "Quit";
}

void frmMAINTest::messageTitlesShowNoMarker()
{
    QFETCH(QString, language);
    QFETCH(QString, command);
    QFETCH(QString, title);
    Fixture fixture(language);
    frmMAIN& window = fixture.start();
    // The window is activated so that Alt+Q, sent to a child widget, reaches its shortcut.
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    if (command == "open") {
        // OK in the selection dialog with no record chosen: "no current record".
        fixture.dialogs.handleDialog([](QDialog& dialog) {
            // Clicking OK with the selection cleared makes the open command report a missing
            // current record. That message's title is the caption "&Öffnen" without the marker.
            auto& selection = static_cast<frmAUSWAHL&>(dialog);
            selection.show();
            selection.lstKEN()->clearSelection();
            QTest::mouseClick(selection.cmdOK(), Qt::LeftButton);
            return dialog.result();
        });
        window.action("mnuOEFFNEN")->trigger();
    } else {
        // Unsaved changes: Alt+Q asks whether to save them; Cancel stays.
        fixture.change();
        fixture.dialogs.answer(Msg::Cancel);
        // The key is sent to the start screen rather than the main window, so the shortcut works
        // from a child widget too.
        QTest::keyClick(window.startScreen(), Qt::Key_Q, Qt::AltModifier);
    }
    const auto messages = fixture.dialogs.messages();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].title, title);
    // Neither the message nor the cancelled question closes the window.
    QVERIFY(window.isVisible());
}

void frmMAINTest::designState()
{
    Fixture fixture;
    frmMAIN& window = fixture.start();
    // These items start disabled; the next list starts enabled.
    for (const char* name : {"mnuEINGABEGRAFIK", "mnuMBERECHNEN", "mnuFBERECHNEN", "mnuVEVORGABEN", "mnuWERKZEUGE"})
        QVERIFY2(!window.action(name)->isEnabled(), name);
    for (const char* name : {"mnuNEU", "mnuOEFFNEN", "mnuAUSWAHL", "mnuEXPIMP", "mnuLOESCHEN", "mnuSCHLIESSEN",
                             "mnuSPEICHERN", "mnuBEENDEN", "mnuBERECHNEN", "mnuNEUBERECHNEN", "mnuVVORGABEN",
                             "mnuKOMPRIMIEREN", "mnuINFO"})
        QVERIFY2(window.action(name)->isEnabled(), name);
    for (const char* name : {"mnuTRENN0", "mnuTRENN1", "mnuTRENN2", "mnuTRENN4"})
        QVERIFY2(window.action(name)->isSeparator(), name);
    // Werkzeuge belongs to the Extras menu even though it starts disabled.
    QVERIFY(window.menu("mnuEXTRAS")->actions().contains(window.action("mnuWERKZEUGE")));

    // Panels filled by start-up; the command panels hidden.
    const QString projects = fixture.installation->root() + "/PROJEKTE";
    // Panel 1 shows the projects folder shortened and followed by "/", with the full path as its
    // tooltip.
    QCOMPARE(window.panel(1)->text(), WorkingContext::shortenedPath(projects) + "/");
    QCOMPARE(window.panel(1)->toolTip(), projects);
    QCOMPARE(window.panel(2)->text(), QString("TE0000.00"));
    QCOMPARE(window.panel(4)->text(), QString("VALDOR"));
    QCOMPARE(window.panel(4)->toolTip(), QString("Valdor"));
    // At start panels 1 to 7 are visible and the command panels 8 to 15 are hidden.
    for (int number = 1; number <= 15; ++number)
        QCOMPARE(window.panel(number)->isVisible(), number <= 7);
    QCOMPARE(window.Tag, QString());
}

void frmMAINTest::startScreenShownAtStart()
{
    Fixture fixture;
    frmMAIN& window = fixture.start();
    mdiAUTOSTART* start = window.startScreen();
    QVERIFY(start);
    QVERIFY(start->isVisible());
    // The start screen is the only MDI child: maximized and without a frame.
    QCOMPARE(window.mdiArea()->subWindowList().size(), 1);
    QMdiSubWindow* child = window.mdiArea()->subWindowList().first();
    QVERIFY(child->isMaximized());
    QVERIFY(child->windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(!start->pgbBERECHNEN()->isVisible());
    // The start screen also serves as the ProgressReporter; both sides are compared through that
    // base.
    QCOMPARE(static_cast<ProgressReporter*>(start), static_cast<ProgressReporter*>(window.startScreen()));
    QCOMPARE(window.state(), frmMAIN::State::Start);
}

void frmMAINTest::windowStates_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("datei");
    QTest::addColumn<bool>("auswerten");
    QTest::addColumn<bool>("extras");
    QTest::addColumn<QList<int>>("panels");
    // Each row gives whether the three menus are enabled and which command panels show. Input
    // shows 8 and 9, the page states show 10 to 13 and 15, and panel 14 shows in none of them.
    QTest::newRow("start") << int(frmMAIN::State::Start) << true << true << true << QList<int>{};
    QTest::newRow("input") << int(frmMAIN::State::Input) << false << false << false << QList<int>{8, 9};
    QTest::newRow("page") << int(frmMAIN::State::Page) << false << true << true << QList<int>{10, 11, 12, 13, 15};
    QTest::newRow("multiple page") << int(frmMAIN::State::MultiplePage) << false << true << false
                                   << QList<int>{10, 11, 12, 13, 15};
}

void frmMAINTest::windowStates()
{
    QFETCH(int, state);
    QFETCH(bool, datei);
    QFETCH(bool, auswerten);
    QFETCH(bool, extras);
    QFETCH(QList<int>, panels);
    Fixture fixture;
    frmMAIN& window = fixture.start();
    // Every state is reached from another one, and the start state is the way back.
    for (const frmMAIN::State before : {frmMAIN::State::Input, frmMAIN::State::Page}) {
        window.setState(before);
        window.setState(frmMAIN::State(state));
        QCOMPARE(window.action("mnuDATEI")->isEnabled(), datei);
        QCOMPARE(window.action("mnuAUSWERTEN")->isEnabled(), auswerten);
        QCOMPARE(window.action("mnuEXTRAS")->isEnabled(), extras);
        // Every panel from 8 to 15 must show exactly when the row lists it, and every shown panel
        // must be raised.
        for (int number = 8; number <= 15; ++number) {
            QCOMPARE(window.panel(number)->isVisible(), panels.contains(number));
            if (panels.contains(number))
                QCOMPARE(window.panel(number)->bevel(), StatusPanel::Bevel::Raised);
        }
    }
}

void frmMAINTest::exchangeDialogKeepsPanels()
{
    Fixture fixture;
    frmMAIN& window = fixture.start();
    // Exchange disables all three menus like Input but shows none of the command panels; going
    // back to Start enables the menus again.
    window.setState(frmMAIN::State::Exchange);
    for (const char* name : {"mnuDATEI", "mnuAUSWERTEN", "mnuEXTRAS"})
        QVERIFY(!window.action(name)->isEnabled());
    for (int number = 8; number <= 15; ++number)
        QVERIFY(!window.panel(number)->isVisible());
    window.setState(frmMAIN::State::Start);
    for (const char* name : {"mnuDATEI", "mnuAUSWERTEN", "mnuEXTRAS"})
        QVERIFY(window.action(name)->isEnabled());
}

void frmMAINTest::stateFollowsActiveWindow()
{
    Fixture fixture;
    frmMAIN& window = fixture.start();
    // The pages differ only in object name, and that name alone selects the state. addSubWindow
    // gives the MDI area ownership of each page.
    auto* single = new FakePage("mdiSEITE1");
    auto* multiple = new FakePage("mdiMSEITE1");
    QMdiSubWindow* singleWindow = window.mdiArea()->addSubWindow(single);
    QMdiSubWindow* multipleWindow = window.mdiArea()->addSubWindow(multiple);
    singleWindow->show();
    multipleWindow->show();
    window.mdiArea()->setActiveSubWindow(singleWindow);
    QCOMPARE(window.state(), frmMAIN::State::Page);
    QCOMPARE(window.activePage(), static_cast<ResultPage*>(single));
    // Panel 14 stays hidden in the page state, as in the state table.
    QVERIFY(!window.panel(14)->isVisible());
    QVERIFY(window.panel(11)->isVisible());
    window.mdiArea()->setActiveSubWindow(multipleWindow);
    QCOMPARE(window.state(), frmMAIN::State::MultiplePage);
    QVERIFY(!window.action("mnuEXTRAS")->isEnabled());
    multipleWindow->close();
    singleWindow->close();
    // Closing a subwindow changes the state through window events, so the comparison is retried
    // until those events have run.
    QTRY_COMPARE(window.state(), frmMAIN::State::Start);
    QCOMPARE(window.activePage(), nullptr);
    QVERIFY(!window.panel(11)->isVisible());
}

void frmMAINTest::commandScope()
{
    Fixture fixture;
    frmMAIN& window = fixture.start();
    window.setState(frmMAIN::State::Page);
    bool secondRan = false;
    // Panel 11's command only records that it ran; it must not run while panel 10's command is
    // busy.
    window.setPanelCommand(11, [&] { secondRan = true; });
    bool checked = false;
    window.setPanelCommand(10, [&] {
        QVERIFY(window.busy());
        QVERIFY(!window.menuBar()->isEnabled());
        QVERIFY(!window.panel(11)->isEnabled());
        // What window events could start while this command runs.
        window.stbMAIN_PanelClick(11);
        // A second command refused while one is running returns false and never calls its body.
        QVERIFY(!window.runCommand("Zweiter", [&] { secondRan = true; }));
        window.action("mnuINFO")->trigger();
        window.close();
        window.mnuBEENDEN_Click();
        QVERIFY(window.isVisible());
        checked = true;
    });
    // Inside command 10, every attempt to start something else was ignored. The panel click, the
    // second command, the info dialog, closing and quitting all did nothing, and the window stayed
    // open.
    window.stbMAIN_PanelClick(10);
    QVERIFY(checked);
    QVERIFY(!secondRan);
    // No dialog was shown, so the triggered info item did not run.
    QVERIFY(fixture.dialogs.shown().isEmpty());
    QVERIFY(!window.busy());
    QVERIFY(window.menuBar()->isEnabled());
    QVERIFY(window.panel(11)->isEnabled());
    // Afterwards commands run again.
    window.stbMAIN_PanelClick(11);
    // Once command 10 has ended, the menu bar, the panels and panel 11's command work again.
    QVERIFY(secondRan);
}

void frmMAINTest::panelPressedAndRaisedAgain()
{
    Fixture fixture;
    frmMAIN& window = fixture.start();
    window.setState(frmMAIN::State::Page);
    StatusPanel* print = window.panel(11);
    QList<StatusPanel::Bevel> seenByCommand;
    window.setPanelCommand(11, [&] { seenByCommand << print->bevel(); });

    // Pressing the mouse insets only the pressed panel.
    QTest::mousePress(print, Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(print->bevel(), StatusPanel::Bevel::Inset);
    QCOMPARE(window.panel(13)->bevel(), StatusPanel::Bevel::Raised);
    QTest::mouseRelease(print, Qt::LeftButton, {}, QPoint(5, 5));
    // The command runs on release while the panel is still inset, and only afterwards is the panel
    // raised again.
    QCOMPARE(seenByCommand, QList<StatusPanel::Bevel>{StatusPanel::Bevel::Inset});
    QCOMPARE(print->bevel(), StatusPanel::Bevel::Raised);

    // The mouse-down insets by position: a press on the status bar over the
    // Word panel insets that panel only.
    StatusPanel* word = window.panel(13);
    // The mouse-down handler takes a horizontal position and insets the panel under it, here the
    // middle of panel 13.
    window.stbMAIN_MouseDown(word->left() + word->width() / 2);
    QCOMPARE(word->bevel(), StatusPanel::Bevel::Inset);
    QCOMPARE(print->bevel(), StatusPanel::Bevel::Raised);
    QCOMPARE(window.panel(12)->bevel(), StatusPanel::Bevel::Raised);
    // Keyboard handlers call the click directly; it raises the panel as well.
    window.stbMAIN_PanelClick(13);
    // The direct click raises the panel it was given.
    QCOMPARE(word->bevel(), StatusPanel::Bevel::Raised);
    QVERIFY(fixture.dialogs.messages().isEmpty());
}

void frmMAINTest::panelCommandFailure_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<bool>("reported");
    // Errors 75 and 19 are reported; errors 380 and 32755 end the command silently.
    QTest::newRow("path/file access error") << 75 << true;
    QTest::newRow("engine error") << 19 << true;
    QTest::newRow("invalid property value") << 380 << false;
    QTest::newRow("common dialog cancelled") << 32755 << false;
}

void frmMAINTest::panelCommandFailure()
{
    QFETCH(int, number);
    QFETCH(bool, reported);
    Fixture fixture("en");
    frmMAIN& window = fixture.start();
    window.setState(frmMAIN::State::Page);
    // The command throws, so the test checks what the panel click does with a failure.
    window.setPanelCommand(12, [number] { throw RuntimeError(number, "Failure"); });
    // The press and the click come in the same order a mouse would produce.
    window.stbMAIN_MouseDown(window.panel(12)->left() + 1);
    window.stbMAIN_PanelClick(12);
    // Even after a failure the panel is raised again and no busy cursor is left behind.
    QCOMPARE(window.panel(12)->bevel(), StatusPanel::Bevel::Raised);
    QVERIFY(!QApplication::overrideCursor());
    if (!reported) {
        QVERIFY(fixture.dialogs.messages().isEmpty());
        return;
    }
    QCOMPARE(fixture.dialogs.messages().size(), 1);
    const auto message = fixture.dialogs.messages().first();
    QCOMPARE(message.text, QString("VB-Error: %1\nFailure").arg(number));
    // The message title is the panel's English text, and the message has OK and Cancel buttons
    // with an exclamation icon.
    QCOMPARE(message.title, QString("Copy"));
    QCOMPARE(message.buttons(), int(Msg::OkCancel));
    QCOMPARE(message.icon(), int(Msg::Exclamation));
}

void frmMAINTest::closing_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<bool>("frameStarted");
    // answer 0: no question expected.
    QTest::newRow("close box, no changes") << "de" << "box" << false << 0 << false << true << false << true;
    // Only the close box and Schließen start the frame program, and only when the window really
    // closes. Cancel keeps the window open and saves nothing, and the end of a session never asks
    // a question.
    QTest::newRow("close box, changes, yes") << "de" << "box" << true << int(Msg::Yes) << true << true << true << true;
    QTest::newRow("Schließen, no changes") << "de" << "done" << false << 0 << false << true << false << true;
    QTest::newRow("Schließen, changes, no") << "de" << "done" << true << int(Msg::No) << true << true << false << true;
    QTest::newRow("Beenden, no changes") << "de" << "quit" << false << 0 << false << true << false << false;
    QTest::newRow("Beenden, changes, yes") << "de" << "quit" << true << int(Msg::Yes) << true << true << true << false;
    QTest::newRow("Beenden, changes, no") << "de" << "quit" << true << int(Msg::No) << true << true << false << false;
    QTest::newRow("Beenden, changes, cancel") << "de" << "quit" << true << int(Msg::Cancel) << true << false << false << false;
    QTest::newRow("close box, changes, cancel") << "de" << "box" << true << int(Msg::Cancel) << true << false << false << false;
    QTest::newRow("session ends, no changes") << "de" << "session" << false << 0 << false << true << false << false;
    QTest::newRow("session ends, changes") << "de" << "session" << true << 0 << false << true << false << false;
    QTest::newRow("English Quit, changes, cancel") << "en" << "quit" << true << int(Msg::Cancel) << true << false << false << false;
    QTest::newRow("English Done, changes, yes") << "en" << "done" << true << int(Msg::Yes) << true << true << true << true;
}

void frmMAINTest::closing()
{
    QFETCH(QString, language);
    QFETCH(QString, way);
    QFETCH(bool, changed);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(bool, closed);
    QFETCH(bool, saved);
    QFETCH(bool, frameStarted);
    Fixture fixture(language);
    // The frame program file must exist for a close to start it.
    writeFile(fixture.frameProgram(), "frame");
    frmMAIN& window = fixture.start();
    // The project's bytes are kept, so that a close which does not save can be shown to leave the
    // project byte for byte unchanged.
    const QByteArray projectBefore = contentOf(fixture.installation->projectDatabase());
    if (changed)
        fixture.change();
    if (answer)
        fixture.dialogs.answer(answer);

    // Tries the close box, Schließen, Beenden and the end of the session.
    if (way == "box")
        window.close();
    else if (way == "done")
        window.mnuSCHLIESSEN_Click();
    else if (way == "quit")
        window.mnuBEENDEN_Click();
    else
        window.endSession();

    const auto messages = fixture.dialogs.messages();
    QCOMPARE(messages.size(), asked ? 1 : 0);
    if (asked) {
        const bool english = language == "en";
        // Every way of closing uses the same question about project TE0000.00, titled "Beenden" or
        // "Quit".
        QCOMPARE(messages[0].text, english ? QString("Do you want to save changes to project TE0000.00?")
                                           : QString("Sollen die Änderungen in Projekt TE0000.00 gespeichert werden?"));
        QCOMPARE(messages[0].title, english ? QString("Quit") : QString("Beenden"));
        // The question offers Yes, No and Cancel with a question icon.
        QCOMPARE(messages[0].buttons(), int(Msg::YesNoCancel));
        QCOMPARE(messages[0].icon(), int(Msg::Question));
    }
    QCOMPARE(window.isVisible(), !closed);
    // The end of the run deletes the working copy; a cancelled close keeps it
    // as it was, and so does the session's end while it holds unsaved changes.
    const bool unsavedAtSessionEnd = way == "session" && changed;
    // For example, "session ends, changes" closes the window, yet the working copy stays with
    // "geändert" in it. Every other way that closes the window deletes the working copy.
    QCOMPARE(FileSystem::fileExists(fixture.workingCopy()), !closed || unsavedAtSessionEnd);
    if (!closed || unsavedAtSessionEnd) {
        Connection workingCopy;
        workingCopy.open(Connection::connectionString(fixture.workingCopy()));
        QCOMPARE(Recordset(workingCopy, "SELECT [KOM] FROM [E1] WHERE [ID]=1").Field("KOM").toText(),
                 QString("geändert"));
    }
    // A cancelled close keeps the changed flag and the change in the window's own connection.
    if (!closed) {
        QVERIFY(window.context().GEAENDERT);
        QCOMPARE(Recordset(window.context().cnnX(), "SELECT [KOM] FROM [E1] WHERE [ID]=1").Field("KOM").toText(),
                 QString("geändert"));
    }
    // Only a save puts "geändert" into the project. Every other case leaves the project's bytes as
    // they were.
    QCOMPARE(fixture.projectComment() == "geändert", saved);
    if (!saved)
        QCOMPARE(contentOf(fixture.installation->projectDatabase()), projectBefore);
    // env.started records programs started by the window; the frame program is started only where
    // frameStarted says so.
    QCOMPARE(fixture.env.started, frameStarted ? QStringList{fixture.frameProgram()} : QStringList{});
}

void frmMAINTest::sessionEndLeavesChangesForTheNextStart()
{
    Fixture fixture;
    fixture.start();
    fixture.change();
    fixture.window->endSession();
    QVERIFY(!fixture.window->isVisible());
    // Destroying the window lets start() build a new one over the same installation, which still
    // holds the old working copy.
    fixture.window.reset();

    // The next start finds the working copy of a run that did not end regularly.
    fixture.dialogs.answer(Msg::Yes);
    // Yes to the interrupted-run question keeps the old working copy, so the new window sees
    // "geändert".
    frmMAIN& window = fixture.start();
    const auto messages = fixture.dialogs.messages();
    QCOMPARE(messages.size(), 1);
    QVERIFY(messages[0].text.startsWith("Programm wurde während der Ausführung unterbrochen!\n"));
    QCOMPARE(Recordset(window.context().cnnX(), "SELECT [KOM] FROM [E1] WHERE [ID]=1").Field("KOM").toText(),
             QString("geändert"));

    // Closing without a save now offers it, and Yes brings the changes into the project.
    fixture.dialogs.answer(Msg::Yes);
    window.close();
    // The flag set by change() in the previous run is not restored by the restart. The save
    // question still comes, and Yes brings the change into the project.
    QCOMPARE(fixture.dialogs.messages().size(), 2);
    QCOMPARE(fixture.dialogs.messages()[1].text, QString("Sollen die Änderungen in Projekt TE0000.00 gespeichert werden?"));
    QVERIFY(!window.isVisible());
    QCOMPARE(fixture.projectComment(), QString("geändert"));
    QVERIFY(!FileSystem::fileExists(fixture.workingCopy()));
}

void frmMAINTest::noClosingWhileACommandWrites_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("close box") << "box";
    QTest::newRow("Beenden") << "quit";
    QTest::newRow("session ends") << "session";
}

void frmMAINTest::noClosingWhileACommandWrites()
{
    QFETCH(QString, way);
    Fixture fixture;
    frmMAIN& window = fixture.start();
    // A command lets window events run while its transaction is open.
    Connection& cnnX = window.context().cnnX();
    // While this transaction is open, none of the ways of closing does anything: no question, no
    // close, and the working copy stays.
    Transaction command(cnnX);
    cnnX.execute("UPDATE [E1] SET [KOM]='im Befehl' WHERE [ID]=1");
    if (way == "box")
        window.close();
    else if (way == "quit")
        window.mnuBEENDEN_Click();
    else
        window.endSession();
    QVERIFY(window.isVisible());
    QVERIFY(fixture.dialogs.messages().isEmpty());
    QVERIFY(cnnX.inTransaction());
    QVERIFY(FileSystem::fileExists(fixture.workingCopy()));

    // Once the command has ended the window closes as usual.
    command.commit();
    // The update went around change(), so the flag is set by hand for the close to offer a save.
    window.context().GEAENDERT = true;
    fixture.dialogs.answer(Msg::Yes);
    window.close();
    QVERIFY(!window.isVisible());
    QCOMPARE(fixture.projectComment(), QString("im Befehl"));
}

void frmMAINTest::closingWithoutFrameProgram()
{
    Fixture fixture;
    frmMAIN& window = fixture.start();
    window.close();
    QVERIFY(!window.isVisible());
    // Without a frame program file nothing is started, and a close with no changes deletes the
    // working copy.
    QVERIFY(fixture.env.started.isEmpty());
    QVERIFY(!FileSystem::fileExists(fixture.workingCopy()));
}

void frmMAINTest::altQQuits()
{
    Fixture fixture;
    writeFile(fixture.frameProgram(), "frame");
    frmMAIN& window = fixture.start();
    window.setState(frmMAIN::State::Input);   // the file menu is disabled: the key works all the same
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(window.startScreen(), Qt::Key_Q, Qt::AltModifier);
    // Nothing was changed, so Alt+Q closes the window without asking.
    QVERIFY(!window.isVisible());
    QVERIFY(fixture.env.started.isEmpty());   // "&Beenden" does not return to the frame program
}

void frmMAINTest::saveBelowLimit()
{
    Fixture fixture;
    frmMAIN& window = fixture.start();
    fixture.change();
    window.action("mnuSPEICHERN")->trigger();
    // The working copy is below the size that triggers the compaction question, so the save shows
    // no message and clears the changed flag.
    QVERIFY(fixture.dialogs.messages().isEmpty());
    QVERIFY(!window.context().GEAENDERT);
    QCOMPARE(recordsOf(fixture.installation->projectDatabase()), recordsOf(fixture.workingCopy()));
    QCOMPARE(fixture.projectComment(), QString("geändert"));
    // The working copy stays usable after the copy.
    window.context().cnnX().execute("UPDATE [E1] SET [KOM]='weiter' WHERE [ID]=1");
    // No busy cursor is left after the save.
    QVERIFY(!QApplication::overrideCursor());
}

void frmMAINTest::saveAboveLimit_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("answer");
    QTest::newRow("de, no") << "de" << int(Msg::No);
    QTest::newRow("de, yes: compacted first") << "de" << int(Msg::Yes);
    QTest::newRow("en, no") << "en" << int(Msg::No);
}

void frmMAINTest::saveAboveLimit()
{
    QFETCH(QString, language);
    QFETCH(int, answer);
    Fixture fixture(language);
    frmMAIN& window = fixture.start();
    Connection& cnnX = window.context().cnnX();
    // The working copy is grown past 10.6 million bytes.
    growTo(cnnX, 10'600'000);
    // Deleting every other padding row frees space inside the file without shrinking it, so only a
    // compaction can make the file smaller.
    cnnX.execute("DELETE FROM [PAD] WHERE rowid % 2 = 0");
    fixture.change();
    // The size in megabytes rounded by Compaction must be above 10.0 for the question to be asked.
    const float size = Compaction::megabytes(FileSystem::fileSize(fixture.workingCopy()));
    QVERIFY(size > 10.0f);
    // This answer is for the compaction question that comes before the save.
    fixture.dialogs.answer(answer);

    window.mnuSPEICHERN_Click();

    const auto messages = fixture.dialogs.messages();
    // Yes adds the compaction's own report as a second message.
    QCOMPARE(messages.size(), answer == Msg::Yes ? 2 : 1);
    const bool english = language == "en";
    // The size appears in the message as Value writes it as text.
    const QString shown = Value(size).toText();
    QCOMPARE(messages[0].text, english ? "Database reaches " + shown + " MB! \nDo you want to compact the file?"
                                       : "Datenbank hat " + shown + " MB erreicht! \nSoll die Datei komprimiert werden?");
    QCOMPARE(messages[0].title, english ? QString("Save") : QString("Speichern"));
    // The question has Yes and No, a question icon and a help button leading to context 34 of the
    // help file.
    QCOMPARE(messages[0].style, int(Msg::YesNo | Msg::Question | Msg::HelpButton));
    QCOMPARE(messages[0].helpFile, fixture.installation->programFolder() + "/VALDOR.hlp");
    QCOMPARE(messages[0].helpContext, 34);
    if (answer == Msg::Yes) {
        QCOMPARE(messages[1].title, QString("Komprimieren"));
        QVERIFY(messages[1].text.startsWith("Datenbank wurde um "));
        // About half the padding was deleted, so the compacted file falls below 6 million bytes.
        QVERIFY(FileSystem::fileSize(fixture.workingCopy()) < 6'000'000);
    }
    // Whatever the answer, the save goes ahead and the project receives the working copy's
    // records.
    QVERIFY(!window.context().GEAENDERT);
    QCOMPARE(recordsOf(fixture.installation->projectDatabase()), recordsOf(fixture.workingCopy()));
    QCOMPARE(fixture.projectComment(), QString("geändert"));
}

void frmMAINTest::compactionQuestionThreshold_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<float>("megabytes");
    // Bytes divided by 1,000,000 and rounded to one decimal. 10,049,999 gives 10.0 while
    // 10,050,000 gives 10.1, and 40,960 bytes round down to 0.0.
    QTest::newRow("10.0 MB exactly") << qint64(10'000'000) << 10.0f;
    QTest::newRow("just below 10.05 MB") << qint64(10'049'999) << 10.0f;
    QTest::newRow("10.05 MB") << qint64(10'050'000) << 10.1f;
    QTest::newRow("12.3 MB") << qint64(12'345'678) << 12.3f;
    QTest::newRow("tiny") << qint64(40'960) << 0.0f;
}

void frmMAINTest::compactionQuestionThreshold()
{
    QFETCH(qint64, bytes);
    QFETCH(float, megabytes);
    QCOMPARE(Compaction::megabytes(bytes), megabytes);
}

void frmMAINTest::failedSaveKeepsProjectAndChanges()
{
    Fixture fixture;
    frmMAIN& window = fixture.start();
    fixture.change();
    const QByteArray projectBefore = contentOf(fixture.installation->projectDatabase());
    {
        // The copy breaks off after its first block.
        FileSizeLimit limit(4096);
        // OK answers the first save's error message.
        fixture.dialogs.answer(Msg::Ok);
        window.mnuSPEICHERN_Click();
        // Closing offers to save again; the save fails again and the program stays open.
        fixture.dialogs.answer(Msg::Yes);
        // Yes answers the save question of Beenden, and OK answers its failed save.
        fixture.dialogs.answer(Msg::Ok);
        window.mnuBEENDEN_Click();
    }
    const auto messages = fixture.dialogs.messages();
    QCOMPARE(messages.size(), 3);
    // Each failed save reports error 778 with OK and Cancel under the title Speichern; the second
    // failure repeats the first one's text.
    QVERIFY2(messages[0].text.startsWith("VB-Error: 778\n"), qPrintable(messages[0].text));
    QCOMPARE(messages[0].title, QString("Speichern"));
    QCOMPARE(messages[0].buttons(), int(Msg::OkCancel));
    QCOMPARE(messages[1].title, QString("Beenden"));
    QCOMPARE(messages[2].text, messages[0].text);
    QVERIFY(window.context().GEAENDERT);
    QVERIFY(window.isVisible());
    QCOMPARE(contentOf(fixture.installation->projectDatabase()), projectBefore);
    // The failed copies leave no extra file in the project folder, only the project database.
    QCOMPARE(QDir(fixture.installation->root() + "/PROJEKTE/TE0000.00").entryList(QDir::Files),
             QStringList{"VALDOR.mdb"});
    QVERIFY(!QApplication::overrideCursor());

    // With room again the save succeeds.
    window.mnuSPEICHERN_Click();
    // Once the size limit is gone, the same save succeeds and clears the flag.
    QVERIFY(!window.context().GEAENDERT);
    QCOMPARE(fixture.projectComment(), QString("geändert"));
}

void frmMAINTest::saveDuringATransactionSavesNothing()
{
    Fixture fixture;
    frmMAIN& window = fixture.start();
    const QByteArray projectBefore = contentOf(fixture.installation->projectDatabase());
    // A command is writing in a transaction of its own when the save is asked for.
    Connection& cnnX = window.context().cnnX();
    // The save runs into the open transaction and fails with "database is locked". The changed
    // flag and the project's bytes stay as they were.
    Transaction command(cnnX);
    fixture.change();
    fixture.dialogs.answer(Msg::Ok);
    window.mnuSPEICHERN_Click();
    const auto messages = fixture.dialogs.messages();
    QCOMPARE(messages.size(), 1);
    // The engine's error 5 message is shown as is, with OK and Cancel and an exclamation icon.
    QCOMPARE(messages[0].text, QString("VB-Error: 5\ndatabase is locked"));
    QCOMPARE(messages[0].title, QString("Speichern"));
    QCOMPARE(messages[0].style, int(Msg::OkCancel | Msg::Exclamation));
    QVERIFY(window.context().GEAENDERT);
    QCOMPARE(contentOf(fixture.installation->projectDatabase()), projectBefore);
    QVERIFY(!QApplication::overrideCursor());

    // Once the command has ended the save writes its changes.
    command.commit();
    // After the commit the save goes through.
    window.mnuSPEICHERN_Click();
    QVERIFY(!window.context().GEAENDERT);
    QCOMPARE(fixture.projectComment(), QString("geändert"));
}

void frmMAINTest::saveOfAProjectInWalMode()
{
    Fixture fixture;
    {
        // A project database another tool has switched to write-ahead logging.
        Connection project;
        project.open(Connection::connectionString(fixture.installation->projectDatabase()));
        // The switch happens in a connection closed at the end of this block, before the window
        // starts.
        project.execute("PRAGMA journal_mode=WAL");
    }
    frmMAIN& window = fixture.start();
    fixture.change();
    window.mnuSPEICHERN_Click();
    QVERIFY(fixture.dialogs.messages().isEmpty());
    QVERIFY(!window.context().GEAENDERT);
    // The change is in the copied file itself, not in a log beside the working copy.
    QCOMPARE(fixture.projectComment(), QString("geändert"));
    QVERIFY(!QFile::exists(fixture.workingCopy() + "-wal"));
}

void frmMAINTest::saveOverAProjectWithJournal()
{
    Fixture fixture;
    frmMAIN& window = fixture.start();
    fixture.change();
    // Another writer of the project database (an export into it) broke off.
    leaveHotJournal(fixture.installation->projectDatabase());
    // The save succeeds without a message, even with the other writer's journal beside the
    // project.
    window.mnuSPEICHERN_Click();
    QVERIFY(fixture.dialogs.messages().isEmpty());
    QVERIFY(!window.context().GEAENDERT);
    // The project holds the working copy's records (with what the other writer
    // committed), and the half-done transaction of its journal is not in it.
    QCOMPARE(recordsOf(fixture.installation->projectDatabase()), recordsOf(fixture.workingCopy()));
    QCOMPARE(fixture.projectComment(), QString("geändert"));
    QCOMPARE(recordsOf(fixture.installation->projectDatabase()), recordsOf(fixture.workingCopy()));
}

void frmMAINTest::unusableWorkingCopyIsNotSaved()
{
    Fixture fixture;
    // The working copy left by a run that broke off is no database any more:
    // kept, it is put aside untouched and the run starts from the project.
    QDir().mkpath(FileSystem::parentFolder(fixture.workingCopy()));
    // 8192 bytes of 'x' are no database, yet the file sits where the working copy is expected.
    writeFile(fixture.workingCopy(), QByteArray(8192, 'x'));
    const QByteArray projectBefore = contentOf(fixture.installation->projectDatabase());
    fixture.dialogs.answer(Msg::Yes);   // keep it
    fixture.dialogs.answer(Msg::Ok);    // put aside
    frmMAIN& window = fixture.start();
    // The second message explains that the interrupted session's data are no project database.
    QCOMPARE(fixture.dialogs.messages().size(), 2);
    QVERIFY(fixture.dialogs.messages()[1].text.startsWith("Die Daten der unterbrochenen Sitzung sind keine Projektdatenbank"));
    QVERIFY(!window.context().GEAENDERT);
    // The file set aside under a new "-*.mdb" name keeps its 8192 bytes, and the project stays
    // untouched.
    const QStringList aside = QDir(FileSystem::parentFolder(fixture.workingCopy())).entryList({"VALDOR-*.mdb"});
    QCOMPARE(aside.size(), 1);
    QCOMPARE(contentOf(FileSystem::parentFolder(fixture.workingCopy()) + "/" + aside[0]), QByteArray(8192, 'x'));
    QCOMPARE(contentOf(fixture.installation->projectDatabase()), projectBefore);

    // A working copy that lost the project's tables does not replace it.
    window.context().cnnX().execute("DROP TABLE [E2]");
    // Without table E2 the working copy is no project database, so the save is refused with error
    // 26. The flag stays set and the project keeps its bytes.
    window.context().GEAENDERT = true;
    fixture.dialogs.answer(Msg::Ok);
    window.mnuSPEICHERN_Click();
    const auto messages = fixture.dialogs.messages();
    QCOMPARE(messages.size(), 3);
    QCOMPARE(messages[2].text, "VB-Error: 26\nDie Arbeitskopie " + fixture.workingCopy()
                                   + " ist keine Projektdatenbank. Das Projekt bleibt unverändert.");
    QCOMPARE(messages[2].title, QString("Speichern"));
    QVERIFY(window.context().GEAENDERT);
    QCOMPARE(contentOf(fixture.installation->projectDatabase()), projectBefore);
}

void frmMAINTest::helpItemsFollowFiles_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::newRow("none") << QStringList{};
    QTest::newRow("all three") << QStringList{"VALDOR.hlp", "VALDOR.doc", "VALDOR_H.doc"};
    QTest::newRow("help only") << QStringList{"VALDOR.hlp"};
    QTest::newRow("documents only") << QStringList{"VALDOR.doc", "VALDOR_H.doc"};
    QTest::newRow("hints only") << QStringList{"VALDOR_H.doc"};
}

void frmMAINTest::helpItemsFollowFiles()
{
    QFETCH(QStringList, files);
    Fixture fixture;
    frmMAIN& window = fixture.start();
    for (const QString& name : files)
        writeFile(fixture.installation->programFolder() + "/" + name);
    // The files are written after start-up, so emitting aboutToShow shows that the items are
    // checked each time the menu opens. Info is enabled whether any file exists or not.
    emit window.menu("mnuFRAGEZEICHEN")->aboutToShow();
    QCOMPARE(window.action("mnuHILFE")->isEnabled(), files.contains("VALDOR.hlp"));
    QCOMPARE(window.action("mnuREADME")->isEnabled(), files.contains("VALDOR.doc"));
    QCOMPARE(window.action("mnuHINWEISE")->isEnabled(), files.contains("VALDOR_H.doc"));
    QVERIFY(window.action("mnuINFO")->isEnabled());
}

void frmMAINTest::helpOpensViewer()
{
    Fixture fixture;
    frmMAIN& window = fixture.start();
    const QString help = fixture.installation->programFolder() + "/VALDOR.hlp";
    // The help file is HTML, with an anchor for topic 34, the context named by the compaction
    // question.
    writeFile(help, "<html><body><h1>Inhalt</h1><p>Valdor-Hilfe</p>"
                    "<h2><a name=\"topic-34\"></a>Komprimieren</h2></body></html>");
    window.action("mnuHILFE")->trigger();
    HelpViewer* viewer = HelpViewer::current();
    QVERIFY(viewer);
    QVERIFY(viewer->isVisible());
    QCOMPARE(viewer->file(), help);
    QCOMPARE(viewer->windowTitle(), QString("?/Hilfe"));
    // Opened from the menu, the viewer starts at topic 0.
    QCOMPARE(viewer->topic(), 0);
    QVERIFY(viewer->browser()->toPlainText().contains("Valdor-Hilfe"));
    QVERIFY(fixture.dialogs.messages().isEmpty());
    // The viewer goes with the program.
    window.close();
    // The viewer closes through window events once the main window has closed, so the check is
    // retried.
    QTRY_VERIFY(!HelpViewer::current());
}

void frmMAINTest::missingHelpFileIsReported()
{
    Fixture fixture("en");
    frmMAIN& window = fixture.start();
    // F1 and the menu item both try to open the help. Only the last message is checked, and no
    // viewer is opened.
    QTest::keyClick(&window, Qt::Key_F1);
    window.mnuHILFE_Click();
    QVERIFY(!HelpViewer::current());
    const auto messages = fixture.dialogs.messages();
    QVERIFY(!messages.isEmpty());
    QCOMPARE(messages.last().text,
             "VB-Error: 53\nFile not found: " + fixture.installation->programFolder() + "/VALDOR.hlp");
    QCOMPARE(messages.last().title, QString("Help"));
    QVERIFY(!QApplication::overrideCursor());
}

void frmMAINTest::documentsOpenWithDefaultApplication_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("title");
    QTest::newRow("read-me") << "mnuREADME" << "VALDOR.doc" << "?/ReadMe";
    QTest::newRow("hints") << "mnuHINWEISE" << "VALDOR_H.doc" << "?/Hinweise";
}

void frmMAINTest::documentsOpenWithDefaultApplication()
{
    QFETCH(QString, item);
    QFETCH(QString, file);
    QFETCH(QString, title);
    Fixture fixture;
    frmMAIN& window = fixture.start();
    const QString path = fixture.installation->programFolder() + "/" + file;

    // Missing: the standard message with the item's own title.
    window.action(item)->trigger();
    // A missing document gives error 53 with the path, titled after its menu item, and nothing is
    // opened.
    QCOMPARE(fixture.dialogs.messages().size(), 1);
    QCOMPARE(fixture.dialogs.messages()[0].text, "VB-Error: 53\nFile not found: " + path);
    QCOMPARE(fixture.dialogs.messages()[0].title, title);
    QVERIFY(fixture.env.opened.isEmpty());

    writeFile(path);
    window.action(item)->trigger();
    // Once the file exists it is handed to the default application through env.opened, and no
    // further message appears.
    QCOMPARE(fixture.env.opened, QStringList{path});
    QCOMPARE(fixture.dialogs.messages().size(), 1);
}

void frmMAINTest::infoDialog_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("head");
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("developedBy");
    QTest::newRow("de") << "de" << "Info zu VALDOR" << "Schließen" << "Vorsitzender: " << "Telefon: "
                        << "Programmentwicklung: ";
    QTest::newRow("en") << "en" << "Info of VALDOR" << "Done" << "Head of Found.: " << "Phone: "
                        << "Program developed by: ";
}

void frmMAINTest::infoDialog()
{
    QFETCH(QString, language);
    QFETCH(QString, caption);
    QFETCH(QString, button);
    QFETCH(QString, head);
    QFETCH(QString, phone);
    QFETCH(QString, developedBy);
    Fixture fixture(language);
    frmMAIN& window = fixture.start();
    QString shownCaption;
    QStringList geo;
    QStringList info;
    QString shownButton;
    bool isDefault = false;
    // The handler reads the eight lines of each label column and the close button's state, then
    // clicks the button; the dialog's result becomes the one returned.
    fixture.dialogs.handleDialog([&](QDialog& dialog) {
        auto& form = static_cast<frmINFO&>(dialog);
        shownCaption = form.windowTitle();
        for (int i = 0; i < 8; ++i) {
            geo << form.lblGEO(i)->text();
            info << form.lblINFO(i)->text();
        }
        shownButton = form.cmdSCHLIESSEN()->text();
        isDefault = form.cmdSCHLIESSEN()->isDefault();
        form.cmdSCHLIESSEN()->click();
        return form.result();
    });
    window.action("mnuINFO")->trigger();
    QCOMPARE(fixture.dialogs.shown().size(), 1);
    QCOMPARE(fixture.dialogs.shown()[0].text, QString("frmINFO"));
    QCOMPARE(shownCaption, caption);
    QCOMPARE(shownButton, button);
    QVERIFY(isDefault);
    QVERIFY(!geo[0].isEmpty());
    QVERIFY(geo[3].startsWith(head));
    QVERIFY(geo[4].startsWith(phone));
    QVERIFY(geo[5].startsWith("Fax: "));
    QVERIFY(geo[6].startsWith("E-Mail: "));
    QVERIFY(geo[7].startsWith("Internet: "));
    QCOMPARE(info[0], QString("Terravis"));
    QCOMPARE(info[1], QString("Valdor"));
    QCOMPARE(info[2], QString());
    // The fourth line shows the executable's name in parentheses.
    QCOMPARE(info[3], "(" + SystemEnvironment::executableName("VALDOR") + ")");
    QCOMPARE(info[4], language == "en" ? QString("Version June 2002") : QString("Version Juni 2002"));
    QVERIFY(!info[5].isEmpty());
    QCOMPARE(info[6], developedBy + frmINFO::developers(VersionInfo::LegalTrademarks));
    // The developer line ends with ", ..." after the names from the legal-trademarks entry.
    QVERIFY(info[6].endsWith(", ..."));
    QCOMPARE(info[7], QString());
}

VALDOR_TEST_MAIN(frmMAINTest)
#include "frmMAIN_test.moc"
