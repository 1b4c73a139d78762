// Masses from the balance: F9 and the balance button in the input form's
// specimen grid and in the presets grid, for every command set, through a
// pseudo-terminal whose far end plays the balance — stable and unstable
// answers, other units, no answer, a pulled cable, Escape — and what the
// main window does meanwhile.
#include "BalanceCapture.h"
#include "BalanceFailure.h"
#include "BalanceSettings.h"
#include "MainWindowFixture.h"
#include "PtyBalance.h"
#include "QtGridWidget.h"
#include "RecordCommands.h"
#include "StatusPanel.h"
#include "TestMain.h"
#include "clsFLX.h"
#include "frmVVORGABEN.h"
#include "mdiEINGABE.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>

Q_DECLARE_METATYPE(BalanceCommandSet::Id)

namespace {
constexpr int M1Col = 2;
constexpr int M2Col = 3;
constexpr int MCCol = 4;
constexpr int DCol = 5;
// Time-outs: one a test waits for, and one a loaded machine answers well
// within, however often an unstable balance is asked again.
constexpr int ShortTimeoutMs = 400;
constexpr int LongTimeoutMs = 4000;

// What each command set asks and answers: 123.45 g stable, 123.40 g
// unstable, 2345.6 mg and 0.5 kg stable, overload (where the set has it),
// an error of the balance.
struct Protocol {
    const char* name;
    BalanceCommandSet::Id set;
    QByteArray request;
    QByteArray stable;
    QByteArray unstable;
    QByteArray milligrams;
    QByteArray kilograms;
    QByteArray overload;
    QByteArray error;
    QString errorText;
};

const Protocol Protocols[] = {
    {"A", BalanceCommandSet::Id::A, "S\r\n", "S S     123.45 g\r\n", "S D     123.40 g\r\n",
     "S S    2345.6 mg\r\n", "S S     0.5000 kg\r\n", "S +\r\n", "EL\r\n", "Die Waage meldet den Fehler EL."},
    {"B", BalanceCommandSet::Id::B, "\x1bP", "+  123.45 g     \r\n", "+  123.40       \r\n",
     "+ 2345.6 mg     \r\n", "+  0.5000 kg    \r\n", "+ High\r\n", "Err 104\r\n",
     "Die Waage meldet den Fehler 104."},
    {"C", BalanceCommandSet::Id::C, "s", "M+    123.45    g\r\n", "M+    123.40     \r\n",
     "M+   2345.6   mg\r\n", "M+   0.5000   kg\r\n", "", "Error\r\n", "Die Waage meldet den Fehler Error."},
    {"D", BalanceCommandSet::Id::D, "SP\r\n", "    123.45 g\r\n", "    123.40 g ?\r\n", "   2345.6 mg\r\n",
     "    0.5000 kg\r\n", "", "ES\r\n", "Die Waage meldet den Fehler ES."},
    {"E", BalanceCommandSet::Id::E, "S\r\n", "ST,+000123.45  g\r\n", "US,+000123.40  g\r\n",
     "ST,+002345.6 mg\r\n", "ST,+0000.5000 kg\r\n", "OL,+\r\n", "EC,E01\r\n", "Die Waage meldet den Fehler E01."},
};

const Protocol& protocol(BalanceCommandSet::Id set)
{
    for (const Protocol& p : Protocols)
        if (p.set == set)
            return p;
    qFatal("no protocol");
}

void addCommandSets()
{
    QTest::addColumn<BalanceCommandSet::Id>("set");
    for (const Protocol& p : Protocols)
        QTest::newRow(p.name) << p.set;
}

// The main window, a balance on a pseudo-terminal and the settings pointing
// at it.
struct BalanceFixture : MainWindowFixture {
    PtyBalance balance;

    BalanceFixture(BalanceCommandSet::Id set, const QString& language, int timeoutMs)
        : MainWindowFixture(language), balance(protocol(set).request)
    {
        BalanceSettings settings;
        settings.line.port = balance.port();
        settings.commandSet = set;
        settings.timeoutMs = timeoutMs;
        settings.save(env);
    }

    QString statusText() { return window->panel(7)->text(); }
};

void clickCell(QtGridWidget& grid, int row, int col)
{
    const QPoint centre = grid.cellRect(row, col).center() - grid.viewport()->geometry().topLeft();
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, centre);
}

// The fixture with an input form open on its specimen page.
struct InputFixture : BalanceFixture {
    mdiEINGABE* form;

    explicit InputFixture(BalanceCommandSet::Id set, int timeoutMs = LongTimeoutMs, const QString& language = "de")
        : BalanceFixture(set, language, timeoutMs)
    {
        window->action("mnuNEU")->trigger();
        form = window->records().inputForm();
        if (!form)
            qFatal("no input form");
        form->window()->activateWindow();
        // A record code: leaving it empty for the grid would be reported.
        form->txtKEN()->setText("W1");
        form->SSTab()->setCurrentIndex(1);
        if (!QTest::qWaitForWindowExposed(form->window()))
            qFatal("input form not shown");
    }

    QtGridWidget& grid() { return *form->msgFLX(); }
    void clickCell(int row, int col) { ::clickCell(grid(), row, col); }
    // Types a number into a cell, as the user does.
    void typeInto(int row, int col, const QString& text)
    {
        clickCell(row, col);
        QTest::keyClicks(&grid(), text.left(1));
        QTest::keyClicks(form->txtFLX(), text.mid(1));
        QTest::keyClick(form->txtFLX(), Qt::Key_Return);
    }
    void pressF9(int row, int col)
    {
        clickCell(row, col);
        QTest::keyClick(&grid(), Qt::Key_F9);
    }
};

// The one message shown: the failure's text, titled, with OK only.
void checkMessage(const ScriptedDialogService& dialogs, const QString& text, const QString& title)
{
    QCOMPARE(dialogs.messages().size(), 1);
    const ScriptedDialogService::Shown shown = dialogs.messages().front();
    QCOMPARE(shown.text, text);
    QCOMPARE(shown.title, title);
    QCOMPARE(shown.style, Msg::OkOnly | Msg::Exclamation);
}
}

class BalanceCaptureTest : public QObject {
    Q_OBJECT
private slots:
    void answerFillsTheCell_data();
    void answerFillsTheCell();
    void storedAsShown();
    void whileWaiting_data();
    void whileWaiting();
    void noAnswer_data();
    void noAnswer();
    void cablePulled_data();
    void cablePulled();
    void balanceRefuses_data();
    void balanceRefuses();
    void escapeCancels_data();
    void escapeCancels();
    void otherCellsTakeNoWeight();
    void buttonOnMassCells();
    void rowsChangedEndWait();
    void presetsGrid();
    void presetsClosedWhileWaiting();
    void englishTexts();
};

// F9 on m1: the balance's weight in grams, in the column's format, and the
// current cell on m2; the form holds input to keep.
void BalanceCaptureTest::answerFillsTheCell_data()
{
    QTest::addColumn<BalanceCommandSet::Id>("set");
    QTest::addColumn<QList<QByteArray>>("replies");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<int>("requests");
    for (const Protocol& p : Protocols) {
        const QString name = p.name;
        QTest::newRow(qPrintable(name + " stable")) << p.set << QList<QByteArray>{p.stable} << "123,450" << 1;
        QTest::newRow(qPrintable(name + " unstable, then stable"))
            << p.set << QList<QByteArray>{p.unstable, p.unstable, p.stable} << "123,450" << 3;
        QTest::newRow(qPrintable(name + " mg")) << p.set << QList<QByteArray>{p.milligrams} << "2,346" << 1;
        QTest::newRow(qPrintable(name + " kg")) << p.set << QList<QByteArray>{p.kilograms} << "500,000" << 1;
    }
}

void BalanceCaptureTest::answerFillsTheCell()
{
    QFETCH(BalanceCommandSet::Id, set);
    QFETCH(QList<QByteArray>, replies);
    QFETCH(QString, cell);
    QFETCH(int, requests);
    InputFixture f(set);
    for (const QByteArray& reply : replies)
        f.balance.answer({reply});
    QVERIFY(!f.form->unsavedInput());
    f.pressF9(1, M1Col);
    QTRY_COMPARE(f.grid().TextMatrix(1, M1Col), cell);
    QCOMPARE(f.balance.requests(), requests);
    QCOMPARE(f.grid().Row(), 1);
    QCOMPARE(f.grid().Col(), M2Col);
    QVERIFY(f.form->unsavedInput());
    QVERIFY(!f.form->balance().waiting());
    QCOMPARE(f.statusText(), "");
    QVERIFY(!f.window->busy());
    QVERIFY(f.dialogs.shown().isEmpty());
    // The next mass cell is the next one F9 fills; after mC the next row's m1.
    f.balance.answer({protocol(set).stable});
    QTest::keyClick(&f.grid(), Qt::Key_F9);
    QTRY_COMPARE(f.grid().TextMatrix(1, M2Col), "123,450");
    QCOMPARE(f.grid().Col(), MCCol);
    f.grid().setRows(3);
    f.balance.answer({protocol(set).stable});
    QTest::keyClick(&f.grid(), Qt::Key_F9);
    QTRY_COMPARE(f.grid().TextMatrix(1, MCCol), "123,450");
    QCOMPARE(f.grid().Row(), 2);
    QCOMPARE(f.grid().Col(), M1Col);
}

// The balance's 152.3164 g is shown as the column shows a typed 152,3164
// and stored as shown; the form saves through "OK" as typed input does.
void BalanceCaptureTest::storedAsShown()
{
    InputFixture f(BalanceCommandSet::Id::A);
    f.balance.answer({"S S    152.3164 g\r\n"});
    f.pressF9(1, M1Col);
    QTRY_COMPARE(f.grid().TextMatrix(1, M1Col), "152,316");
    f.typeInto(1, M2Col, "152,3164");
    QCOMPARE(f.grid().TextMatrix(1, M2Col), "152,316");
    f.typeInto(1, MCCol, "41,87");
    QTest::keyClick(f.form->txtKOM(), Qt::Key_S, Qt::ControlModifier);
    QTRY_VERIFY(!f.window->records().inputForm());
    QCOMPARE(f.scalar("SELECT [M1] FROM [E2]"), "152,316");
    QCOMPARE(f.scalar("SELECT [M2] FROM [E2]"), "152,316");
    QVERIFY(f.dialogs.shown().isEmpty());
}

// While the balance is awaited the status bar says so and the main window's
// command scope is held: the "OK" panel and Ctrl+S do nothing.
void BalanceCaptureTest::whileWaiting_data()
{
    addCommandSets();
}

void BalanceCaptureTest::whileWaiting()
{
    QFETCH(BalanceCommandSet::Id, set);
    InputFixture f(set);
    f.pressF9(1, M1Col);
    QVERIFY(f.form->balance().waiting());
    QCOMPARE(f.statusText(), "Warte auf die Waage … (Esc bricht ab)");
    QVERIFY(f.window->busy());
    QVERIFY(!f.form->cmdWAAGE()->isEnabled());
    f.window->stbMAIN_PanelClick(8);
    QTest::keyClick(f.form->txtKOM(), Qt::Key_S, Qt::ControlModifier);
    QVERIFY(f.window->records().inputForm());
    QVERIFY(f.dialogs.shown().isEmpty());
    QTRY_COMPARE(f.balance.requests(), 1);
    f.balance.answer({protocol(set).stable});
    // The reply goes to the next request: the balance asks once more.
    f.form->balance().cancel();
    QVERIFY(!f.window->busy());
    QCOMPARE(f.statusText(), "");
    QVERIFY(f.form->cmdWAAGE()->isEnabled());
}

// No answer in time: the message names the time-out, the cell stays.
void BalanceCaptureTest::noAnswer_data()
{
    addCommandSets();
}

void BalanceCaptureTest::noAnswer()
{
    QFETCH(BalanceCommandSet::Id, set);
    InputFixture f(set, ShortTimeoutMs);
    f.typeInto(1, M1Col, "50");
    QCOMPARE(f.grid().TextMatrix(1, M1Col), "50,000");
    f.pressF9(1, M1Col);
    QTRY_COMPARE(f.dialogs.messages().size(), 1);
    checkMessage(f.dialogs, "Die Waage hat nicht rechtzeitig geantwortet.", "Waage");
    QCOMPARE(f.grid().TextMatrix(1, M1Col), "50,000");
    QCOMPARE(f.grid().Col(), M1Col);
    QVERIFY(!f.form->balance().waiting());
    QVERIFY(!f.window->busy());
    QCOMPARE(f.statusText(), "");
}

// The cable pulled while the balance is asked: the message names it,
// nothing changed.
void BalanceCaptureTest::cablePulled_data()
{
    addCommandSets();
}

void BalanceCaptureTest::cablePulled()
{
    QFETCH(BalanceCommandSet::Id, set);
    InputFixture f(set);
    f.typeInto(1, M2Col, "50");
    f.balance.hangUpOnRequest = true;
    f.pressF9(1, M2Col);
    QTRY_COMPARE(f.dialogs.messages().size(), 1);
    checkMessage(f.dialogs,
                 "Die Verbindung zur Waage an " + f.balance.port()
                     + " ist abgerissen (Kabel gezogen oder Waage ausgeschaltet?).",
                 "Waage");
    QCOMPARE(f.grid().TextMatrix(1, M2Col), "50,000");
    QCOMPARE(f.grid().TextMatrix(1, M1Col), "");
    QCOMPARE(f.grid().Col(), M2Col);
    QVERIFY(!f.window->busy());
}

// Overload, underload, an error of the balance, a unit that is no mass, an
// answer nobody can read, unstable until the time-out: a message names the
// cause, the cell keeps what it had.
void BalanceCaptureTest::balanceRefuses_data()
{
    QTest::addColumn<BalanceCommandSet::Id>("set");
    QTest::addColumn<QList<QByteArray>>("answers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("timeoutMs");
    for (const Protocol& p : Protocols) {
        const QString name = p.name;
        if (!p.overload.isEmpty())
            QTest::newRow(qPrintable(name + " overload")) << p.set << QList<QByteArray>{p.overload}
                                                           << "Die Waage ist überlastet." << LongTimeoutMs;
        QTest::newRow(qPrintable(name + " error")) << p.set << QList<QByteArray>{p.error} << p.errorText
                                                    << LongTimeoutMs;
        QTest::newRow(qPrintable(name + " unstable"))
            << p.set << QList<QByteArray>(40, p.unstable)
            << "Die Waage ist nicht rechtzeitig zur Ruhe gekommen (kein stabiles Gewicht)." << ShortTimeoutMs;
    }
    QTest::newRow("A underload") << BalanceCommandSet::Id::A << QList<QByteArray>{"S -\r\n"}
                                 << "Die Waage meldet Unterlast (liegt die Waagschale auf?)." << LongTimeoutMs;
    QTest::newRow("A pounds") << BalanceCommandSet::Id::A << QList<QByteArray>{"S S      0.27 lb\r\n"}
                              << "Die Waage wiegt in „lb“; übernommen werden nur g, mg und kg." << LongTimeoutMs;
    QTest::newRow("A garbage") << BalanceCommandSet::Id::A << QList<QByteArray>{"hello\r\n"}
                               << "Die Antwort der Waage ist unverständlich: „hello“. "
                                  "Passen Befehlssatz und Schnittstelleneinstellungen zur Waage?"
                               << LongTimeoutMs;
}

void BalanceCaptureTest::balanceRefuses()
{
    QFETCH(BalanceCommandSet::Id, set);
    QFETCH(QList<QByteArray>, answers);
    QFETCH(QString, text);
    QFETCH(int, timeoutMs);
    InputFixture f(set, timeoutMs);
    f.typeInto(1, MCCol, "41,87");
    f.balance.answer(answers);
    f.pressF9(1, MCCol);
    QTRY_COMPARE(f.dialogs.messages().size(), 1);
    checkMessage(f.dialogs, text, "Waage");
    QCOMPARE(f.grid().TextMatrix(1, MCCol), "41,870");
    QCOMPARE(f.grid().Col(), MCCol);
    QVERIFY(!f.window->busy());
    QCOMPARE(f.statusText(), "");
}

// Escape ends the wait without a message; the cell stays; F9 asks anew.
void BalanceCaptureTest::escapeCancels_data()
{
    addCommandSets();
}

void BalanceCaptureTest::escapeCancels()
{
    QFETCH(BalanceCommandSet::Id, set);
    InputFixture f(set);
    f.pressF9(1, M1Col);
    QTRY_COMPARE(f.balance.requests(), 1);
    QTest::keyClick(&f.grid(), Qt::Key_Escape);
    QVERIFY(!f.form->balance().waiting());
    QVERIFY(!f.window->busy());
    QCOMPARE(f.statusText(), "");
    QCOMPARE(f.grid().TextMatrix(1, M1Col), "");
    QVERIFY(f.dialogs.shown().isEmpty());
    f.balance.answer({protocol(set).stable});
    QTest::keyClick(&f.grid(), Qt::Key_F9);
    QTRY_COMPARE(f.grid().TextMatrix(1, M1Col), "123,450");
    QCOMPARE(f.balance.requests(), 2);
}

// F9 on a cell that holds no mass asks nothing.
void BalanceCaptureTest::otherCellsTakeNoWeight()
{
    InputFixture f(BalanceCommandSet::Id::A);
    for (const int col : {1, DCol}) {
        f.pressF9(1, col);
        QVERIFY(!f.form->balance().waiting());
        QVERIFY(!f.window->busy());
        QCOMPARE(f.statusText(), "");
    }
    QCOMPARE(f.balance.requests(), 0);
}

// The balance button beside the row buttons: enabled on mass cells, F9 by mouse.
void BalanceCaptureTest::buttonOnMassCells()
{
    InputFixture f(BalanceCommandSet::Id::A);
    QPushButton& button = *f.form->cmdWAAGE();
    QCOMPARE(button.text(), "Waage (F9)");
    QCOMPARE(button.toolTip(), "Masse von der Waage übernehmen (F9)");
    f.clickCell(1, DCol);
    QVERIFY(!button.isEnabled());
    f.clickCell(1, MCCol);
    QVERIFY(button.isEnabled());
    f.balance.answer({protocol(BalanceCommandSet::Id::A).stable});
    QTest::mouseClick(&button, Qt::LeftButton);
    QTRY_COMPARE(f.grid().TextMatrix(1, MCCol), "123,450");
    QVERIFY(f.grid().hasFocus());
}

// Rows inserted or removed while the balance is awaited: the weight would
// land on another specimen, so the wait ends.
void BalanceCaptureTest::rowsChangedEndWait()
{
    InputFixture f(BalanceCommandSet::Id::A);
    f.pressF9(1, M1Col);
    QVERIFY(f.form->balance().waiting());
    QTest::mouseClick(f.form->cmdH(), Qt::LeftButton);
    QVERIFY(!f.form->balance().waiting());
    QVERIFY(!f.window->busy());
    QCOMPARE(f.grid().TextMatrix(1, M1Col), "");
    QCOMPARE(f.grid().TextMatrix(2, M1Col), "");
}

// The presets' container masses: F9 fills the mass and moves to the next
// row's; the presets command holds the scope, the status bar says so.
void BalanceCaptureTest::presetsGrid()
{
    BalanceFixture f(BalanceCommandSet::Id::A, "de", LongTimeoutMs);
    f.balance.answer({protocol(BalanceCommandSet::Id::A).stable});
    QString status;
    bool ended = false;
    bool busy = false;
    QString filled;
    int row = 0;
    int col = 0;
    f.dialogs.handleDialog([&](QDialog& dialog) {
        auto& presets = static_cast<frmVVORGABEN&>(dialog);
        presets.show();
        if (!QTest::qWaitForWindowExposed(&presets))
            qFatal("presets not shown");
        QtGridWidget& grid = *presets.msgFLX();
        clickCell(grid, 2, 2);
        QTest::keyClick(&grid, Qt::Key_F9);
        status = f.statusText();
        ended = QTest::qWaitFor([&] { return !presets.balance().waiting(); });
        busy = f.window->busy();
        filled = grid.TextMatrix(2, 2);
        row = grid.Row();
        col = grid.Col();
        presets.cmdABBRECHEN()->click();
        return dialog.result();
    });
    f.window->action("mnuVVORGABEN")->trigger();
    QCOMPARE(status, "Warte auf die Waage … (Esc bricht ab)");
    QVERIFY(ended);
    QCOMPARE(filled, "123,450");
    QCOMPARE(row, 3);
    QCOMPARE(col, 2);
    // Still inside the presets command.
    QVERIFY(busy);
    QVERIFY(!f.window->busy());
    QCOMPARE(f.statusText(), "");
}

// "Abbrechen" while the balance is awaited: the wait ends with the dialog,
// nothing is reported, the status bar is clear again.
void BalanceCaptureTest::presetsClosedWhileWaiting()
{
    BalanceFixture f(BalanceCommandSet::Id::A, "de", LongTimeoutMs);
    bool waited = false;
    f.dialogs.handleDialog([&](QDialog& dialog) {
        auto& presets = static_cast<frmVVORGABEN&>(dialog);
        presets.show();
        if (!QTest::qWaitForWindowExposed(&presets))
            qFatal("presets not shown");
        clickCell(*presets.msgFLX(), 1, 2);
        QTest::keyClick(presets.msgFLX(), Qt::Key_F9);
        waited = presets.balance().waiting() && QTest::qWaitFor([&] { return f.balance.requests() == 1; });
        QTest::mouseClick(presets.cmdABBRECHEN(), Qt::LeftButton);
        return dialog.result();
    });
    f.window->action("mnuVVORGABEN")->trigger();
    QVERIFY(waited);
    QCOMPARE(f.statusText(), "");
    QVERIFY(!f.window->busy());
    // A weight the balance sends now reaches nobody.
    f.balance.answer({protocol(BalanceCommandSet::Id::A).stable});
    QCOMPARE(f.dialogs.shown().size(), 1);
}

void BalanceCaptureTest::englishTexts()
{
    InputFixture f(BalanceCommandSet::Id::A, ShortTimeoutMs, "en");
    QCOMPARE(f.form->cmdWAAGE()->text(), "Balance (F9)");
    QCOMPARE(f.form->cmdWAAGE()->toolTip(), "Take the mass from the balance (F9)");
    f.pressF9(1, M1Col);
    QCOMPARE(f.statusText(), "Waiting for the balance … (Esc cancels)");
    QTRY_COMPARE(f.dialogs.messages().size(), 1);
    checkMessage(f.dialogs, "The balance did not answer in time.", "Balance");
    QCOMPARE(f.grid().TextMatrix(1, M1Col), "");
}

VALDOR_TEST_MAIN(BalanceCaptureTest)
#include "BalanceCapture_test.moc"
