// The export into the information system: its lists, a new and an
// overwritten information record, the values sent, and a missing or
// incomplete information system.
#include "Clock.h"
#include "Connection.h"
#include "Recordset.h"
#include "ScriptedDialogService.h"
#include "TableRows.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "frmEXPINF.h"
#include "frmMAIN.h"
#include "mdiAUTOSTART.h"

#include <QAction>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <memory>

namespace {
// Returns one fixed moment on every call, so the date written into a new header row is the same on
// each run. newRecord checks that date in its day.month.two-digit-year form.
class FixedClock : public Clock {
public:
    QDateTime now() const override { return QDateTime(QDate(2026, 3, 7), QTime(9, 30)); }
};

// Each item becomes "text=ID", where the ID is the item's Qt::UserRole data. One comparison then
// checks both the shown key and the record behind it: "B1-3.2=1" is the text B1-3.2 for record 1.
QStringList entries(const QListWidget* list)
{
    QStringList texts;
    for (int row = 0; row < list->count(); ++row)
        texts << list->item(row)->text() + "=" + list->item(row)->data(Qt::UserRole).toString();
    return texts;
}

// Makes the last item whose text matches the current row. If no item matches, the list's selection
// is left as it was.
void select(QListWidget* list, const QString& text)
{
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->text() == text)
            list->setCurrentRow(row);
}

// Builds a started main window over a test installation, with its own connection to the
// information system and with test results in the working copy. The members are built in
// declaration order, so the clock exists before the constructor installs it.
struct Fixture {
    TestEnvironment env;
    ScriptedDialogService dialogs;
    FixedClock clock;
    std::unique_ptr<TestInstallation> installation;
    std::unique_ptr<frmMAIN> window;
    Connection info;
    QProgressBar progress;

    explicit Fixture(const QString& language = "de")
    {
        // The decimal separator follows the language: a comma for "de", a dot for "en". Expected
        // texts such as "1,625" in this file rely on the German default of the constructor.
        env.language = language;
        env.decimal = language == "en" ? "." : ",";
        // The clock goes in before the installation and the window are built, so everything that
        // reads the time during start-up and the export sees the fixed moment. The destructor
        // installs null again, so no later test reaches this fixture's destroyed clock.
        Clock::install(&clock);
        installation = std::make_unique<TestInstallation>(env);
        window = std::make_unique<frmMAIN>(installation->programFolder());
        // A window that did not start leaves nothing to test, so the whole run is aborted rather
        // than going on with a half-built fixture.
        if (!window->startUp())
            qFatal("start-up ended");
        // This connection to the information-system database is separate from the window's. Tests
        // use it to seed rows before the dialog exists and to read what the export wrote.
        info.open(Connection::connectionString(infoPath()));
        // Results of record 1, written with the later specimen first: the
        // first specimen's values are the ones sent.
        Connection& copy = window->context().cnnX();
        // Both rows belong to record 1. The one with I1=0 is the one sent, with RHD 1.625, W
        // 0.2345 and E 0.6616; newRecord expects exactly these values.
        copy.execute("INSERT INTO [A2] ([ID],[I1],[RHD],[W],[E]) VALUES (1,1,1.5,0.3,0.8)");
        copy.execute("INSERT INTO [A2] ([ID],[I1],[RHD],[W],[E]) VALUES (1,0,1.625,0.2345,0.6616)");
        // This working-copy record has ID 0. The lists test shows only IDs 1 and 2 in the project
        // list, so the record with ID 0 never appears there.
        copy.execute("INSERT INTO [E1] ([ID],[KEN],[KOM]) VALUES (0,'M','Mehrfachauswertung')");
    }
    ~Fixture() { Clock::install(nullptr); }

    // The information-system database file in the installation's database folder;
    // missingInformationSystem deletes this file.
    QString infoPath() const { return installation->databaseFolder() + "/KENINF.mdb"; }
    // Each call builds a fresh dialog that shares the fixture's progress bar. The dialog's
    // constructor already fills both lists and reports problems, which is why some tests read
    // messages straight after this call.
    std::unique_ptr<frmEXPINF> dialog()
    {
        return std::make_unique<frmEXPINF>(window->context(), &progress);
    }
    // Rows are ordered by ID, so .last() is the row with the highest ID; newRecord relies on this
    // to find the record it just created.
    QStringList infoRows(const QString& table) { return rows(info, "SELECT * FROM [" + table + "] ORDER BY [ID]"); }
};
}

class frmEXPINFTest : public QObject {
    Q_OBJECT
private slots:
    void captions_data();
    void captions();
    void lists();
    void newRecord();
    void newRecordInEmptyInformationSystem();
    void overwrittenRecordKeepsCodeCommentAndHeader();
    void uncalculatedRecordSendsZeroAndNulls();
    void answeredNoWritesNothing();
    void failedWriteLeavesNothing();
    void failedStepLeavesNothing_data();
    void failedStepLeavesNothing();
    void secondClickClearsTheSelection();
    void missingInformationSystem();
    void informationSystemWithoutTable();
    void mainWindowCommand();
};

// Each language row holds the five label texts in the order of the label names in captions, then
// the apply and close button texts.
void frmEXPINFTest::captions_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("de") << "de"
                        << QStringList{"Datensätze", "des aktuellen Projektes", "Datensätze", "des aktuellen Projektes",
                                       "im Informationssystem", "Übernehmen", "Schließen"};
    QTest::newRow("en") << "en"
                        << QStringList{"Files", "from current project", "Files", "from current project",
                                       "in the information system", "Apply", "Quit"};
}

void frmEXPINFTest::captions()
{
    QFETCH(QString, language);
    QFETCH(QStringList, texts);
    Fixture fixture(language);
    auto dialog = fixture.dialog();
    // The window title and both frame titles are the same in either language, so they are compared
    // outside the data rows.
    QCOMPARE(dialog->windowTitle(), QString("Export Informationssystem"));
    QCOMPARE(dialog->fraPROJ()->title(), QString("Aktuelles Projekt"));
    QCOMPARE(dialog->fraINF()->title(), QString("Informations System"));
    const QStringList labels = {"lblAKTP1", "lblAKTP2", "lblAKTI1", "lblAKTI2", "lblAKTI3"};
    for (int i = 0; i < labels.size(); ++i)
        QCOMPARE(dialog->label(labels[i])->text(), texts[i]);
    QCOMPARE(dialog->cmdUEBERNEHMEN()->text(), texts[5]);
    QCOMPARE(dialog->cmdSCHLIESSEN()->text(), texts[6]);
    // The close button is the default, so pressing Enter closes the dialog instead of exporting.
    QVERIFY(dialog->cmdSCHLIESSEN()->isDefault());
}

void frmEXPINFTest::lists()
{
    Fixture fixture;
    // An information record of this project beside the neighbour's.
    fixture.info.execute("INSERT INTO [E0] ([ID],[PROJ]) VALUES (4,'TE0000.00')");
    // Record 4 carries the start project's name TE0000.00 in its header. Other records already in
    // the information system do not show up in lstINF, so that list is filtered by project.
    fixture.info.execute("INSERT INTO [E1] ([ID],[KEN]) VALUES (4,'ALT')");
    auto dialog = fixture.dialog();
    QCOMPARE(entries(dialog->lstPROJ()), QStringList({"B1-3.2=1", "B2-1.5=2"}));
    QCOMPARE(entries(dialog->lstINF()), QStringList{"ALT=4"});
    // Only filling the lists leaves the progress bar hidden and at zero.
    QVERIFY(fixture.progress.isHidden());
    QCOMPARE(fixture.progress.value(), 0);
    QVERIFY(fixture.dialogs.messages().isEmpty());
}

void frmEXPINFTest::newRecord()
{
    Fixture fixture;
    auto dialog = fixture.dialog();
    select(dialog->lstPROJ(), "B1-3.2");
    // The answer is queued before the click, because the question is asked while the click is
    // being handled.
    fixture.dialogs.answer(Msg::Yes);
    dialog->cmdUEBERNEHMEN()->click();

    const auto messages = fixture.dialogs.messages();
    QCOMPARE(messages.size(), 1);
    // With nothing selected in lstINF the export creates a record, so it asks whether to create a
    // new one rather than whether to overwrite.
    QCOMPARE(messages[0].text, QString("Neuen Datensatz anlegen ?"));
    QCOMPARE(messages[0].style, int(Msg::YesNo));
    const QString person = fixture.window->context().BEARBEITER();
    // The new ID is one above the largest ID in the information system, here 1 + 1 = 2. The header
    // row holds the project, the user from the context and the fixed clock's date.
    QCOMPARE(fixture.infoRows("E0").last(), "2|0|TE0000.00|IG|" + person + "|07.03.26");
    QCOMPARE(fixture.infoRows("E1").last(), QString("2|B1-3.2|Ton, steif, Bohrung B1 3,2 m"));
    // These are the RHD and E values of record 1's I1=0 row (1.625 and 0.6616), read back with the
    // German decimal comma. E is written into the column EG.
    QCOMPARE(rows(fixture.info, "SELECT [RHD],[EG] FROM [E3] WHERE [ID]=2"), QStringList{"1,625|0,6616"});
    Recordset values(fixture.info, "SELECT [WG] FROM [E3] WHERE [ID]=2");
    // WG holds 23.45, which is that row's W of 0.2345 times 100. It is read as a single so it can
    // be compared with a float literal.
    QCOMPARE(values.Field(0).toSingle(), 23.45f);
    QCOMPARE(values.RecordCount(), 1);
    // After the export lstINF is filled again and shows the new record under its new ID.
    QCOMPARE(entries(dialog->lstINF()), QStringList{"B1-3.2=2"});
    QVERIFY(fixture.progress.isHidden());
    QVERIFY(!fixture.info.inTransaction());
}

void frmEXPINFTest::newRecordInEmptyInformationSystem()
{
    Fixture fixture;
    // With every ID gone from the three tables, the next ID starts at 1 in each of them.
    for (const char* table : {"E0", "E1", "E3"})
        fixture.info.execute(QString("DELETE FROM [%1]").arg(table));
    auto dialog = fixture.dialog();
    select(dialog->lstPROJ(), "B2-1.5");
    fixture.dialogs.answer(Msg::Yes);
    // Calls the export step directly with the two lists, without going through the button; the
    // expected rows match what the button produces.
    dialog->DATENSATZUEBERNEHMEN(dialog->lstPROJ(), dialog->lstINF());
    QCOMPARE(rows(fixture.info, "SELECT [ID],[KEN] FROM [E1]"), QStringList{"1|B2-1.5"});
    QCOMPARE(rows(fixture.info, "SELECT [ID] FROM [E0]"), QStringList{"1"});
    QCOMPARE(rows(fixture.info, "SELECT [ID] FROM [E3]"), QStringList{"1"});
}

void frmEXPINFTest::overwrittenRecordKeepsCodeCommentAndHeader()
{
    Fixture fixture;
    fixture.info.execute("INSERT INTO [E0] VALUES (4,0,'TE0000.00','IG','Früher','01.01.25')");
    fixture.info.execute("INSERT INTO [E1] VALUES (4,'ALT','alter Kommentar')");
    fixture.info.execute("INSERT INTO [E3] VALUES (4,1.1,9.9,0.9)");
    // Only the header and code rows are taken as the baseline, because an overwrite must leave
    // them exactly as they were while E3 changes.
    const QStringList before = fixture.infoRows("E0") + fixture.infoRows("E1");
    auto dialog = fixture.dialog();
    select(dialog->lstPROJ(), "B1-3.2");
    select(dialog->lstINF(), "ALT");
    fixture.dialogs.answer(Msg::Yes);
    dialog->cmdUEBERNEHMEN()->click();

    QCOMPARE(fixture.dialogs.messageTexts(), QStringList{"Ausgewählten Datensatz überschreiben ?"});
    QCOMPARE(fixture.infoRows("E0") + fixture.infoRows("E1"), before);
    // Row 1 of E3 keeps its own values. Row 4's old 1.1 and 0.9 are replaced by 1.625 and 0.6616
    // from the working copy.
    QCOMPARE(rows(fixture.info, "SELECT [ID],[RHD],[EG] FROM [E3] ORDER BY [ID]"),
             QStringList({"1|1,62|0,636", "4|1,625|0,6616"}));
    // The code is kept, so lstINF still lists ALT under ID 4.
    QCOMPARE(entries(dialog->lstINF()), QStringList{"ALT=4"});
}

void frmEXPINFTest::uncalculatedRecordSendsZeroAndNulls()
{
    Fixture fixture;
    auto dialog = fixture.dialog();
    select(dialog->lstPROJ(), "B2-1.5");
    fixture.dialogs.answer(Msg::Yes);
    dialog->cmdUEBERNEHMEN()->click();
    // Record 2 has no A2 rows in the fixture, so RHD and EG are sent as Null while WG becomes 0.
    QCOMPARE(rows(fixture.info, "SELECT [RHD],[WG],[EG] FROM [E3] WHERE [ID]=2"), QStringList{"Null|0|Null"});
}

void frmEXPINFTest::answeredNoWritesNothing()
{
    Fixture fixture;
    const QStringList before = fixture.infoRows("E0") + fixture.infoRows("E1") + fixture.infoRows("E3");
    auto dialog = fixture.dialog();
    // With nothing selected in the project list, the click only shows an OK message: no question
    // is asked and nothing is written.
    dialog->cmdUEBERNEHMEN()->click();
    QCOMPARE(fixture.dialogs.messageTexts(), QStringList{"Auswahl eines Datensatzes des aktuellen Projektes fehlt !"});
    QCOMPARE(fixture.dialogs.messages().first().style, int(Msg::OkOnly));
    select(dialog->lstPROJ(), "B1-3.2");
    // Answering No to the creation question writes no row, and lstINF stays empty because this
    // project has no record yet.
    fixture.dialogs.answer(Msg::No);
    dialog->cmdUEBERNEHMEN()->click();
    QCOMPARE(fixture.infoRows("E0") + fixture.infoRows("E1") + fixture.infoRows("E3"), before);
    QCOMPARE(dialog->lstINF()->count(), 0);
}

void frmEXPINFTest::failedWriteLeavesNothing()
{
    Fixture fixture;
    // The information system refuses the values after code and header were written.
    fixture.info.execute("CREATE TRIGGER [REFUSE] BEFORE INSERT ON [E3] BEGIN SELECT RAISE(ABORT, 'refused'); END");
    const QStringList before = fixture.infoRows("E0") + fixture.infoRows("E1") + fixture.infoRows("E3");
    auto dialog = fixture.dialog();
    select(dialog->lstPROJ(), "B1-3.2");
    fixture.dialogs.answer(Msg::Yes);
    dialog->cmdUEBERNEHMEN()->click();
    const QStringList texts = fixture.dialogs.messageTexts();
    // The first message is the creation question. The second names the value, the column and the
    // table that refused it.
    QCOMPARE(texts.size(), 2);
    QCOMPARE(texts[1], QString("Wert 1,625 kann nicht in die Spalte RHD der Tabelle E3 gespeichert werden!"));
    QCOMPARE(fixture.infoRows("E0") + fixture.infoRows("E1") + fixture.infoRows("E3"), before);
    QCOMPARE(dialog->lstINF()->count(), 0);
    QVERIFY(!fixture.info.inTransaction());
    QVERIFY(fixture.progress.isHidden());
}

void frmEXPINFTest::failedStepLeavesNothing_data()
{
    QTest::addColumn<int>("answer");
    // The test runs once for each button the error message offers.
    QTest::newRow("OK") << int(Msg::Ok);
    QTest::newRow("Cancel") << int(Msg::Cancel);
}

// A step that fails inside the export's transaction is reported with OK and
// Cancel; either way the export ends without a trace and the transaction
// is over.
void frmEXPINFTest::failedStepLeavesNothing()
{
    QFETCH(int, answer);
    Fixture fixture;
    // No ID is left above the largest one.
    fixture.info.execute("INSERT INTO [E1] ([ID],[KEN]) VALUES (2147483647,'LETZTER')");
    // The next ID would be 2147483647 + 1, which overflows a 32-bit signed integer. That is the
    // reason for error 6, "Overflow".
    const QStringList before = fixture.infoRows("E0") + fixture.infoRows("E1") + fixture.infoRows("E3");
    auto dialog = fixture.dialog();
    select(dialog->lstPROJ(), "B1-3.2");
    fixture.dialogs.answer(Msg::Yes);
    // A second queued answer, used for the OK/Cancel error message that follows the question.
    fixture.dialogs.answer(answer);
    dialog->cmdUEBERNEHMEN()->click();
    const auto messages = fixture.dialogs.messages();
    QCOMPARE(messages.size(), 2);
    QCOMPARE(messages[1].text, QString("VB-Error: 6\nOverflow"));
    QCOMPARE(messages[1].style, int(Msg::OkCancel));
    QCOMPARE(messages[1].title, QString("Export Informationssystem"));
    QCOMPARE(fixture.infoRows("E0") + fixture.infoRows("E1") + fixture.infoRows("E3"), before);
    QCOMPARE(dialog->lstINF()->count(), 0);
    QVERIFY(!fixture.info.inTransaction());
    QVERIFY(fixture.progress.isHidden());
    // The information system takes the next export at once.
    fixture.info.execute("DELETE FROM [E1] WHERE [ID]=2147483647");
    // After the blocking row is removed, the next click asks a third question and succeeds with ID
    // 2. This shows no transaction or lock was left open by the failed attempt.
    fixture.dialogs.answer(Msg::Yes);
    dialog->cmdUEBERNEHMEN()->click();
    QCOMPARE(fixture.dialogs.messages().size(), 3);
    QCOMPARE(entries(dialog->lstINF()), QStringList{"B1-3.2=2"});
}

void frmEXPINFTest::secondClickClearsTheSelection()
{
    Fixture fixture;
    fixture.info.execute("INSERT INTO [E0] ([ID],[PROJ]) VALUES (4,'TE0000.00')");
    fixture.info.execute("INSERT INTO [E1] ([ID],[KEN]) VALUES (4,'ALT')");
    fixture.info.execute("INSERT INTO [E0] ([ID],[PROJ]) VALUES (5,'TE0000.00')");
    fixture.info.execute("INSERT INTO [E1] ([ID],[KEN]) VALUES (5,'ALT2')");
    auto dialog = fixture.dialog();
    // The dialog must be shown so that list items have on-screen rectangles to click.
    dialog->show();
    QListWidget* list = dialog->lstINF();
    // Clicks the centre of a row inside the list's viewport, as a user would.
    const auto click = [&](int row) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    };
    click(0);
    QCOMPARE(list->selectedItems().size(), 1);
    // Clicking the selected row a second time clears the selection. Clicking another row selects
    // only that row, and clicking it again clears it too.
    click(0);
    QVERIFY(list->selectedItems().isEmpty());
    click(0);
    QCOMPARE(list->selectedItems().size(), 1);
    click(1);
    QCOMPARE(list->selectedItems().first()->text(), QString("ALT2"));
    click(1);
    QVERIFY(list->selectedItems().isEmpty());
}

void frmEXPINFTest::missingInformationSystem()
{
    Fixture fixture;
    // The connection is closed first, so the file is not held open when it is deleted.
    fixture.info.close();
    QVERIFY(QFile::remove(fixture.infoPath()));
    // Building the dialog already reports the missing database with an exclamation icon, and both
    // lists stay empty.
    auto dialog = fixture.dialog();
    const auto messages = fixture.dialogs.messages();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].text, QString("Informationssystem KENINF ist nicht installiert!"));
    QCOMPARE(messages[0].style, int(Msg::OkOnly | Msg::Exclamation));
    QCOMPARE(dialog->lstPROJ()->count(), 0);
    QCOMPARE(dialog->lstINF()->count(), 0);
    // Even without an information system, a click only reports the missing selection; it does not
    // try to export.
    dialog->cmdUEBERNEHMEN()->click();
    QCOMPARE(fixture.dialogs.messageTexts().last(), QString("Auswahl eines Datensatzes des aktuellen Projektes fehlt !"));
    QVERIFY(fixture.progress.isHidden());
}

void frmEXPINFTest::informationSystemWithoutTable()
{
    Fixture fixture;
    // Without table E3 the dialog's constructor reports engine error 1 with the database path and
    // an empty title, and the project list stays empty.
    fixture.info.execute("DROP TABLE [E3]");
    auto dialog = fixture.dialog();
    const auto messages = fixture.dialogs.messages();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].text, "VB-Error: 1\n" + fixture.infoPath() + "\nno such table: E3");
    QCOMPARE(messages[0].title, QString());
    QCOMPARE(dialog->lstPROJ()->count(), 0);
    dialog->cmdUEBERNEHMEN()->click();
    // A click afterwards adds exactly one more message.
    QCOMPARE(fixture.dialogs.messages().size(), 2);
}

void frmEXPINFTest::mainWindowCommand()
{
    Fixture fixture;
    frmMAIN& window = *fixture.window;
    QList<bool> enabledWhileOpen;
    // The handler runs while the main window shows the dialog. It records whether the three menus
    // are enabled, exports record B1-3.2 and accepts the dialog; the 1 it returns is the dialog's
    // result.
    fixture.dialogs.handleDialog([&](QDialog& shown) {
        for (const char* name : {"mnuDATEI", "mnuAUSWERTEN", "mnuEXTRAS"})
            enabledWhileOpen << window.action(name)->isEnabled();
        auto& dialog = static_cast<frmEXPINF&>(shown);
        select(dialog.lstPROJ(), "B1-3.2");
        fixture.dialogs.answer(Msg::Yes);
        dialog.cmdUEBERNEHMEN()->click();
        dialog.accept();
        return 1;
    });
    window.action("mnuEXPINF")->trigger();
    QCOMPARE(fixture.dialogs.shown().first().text, QString("frmEXPINF"));
    // All three menus are disabled while the dialog is open.
    QCOMPARE(enabledWhileOpen, QList<bool>({false, false, false}));
    QCOMPARE(window.state(), frmMAIN::State::Start);
    // The information system's existing record S4-0.8 comes before the new record B1-3.2 in ID
    // order.
    QCOMPARE(rows(fixture.info, "SELECT [KEN] FROM [E1] ORDER BY [ID]"), QStringList({"S4-0.8", "B1-3.2"}));
    // After the export the start screen's progress bar is hidden again.
    QVERIFY(window.startScreen()->pgbBERECHNEN()->isHidden());
}

VALDOR_TEST_MAIN(frmEXPINFTest)
#include "frmEXPINF_test.moc"
