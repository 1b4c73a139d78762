// The input form: its defaults, the volume, the code check, the length
// limits, its keys and its layout.
#include "MainFixture.h"
#include "RecordCommands.h"
#include "TestMain.h"
#include "Value.h"
#include "mdiEINGABE.h"

#include <QAction>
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

VALDOR_TEST_MAIN(mdiEINGABETest)
#include "mdiEINGABE_test.moc"
