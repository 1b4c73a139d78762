// The record commands "&Neu", "&Öffnen", "&Auswahl", "&Löschen" and the input
// panels "OK" and "Abbrechen" on a demo installation.
#include "MainFixture.h"
#include "QtGridWidget.h"
#include "RecordCommands.h"
#include "StatusPanel.h"
#include "TestMain.h"
#include "mdiEINGABE.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include "mdiAUTOSTART.h"
#include <QLineEdit>

namespace {
// Returns the window's current input form, or null when none is open; tests use null to tell that
// OK or Abbrechen closed the input.
mdiEINGABE* input(MainFixture& f) { return f.window->records().inputForm(); }

// Opens a new input and types the record line.
mdiEINGABE& newInput(MainFixture& f, const QString& code, const QString& grainDensity = "2,65")
{
    f.window->action("mnuNEU")->trigger();
    mdiEINGABE* form = input(f);
    // The form exists only after mnuNEU has fired, so the helper stops the run with qFatal rather
    // than dereferencing null.
    if (!form)
        qFatal("no input form");
    form->txtKEN()->setText(code);
    form->txtKOM()->setText("neu");
    // grainDensity defaults to the decimal comma form "2,65"; English tests pass the point form
    // instead, such as "2.71" or "2.65".
    form->txtRHS()->setText(grainDensity);
    // One specimen, complete.
    const QStringList row{"0", "S01", "150", "130", "42", "5", "2", ""};
    // The loop starts at column 1, so the leading "0" never reaches the grid; cells 1 to 7 of grid
    // row 1 get "S01", "150" and so on, and newRecordDoesNotInheritADeletedOnesRows later finds
    // that "150" in [M1].
    for (int c = 1; c < row.size(); ++c)
        form->msgFLX()->setTextMatrix(1, c, row[c]);
    return *form;
}
}

// Each _data slot supplies rows for the test slot of the same name, which QtTest runs once per
// row. Every test builds its own MainFixture, and the counts it asserts assume the demo's two [E1]
// records, B1-3.2 with ID 1 and B2-1.5 with ID 2.
class RecordCommandsTest : public QObject {
    Q_OBJECT
private slots:
    void newShowsAnEmptyInput();
    void cancelDiscardsTheInput();
    void newRecordId_data();
    void newRecordId();
    void existingCodeAnsweredNo_data();
    void existingCodeAnsweredNo();
    void existingCodeAnsweredYes();
    void emptyCodeIsRefused_data();
    void emptyCodeIsRefused();
    void failedSaveLeavesTheProjectAsItWas();
    void newRecordDoesNotInheritADeletedOnesRows();
    void pseudoRecordCodeIsNoRecord();
    void highestRecordNumber_data();
    void highestRecordNumber();
    void codeWithQuoteAndPercent();
    void open_data();
    void open();
    void selectKeepsOrRemovesTheMultipleEvaluation_data();
    void selectKeepsOrRemovesTheMultipleEvaluation();
    void deleteAsksPerRecord();
    void deleteCancelledInTheDialogKeepsEverything();
};

void RecordCommandsTest::newShowsAnEmptyInput()
{
    MainFixture f;
    f.window->action("mnuNEU")->trigger();
    QVERIFY(input(f));
    QCOMPARE(f.window->state(), frmMAIN::State::Input);
    // Panel 6 shows "-" while no record code is set; panels 8 and 9 are the ones later clicked to
    // save and to cancel.
    QCOMPARE(f.window->panel(6)->text(), "-");
    QVERIFY(f.window->panel(8)->isVisibleTo(f.window.get()));
    QVERIFY(f.window->panel(9)->isVisibleTo(f.window.get()));
    QVERIFY(!f.window->action("mnuDATEI")->isEnabled());
    QCOMPARE(f.count("SELECT * FROM [E1]"), 2);   // nothing written yet
}

void RecordCommandsTest::cancelDiscardsTheInput()
{
    MainFixture f;
    newInput(f, "NEU1");
    // Clicking panel 9 cancels: the form closes, the start screen is the active subwindow again,
    // and neither the row count nor GEAENDERT changes.
    f.window->stbMAIN_PanelClick(9);
    QVERIFY(!input(f));
    QCOMPARE(f.window->state(), frmMAIN::State::Start);
    QVERIFY(f.window->startScreen()->isVisible());
    QCOMPARE(f.window->mdiArea()->activeSubWindow()->widget(), f.window->startScreen());
    QVERIFY(!f.window->panel(8)->isVisibleTo(f.window.get()));
    QCOMPARE(f.count("SELECT * FROM [E1]"), 2);
    QVERIFY(!f.window->context().GEAENDERT);
}

void RecordCommandsTest::newRecordId_data()
{
    QTest::addColumn<bool>("emptyTable");
    QTest::addColumn<int>("id");
    // With [E1] emptied the first new record gets ID 1; with the demo's IDs 1 and 2 present it
    // gets 3.
    QTest::newRow("empty table") << true << 1;
    QTest::newRow("after others") << false << 3;
}

void RecordCommandsTest::newRecordId()
{
    QFETCH(bool, emptyTable);
    QFETCH(int, id);
    MainFixture f;
    if (emptyTable)
        f.db().execute("DELETE FROM [E1]");
    newInput(f, "NEU1");
    // Panel 8 saves: the new record becomes the only active one with RHW "1", panel 6 shows its
    // code, GEAENDERT is set and no message appears.
    f.window->stbMAIN_PanelClick(8);
    QVERIFY(!input(f));
    QCOMPARE(f.scalar("SELECT [ID] FROM [E1] WHERE [KEN]='NEU1'").toInt(), id);
    QCOMPARE(f.scalar("SELECT [RHS] FROM [E1] WHERE [KEN]='NEU1'").toString(), "2,65");
    QCOMPARE(f.scalar("SELECT [RHW] FROM [E1] WHERE [KEN]='NEU1'").toString(), "1");
    QCOMPARE(f.activeCodes(), QStringList{"NEU1"});   // the only active one
    QCOMPARE(f.window->panel(6)->text(), "NEU1");
    QVERIFY(f.window->context().GEAENDERT);
    QCOMPARE(f.window->state(), frmMAIN::State::Start);
    QVERIFY(f.dialogs.messages().isEmpty());
}

void RecordCommandsTest::existingCodeAnsweredNo_data()
{
    QTest::addColumn<QString>("code");
    // The existing code is matched without regard to case, so "b2-1.5" also raises the overwrite
    // question.
    QTest::newRow("same") << "B2-1.5";
    QTest::newRow("differing in case") << "b2-1.5";
}

void RecordCommandsTest::existingCodeAnsweredNo()
{
    QFETCH(QString, code);
    MainFixture f;
    newInput(f, code);
    // answer queues the reply for the next message box; with No the input stays open in Input
    // state, record 2 keeps its code and RHS "2,67", and B1-3.2 stays the only active record.
    f.dialogs.answer(Msg::No);
    f.window->stbMAIN_PanelClick(8);
    QCOMPARE(f.dialogs.messages().size(), 1);
    const auto asked = f.dialogs.messages().front();
    // The question quotes the code as typed, so the lower-case row expects "b2-1.5" in the text.
    QCOMPARE(asked.text, "Soll der vorhandene Datensatz " + code + " überschrieben werden?");
    QCOMPARE(asked.style, Msg::YesNo | Msg::Question);
    QCOMPARE(asked.title, "OK");
    QVERIFY(input(f));
    QCOMPARE(f.window->state(), frmMAIN::State::Input);
    QCOMPARE(f.scalar("SELECT [KEN] FROM [E1] WHERE [ID]=2").toString(), "B2-1.5");
    QCOMPARE(f.scalar("SELECT [RHS] FROM [E1] WHERE [ID]=2").toString(), "2,67");
    QCOMPARE(f.activeCodes(), QStringList{"B1-3.2"});
}

void RecordCommandsTest::existingCodeAnsweredYes()
{
    // In English the expected question runs the code straight after "file", and the point form
    // "2.71" is stored exactly as typed.
    MainFixture f("en");
    newInput(f, "B2-1.5", "2.71");
    f.dialogs.answer(Msg::Yes);
    f.window->stbMAIN_PanelClick(8);
    QCOMPARE(f.dialogs.messageTexts(), QStringList{"Do you want to overwrite the fileB2-1.5?"});
    QVERIFY(!input(f));
    // Overwriting updates record 2 in place: the row count stays at 2 while RHS and KOM take the
    // new values.
    QCOMPARE(f.count("SELECT * FROM [E1]"), 2);
    QCOMPARE(f.scalar("SELECT [RHS] FROM [E1] WHERE [ID]=2").toString(), "2.71");
    QCOMPARE(f.scalar("SELECT [KOM] FROM [E1] WHERE [ID]=2").toString(), "neu");
    QCOMPARE(f.activeCodes(), QStringList{"B2-1.5"});
}

void RecordCommandsTest::emptyCodeIsRefused_data()
{
    QTest::addColumn<QString>("code");
    QTest::newRow("empty") << "";
    // A code of only spaces is refused just like an empty one.
    QTest::newRow("blank") << "   ";
}

void RecordCommandsTest::emptyCodeIsRefused()
{
    QFETCH(QString, code);
    MainFixture f;
    newInput(f, code);
    f.window->stbMAIN_PanelClick(8);
    QCOMPARE(f.dialogs.messageTexts(), QStringList{"Datensatzkennzeichnung fehlt!"});
    QVERIFY(input(f));
    QCOMPARE(f.count("SELECT * FROM [E1]"), 2);
}

void RecordCommandsTest::failedSaveLeavesTheProjectAsItWas()
{
    MainFixture f;
    // Record 1's specimens are counted first so the check after the failed save proves none were
    // lost or replaced.
    const int specimens = f.count("SELECT * FROM [E2] WHERE [ID]=1");
    newInput(f, "B1-3.2", "abc");
    f.dialogs.answer(Msg::Yes);   // overwrite
    // The Yes answers the overwrite question; the save then fails on RHS "abc", giving a second
    // message titled Datenfehler that quotes the value.
    f.window->stbMAIN_PanelClick(8);
    QCOMPARE(f.dialogs.messages().size(), 2);
    QCOMPARE(f.dialogs.messages().at(1).title, "Datenfehler");
    QVERIFY(f.dialogs.messages().at(1).text.contains("abc"));
    QVERIFY(input(f));   // the input stays to be corrected
    QCOMPARE(f.scalar("SELECT [KOM] FROM [E1] WHERE [ID]=1").toString(), "Ton, steif, Bohrung B1 3,2 m");
    QCOMPARE(f.scalar("SELECT [RHS] FROM [E1] WHERE [ID]=1").toString(), "2,7");
    QCOMPARE(f.count("SELECT * FROM [E2] WHERE [ID]=1"), specimens);
    QCOMPARE(f.activeCodes(), QStringList{"B1-3.2"});
    // Record 1's KOM and RHS, its specimens, the active set and GEAENDERT must all be as before,
    // with no transaction left open.
    QVERIFY(!f.db().inTransaction());
    QVERIFY(!f.window->context().GEAENDERT);
}

void RecordCommandsTest::newRecordDoesNotInheritADeletedOnesRows()
{
    MainFixture f;
    // These [A1] and [A2] rows for ID 2 survive the delete below; the next new record takes the
    // freed ID 2 again, and saving it must leave no such rows while [E2] holds just the one typed
    // specimen.
    f.db().execute("INSERT INTO [A1] ([ID],[BONEU]) VALUES (2,0)");
    f.db().execute("INSERT INTO [A2] ([ID],[I1],[RHD]) VALUES (2,0,1.5)");
    f.db().execute("DELETE FROM [E1] WHERE [ID]=2");   // as "&Löschen" leaves it
    newInput(f, "NEU2");
    f.window->stbMAIN_PanelClick(8);
    QCOMPARE(f.scalar("SELECT [ID] FROM [E1] WHERE [KEN]='NEU2'").toInt(), 2);
    QCOMPARE(f.count("SELECT * FROM [A1] WHERE [ID]=2"), 0);
    QCOMPARE(f.count("SELECT * FROM [A2] WHERE [ID]=2"), 0);
    QCOMPARE(f.count("SELECT * FROM [E2] WHERE [ID]=2"), 1);
    QCOMPARE(f.scalar("SELECT [M1] FROM [E2] WHERE [ID]=2").toString(), "150");
}

void RecordCommandsTest::pseudoRecordCodeIsNoRecord()
{
    MainFixture f;
    // A row with ID 0 and code M is no record: typing M raises no overwrite question, the new M
    // gets ID 3 and the ID 0 row stays.
    f.db().execute("INSERT INTO [E1] ([ID],[KEN],[AKT]) VALUES (0,'M',0)");
    newInput(f, "M");
    f.window->stbMAIN_PanelClick(8);
    QVERIFY(f.dialogs.messages().isEmpty());   // nothing to overwrite
    QCOMPARE(f.scalar("SELECT [ID] FROM [E1] WHERE [KEN]='M' AND [ID]>0").toInt(), 3);
    QCOMPARE(f.count("SELECT * FROM [E1] WHERE [ID]=0"), 1);
}

void RecordCommandsTest::highestRecordNumber_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<qint64>("highest");
    QTest::addColumn<QString>("refusal");
    // Record 2's ID is moved to the given value: at 2147483646 the next ID 2147483647 still fits,
    // while at 2147483647, the largest 32-bit signed int, no next ID is left.
    QTest::newRow("one below the largest") << "de" << qint64(2147483646) << QString();
    QTest::newRow("the largest") << "de" << qint64(2147483647)
                                 << QString::fromUtf8("Die höchste Datensatznummer 2147483647 ist vergeben: "
                                                      "ein neuer Datensatz kann nicht gespeichert werden!");
    QTest::newRow("the largest, English") << "en" << qint64(2147483647)
                                          << "The highest file number 2147483647 is in use: a new file cannot be saved!";
}

// "&Neu", the record typed in, Ctrl+S: after the largest record number
// there is none left, and nothing is written.
void RecordCommandsTest::highestRecordNumber()
{
    QFETCH(QString, language);
    QFETCH(qint64, highest);
    QFETCH(QString, refusal);
    MainFixture f(language);
    f.db().execute("UPDATE [E1] SET [ID]=" + QString::number(highest) + " WHERE [ID]=2");
    mdiEINGABE& form = newInput(f, QString(), language == "en" ? "2.65" : "2,65");
    // The code is typed by key events and saved by Ctrl+S rather than by a panel click; for the
    // window to receive the shortcut it must be active, hence setActiveWindow and the wait.
    QApplication::setActiveWindow(f.window.get());
    QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
    form.txtKEN()->setFocus();
    QTest::keyClicks(form.txtKEN(), "NEU1");
    QTest::keyClick(form.txtKEN(), Qt::Key_S, Qt::ControlModifier);
    if (refusal.isEmpty()) {
        QVERIFY(f.dialogs.messages().isEmpty());
        // On success the new ID is read as 64-bit and compared with highest + 1, and the input
        // closes without any message.
        QCOMPARE(f.scalar("SELECT [ID] FROM [E1] WHERE [KEN]='NEU1'").toLongLong(), highest + 1);
        QVERIFY(!input(f));
        return;
    }
    const auto messages = f.dialogs.messages();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].text, refusal);
    QCOMPARE(messages[0].title, "Datenfehler");
    // The refusal is an OkOnly exclamation box titled Datenfehler; the style is compared as int.
    QCOMPARE(messages[0].style, int(Msg::OkOnly | Msg::Exclamation));
    QVERIFY(input(f));   // the input stays open
    QCOMPARE(f.count("SELECT * FROM [E1]"), 2);
    // No [E2] row may carry an ID outside 1 and 2, so no specimen was written for the refused
    // record.
    QCOMPARE(f.count("SELECT * FROM [E2] WHERE [ID]<=0 OR [ID]>2"), 0);
    QCOMPARE(f.activeCodes(), QStringList{"B1-3.2"});
    QVERIFY(!f.window->context().GEAENDERT);
    QVERIFY(!f.db().inTransaction());
}

void RecordCommandsTest::codeWithQuoteAndPercent()
{
    MainFixture f;
    // Code "a'b%" must be stored and matched literally: the first save creates it, the second
    // input of the same code finds it and asks to overwrite, and a count of 3 shows it was
    // overwritten, not duplicated.
    newInput(f, "a'b%");
    f.window->stbMAIN_PanelClick(8);
    QCOMPARE(f.activeCodes(), QStringList{"a'b%"});
    newInput(f, "a'b%");
    f.dialogs.answer(Msg::Yes);
    f.window->stbMAIN_PanelClick(8);
    QCOMPARE(f.dialogs.messageTexts(), QStringList{"Soll der vorhandene Datensatz a'b% überschrieben werden?"});
    QCOMPARE(f.count("SELECT * FROM [E1]"), 3);
}

void RecordCommandsTest::open_data()
{
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<QStringList>("messages");
    // With no record selected, opening is refused with a message and no input appears.
    QTest::newRow("none") << QStringList{} << QStringList{"Es gibt keinen aktuellen Datensatz!"};
    QTest::newRow("one") << QStringList{"B2-1.5"} << QStringList{};
    // The dialog keeps one record in this mode; two active records come
    // from elsewhere (set below) and are refused.
    QTest::newRow("two") << QStringList{"B1-3.2", "B2-1.5"}
                         << QStringList{"Es kann nur ein aktueller Datensatz geöffnet werden!"};
}

void RecordCommandsTest::open()
{
    QFETCH(QStringList, selected);
    QFETCH(QStringList, messages);
    MainFixture f;
    if (selected.size() == 2) {
        // The dialog's OK writes what is selected; bypass it with both active.
        f.dialogs.handleDialog([&](QDialog& dialog) {
            f.db().execute("UPDATE [E1] SET [AKT]=1");
            f.window->Tag = "OK";
            dialog.accept();
            return int(QDialog::Accepted);
        });
    } else {
        f.selectInDialog(selected);
    }
    // The message answered OK shows the dialog again; cancelled there.
    f.dialogs.answer(Msg::Ok);
    f.window->action("mnuOEFFNEN")->trigger();
    QCOMPARE(f.dialogs.messageTexts(), messages);
    if (messages.isEmpty()) {
        QVERIFY(input(f));
        // Opening the single active record loads its code, KOM and RHS into the input form and
        // shows its code in panel 6.
        QCOMPARE(input(f)->txtKEN()->text(), "B2-1.5");
        QCOMPARE(input(f)->txtKOM()->text(), "Schluff, sandig, Bohrung B2 1,5 m");
        QCOMPARE(input(f)->txtRHS()->text(), "2,67");
        QCOMPARE(f.window->state(), frmMAIN::State::Input);
        QCOMPARE(f.window->panel(6)->text(), "B2-1.5");
    } else {
        QVERIFY(!input(f));
        QCOMPARE(f.window->state(), frmMAIN::State::Start);
        // Shown again after OK, then cancelled (no handler left).
        int shownDialogs = 0;
        // Only entries of kind Dialog are counted, leaving out message boxes, so 2 means the
        // selection dialog appeared twice.
        for (const auto& shown : f.dialogs.shown())
            shownDialogs += shown.kind == ScriptedDialogService::Shown::Dialog;
        QCOMPARE(shownDialogs, 2);
    }
}

void RecordCommandsTest::selectKeepsOrRemovesTheMultipleEvaluation_data()
{
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<int>("pseudoRecords");
    QTest::newRow("one") << QStringList{"B2-1.5"} << 1;
    QTest::newRow("two") << QStringList{"B1-3.2", "B2-1.5"} << 0;
}

void RecordCommandsTest::selectKeepsOrRemovesTheMultipleEvaluation()
{
    QFETCH(QStringList, selected);
    QFETCH(int, pseudoRecords);
    MainFixture f;
    // A record with ID 0 and code M and an [M1] row with IDM 1 are added; per the data rows,
    // selecting one record keeps both and selecting two removes both.
    f.db().execute("INSERT INTO [E1] ([ID],[KEN],[AKT]) VALUES (0,'M',0)");
    f.db().execute("INSERT INTO [M1] ([IDM],[KOM]) VALUES (1,'Mehrfach')");
    f.db().execute("INSERT INTO [A1] ([ID],[BONEU]) VALUES (1,0),(2,0)");
    f.selectInDialog(selected);
    f.window->action("mnuAUSWAHL")->trigger();
    QVERIFY(f.dialogs.messages().isEmpty());
    QCOMPARE(f.activeCodes(), selected);
    QCOMPARE(f.count("SELECT * FROM [E1] WHERE [ID]=0"), pseudoRecords);
    QCOMPARE(f.count("SELECT * FROM [M1] WHERE [IDM]=1"), pseudoRecords);
    // Panel 6 shows the single active code, or the first code followed by ",..." when several are
    // active.
    QCOMPARE(f.window->panel(6)->text(), selected.size() == 1 ? selected.front() : selected.front() + ",...");
    QVERIFY(f.window->context().GEAENDERT);
}

void RecordCommandsTest::deleteAsksPerRecord()
{
    MainFixture f;
    // The queued answers are used in order: Ok confirms deleting B1-3.2, Cancel spares B2-1.5,
    // which thus stays the only active record.
    f.db().execute("INSERT INTO [A1] ([ID],[BONEU]) VALUES (1,0),(2,0)");
    f.selectInDialog({"B1-3.2", "B2-1.5"});
    f.dialogs.answer(Msg::Ok);
    f.dialogs.answer(Msg::Cancel);
    f.window->action("mnuLOESCHEN")->trigger();
    QCOMPARE(f.dialogs.messageTexts(),
             (QStringList{"Datensatz B1-3.2 wird gelöscht!", "Datensatz B2-1.5 wird gelöscht!"}));
    QCOMPARE(f.dialogs.messages().front().title, "Löschen");
    QCOMPARE(f.activeCodes(), QStringList{"B2-1.5"});
    QCOMPARE(f.count("SELECT * FROM [E2] WHERE [ID]=1"), 3);   // kept on purpose
    QVERIFY(f.window->context().GEAENDERT);
}

void RecordCommandsTest::deleteCancelledInTheDialogKeepsEverything()
{
    MainFixture f;
    // With true passed, the dialog ends with Tag "Abbrechen", and the delete command then removes
    // nothing and leaves GEAENDERT unset.
    f.selectInDialog({"B2-1.5"}, true);
    f.window->action("mnuLOESCHEN")->trigger();
    QCOMPARE(f.window->Tag, "Abbrechen");
    QCOMPARE(f.activeCodes(), QStringList{"B1-3.2"});
    QCOMPARE(f.count("SELECT * FROM [E1]"), 2);
    QVERIFY(!f.window->context().GEAENDERT);
}

// The .moc include after the macro supplies the meta-object code Qt needs for a Q_OBJECT class
// declared in a .cpp file.
VALDOR_TEST_MAIN(RecordCommandsTest)
#include "RecordCommands_test.moc"
