// The input form: its defaults, the volume, the container masses, the code
// check, the length limits, its keys and its layout, pasting into the
// emptied grid, and the question before typed input is discarded.
#include "MainFixture.h"
#include "QtGridWidget.h"
#include "StatusPanel.h"
#include "clsFLX.h"
#include "RecordCommands.h"
#include "TestMain.h"
#include "Value.h"
#include "mdiEINGABE.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

namespace {
// Opens a new record through the "mnuNEU" menu action and then looks the form up in the record
// commands, since the trigger returns nothing. A missing form stops the whole run with qFatal, so
// callers can use the reference without checking it.
mdiEINGABE& newForm(MainFixture& f)
{
    f.window->action("mnuNEU")->trigger();
    mdiEINGABE* form = f.window->records().inputForm();
    if (!form)
        qFatal("no input form");
    // The form's window is activated so that focus and key checks in the tests, such as focus
    // leaving the code field after Tab, act on this form.
    form->window()->activateWindow();
    return *form;
}

// Writes the rows' cells from column 1 on.
void fill(mdiEINGABE& form, const QList<QStringList>& rows)
{
    // Row 0 is the header row, which is why the grid gets one row more than there are data rows.
    // For example, two data rows give setRows(3), with data in rows 1 and 2.
    QtGridWidget& grid = *form.msgFLX();
    grid.setRows(int(rows.size()) + 1);
    // Numbering runs after the resize and before the texts are written. Column 0 holds the running
    // numbers from 0 upward, so data cells start at column 1.
    form.FLX().NUMMERIEREN();
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            grid.setTextMatrix(r + 1, c + 1, rows[r][c]);
}

// The specimen tab in front, as the user sees it.
void showSpecimens(mdiEINGABE& form)
{
    // Tab index 1 is "Meßwerte", as newFormDefaults checks. Waiting for the window to be exposed
    // gives the grid real geometry before clicks compute cell positions from it.
    form.SSTab()->setCurrentIndex(1);
    if (!QTest::qWaitForWindowExposed(form.window()))
        qFatal("input form not shown");
}

// Clicks the middle of a cell. Row and column count the header row and the number column, as in
// TextMatrix.
void clickCell(mdiEINGABE& form, int row, int col)
{
    QtGridWidget& grid = *form.msgFLX();
    // The click goes to the viewport, so the cell centre is shifted by the viewport's offset
    // inside the grid.
    const QPoint centre = grid.cellRect(row, col).center() - grid.viewport()->geometry().topLeft();
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, centre);
}

// Types a value into a cell with the keyboard, as the user does: a click on
// the cell, the first character on the grid, the rest in the editor that
// opened, Enter.
void typeInto(mdiEINGABE& form, int row, int col, const QString& text)
{
    // A text of one character sends only that character to the grid and Enter to the editor,
    // because mid(1) is then empty.
    clickCell(form, row, col);
    QTest::keyClicks(form.msgFLX(), text.left(1));
    // Column 1, the container column, edits through the combo box's line edit. Every other column
    // edits through txtFLX.
    QWidget* editor = col == 1 ? static_cast<QWidget*>(form.cboFLX()->lineEdit()) : form.txtFLX();
    QTest::keyClicks(editor, text.mid(1));
    QTest::keyClick(editor, Qt::Key_Return);
}

// Chooses a container from the list editor's list with the arrow keys.
void chooseContainer(mdiEINGABE& form, int row, const QString& name)
{
    clickCell(form, row, 1);
    QtGridWidget& grid = *form.msgFLX();
    // The single click makes the cell current, and the double click on the same cell opens the
    // list editor.
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {},
                       grid.cellRect(row, 1).center() - grid.viewport()->geometry().topLeft());
    QComboBox& list = *form.cboFLX();
    // The name must be in the list exactly, with case. Otherwise the Down loop below would never
    // reach it, so the run stops here instead.
    if (list.isHidden() || list.findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
        qFatal("no list editor offering %s", qPrintable(name));
    // Down moves through the entries one at a time. Return then commits the entry shown, much as a
    // user would.
    while (list.currentText() != name)
        QTest::keyClick(list.lineEdit(), Qt::Key_Down);
    QTest::keyClick(list.lineEdit(), Qt::Key_Return);
}

// Collects one column's texts from row 1 to the last row, leaving out the header row.
QStringList column(const QtGridWidget& grid, int col)
{
    QStringList texts;
    for (int r = 1; r < grid.Rows(); ++r)
        texts << grid.TextMatrix(r, col);
    return texts;
}

// One stored column of a record's specimens, in their order.
QStringList stored(MainFixture& f, int id, const QString& name)
{
    QStringList texts;
    // The column name goes into the SQL text as a bracketed identifier, while the record ID is
    // bound as a parameter. Ordering by I1 puts the specimens in grid order.
    for (Recordset rows(f.db(), "SELECT [" + name + "] FROM [E2] WHERE [ID]=? ORDER BY [I1]", {Value(id)});
         !rows.IsEOF(); rows.MoveNext())
        texts << rows.Field(0).toText();
    return texts;
}

// Ctrl+S is sent to the comment field. QTRY_VERIFY then waits until the input form is gone, which
// is taken as saved and closed. Any question on the way must have been pre-answered through
// f.dialogs.
void saveWithCtrlS(MainFixture& f, mdiEINGABE& form)
{
    QTest::keyClick(form.txtKOM(), Qt::Key_S, Qt::ControlModifier);
    QTRY_VERIFY(!f.window->records().inputForm());
}

// The stored specimens of a record, a line of texts per row.
QStringList specimens(MainFixture& f, int id)
{
    // All fields of a row are joined with "|". Comparing two such lists therefore compares every
    // stored value of every specimen, in I1 order.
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

// Each slot checks one behaviour. A slot ending in _data supplies the rows that QtTest feeds to
// the slot of the same name.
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
    void typedContainerFillsItsRowOnly_data();
    void typedContainerFillsItsRowOnly();
    void openedMassesStayWhenTheCursorMoves();
    void aMassTypedAfterTheContainerStays_data();
    void aMassTypedAfterTheContainerStays();
    void pastedRowsGetTheirPresetMasses();
    void aPasteBringsTheEmptiedGridBack();
    void cancelAsksBeforeDiscardingChanges_data();
    void cancelAsksBeforeDiscardingChanges();
    void altQAsksBeforeDiscardingChanges();
    void openAndSaveUnchanged();
    void openEditorIsSaved();
    void numberNotReadInTheContext_data();
    void numberNotReadInTheContext();
    void tenThousandSpecimens();
};

// A new form opens on the first tab. The water density is preset to "1", while the grain density
// and the code are empty, and the grain density is right-aligned.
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
    // The fixture runs in English, yet the captions checked below are the German ones.
    MainFixture f("en");   // German in both languages
    mdiEINGABE& form = newForm(f);
    // The captions are built as a symbol, a subscript in 9 point, "=", and the unit.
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
    // The volume is π·d²/4·h. For example, d 10 and h 2 give 157.0796…, which is shown with two
    // decimals as 157,08 with a comma separator.
    QTest::newRow("German") << "," << "10" << "2" << "157,08";
    QTest::newRow("English") << "." << "10" << "2" << "157.08";
    // Here 5²·π/4·2 = 39.27, the same value the ten-thousand-row test expects after reopening.
    QTest::newRow("decimals") << "," << "5,00" << "2,00" << "39,27";
    // 0.2² × 0.25 × π / 4 = 0.00785...: rounds down to 0.01
    QTest::newRow("small") << "." << "0.2" << "0.25" << "0.01";
    // A missing height, a diameter that is not a number, or a point where a comma is the separator
    // each give an empty volume rather than an error.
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
    // The decimal separator is global state in Value. It is saved here and set back after the
    // comparison.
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
    // EINGABEERGAENZEN replaces an empty or non-numeric water density with "1" and keeps a number
    // as typed.
    form.EINGABEERGAENZEN();
    QCOMPARE(form.txtRHW()->text(), completed);
}

void mdiEINGABETest::emptyCodeKeepsTheFocus_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("refused");
    // A blank code of spaces is refused just like an empty one.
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
    // QTRY_VERIFY waits, because focus changes arrive through the event loop.
    QTRY_VERIFY(form.txtKEN()->hasFocus());
    QTest::keyClicks(form.txtKEN(), code);
    QTest::keyClick(form.txtKEN(), Qt::Key_Tab);
    if (!refused) {
        QTRY_VERIFY(!form.txtKEN()->hasFocus());
        // The short wait gives a late message a chance to appear before the test asserts that none
        // came.
        QTest::qWait(20);
        QVERIFY(f.dialogs.messages().isEmpty());
        return;
    }
    // A refused code shows exactly one message, and focus returns to the code field.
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
    // The code field accepts at most 8 characters and the comment at most 50. Further keystrokes
    // are dropped, not truncated later.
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
    // With KeypadModifier, both the point key and the comma key type the separator of the
    // fixture's language.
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
    // activeCodes lists only K1, so the save made exactly one record active.
    QCOMPARE(f.activeCodes(), QStringList{"K1"});
}

void mdiEINGABETest::layout()
{
    MainFixture f;
    mdiEINGABE& form = newForm(f);
    // Positions are checked after a resize to 1400 × 900, so they follow the form's size.
    form.resize(1400, 900);
    const int frame = form.fraKEN()->height();
    QCOMPARE(form.SSTab()->y(), int(1.5 * frame));
    QCOMPARE(form.SSTab()->x(), (1400 - form.SSTab()->width()) / 2);
    QCOMPARE(form.fraKEN()->x(), form.SSTab()->x());
    // The frame's top lies 1.15 frame heights above the tab's top. For example, a frame height of
    // 40 puts the tab at y 60 and the frame at 60 − 46 = 14.
    QCOMPARE(form.fraKEN()->y(), int(1.5 * frame) - int(1.15 * frame));
}

void mdiEINGABETest::newFormGrid()
{
    MainFixture f;
    mdiEINGABE& form = newForm(f);
    QtGridWidget& grid = *form.msgFLX();
    // A new grid has the header row and one data row, with 8 columns. The data row is numbered
    // "0", and column 4 is preset to "0,000".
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
    // Because fill starts at column 1, "10" lands in column 5, "2" in column 6 and "99" in column
    // 7.
    fill(form, {{"", "", "", "", "10", "2", "99"}, {"", "", "", "", "10", "", "99"}});
    QtGridWidget& grid = *form.msgFLX();
    // Moving the current cell away from row 1 and then to row 3 recomputes the volumes in column
    // 7.
    grid.setCurrentCell(1, 2);
    grid.setCurrentCell(2, 3);
    // Row 1 becomes 157,08 from d 10 and h 2. Row 2 has no height, so its 99 stays.
    QCOMPARE(grid.TextMatrix(1, 7), "157,08");
    QCOMPARE(grid.TextMatrix(2, 7), "99");   // kept while h is missing
}

void mdiEINGABETest::rowChecks_data()
{
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<QStringList>("messages");
    // Column 2 is m1, column 3 m2 and column 4 mc. Here m2 20 minus mc 25 is below zero, so row 1
    // is reported.
    QTest::newRow("m2 below mC")
        << QList<QStringList>{{"", "100", "20", "25"}} << QStringList{"Zeile 1: m2 - mc <= 0!"};
    // Rows are reported numbered from 1, one message per faulty row, and the valid row 2 gives
    // none.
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
    // Panel 8 saves the record.
    f.window->stbMAIN_PanelClick(8);
    QCOMPARE(f.dialogs.messageTexts(), messages);
    for (const auto& shown : f.dialogs.messages()) {
        QCOMPARE(shown.title, "Datenfehler");
        QCOMPARE(shown.style, Msg::OkOnly | Msg::Exclamation);
    }
    // The row messages do not stop the save: the form closes, and the new record, ID 3, stores
    // every row.
    QVERIFY(!f.window->records().inputForm());   // saved all the same
    QCOMPARE(specimens(f, 3).size(), rows.size());
}

void mdiEINGABETest::typedContainerFillsItsRowOnly_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("mass");
    QTest::newRow("a preset") << "T5" << "12,5";
    QTest::newRow("names compare with case") << "t5" << "1";
    QTest::newRow("the start of a name") << "T" << "1";
    QTest::newRow("no preset") << "X9" << "1";
}

// The mass of a container just typed is filled in its own row; rows that
// already name the container keep theirs.
void mdiEINGABETest::typedContainerFillsItsRowOnly()
{
    QFETCH(QString, typed);
    QFETCH(QString, mass);
    MainFixture f;
    // A preset container T5 with mass 12.5 is added before the form opens.
    f.window->context().cnnX_V().execute("INSERT INTO [VALDOR_V1] ([IDC],[CONT],[MC]) VALUES (7,'T5',12.5)");
    mdiEINGABE& form = newForm(f);
    showSpecimens(form);
    fill(form, {{"T5", "", "", "1"}, {"", "", "", "1"}, {"S02", "", "", "1"}});
    typeInto(form, 2, 1, typed);
    QtGridWidget& grid = *form.msgFLX();
    // The typed text stays in the cell as typed, even when it names no preset.
    QCOMPARE(grid.TextMatrix(2, 1), typed);
    // Only an exact, case-sensitive match fills row 2's mass. "t5", "T" and "X9" leave its "1",
    // and rows 1 and 3 keep their masses even though row 1 names T5.
    QCOMPARE(column(grid, 4), (QStringList{"1", mass, "1"}));
}

// A record opened after a preset changed keeps the masses stored with it,
// however the cursor moves.
void mdiEINGABETest::openedMassesStayWhenTheCursorMoves()
{
    MainFixture f;
    // The preset of S01 is changed to 42.3 before the record is opened.
    f.window->context().cnnX_V().execute("UPDATE [VALDOR_V1] SET [MC]=42.3 WHERE [CONT]='S01'");
    const QStringList before = specimens(f, 1);
    f.selectInDialog({"B1-3.2"});
    f.window->action("mnuOEFFNEN")->trigger();
    mdiEINGABE& form = *f.window->records().inputForm();
    showSpecimens(form);
    // The clicks move the cursor through the given cells in this order, including onto the
    // container cell and the mass cell.
    for (const auto& [row, col] : {std::pair{2, 3}, {1, 1}, {3, 4}, {1, 2}})
        clickCell(form, row, col);
    QCOMPARE(form.msgFLX()->TextMatrix(1, 1), "S01");
    // The opened row keeps its stored 42,150 rather than the changed preset.
    QCOMPARE(form.msgFLX()->TextMatrix(1, 4), "42,150");
    // The Yes is queued before the save for the question the save asks.
    f.dialogs.answer(Msg::Yes);   // the record is written anew
    saveWithCtrlS(f, form);
    QCOMPARE(specimens(f, 1), before);
}

void mdiEINGABETest::aMassTypedAfterTheContainerStays_data()
{
    QTest::addColumn<bool>("fromTheList");
    QTest::newRow("typed") << false;
    QTest::newRow("chosen from the list") << true;
}

// A container re-weighed: its mass typed after the container was chosen
// stays, while other rows' containers change.
void mdiEINGABETest::aMassTypedAfterTheContainerStays()
{
    QFETCH(bool, fromTheList);
    MainFixture f;
    mdiEINGABE& form = newForm(f);
    form.txtKEN()->setText("K1");
    showSpecimens(form);
    fill(form, {{"", "100", "80", ""}, {"", "100", "80", ""}});
    const auto setContainer = [&](int row, const QString& name) {
        if (fromTheList)
            chooseContainer(form, row, name);
        else
            typeInto(form, row, 1, name);
    };
    QtGridWidget& grid = *form.msgFLX();
    setContainer(1, "S02");
    // Choosing S02 fills its preset mass with two decimals. The mass typed next is shown with
    // three, as "40,500".
    QCOMPARE(grid.TextMatrix(1, 4), "41,87");
    typeInto(form, 1, 4, "40,5");
    // Setting row 2's container changes only row 2's mass, to S03's 43,02.
    setContainer(2, "S03");
    QCOMPARE(column(grid, 1), (QStringList{"S02", "S03"}));
    QCOMPARE(column(grid, 4), (QStringList{"40,500", "43,02"}));
    // Choosing the container a row already names leaves a mass typed after it in place.
    setContainer(1, "S02");   // the same container again: no change
    QCOMPARE(grid.TextMatrix(1, 4), "40,500");
    saveWithCtrlS(f, form);
    // The stored masses read back as "40,5" and "43,02".
    QCOMPARE(stored(f, 3, "MC"), (QStringList{"40,5", "43,02"}));
}

// Spreadsheet rows with container names and no mC get the containers'
// masses as soon as they are pasted; a pasted mass stays.
void mdiEINGABETest::pastedRowsGetTheirPresetMasses()
{
    MainFixture f;
    mdiEINGABE& form = newForm(f);
    form.txtKEN()->setText("K1");
    showSpecimens(form);
    // The clipboard holds tab-separated rows ending in CRLF, with columns in grid order from the
    // container on. The fourth field is mc, empty except in the S02 row, and the last row has only
    // three fields.
    QGuiApplication::clipboard()->setText("S01\t120,69\t106,85\t\t5\t2\r\n"
                                          "A11\t90,29\t79,63\t\t5\t2\r\n"
                                          "X9\t90\t80\t\t5\t2\r\n"
                                          "S02\t95\t85\t17,5\t5\t2\r\n"
                                          "S03\t95\t85\r\n");
    clickCell(form, 1, 1);
    QTest::keyClick(form.msgFLX(), Qt::Key_V, Qt::ControlModifier);
    QtGridWidget& grid = *form.msgFLX();
    QCOMPARE(column(grid, 1), (QStringList{"S01", "A11", "X9", "S02", "S03"}));
    // S01, A11 and S03 get their preset masses, even though S03's row is short. X9 has no preset
    // and stays empty, and S02 keeps its pasted 17,5.
    QCOMPARE(column(grid, 4), (QStringList{"42,15", "18,34", "", "17,5", "43,02"}));
    saveWithCtrlS(f, form);
    // The empty mass of X9 is stored as "0".
    QCOMPARE(stored(f, 3, "MC"), (QStringList{"42,15", "18,34", "0", "17,5", "43,02"}));
}

// "Einfügen" into the grid emptied by "Zeile entfernen" brings it back:
// what it shows is what OK stores.
void mdiEINGABETest::aPasteBringsTheEmptiedGridBack()
{
    MainFixture f;
    mdiEINGABE& form = newForm(f);
    form.txtKEN()->setText("K1");
    showSpecimens(form);
    QtGridWidget& grid = *form.msgFLX();
    // "Zeile entfernen" on the only row empties the grid, which is then disabled.
    QTest::mouseClick(form.cmdW(), Qt::LeftButton);
    QVERIFY(!grid.Enabled());
    QGuiApplication::clipboard()->setText("S01\t120,69\t106,85\t\t5\t2\r\nS02\t95\t85\t40\t5\t2\r\n");
    // "Einfügen" re-enables the grid, restores its normal background and numbers the pasted rows
    // from 0.
    QTest::mouseClick(form.cmdE(), Qt::LeftButton);
    QVERIFY(grid.Enabled());
    QCOMPARE(grid.BackColor(), Grid::WindowBackground);
    QCOMPARE(column(grid, 0), (QStringList{"0", "1"}));
    QCOMPARE(column(grid, 4), (QStringList{"42,15", "40"}));
    saveWithCtrlS(f, form);
    QCOMPARE(stored(f, 3, "CONT"), (QStringList{"S01", "S02"}));
    // The stored containers and masses match what the grid shows after the paste.
    QCOMPARE(stored(f, 3, "MC"), (QStringList{"42,15", "40"}));
}

void mdiEINGABETest::cancelAsksBeforeDiscardingChanges_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("change");
    // A non-zero answer is queued for the question that Cancel is expected to ask.
    QTest::addColumn<int>("answer");   // 0: no question expected
    QTest::newRow("untouched") << "de" << "" << 0;
    QTest::newRow("opened, cursor moved") << "de" << "open" << 0;
    QTest::newRow("code typed, No") << "de" << "code" << int(Msg::No);
    QTest::newRow("code typed, Yes") << "de" << "code" << int(Msg::Yes);
    QTest::newRow("density typed, English, No") << "en" << "density" << int(Msg::No);
    QTest::newRow("mass typed, Yes") << "de" << "mass" << int(Msg::Yes);
    QTest::newRow("still typing, No") << "de" << "typing" << int(Msg::No);
    QTest::newRow("row removed, No") << "de" << "row" << int(Msg::No);
    QTest::newRow("opened, mass typed, No") << "en" << "open mass" << int(Msg::No);
}

// "Abbrechen" gives up a form with changes only when the user says so; an
// untouched form closes without a question.
void mdiEINGABETest::cancelAsksBeforeDiscardingChanges()
{
    QFETCH(QString, language);
    QFETCH(QString, change);
    QFETCH(int, answer);
    MainFixture f(language);
    mdiEINGABE* opened = nullptr;
    if (change.startsWith("open")) {
        f.selectInDialog({"B1-3.2"});
        f.window->action("mnuOEFFNEN")->trigger();
        opened = f.window->records().inputForm();
    } else {
        opened = &newForm(f);
    }
    mdiEINGABE& form = *opened;
    showSpecimens(form);
    // Moving the cursor before any change checks that cursor moves alone do not count as a change.
    clickCell(form, 1, 3);
    clickCell(form, 1, 1);
    if (change == "code")
        QTest::keyClicks(form.txtKEN(), "K1");
    else if (change == "density")
        QTest::keyClicks(form.txtRHS(), "2,7");
    else if (change.endsWith("mass"))
        typeInto(form, 1, 2, "120");
    else if (change == "typing")
        QTest::keyClicks(form.msgFLX(), "1");
    else if (change == "row")
        QTest::mouseClick(form.cmdW(), Qt::LeftButton);
    // A click into the grid of a new form reports its missing code first.
    QCoreApplication::processEvents();
    f.dialogs.clear();
    if (answer)
        f.dialogs.answer(answer);
    // Panel 9 is Cancel.
    QTest::mouseClick(f.window->panel(9), Qt::LeftButton);
    if (!answer) {
        QVERIFY(f.dialogs.messages().isEmpty());
        QVERIFY(!f.window->records().inputForm());
        return;
    }
    QCOMPARE(f.dialogs.messages().size(), 1);
    const auto shown = f.dialogs.messages().front();
    QCOMPARE(shown.text, language == "de" ? "Änderungen verwerfen?" : "Discard changes?");
    QCOMPARE(shown.style, Msg::YesNo | Msg::Question | Msg::DefaultButton2);
    QCOMPARE(shown.title, language == "de" ? "Abbrechen" : "Cancel");
    // The form survives only when the answer is No.
    QCOMPARE(f.window->records().inputForm() == &form, answer == Msg::No);
}

// Alt+Q ends the program, but not over a typed record without a question.
void mdiEINGABETest::altQAsksBeforeDiscardingChanges()
{
    MainFixture f;
    mdiEINGABE& form = newForm(f);
    QTest::keyClicks(form.txtKEN(), "K1");
    // The first Alt+Q is answered No: the main window stays visible, and the form keeps its typed
    // code.
    f.dialogs.answer(Msg::No);
    QTest::keyClick(form.txtKOM(), Qt::Key_Q, Qt::AltModifier);
    QCOMPARE(f.dialogs.messageTexts(), QStringList{"Änderungen verwerfen?"});
    QVERIFY(f.window->isVisible());
    QCOMPARE(f.window->records().inputForm(), &form);
    QCOMPARE(form.txtKEN()->text(), "K1");
    f.dialogs.answer(Msg::Yes);
    QTest::keyClick(form.txtKOM(), Qt::Key_Q, Qt::AltModifier);
    // The second Alt+Q asks again and, answered Yes, hides the main window, making two questions
    // in all.
    QCOMPARE(f.dialogs.messages().size(), 2);
    QVERIFY(!f.window->isVisible());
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
    // Record ID 1, selected as "B1-3.2", opens with three specimens numbered from 0, the first in
    // container S01.
    QCOMPARE(grid.Rows(), 4);
    QCOMPARE(grid.TextMatrix(1, 1), "S01");
    QCOMPARE(grid.TextMatrix(2, 0), "1");
    QCOMPARE(grid.TextMatrix(1, 4), "42,150");
    f.dialogs.answer(Msg::Yes);
    f.window->stbMAIN_PanelClick(8);
    QVERIFY(!f.window->records().inputForm());
    // Saving without changes leaves the specimen rows and the comment in E1 as they were.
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
    // BEARBEITEN(0) opens the editor on cell (1, 2). The text is then set without being committed.
    form.FLX().BEARBEITEN(0);
    QVERIFY(form.FLX().editing());
    form.txtFLX()->setText("123,4");
    QTest::keyClick(form.txtFLX(), Qt::Key_S, Qt::ControlModifier);
    QTRY_VERIFY(!f.window->records().inputForm());
    // Ctrl+S inside the open editor still stores its text, and column 2 is stored as M1.
    QCOMPARE(f.scalar("SELECT [M1] FROM [E2] WHERE [ID]=3").toString(), "123,4");
}

void mdiEINGABETest::numberNotReadInTheContext_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("mass");
    // With English settings, "12,5" is not read as a number, just like letters.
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
    // The one message names the field M1, the row and the unread text.
    QVERIFY2(shown.front().contains("M1") && shown.front().contains("Zeile 2") && shown.front().contains(mass),
             qPrintable(shown.front()));
    QVERIFY(f.window->records().inputForm());   // stays to be corrected
    // A refused number blocks the whole save: neither E1 nor E2 gets a row for the record.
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
    // The ten thousand rows are stored with I1 values from 0 to 9999.
    QCOMPARE(f.scalar("SELECT MAX([I1]) FROM [E2] WHERE [ID]=3").toInt(), 9999);
    f.selectInDialog({"GROSS"});
    f.window->action("mnuOEFFNEN")->trigger();
    mdiEINGABE* opened = f.window->records().inputForm();
    QVERIFY(opened);
    QCOMPARE(opened->msgFLX()->Rows(), 10001);
    QCOMPARE(opened->msgFLX()->TextMatrix(10000, 0), "9999");
    // On reopening, the last row's volume is 39,27, computed from d 5 and h 2.
    QCOMPARE(opened->msgFLX()->TextMatrix(10000, 7), "39,27");
}

// VALDOR_TEST_MAIN provides main for this test class. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
VALDOR_TEST_MAIN(mdiEINGABETest)
#include "mdiEINGABE_test.moc"
