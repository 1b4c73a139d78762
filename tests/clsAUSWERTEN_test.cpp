// The evaluation commands: which items "&Auswerten" offers, BONEU through a
// calculation that ends and one that is cancelled, the page shown, the
// comment of the multiple evaluation asked once.
#include "MainWindowFixture.h"
#include "Recordset.h"
#include "StatusPanel.h"
#include "TestMain.h"
#include "mdiAUTOSTART.h"
#include "mdiMSEITE1.h"
#include "mdiSEITE1.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QTest>

namespace {
// Returns an empty Value when the record has no A1 row. Tests can then tell "never calculated"
// apart from a stored true or false.
Value boneu(Connection& db, std::int32_t id)
{
    Recordset a1(db, "SELECT [BONEU] FROM [A1] WHERE [ID]=?", {Value(id)});
    // BONEU true marks results that are not current (missing or broken off); false marks a
    // finished calculation, as the menu rows below show.
    return a1.IsEOF() ? Value() : a1.Field("BONEU");
}

// Gives the active subwindow's widget only if it has the requested page type and its subwindow is
// visible. A hidden page or a page of another type counts as not shown.
template <typename Page>
Page* shownPage(frmMAIN& window)
{
    QMdiSubWindow* active = window.mdiArea()->activeSubWindow();
    auto* page = active ? dynamic_cast<Page*>(active->widget()) : nullptr;
    return page && active->isVisible() ? page : nullptr;
}
}

class clsAUSWERTEN_test : public QObject {
    Q_OBJECT
private slots:
    void menuStates_data();
    void menuStates();
    void neuberechnenShowsCurrentResults();
    void cancelledCalculationKeepsBoneu();
    void berechnenShowsStoredResults();
    void commentAskedOnce();
};

// Each row gives the number of active records, the BONEU state stored before, and the enabled
// state expected for each item. For example, "one, calculated" stores BONEU 0, so stored results
// exist and "&Berechnen" is enabled.
void clsAUSWERTEN_test::menuStates_data()
{
    QTest::addColumn<int>("active");
    QTest::addColumn<QString>("boneuBefore");   // "" no A1 row, "1" or "0"
    QTest::addColumn<bool>("berechnen");
    QTest::addColumn<bool>("mberechnen");
    QTest::addColumn<bool>("neuberechnen");
    QTest::addColumn<bool>("eingabegrafik");   // whenever "&Berechnen" or "&MBerechnen" is
    // With no active record, only "&Neuberechnen" depends on the record, and even that stays
    // disabled.
    QTest::newRow("no active record") << 0 << "" << false << false << false << false;
    QTest::newRow("one, never calculated") << 1 << "" << false << false << true << false;
    QTest::newRow("one, calculation broken off") << 1 << "1" << false << false << true << false;
    QTest::newRow("one, calculated") << 1 << "0" << true << false << true << true;
    // Two active records offer "&MBerechnen" and never "&Neuberechnen" or "&Berechnen", whatever
    // BONEU holds.
    QTest::newRow("two") << 2 << "" << false << true << false << true;
}

void clsAUSWERTEN_test::menuStates()
{
    QFETCH(int, active);
    QFETCH(QString, boneuBefore);
    QFETCH(bool, berechnen);
    QFETCH(bool, mberechnen);
    QFETCH(bool, neuberechnen);
    QFETCH(bool, eingabegrafik);
    MainWindowFixture fixture;
    Connection& db = fixture.cnnX();
    // Both records are always added; the row's count decides which are active. With active 1,
    // record 2 exists but is inactive.
    addRecord(db, 1, "B1", 2.65f, 1, {workedExample()}, active >= 1);
    addRecord(db, 2, "B2", 2.65f, 1, {workedExample()}, active >= 2);
    // An empty text adds no A1 row. Otherwise "1" stores BONEU true and "0" stores false.
    if (!boneuBefore.isEmpty())
        db.execute("INSERT INTO [A1] ([ID],[BONEU]) VALUES (1,?)", {Value(boneuBefore == "1")});
    fixture.window->mnuAUSWERTEN_Click();
    QCOMPARE(fixture.window->action("mnuBERECHNEN")->isEnabled(), berechnen);
    QCOMPARE(fixture.window->action("mnuMBERECHNEN")->isEnabled(), mberechnen);
    QCOMPARE(fixture.window->action("mnuNEUBERECHNEN")->isEnabled(), neuberechnen);
    QCOMPARE(fixture.window->action("mnuEINGABEGRAFIK")->isEnabled(), eingabegrafik);
    // "&FBERECHNEN" stays disabled in every row, and opening the menu shows no dialog.
    QVERIFY(!fixture.window->action("mnuFBERECHNEN")->isEnabled());
    QVERIFY(fixture.dialogs.shown().isEmpty());
    // The missing A1 row of the one record, the pseudo-record of several.
    if (active == 1)
        QCOMPARE(boneu(db, 1), Value(boneuBefore != "0"));
    // For one record, BONEU ends true unless it was stored false, so a missing row is created as
    // not calculated. For two or more records, opening the menu adds pseudo-record 0 to E1 with an
    // A1 row marked true; with fewer records, neither exists.
    const bool pseudo = active >= 2;
    QCOMPARE(Recordset(db, "SELECT * FROM [E1] WHERE [ID]=0 AND [KEN]='M' AND [KOM]='Mehrfachauswertung'")
                 .RecordCount(),
             pseudo ? 1 : 0);
    QCOMPARE(boneu(db, 0), pseudo ? Value(true) : Value());
}

// Runs "&Neuberechnen" on a single record, then checks the shown page, the stored results flag,
// the changed flag, the window state and the status panels. The progress bar must be hidden and
// reset.
void clsAUSWERTEN_test::neuberechnenShowsCurrentResults()
{
    MainWindowFixture fixture;
    frmMAIN& window = *fixture.window;
    addRecord(fixture.cnnX(), 7, "B7", 2.65f, 1, {workedExample()});
    fixture.choose("mnuNEUBERECHNEN");
    auto* page = shownPage<mdiSEITE1>(window);
    QVERIFY(page);
    QCOMPARE(page->ID(), 7);
    QCOMPARE(page->bodyCells().rows(), 1);
    // Row 7 of the first column shows the dry density. The worked example gives (100 - 20) / 50 =
    // 1.6, and berechnenShowsStoredResults confirms that row 7 shows RHD.
    QCOMPARE(page->bodyCells()(7, 0).toSingle(), 1.6f);
    // A finished run stores BONEU false for the record.
    QCOMPARE(boneu(fixture.cnnX(), 7), Value(false));
    QVERIFY(window.context().GEAENDERT);
    QCOMPARE(window.state(), frmMAIN::State::Page);
    QVERIFY(!window.action("mnuDATEI")->isEnabled());
    // Status panels 10 to 13 and 15 are shown on the page; panel 14 stays hidden.
    for (int number : {10, 11, 12, 13, 15})
        QVERIFY(window.panel(number)->isVisible());
    QVERIFY(!window.panel(14)->isVisible());
    QVERIFY(!window.startScreen()->pgbBERECHNEN()->isVisible());
    QCOMPARE(window.startScreen()->pgbBERECHNEN()->value(), 0);
    QVERIFY(fixture.dialogs.shown().isEmpty());
    // Now the stored results can be shown without calculating.
    window.mnuAUSWERTEN_Click();
    QVERIFY(window.action("mnuBERECHNEN")->isEnabled());
    // A second run replaces the page: one page, with the current results.
    fixture.cnnX().execute("UPDATE [E2] SET [M1]=119 WHERE [ID]=7");
    fixture.choose("mnuNEUBERECHNEN");
    // The subwindow count after the second run is two, so the rerun did not add a further page.
    QCOMPARE(window.mdiArea()->subWindowList().size(), 2);
    QCOMPARE(shownPage<mdiSEITE1>(window)->bodyCells()(1, 0).toSingle(), 119.0f);
}

// The single specimen divides by zero, and the scripted answer cancels the error box. No page is
// shown, BONEU stays true, the window returns to the start state, and stored results are not
// offered.
void clsAUSWERTEN_test::cancelledCalculationKeepsBoneu()
{
    MainWindowFixture fixture;
    frmMAIN& window = *fixture.window;
    // m2 equal to mC: the water content divides by zero.
    addRecord(fixture.cnnX(), 1, "B1", 2.65f, 1, {{118.0f, 20.0f, 20.0f, 0.0f, 0.0f, 50.0f}});
    fixture.dialogs.answer(Msg::Cancel);
    fixture.choose("mnuNEUBERECHNEN");
    // Exactly one error box is shown, carrying the calculation's title.
    QCOMPARE(fixture.dialogs.messages().size(), 1);
    QCOMPARE(fixture.dialogs.messages()[0].title, QString("Auswerten/Neuberechnen"));
    QVERIFY(!shownPage<mdiSEITE1>(window));
    QCOMPARE(boneu(fixture.cnnX(), 1), Value(true));
    QCOMPARE(window.state(), frmMAIN::State::Start);
    QVERIFY(!window.startScreen()->pgbBERECHNEN()->isVisible());
    window.mnuAUSWERTEN_Click();
    QVERIFY(!window.action("mnuBERECHNEN")->isEnabled());
}

void clsAUSWERTEN_test::berechnenShowsStoredResults()
{
    MainWindowFixture fixture;
    addRecord(fixture.cnnX(), 1, "B1", 2.65f, 1, {workedExample()});
    fixture.cnnX().execute("INSERT INTO [A1] ([ID],[BONEU]) VALUES (1,0)");
    fixture.cnnX().execute("INSERT INTO [A2] ([ID],[I1],[RHD],[W]) VALUES (1,0,9.5,0.5)");
    fixture.choose("mnuBERECHNEN");
    auto* page = shownPage<mdiSEITE1>(*fixture.window);
    QVERIFY(page);
    QCOMPARE(page->bodyCells()(7, 0).toSingle(), 9.5f);
    QCOMPARE(page->bodyCells()(8, 0).toSingle(), 50.0f);
    QVERIFY(fixture.window->context().GEAENDERT);
}

// Uses the English fixture, so the input box text and title come out translated. Both records get
// A2 rows first, so "&MBerechnen" has results to show.
void clsAUSWERTEN_test::commentAskedOnce()
{
    MainWindowFixture fixture("en");
    frmMAIN& window = *fixture.window;
    addRecord(fixture.cnnX(), 1, "B1", 2.65f, 1, {workedExample()});
    addRecord(fixture.cnnX(), 2, "B2", 2.65f, 1, {workedExample()});
    // Copies one A2 row per E1 row, each with I1 0 and the same fixed result columns.
    fixture.cnnX().execute("INSERT INTO [A2] SELECT [ID],0,2,1.6,0.2,0.6,0.9,2,0.2 FROM [E1]");
    // The scripted input answers the comment prompt of the first run with "Reihe A".
    fixture.dialogs.answerInput("Reihe A");
    fixture.choose("mnuMBERECHNEN");
    QVERIFY(shownPage<mdiMSEITE1>(window));
    QCOMPARE(window.state(), frmMAIN::State::MultiplePage);
    QVERIFY(!window.action("mnuEXTRAS")->isEnabled());
    // The multiple evaluation stores BONEU false for pseudo-record 0.
    QCOMPARE(boneu(fixture.cnnX(), 0), Value(false));
    fixture.choose("mnuMBERECHNEN");
    // After two runs only one dialog was shown, the comment input of the first run; the second run
    // did not ask again.
    QCOMPARE(fixture.dialogs.shown().size(), 1);
    QCOMPARE(fixture.dialogs.shown()[0].kind, ScriptedDialogService::Shown::Input);
    QCOMPARE(fixture.dialogs.shown()[0].text, QString("Comment: "));
    QCOMPARE(fixture.dialogs.shown()[0].title, QString("Mulitple Calculation"));
    // The comment is stored in M1 under IDM 1.
    QCOMPARE(Recordset(fixture.cnnX(), "SELECT [KOM] FROM [M1] WHERE [IDM]=1").Field("KOM"), Value("Reihe A"));
}

VALDOR_TEST_MAIN(clsAUSWERTEN_test)
#include "clsAUSWERTEN_test.moc"
