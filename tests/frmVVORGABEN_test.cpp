// The presets dialog: loading, renumbering, the emptied state, OK and
// Abbrechen, its keys, and the main window's handling afterwards.
#include "GridInk.h"
#include "MainFixture.h"
#include "QtGridWidget.h"
#include "TestMain.h"
#include "clsFLX.h"
#include "frmVVORGABEN.h"

#include <QAction>
#include <QLineEdit>
#include <QSignalSpy>

namespace {
QStringList presets(MainFixture& f)
{
    QStringList lines;
    for (Recordset rows(f.window->context().cnnX_V(), "SELECT * FROM [VALDOR_V1] ORDER BY [IDC]"); !rows.IsEOF();
         rows.MoveNext())
        lines << rows.Field("IDC").toText() + "|" + rows.Field("CONT").toText() + "|" + rows.Field("MC").toText();
    return lines;
}

// The seven presets the fixture starts with, in the form presets() returns; tests that must leave
// the table untouched compare against this list as is.
const QStringList Demo{"0|S01|42,15", "1|S02|41,87", "2|S03|43,02", "3|S04|42,56",
                       "4|A11|18,34", "5|A12|18,71", "6|Z7|105,4"};
}

class frmVVORGABENTest : public QObject {
    Q_OBJECT
private slots:
    void loadsThePresets();
    void removingRenumbers();
    void emptiedStateEmptiesTheTable();
    void emptyTableOpensDisabled();
    void cancelWritesNothing();
    void openEditorIsSaved();
    void failedWriteKeepsTheTable();
    void keys();
    void throughTheMenu();
    void massesAreShownWhole();
};

void frmVVORGABENTest::loadsThePresets()
{
    MainFixture f;
    frmVVORGABEN dialog(f.window->context(), f.window.get());
    QCOMPARE(dialog.windowTitle(), "Vorgabewerte");
    QtGridWidget& grid = *dialog.msgFLX();
    // One header row plus the seven presets, so preset IDC n sits in grid row n+1. Masses are
    // shown with three decimals, so a stored 41,87 reads as "41,870".
    QCOMPARE(grid.Rows(), 8);
    QCOMPARE(grid.Cols(), 3);
    QCOMPARE(grid.TextMatrix(1, 0), "0");
    QCOMPARE(grid.TextMatrix(7, 0), "6");
    QCOMPARE(grid.TextMatrix(2, 1), "S02");
    QCOMPARE(grid.TextMatrix(2, 2), "41,870");
    QCOMPARE(grid.TextMatrix(7, 2), "105,400");
}

void frmVVORGABENTest::removingRenumbers()
{
    MainFixture f;
    frmVVORGABEN dialog(f.window->context(), f.window.get());
    dialog.show();
    // Grid row 2 holds the second preset, S02, so removing it shifts S03 up into row 2 and gives
    // it the number 1.
    dialog.msgFLX()->setCurrentCell(2, 1);   // container 1
    QTest::mouseClick(dialog.cmdW(), Qt::LeftButton);
    QCOMPARE(dialog.msgFLX()->TextMatrix(2, 1), "S03");
    QCOMPARE(dialog.msgFLX()->TextMatrix(2, 0), "1");
    QTest::mouseClick(dialog.cmdOK(), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QStringList expected = Demo;
    expected.removeAt(1);
    // Builds the expected table after removing S02. Every row from index 1 on takes its index as
    // its new IDC and keeps the text from its first '|', so "2|S03|43,02" becomes "1|S03|43,02".
    for (int i = 1; i < expected.size(); ++i)
        expected[i] = QString::number(i) + expected[i].mid(expected[i].indexOf('|'));
    QCOMPARE(presets(f), expected);
}

void frmVVORGABENTest::emptiedStateEmptiesTheTable()
{
    MainFixture f;
    frmVVORGABEN dialog(f.window->context(), f.window.get());
    dialog.show();
    // Seven removals clear all seven presets. The grid then keeps one blank, disabled row rather
    // than shrinking to the header, and OK writes an empty table.
    for (int i = 0; i < 7; ++i)
        QTest::mouseClick(dialog.cmdW(), Qt::LeftButton);
    QtGridWidget& grid = *dialog.msgFLX();
    QVERIFY(!grid.Enabled());
    QCOMPARE(grid.Rows(), 2);
    QCOMPARE(grid.TextMatrix(1, 0), "");
    QTest::mouseClick(dialog.cmdOK(), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(presets(f), QStringList{});
}

void frmVVORGABENTest::emptyTableOpensDisabled()
{
    MainFixture f;
    // Opening on an already empty table differs from emptying it in the dialog: the single row is
    // numbered "0" instead of blank. cmdH enables the grid so that this row can be filled and
    // saved.
    f.window->context().cnnX_V().execute("DELETE FROM [VALDOR_V1]");
    frmVVORGABEN dialog(f.window->context(), f.window.get());
    dialog.show();
    QtGridWidget& grid = *dialog.msgFLX();
    QVERIFY(!grid.Enabled());
    QCOMPARE(grid.Rows(), 2);
    QCOMPARE(grid.TextMatrix(1, 0), "0");
    QTest::mouseClick(dialog.cmdH(), Qt::LeftButton);
    QVERIFY(grid.Enabled());
    grid.setTextMatrix(1, 1, "N1");
    grid.setTextMatrix(1, 2, "10,5");
    QTest::mouseClick(dialog.cmdOK(), Qt::LeftButton);
    QCOMPARE(presets(f), QStringList{"0|N1|10,5"});
}

void frmVVORGABENTest::cancelWritesNothing()
{
    MainFixture f;
    frmVVORGABEN dialog(f.window->context(), f.window.get());
    dialog.show();
    QTest::mouseClick(dialog.cmdW(), Qt::LeftButton);
    // The removal done just before must be dropped entirely, so the stored table still equals
    // Demo.
    QTest::mouseClick(dialog.cmdABBRECHEN(), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(presets(f), Demo);
}

void frmVVORGABENTest::openEditorIsSaved()
{
    MainFixture f;
    frmVVORGABEN dialog(f.window->context(), f.window.get());
    dialog.show();
    dialog.msgFLX()->setCurrentCell(1, 2);
    // The editor is left open with new text when OK is clicked, so OK must take the editor's value
    // before writing.
    dialog.FLX().BEARBEITEN(0);
    dialog.txtFLX()->setText("40,5");
    QTest::mouseClick(dialog.cmdOK(), Qt::LeftButton);
    QCOMPARE(presets(f).front(), "0|S01|40,5");
}

void frmVVORGABENTest::failedWriteKeepsTheTable()
{
    MainFixture f;
    frmVVORGABEN dialog(f.window->context(), f.window.get());
    dialog.show();
    dialog.msgFLX()->setCurrentCell(2, 1);
    QTest::mouseClick(dialog.cmdW(), Qt::LeftButton);   // renumbers
    // The renumbering from the removal is pending when the bad mass is entered. The whole write
    // fails: one "Datenfehler" message, the dialog stays open, and not even the renumbering
    // reaches the table.
    dialog.msgFLX()->setTextMatrix(3, 2, "abc");
    QTest::mouseClick(dialog.cmdOK(), Qt::LeftButton);
    QCOMPARE(f.dialogs.messages().size(), 1);
    QCOMPARE(f.dialogs.messages().front().title, "Datenfehler");
    QVERIFY(dialog.isVisible());
    QCOMPARE(presets(f), Demo);
}

void frmVVORGABENTest::keys()
{
    MainFixture f;
    frmVVORGABEN dialog(f.window->context(), f.window.get());
    dialog.show();
    // Escape only emits cancelPanelRequested, exactly once; it neither rejects nor closes the
    // dialog.
    QSignalSpy cancelPanel(&dialog, &frmVVORGABEN::cancelPanelRequested);
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QCOMPARE(cancelPanel.size(), 1);
    QVERIFY(dialog.isVisible());
    // The keypad's decimal key types a point whatever the separator.
    dialog.msgFLX()->setCurrentCell(1, 2);
    dialog.FLX().BEARBEITEN(0);
    dialog.txtFLX()->clear();
    QTest::keyClick(dialog.txtFLX(), Qt::Key_1);
    QTest::keyClick(dialog.txtFLX(), Qt::Key_Comma, Qt::KeypadModifier);
    QTest::keyClick(dialog.txtFLX(), Qt::Key_5);
    QCOMPARE(dialog.txtFLX()->text(), "1.5");
}

void frmVVORGABENTest::throughTheMenu()
{
    MainFixture f;
    // Runs when the menu action opens the dialog modally. It edits the first container name,
    // accepts, and hands the result back as the dialog's exec value.
    f.dialogs.handleDialog([](QDialog& dialog) {
        auto& presetsDialog = static_cast<frmVVORGABEN&>(dialog);
        presetsDialog.msgFLX()->setTextMatrix(1, 1, "S01a");
        presetsDialog.cmdOK()->click();
        return dialog.result();
    });
    f.window->action("mnuVVORGABEN")->trigger();
    QCOMPARE(presets(f).front(), "0|S01a|42,15");
    // Presets are not part of the project.
    QVERIFY(!f.window->context().GEAENDERT);
}

// Masses of 100 g and more are read whole in the mass column of 15 mm; a
// mass too wide for it widens the column.
void frmVVORGABENTest::massesAreShownWhole()
{
    MainFixture f;
    // Gives the preset in grid row 2 a mass above 100 g, so two wide masses are checked: 162,345
    // and 105,400.
    f.window->context().cnnX_V().execute("UPDATE [VALDOR_V1] SET [MC]=162.345 WHERE [IDC]=1");
    frmVVORGABEN dialog(f.window->context(), f.window.get());
    dialog.show();
    // The ink comparison below needs the grid actually painted.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QtGridWidget& grid = *dialog.msgFLX();
    grid.setCurrentCell(1, 1);
    for (const auto& [row, mass] : {std::pair{2, "162,345"}, {7, "105,400"}}) {
        QCOMPARE(grid.TextMatrix(row, 2), mass);
        // The painted ink must match the full text within one unit, so a mass that is clipped or
        // elided fails.
        QVERIFY2(std::abs(cellInk(grid, row, 2) - textInk(grid, mass)) <= 1, mass);
    }
    // Both masses fit without widening the column, so its width stays within 15 units of its
    // default.
    QVERIFY(std::abs(grid.ColWidth(2) - 850.5) < 15);
    grid.setCurrentCell(3, 2);
    // Typing "1" on the mass cell opens the editor with that character. The rest follows in the
    // editor, and Return commits "1234,5", which is shown as "1234,500".
    QTest::keyClicks(&grid, "1");
    QTest::keyClicks(dialog.txtFLX(), "234,5");
    QTest::keyClick(dialog.txtFLX(), Qt::Key_Return);
    grid.setCurrentCell(1, 1);
    QCOMPARE(grid.TextMatrix(3, 2), "1234,500");
    QVERIFY(std::abs(cellInk(grid, 3, 2) - textInk(grid, "1234,500")) <= 1);
    // This mass no longer fits, so the column must have grown by more than the tolerance allowed
    // above.
    QVERIFY(grid.ColWidth(2) > 850.5 + 15);
}

VALDOR_TEST_MAIN(frmVVORGABENTest)
#include "frmVVORGABEN_test.moc"
