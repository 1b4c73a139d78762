// The balance settings dialog: its fields from the settings store, OK keeps
// what it shows and Abbrechen nothing, "Test" asks the balance (a
// pseudo-terminal plays it) with the settings as they stand; the menu entry
// beside the presets; German and English.
#include "BalanceFailure.h"
#include "BalanceSettings.h"
#include "MainFixture.h"
#include "PtyBalance.h"
#include "TestMain.h"
#include "frmWAAGE.h"

#include <QAction>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

namespace {
// Sets every line field, the command set and the time-out, so compareSettings notices any field
// the dialog drops; callers vary only the port.
BalanceSettings sample(const QString& port)
{
    BalanceSettings settings;
    settings.line.port = port;
    settings.line.baudRate = 1200;
    settings.line.dataBits = 7;
    settings.line.parity = SerialLine::Parity::Odd;
    settings.line.stopBits = 2;
    settings.line.flowControl = SerialLine::FlowControl::RtsCts;
    settings.commandSet = BalanceCommandSet::Id::B;
    settings.timeoutMs = 2500;
    return settings;
}

// Compares field by field rather than as a whole, so a failing check names the one field the
// dialog lost or changed.
void compareSettings(const BalanceSettings& actual, const BalanceSettings& expected)
{
    QCOMPARE(actual.line.port, expected.line.port);
    QCOMPARE(actual.line.baudRate, expected.line.baudRate);
    QCOMPARE(actual.line.dataBits, expected.line.dataBits);
    QCOMPARE(actual.line.parity, expected.line.parity);
    QCOMPARE(actual.line.stopBits, expected.line.stopBits);
    QCOMPARE(actual.line.flowControl, expected.line.flowControl);
    QCOMPARE(actual.commandSet, expected.commandSet);
    QCOMPARE(actual.timeoutMs, expected.timeoutMs);
}

// Gathers the non-empty label texts in findChildren order; menuEntry compares that list in order,
// so the order in which the dialog creates its labels matters.
QStringList labels(const QDialog& dialog)
{
    QStringList texts;
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        if (!label->text().isEmpty())
            texts << label->text();
    return texts;
}
}

class frmWAAGETest : public QObject {
    Q_OBJECT
private slots:
    void showsTheStoredSettings();
    void okKeepsWhatItShows();
    void commandSetProposesItsLine();
    void cancelKeepsWhatWas();
    void testShowsTheWeight_data();
    void testShowsTheWeight();
    void testShowsTheFailure();
    void menuEntry_data();
    void menuEntry();
};

void frmWAAGETest::showsTheStoredSettings()
{
    TestEnvironment env;
    sample("/dev/ttyUSB7").save(env);
    // The 3 is the language code the German rows below also use, which is why the parity combo is
    // expected to show the German "ungerade" for odd parity.
    frmWAAGE dialog(env, 3);
    compareSettings(dialog.settings(), sample("/dev/ttyUSB7"));
    QCOMPARE(dialog.cboPORT()->currentText(), "/dev/ttyUSB7");
    QCOMPARE(dialog.cboPARITAET()->currentText(), "ungerade");
    // The stored 2500 milliseconds appear in the time-out spin box as 2.5 seconds.
    QCOMPARE(dialog.txtZEIT()->value(), 2.5);
}

// A port typed by hand and every other field changed: OK stores them.
void frmWAAGETest::okKeepsWhatItShows()
{
    TestEnvironment env;
    frmWAAGE dialog(env, 3);
    // Shown and waited for so that the key clicks and the mouse click act on an exposed dialog.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Selecting the current port first makes the typed text replace it instead of being appended
    // to it.
    dialog.cboPORT()->lineEdit()->selectAll();
    QTest::keyClicks(dialog.cboPORT()->lineEdit(), "/dev/pts/42");
    // Index 1 must be command set B, the one sample stores, for the final comparison to hold.
    dialog.cboBEFEHLSSATZ()->setCurrentIndex(1);
    dialog.cboBAUD()->setCurrentText("1200");
    dialog.cboDATENBITS()->setCurrentText("7");
    dialog.cboPARITAET()->setCurrentText("ungerade");
    dialog.cboSTOPPBITS()->setCurrentText("2");
    dialog.cboFLUSS()->setCurrentText("RTS/CTS");
    dialog.txtZEIT()->setValue(2.5);
    QTest::mouseClick(dialog.cmdOK(), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // Reads the store back after OK; it must hold exactly the sample with the typed port.
    compareSettings(BalanceSettings::load(env), sample("/dev/pts/42"));
}

// Choosing a command set fills in the line its balances usually leave the
// factory with; the port stays.
void frmWAAGETest::commandSetProposesItsLine()
{
    TestEnvironment env;
    sample("/dev/ttyUSB0").save(env);
    frmWAAGE dialog(env, 3);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Steps down one key press at a time, as a user would, until the index equals Id E; this
    // relies on the combo listing the command sets in the enum's order.
    dialog.cboBEFEHLSSATZ()->setFocus();
    while (dialog.cboBEFEHLSSATZ()->currentIndex() < int(BalanceCommandSet::Id::E))
        QTest::keyClick(dialog.cboBEFEHLSSATZ(), Qt::Key_Down);
    // Only the line parameters are proposed: the port and the 2500 ms time-out keep their stored
    // values.
    const BalanceSettings shown = dialog.settings();
    QCOMPARE(shown.commandSet, BalanceCommandSet::Id::E);
    QCOMPARE(shown.line.port, "/dev/ttyUSB0");
    // For E the proposal is 9600 baud, 7 data bits, even parity, one stop bit and no flow control.
    QCOMPARE(shown.line.baudRate, 9600);
    QCOMPARE(shown.line.dataBits, 7);
    QCOMPARE(shown.line.parity, SerialLine::Parity::Even);
    QCOMPARE(shown.line.stopBits, 1);
    QCOMPARE(shown.line.flowControl, SerialLine::FlowControl::None);
    QCOMPARE(shown.timeoutMs, 2500);
}

void frmWAAGETest::cancelKeepsWhatWas()
{
    TestEnvironment env;
    sample("/dev/ttyS0").save(env);
    // Snapshot of the raw store before the dialog exists, so the check after Abbrechen covers
    // every key, not just the balance fields.
    const QHash<QString, QString> before = env.settings;
    frmWAAGE dialog(env, 3);
    // Edits made without showing the dialog; Abbrechen must discard them and write nothing.
    dialog.cboPORT()->setEditText("/dev/ttyACM0");
    dialog.cboBAUD()->setCurrentText("9600");
    QTest::mouseClick(dialog.cmdABBRECHEN(), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(env.settings, before);
}

// "Test" with the settings as they stand in the dialog, not yet stored.
void frmWAAGETest::testShowsTheWeight_data()
{
    // sprache is the dialog's language code and decimal the separator installed for the run; the
    // expected text shows the balance's 123.45 in that separator.
    QTest::addColumn<short>("sprache");
    QTest::addColumn<QString>("decimal");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::newRow("German") << short(3) << "," << "Die Waage meldet 123,45 g." << "Waage";
    QTest::newRow("English") << short(1) << "." << "The balance reads 123.45 g." << "Balance";
}

void frmWAAGETest::testShowsTheWeight()
{
    QFETCH(short, sprache);
    QFETCH(QString, decimal);
    QFETCH(QString, text);
    QFETCH(QString, title);
    TestEnvironment env;
    ScriptedDialogService dialogs;
    // The global separator is saved here and restored right after the answer arrives, before the
    // comparisons that may end the test early.
    const QString separator = Value::decimalSeparator();
    Value::setDecimalSeparator(decimal);
    // The pseudo-terminal balance is given "S\r\n" and one queued reply; with command set index 0
    // selected, the dialog's request must receive that reply.
    PtyBalance balance("S\r\n");
    balance.answer({"S S     123.45 g\r\n"});
    frmWAAGE dialog(env, sprache);
    // The port is only typed into the dialog, never stored; the last check confirms the store
    // stays empty, so Test used the unsaved fields.
    dialog.cboPORT()->setEditText(balance.port());
    dialog.cboBEFEHLSSATZ()->setCurrentIndex(0);
    QTest::mouseClick(dialog.cmdTEST(), Qt::LeftButton);
    // Test is disabled right after the click and enabled again once the message is shown, so the
    // request finishes later and QTRY_COMPARE waits for it.
    QVERIFY(!dialog.cmdTEST()->isEnabled());
    QTRY_COMPARE(dialogs.messages().size(), 1);
    Value::setDecimalSeparator(separator);
    QCOMPARE(dialogs.messages().front().text, text);
    QCOMPARE(dialogs.messages().front().title, title);
    QCOMPARE(dialogs.messages().front().style, Msg::OkOnly | Msg::Information);
    QVERIFY(dialog.cmdTEST()->isEnabled());
    QVERIFY(env.settings.isEmpty());
}

void frmWAAGETest::testShowsTheFailure()
{
    TestEnvironment env;
    ScriptedDialogService dialogs;
    // No reply is queued, so the balance stays silent; the 0.3 s time-out keeps the wait short and
    // must lead to the German time-out message.
    PtyBalance balance("S\r\n");
    frmWAAGE dialog(env, 3);
    dialog.cboPORT()->setEditText(balance.port());
    dialog.cboBEFEHLSSATZ()->setCurrentIndex(0);
    dialog.txtZEIT()->setValue(0.3);
    QTest::mouseClick(dialog.cmdTEST(), Qt::LeftButton);
    QTRY_COMPARE(dialogs.messages().size(), 1);
    QCOMPARE(dialogs.messages().front().text, "Die Waage hat nicht rechtzeitig geantwortet.");
    QCOMPARE(dialogs.messages().front().title, "Waage");
    QCOMPARE(dialogs.messages().front().style, Msg::OkOnly | Msg::Exclamation);
    // Exactly one request reached the balance, so the time-out ends the test without a repeat.
    QCOMPARE(balance.requests(), 1);
}

// Beside the presets in "E&xtras"; the dialog's texts in the language.
void frmWAAGETest::menuEntry_data()
{
    // language is a locale code handed to MainFixture, unlike the numeric language codes the
    // dialog takes directly.
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QStringList>("buttons");
    QTest::newRow("German") << "de" << "W&aage" << "Waage"
                            << QStringList{"Anschluss", "Befehlssatz", "Baudrate", "Datenbits", "Parität",
                                           "Stoppbits", "Flusssteuerung", "Zeitlimit [s]"}
                            << QStringList{"Test", "OK", "Abbrechen"};
    QTest::newRow("English") << "en" << "Balance" << "Balance"
                             << QStringList{"Port", "Command set", "Baud rate", "Data bits", "Parity", "Stop bits",
                                            "Flow control", "Time-out [s]"}
                             << QStringList{"Test", "OK", "Cancel"};
}

void frmWAAGETest::menuEntry()
{
    QFETCH(QString, language);
    QFETCH(QString, caption);
    QFETCH(QString, title);
    QFETCH(QStringList, captions);
    QFETCH(QStringList, buttons);
    MainFixture f(language);
    const QList<QAction*> items = f.window->menu("mnuEXTRAS")->actions();
    // If the presets action were missing, indexOf gives -1 and value(0) would compare the first
    // item instead.
    const qsizetype presets = items.indexOf(f.window->action("mnuVVORGABEN"));
    QCOMPARE(items.value(presets + 1), f.window->action("mnuWAAGE"));
    QCOMPARE(f.window->action("mnuWAAGE")->text(), caption);
    QString shownTitle;
    QStringList shownCaptions;
    QStringList shownButtons;
    // Runs while the window shows the dialog: it reads the texts while the dialog is open, then
    // clicks OK so the dialog closes with its result; the cast relies on the dialog being
    // frmWAAGE, which the check on the shown text confirms.
    f.dialogs.handleDialog([&](QDialog& dialog) {
        auto& balance = static_cast<frmWAAGE&>(dialog);
        shownTitle = dialog.windowTitle();
        shownCaptions = labels(dialog);
        shownButtons = {balance.cmdTEST()->text(), balance.cmdOK()->text(), balance.cmdABBRECHEN()->text()};
        balance.cmdOK()->click();
        return dialog.result();
    });
    f.window->action("mnuWAAGE")->trigger();
    QCOMPARE(f.dialogs.shown().size(), 1);
    QCOMPARE(f.dialogs.shown().front().text, "frmWAAGE");
    QCOMPARE(shownTitle, title);
    QCOMPARE(shownCaptions, captions);
    QCOMPARE(shownButtons, buttons);
    // Accepting from the menu stores the settings, so at least the port key is present afterwards.
    QVERIFY(f.env.settings.contains("BalancePort"));
}

VALDOR_TEST_MAIN(frmWAAGETest)
#include "frmWAAGE_test.moc"
