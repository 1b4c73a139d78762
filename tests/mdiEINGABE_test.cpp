// The input form: its defaults, the volume, the code check, the length
// limits, its keys and its layout.
#include "MainFixture.h"
#include "QtGridWidget.h"
#include "StatusPanel.h"
#include "clsFLX.h"
#include "RecordCommands.h"
#include "TestMain.h"
#include "Value.h"
#include "mdiEINGABE.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

namespace {
mdiEINGABE& newForm(MainFixture& f)
{
    f.window->action("mnuNEU")->trigger();
    mdiEINGABE* form = f.window->records().inputForm();
    if (!form)
        qFatal("no input form");
    form->window()->activateWindow();
    return *form;
}

// Writes the rows' cells from column 1 on.
void fill(mdiEINGABE& form, const QList<QStringList>& rows)
{
    QtGridWidget& grid = *form.msgFLX();
    grid.setRows(int(rows.size()) + 1);
    form.FLX().NUMMERIEREN();
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            grid.setTextMatrix(r + 1, c + 1, rows[r][c]);
}

// The stored specimens of a record, a line of texts per row.
QStringList specimens(MainFixture& f, int id)
{
    QStringList lines;
    for (Recordset rows(f.db(), "SELECT * FROM [E2] WHERE [ID]=? ORDER BY [I1]", {Value(id)}); !rows.IsEOF();
         rows.MoveNext()) {
        QStringList cells;
        for (int c = 0; c < rows.FieldCount(); ++c)
            cells << rows.Field(c).toText();
        lines << cells.join("|");
    }
    return lines;
}
}

class mdiEINGABETest : public QObject {
    Q_OBJECT
private slots:
    void newFormDefaults();
    void densityCaptions();
    void volume_data();
    void volume();
    void waterDensityCompleted_data();
    void waterDensityCompleted();
    void emptyCodeKeepsTheFocus_data();
    void emptyCodeKeepsTheFocus();
    void lengthLimits();
    void keypadDecimalTypesTheSeparator_data();
    void keypadDecimalTypesTheSeparator();
    void ctrlSSavesThroughThePanel();
    void layout();
    void newFormGrid();
    void volumeWhenTheCellMoves();
    void rowChecks_data();
    void rowChecks();
    void containerChange();
    void openAndSaveUnchanged();
    void openEditorIsSaved();
    void numberNotReadInTheContext_data();
    void numberNotReadInTheContext();
    void tenThousandSpecimens();
};

void mdiEINGABETest::newFormDefaults()
{
    MainFixture f;
    mdiEINGABE& form = newForm(f);
    QCOMPARE(form.SSTab()->currentIndex(), 0);
    QCOMPARE(form.SSTab()->tabText(0), "Allgemeine Daten");
    QCOMPARE(form.SSTab()->tabText(1), "Meßwerte");
    QCOMPARE(form.txtRHW()->text(), "1");
    QCOMPARE(form.txtRHS()->text(), "");
    QCOMPARE(form.txtKEN()->text(), "");
    QCOMPARE(form.txtRHS()->alignment() & Qt::AlignRight, Qt::AlignRight);
    QCOMPARE(form.cmdH()->text(), "Zeile einfügen");
    QCOMPARE(form.cmdW()->text(), "Zeile entfernen");
    QCOMPARE(form.cmdK()->text(), "Kopieren");
    QCOMPARE(form.cmdE()->text(), "Einfügen");
}

void mdiEINGABETest::densityCaptions()
{
    MainFixture f("en");   // German in both languages
    mdiEINGABE& form = newForm(f);
    QCOMPARE(form.lblRHS(0)->text(), QString::fromUtf8("ρ"));
    QCOMPARE(form.lblRHS(1)->text(), "S");
    QCOMPARE(form.lblRHW(1)->text(), "w");
    QCOMPARE(form.lblRHS(1)->font().pointSize(), 9);
    QCOMPARE(form.lblRHS(2)->text(), "=");
    QCOMPARE(form.lblRHW(3)->text(), QString::fromUtf8("g/cm³"));
}

void mdiEINGABETest::volume_data()
{
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("d");
    QTest::addColumn<QString>("h");
    QTest::addColumn<QString>("v");
    QTest::newRow("German") << "," << "10" << "2" << "157,08";
    QTest::newRow("English") << "." << "10" << "2" << "157.08";
    QTest::newRow("decimals") << "," << "5,00" << "2,00" << "39,27";
    // 0.2² × 0.25 × π / 4 = 0.00785...: rounds down to 0.01
    QTest::newRow("small") << "." << "0.2" << "0.25" << "0.01";
    QTest::newRow("no height") << "," << "10" << "" << "";
    QTest::newRow("diameter no number") << "," << "abc" << "2" << "";
    QTest::newRow("point in German") << "," << "12.5" << "2" << "";
}

void mdiEINGABETest::volume()
{
    QFETCH(QString, separator);
    QFETCH(QString, d);
    QFETCH(QString, h);
    QFETCH(QString, v);
    const QString previous = Value::decimalSeparator();
    Value::setDecimalSeparator(separator);
    QCOMPARE(mdiEINGABE::volumeText(d, h), v);
    Value::setDecimalSeparator(previous);
}

void mdiEINGABETest::waterDensityCompleted_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("completed");
    QTest::newRow("empty") << "" << "1";
    QTest::newRow("no number") << "abc" << "1";
    QTest::newRow("number") << "0,998" << "0,998";
}

void mdiEINGABETest::waterDensityCompleted()
{
    QFETCH(QString, typed);
    QFETCH(QString, completed);
    MainFixture f;
    mdiEINGABE& form = newForm(f);
    form.txtRHW()->setText(typed);
    form.EINGABEERGAENZEN();
    QCOMPARE(form.txtRHW()->text(), completed);
}

void mdiEINGABETest::emptyCodeKeepsTheFocus_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("refused");
    QTest::newRow("empty") << "" << true;
    QTest::newRow("blank") << "  " << true;
    QTest::newRow("given") << "K1" << false;
}

void mdiEINGABETest::emptyCodeKeepsTheFocus()
{
    QFETCH(QString, code);
    QFETCH(bool, refused);
    MainFixture f;
    mdiEINGABE& form = newForm(f);
    form.txtKEN()->setFocus();
    QTRY_VERIFY(form.txtKEN()->hasFocus());
    QTest::keyClicks(form.txtKEN(), code);
    QTest::keyClick(form.txtKEN(), Qt::Key_Tab);
    if (!refused) {
        QTRY_VERIFY(!form.txtKEN()->hasFocus());
        QTest::qWait(20);
        QVERIFY(f.dialogs.messages().isEmpty());
        return;
    }
    QTRY_COMPARE(f.dialogs.messages().size(), 1);
    const auto shown = f.dialogs.messages().front();
    QCOMPARE(shown.text, "Datensatzkennzeichnung fehlt!");
    QCOMPARE(shown.style, Msg::OkOnly | Msg::Exclamation);
    QCOMPARE(shown.title, "Datenfehler");
    QTRY_VERIFY(form.txtKEN()->hasFocus());
}

void mdiEINGABETest::lengthLimits()
{
    MainFixture f;
    mdiEINGABE& form = newForm(f);
    QTest::keyClicks(form.txtKEN(), "123456789");
    QCOMPARE(form.txtKEN()->text(), "12345678");
    QTest::keyClicks(form.txtKOM(), QString(51, 'x'));
    QCOMPARE(form.txtKOM()->text(), QString(50, 'x'));
}

void mdiEINGABETest::keypadDecimalTypesTheSeparator_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("typed");
    QTest::newRow("German, keypad point") << "de" << int(Qt::Key_Period) << "2,7";
    QTest::newRow("German, keypad comma") << "de" << int(Qt::Key_Comma) << "2,7";
    QTest::newRow("English, keypad comma") << "en" << int(Qt::Key_Comma) << "2.7";
}

void mdiEINGABETest::keypadDecimalTypesTheSeparator()
{
    QFETCH(QString, language);
    QFETCH(int, key);
    QFETCH(QString, typed);
    MainFixture f(language);
    mdiEINGABE& form = newForm(f);
    QTest::keyClick(form.txtRHS(), Qt::Key_2);
    QTest::keyClick(form.txtRHS(), Qt::Key(key), Qt::KeypadModifier);
    QTest::keyClick(form.txtRHS(), Qt::Key_7);
    QCOMPARE(form.txtRHS()->text(), typed);
}

void mdiEINGABETest::ctrlSSavesThroughThePanel()
{
    MainFixture f;
    mdiEINGABE& form = newForm(f);
    form.txtKEN()->setText("K1");
    QTest::keyClick(form.txtKOM(), Qt::Key_S, Qt::ControlModifier);
    QTRY_VERIFY(!f.window->records().inputForm());
    QCOMPARE(f.activeCodes(), QStringList{"K1"});
}

void mdiEINGABETest::layout()
{
    MainFixture f;
    mdiEINGABE& form = newForm(f);
    form.resize(1400, 900);
    const int frame = form.fraKEN()->height();
    QCOMPARE(form.SSTab()->y(), int(1.5 * frame));
    QCOMPARE(form.SSTab()->x(), (1400 - form.SSTab()->width()) / 2);
    QCOMPARE(form.fraKEN()->x(), form.SSTab()->x());
    QCOMPARE(form.fraKEN()->y(), int(1.5 * frame) - int(1.15 * frame));
}

void mdiEINGABETest::newFormGrid()
{
    MainFixture f;
    mdiEINGABE& form = newForm(f);
    QtGridWidget& grid = *form.msgFLX();
    QCOMPARE(grid.Rows(), 2);
    QCOMPARE(grid.Cols(), 8);
    QCOMPARE(grid.TextMatrix(1, 0), "0");
    QCOMPARE(grid.TextMatrix(1, 4), "0,000");
    QCOMPARE(grid.TextMatrix(0, 2), "m{t,1}1");
    QVERIFY(grid.Enabled());
}

void mdiEINGABETest::volumeWhenTheCellMoves()
{
    MainFixture f;
    mdiEINGABE& form = newForm(f);
    fill(form, {{"", "", "", "", "10", "2", "99"}, {"", "", "", "", "10", "", "99"}});
    QtGridWidget& grid = *form.msgFLX();
    grid.setCurrentCell(1, 2);
    grid.setCurrentCell(2, 3);
    QCOMPARE(grid.TextMatrix(1, 7), "157,08");
    QCOMPARE(grid.TextMatrix(2, 7), "99");   // kept while h is missing
}

void mdiEINGABETest::rowChecks_data()
{
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("m2 below mC")
        << QList<QStringList>{{"", "100", "20", "25"}} << QStringList{"Zeile 1: m2 - mc <= 0!"};
    QTest::newRow("m2 missing in rows 1 and 3")
        << QList<QStringList>{{"", "100", "", "25"}, {"", "100", "80", "25"}, {"", "100", "", "25"}}
        << QStringList{"Zeile 1: mc und m2 müssen angegeben werden!", "Zeile 3: mc und m2 müssen angegeben werden!"};
}

void mdiEINGABETest::rowChecks()
{
    QFETCH(QList<QStringList>, rows);
    QFETCH(QStringList, messages);
    MainFixture f;
    mdiEINGABE& form = newForm(f);
    form.txtKEN()->setText("K1");
    fill(form, rows);
    f.window->stbMAIN_PanelClick(8);
    QCOMPARE(f.dialogs.messageTexts(), messages);
    for (const auto& shown : f.dialogs.messages()) {
        QCOMPARE(shown.title, "Datenfehler");
        QCOMPARE(shown.style, Msg::OkOnly | Msg::Exclamation);
    }
    QVERIFY(!f.window->records().inputForm());   // saved all the same
    QCOMPARE(specimens(f, 3).size(), rows.size());
}

void mdiEINGABETest::containerChange()
{
    MainFixture f;
    f.window->context().cnnX_V().execute("INSERT INTO [VALDOR_V1] ([IDC],[CONT],[MC]) VALUES (7,'T5',12.5)");
    mdiEINGABE& form = newForm(f);
    fill(form, {{"T5", "", "", "1"}, {"S02", "", "", "1"}, {"t5", "", "", "1"}, {"", "", "", "1"}});
    QCOMPARE(form.cboFLX()->count() >= 0, true);
    form.cboFLX()->setEditText("x");
    QtGridWidget& grid = *form.msgFLX();
    QCOMPARE(grid.TextMatrix(1, 4), "12,5");
    QCOMPARE(grid.TextMatrix(2, 4), "41,87");
    QCOMPARE(grid.TextMatrix(3, 4), "1");   // names compare with case
    QCOMPARE(grid.TextMatrix(4, 4), "1");   // no container
}

void mdiEINGABETest::openAndSaveUnchanged()
{
    MainFixture f;
    const QStringList before = specimens(f, 1);
    f.selectInDialog({"B1-3.2"});
    f.window->action("mnuOEFFNEN")->trigger();
    mdiEINGABE* form = f.window->records().inputForm();
    QVERIFY(form);
    QtGridWidget& grid = *form->msgFLX();
    QCOMPARE(grid.Rows(), 4);
    QCOMPARE(grid.TextMatrix(1, 1), "S01");
    QCOMPARE(grid.TextMatrix(2, 0), "1");
    QCOMPARE(grid.TextMatrix(1, 4), "42,150");
    f.dialogs.answer(Msg::Yes);
    f.window->stbMAIN_PanelClick(8);
    QVERIFY(!f.window->records().inputForm());
    QCOMPARE(specimens(f, 1), before);
    QCOMPARE(f.scalar("SELECT [KOM] FROM [E1] WHERE [ID]=1").toString(), "Ton, steif, Bohrung B1 3,2 m");
}

void mdiEINGABETest::openEditorIsSaved()
{
    MainFixture f;
    mdiEINGABE& form = newForm(f);
    form.txtKEN()->setText("K1");
    fill(form, {{"", "100", "80", "25"}});
    form.msgFLX()->setCurrentCell(1, 2);
    form.FLX().BEARBEITEN(0);
    QVERIFY(form.FLX().editing());
    form.txtFLX()->setText("123,4");
    QTest::keyClick(form.txtFLX(), Qt::Key_S, Qt::ControlModifier);
    QTRY_VERIFY(!f.window->records().inputForm());
    QCOMPARE(f.scalar("SELECT [M1] FROM [E2] WHERE [ID]=3").toString(), "123,4");
}

void mdiEINGABETest::numberNotReadInTheContext_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("mass");
    QTest::newRow("comma in English") << "en" << "12,5";
    QTest::newRow("letters") << "de" << "abc";
}

void mdiEINGABETest::numberNotReadInTheContext()
{
    QFETCH(QString, language);
    QFETCH(QString, mass);
    MainFixture f(language);
    mdiEINGABE& form = newForm(f);
    form.txtKEN()->setText("K1");
    fill(form, {{"", "100", "80", "25"}, {"", mass, "80", "25"}});
    f.window->stbMAIN_PanelClick(8);
    const QStringList shown = f.dialogs.messageTexts();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown.front().contains("M1") && shown.front().contains("Zeile 2") && shown.front().contains(mass),
             qPrintable(shown.front()));
    QVERIFY(f.window->records().inputForm());   // stays to be corrected
    QCOMPARE(f.count("SELECT * FROM [E1] WHERE [KEN]='K1'"), 0);
    QCOMPARE(f.count("SELECT * FROM [E2] WHERE [ID]=3"), 0);
}

void mdiEINGABETest::tenThousandSpecimens()
{
    MainFixture f;
    mdiEINGABE& form = newForm(f);
    form.txtKEN()->setText("GROSS");
    QList<QStringList> rows;
    for (int r = 0; r < 10000; ++r)
        rows << QStringList{"S01", QString::number(100 + r % 7), "90", "42,15", "5", "2"};
    fill(form, rows);
    f.window->stbMAIN_PanelClick(8);
    QVERIFY(f.dialogs.messages().isEmpty());
    QCOMPARE(f.count("SELECT * FROM [E2] WHERE [ID]=3"), 10000);
    QCOMPARE(f.scalar("SELECT MAX([I1]) FROM [E2] WHERE [ID]=3").toInt(), 9999);
    f.selectInDialog({"GROSS"});
    f.window->action("mnuOEFFNEN")->trigger();
    mdiEINGABE* opened = f.window->records().inputForm();
    QVERIFY(opened);
    QCOMPARE(opened->msgFLX()->Rows(), 10001);
    QCOMPARE(opened->msgFLX()->TextMatrix(10000, 0), "9999");
    QCOMPARE(opened->msgFLX()->TextMatrix(10000, 7), "39,27");
}

VALDOR_TEST_MAIN(mdiEINGABETest)
#include "mdiEINGABE_test.moc"
