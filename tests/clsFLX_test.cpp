// The grid editor in a small host form, driven by real key and mouse
// events: configuration, the floating editors, rows, clipboard, tooltips.
#include "GridInk.h"
#include "PictureSurface.h"
#include "QtGridWidget.h"
#include "ScriptedDialogService.h"
#include "TestMain.h"
#include "Value.h"
#include "clsFLX.h"

#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <memory>

namespace {
// The specimen table of the input form, in a window of its own.
struct Host : QWidget {
    QtGridWidget* grid = new QtGridWidget(this);
    // Line editor that flx opens over a numeric cell. The tests expect it to show the first typed
    // character and to hide again once Return commits.
    QLineEdit* txt = new QLineEdit(this);
    // Combo editor that flx opens on column 1, which carries list items. There the tests expect
    // the combo instead of the line edit.
    QComboBox* cbo = new QComboBox(this);
    // Surface the header captions are painted onto. The caption and scrolling tests read its
    // image, and the tooltip test reads its tooltip.
    PictureSurface* pic = new PictureSurface(this);
    // Object under test. The constructor binds it to the four widgets above before any
    // configuration array is set.
    clsFLX flx;

    // With configure false only the widgets are bound. bindingAloneGivesTheDefaultLayout uses this
    // to check what flx builds from the binding alone: two columns captioned I1 and I2.
    explicit Host(bool configure = true)
    {
        resize(640, 360);
        grid->setGeometry(10, 10, 600, 300);
        flx.setEFLX(grid);
        flx.setETXT(txt);
        flx.setEPIC(pic);
        flx.setECBO(cbo);
        if (!configure)
            return;
        // Every configuration array here has eight entries, one per column.
        // shortArraysAreReportedWithTheirTitle shows that a two-entry caption array raises a
        // message, so these arrays are kept the same length.
        flx.setELSB({15, 15, 15, 15, 15, 15, 15, 15});
        flx.setELST1({"Lfd.", "Cont.", "m{t,1}1", "m{t,1}2", "m{t,1}C", "d", "h", "V"});
        flx.setELST2({"Nr.", "", "[g]", "[g]", "[g]", "[cm]", "[cm]", "[cm³]"});
        flx.setELSTTT({"", "Container", "Masse m1", "Masse m2", "Masse mC", "Durchmesser der Probe",
                       "Höhe der Probe", "Volumen der Probe"});
        // Column 1 gets list items and type 7. The tests expect typing there to open the combo
        // editor rather than the line edit.
        flx.setELCBO(1, {"A1", "B2"});
        // Type 1 on column 0 fixes that column for the running numbers.
        // typesFixTheRunningNumberColumnAndNumber expects FixedCols 1 here and 0 after the type
        // becomes 0.
        flx.setELSTYP({1, 7, 0, 0, 0, 0, 0, 0});
        // Formats set the decimals shown after AKTUALISIEREN or a commit. With the comma
        // separator, "#0.000" turns "2" into "2,000" and "#0.00" turns "1,005" into "1,01".
        flx.setELFORMAT({"#0", "", "#0.000", "#0.000", "#0.000", "#0.00", "#0.00", "#0.00"});
        flx.setELA({1, 2, 2, 2, 2, 2, 2, 2});
        flx.SCHRIFTEINSTELLUNGEN("", 11, false, false, false, 0);
        // Called only after all arrays are set, so the painted captions and the formatted cells
        // reflect the full configuration.
        flx.BESCHRIFTEN();
        flx.AKTUALISIEREN();
    }

    void setRows(int dataRows)
    {
        // Row 0 holds the captions, so n data rows need n + 1 grid rows. NUMMERIEREN then numbers
        // column 0 from zero: for 3 data rows it reads "0", "1", "2".
        grid->setRows(dataRows + 1);
        flx.NUMMERIEREN();
    }
    QPoint centre(int row, int col) const
    {
        // cellRect is in grid coordinates, but the mouse events go to the viewport. The viewport's
        // offset inside the grid is therefore subtracted before clicking.
        return grid->cellRect(row, col).center() - grid->viewport()->geometry().topLeft();
    }
    // Clicks go to the viewport because that is where the item view receives its mouse input.
    void click(int row, int col) { QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centre(row, col)); }
    void type(QWidget* target, const QString& keys)
    {
        // Each character becomes a separate Latin-1 key click. Callers send the first character to
        // the grid, which opens an editor, and the rest to that editor.
        for (const QChar c : keys)
            QTest::keyClick(target, c.toLatin1());
    }
    QStringList column(int col) const
    {
        QStringList texts;
        // Starts at row 1 to skip the caption row, so the list has Rows() - 1 entries.
        for (int r = 1; r < grid->Rows(); ++r)
            texts << grid->TextMatrix(r, col);
        return texts;
    }
};
}

class clsFLX_test : public QObject {
    Q_OBJECT

    std::unique_ptr<ScriptedDialogService> m_dialogs;
    // Rebuilt in init for every test, so no test sees rows, widths or editor state left by
    // another.
    std::unique_ptr<Host> m_host;

    // Valid only between init and cleanup, while m_host is set.
    Host& host() { return *m_host; }

private slots:
    void init()
    {
        // The expected strings use a comma ("2,000"). The separator is therefore set before the
        // host is built and AKTUALISIEREN formats anything.
        Value::setDecimalSeparator(",");
        // Created before the host, so a message raised during configuration is recorded and fails
        // cleanup.
        m_dialogs = std::make_unique<ScriptedDialogService>();
        m_host = std::make_unique<Host>();
        m_host->show();
        // Waiting for exposure gives the grid its real geometry before tests compute click points
        // and inspect painted captions.
        QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
    }

    void cleanup()
    {
        // Every test must end with no recorded messages. The one test that expects a message
        // clears the list itself.
        QCOMPARE(m_dialogs->messages().size(), 0);
        // Torn down in reverse order of creation, so the host is gone before the dialog service it
        // may report to.
        m_host.reset();
        m_dialogs.reset();
    }

    void bindingAloneGivesTheDefaultLayout()
    {
        // A second, unconfigured host. It is never shown, yet its grid already reports the default
        // layout.
        Host bare(false);
        QtGridWidget& grid = *bare.grid;
        QCOMPARE(grid.Rows(), 2);
        QCOMPARE(grid.Cols(), 2);
        QCOMPARE(grid.FixedCols(), 0);
        QCOMPARE(grid.TextMatrix(0, 0), QString("I1"));
        QCOMPARE(grid.TextMatrix(0, 1), QString("I2"));
        // Binding alone also fills one tooltip per column.
        QCOMPARE(bare.flx.ELSTTT(), (QStringList{"SpaltenNr.1", "SpaltenNr.2"}));
        QCOMPARE(grid.ColAlignment(1), Qt::AlignRight | Qt::AlignVCenter);
        QVERIFY(std::abs(grid.ColWidth(1) - 850.5) < 15);   // 15 mm, to the pixel
        QCOMPARE(grid.font().family(), QString("Arial"));
        QCOMPARE(grid.font().pointSize(), 11);
        QVERIFY(bare.flx.EBOH());
    }

    void typesFixTheRunningNumberColumnAndNumber()
    {
        host().setRows(3);
        QCOMPARE(host().grid->FixedCols(), 1);
        // setRows(3) gives four grid rows, so column 0 shows three numbers starting at zero.
        QCOMPARE(host().column(0), (QStringList{"0", "1", "2"}));
        host().flx.setELSTYP({0, 7, 0, 0, 0, 0, 0, 0});
        // Changing column 0's type from 1 to 0 removes the fixed column.
        QCOMPARE(host().grid->FixedCols(), 0);
        host().flx.setELSB({15, 15, 15, 15, 15, 15, 15, 15});
        // Setting the widths again resets the captions to the default form, "I" plus the one-based
        // column number: column 2 becomes "I3".
        QCOMPARE(host().grid->TextMatrix(0, 2), QString("I3"));
    }

    void headerIsTwoRowsHighWithUnits()
    {
        const auto header = [](const Host& h) { return h.grid->horizontalHeader()->height(); };
        const auto row = [](const Host& h) { return h.grid->verticalHeader()->defaultSectionSize(); };
        // Two caption rows (ELST1 and the units in ELST2) make the header twice the default row
        // height. The bare host has one caption row and a header of one row's height.
        QCOMPARE(header(host()), 2 * row(host()));
        Host bare(false);
        QCOMPARE(header(bare), row(bare));
    }

    void refreshFormatsNumbersOnly()
    {
        host().setRows(3);
        host().grid->setTextMatrix(1, 2, "2");
        host().grid->setTextMatrix(2, 2, "abc");
        host().grid->setTextMatrix(1, 5, "1,005");
        host().flx.AKTUALISIEREN();
        // "2" is formatted with "#0.000" to "2,000". "abc" is not a number and stays as it is, and
        // the empty cell stays empty.
        QCOMPARE(host().column(2), (QStringList{"2,000", "abc", ""}));
        // Column 5 uses "#0.00", so "1,005" is shown as "1,01".
        QCOMPARE(host().grid->TextMatrix(1, 5), QString("1,01"));
    }

    void typingOpensTheEditorWithTheCharacter()
    {
        QtGridWidget& grid = *host().grid;
        grid.setTextMatrix(1, 2, "12,5");
        grid.setCurrentCell(1, 2);
        grid.setFocus();
        // A digit typed on the grid opens the line editor with just that character, replacing the
        // shown "12,5" in the editor only. The cell is unchanged until the commit.
        QTest::keyClick(&grid, '7');
        QVERIFY(!host().txt->isHidden());
        QCOMPARE(host().txt->text(), QString("7"));
        QCOMPARE(host().focusWidget(), host().txt);
        QCOMPARE(grid.TextMatrix(1, 2), QString("12,5"));
        // Return commits through the column format: "7" becomes "7,000", and focus goes back to
        // the grid.
        QTest::keyClick(host().txt, Qt::Key_Return);
        QVERIFY(host().txt->isHidden());
        QCOMPARE(grid.TextMatrix(1, 2), QString("7,000"));
        QCOMPARE(host().focusWidget(), &grid);
    }

    void doubleClickSelectsTheWholeTextRightJustified()
    {
        host().grid->setTextMatrix(1, 3, "12,500");
        host().click(1, 3);
        // A double click opens the editor on the existing text, with all of it selected.
        QTest::mouseDClick(host().grid->viewport(), Qt::LeftButton, {}, host().centre(1, 3));
        QLineEdit& txt = *host().txt;
        QVERIFY(!txt.isHidden());
        QCOMPARE(txt.text(), QString("12,500"));
        QCOMPARE(txt.selectedText(), QString("12,500"));
        QVERIFY(txt.alignment() & Qt::AlignRight);
        // txt is a child of the host, not of the grid, so the cell's rectangle is shifted by the
        // grid's position to compare in host coordinates.
        QCOMPARE(txt.geometry().topLeft(), host().grid->cellRect(1, 3).topLeft() + host().grid->pos());
    }

    void emptyingACell()
    {
        host().grid->setTextMatrix(1, 3, "12,500");
        host().click(1, 3);
        QTest::mouseDClick(host().grid->viewport(), Qt::LeftButton, {}, host().centre(1, 3));
        // Backspace over the fully selected text empties it. The commit then stores an empty cell
        // rather than a formatted zero.
        QTest::keyClick(host().txt, Qt::Key_Backspace);
        QTest::keyClick(host().txt, Qt::Key_Return);
        QCOMPARE(host().grid->TextMatrix(1, 3), QString());
    }

    void aLetterOnAListCellAppendsToItsText()
    {
        host().grid->setTextMatrix(1, 1, "A1");
        host().click(1, 1);
        // On the list column a letter is appended to the cell's text ("A1" + "x") instead of
        // replacing it. The combo still holds only its two items.
        QTest::keyClick(host().grid, 'x');
        QVERIFY(!host().cbo->isHidden());
        QVERIFY(host().txt->isHidden());
        QCOMPARE(host().cbo->currentText(), QString("A1x"));
        QCOMPARE(host().cbo->count(), 2);
        QTest::keyClick(host().cbo->lineEdit(), Qt::Key_Return);
        QCOMPARE(host().grid->TextMatrix(1, 1), QString("A1x"));
        QVERIFY(host().cbo->isHidden());
    }

    // The list offers its items; what is typed is stored as typed, whether
    // Enter or a click on another cell commits it.
    void theListEditorKeepsWhatIsTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("clickAway");
        QTest::addColumn<QString>("stored");
        // "S0" is a prefix of both S01 and S02, yet it is stored unchanged. In each row the list
        // never completes, corrects case or rejects the text.
        QTest::newRow("start of a name, Enter") << "S0" << false << "S0";
        QTest::newRow("start of a name, click") << "S0" << true << "S0";
        QTest::newRow("start of the last name") << "Z" << false << "Z";
        QTest::newRow("a name in other case, Enter") << "s01" << false << "s01";
        QTest::newRow("a name in other case, click") << "s01" << true << "s01";
        QTest::newRow("not in the list") << "NEU" << false << "NEU";
        QTest::newRow("a name") << "S02" << true << "S02";
    }

    void theListEditorKeepsWhatIsTyped()
    {
        QFETCH(QString, typed);
        QFETCH(bool, clickAway);
        QFETCH(QString, stored);
        // Items are replaced before the rows are set. The host's own "A1", "B2" list would
        // otherwise apply.
        host().flx.setELCBO(1, {"S01", "S02", "Z7"});
        host().setRows(2);
        host().click(1, 1);
        // The first character goes to the grid to open the combo. The rest is typed into the
        // combo's line edit.
        host().type(host().grid, typed.left(1));
        host().type(host().cbo->lineEdit(), typed.mid(1));
        if (clickAway)
            host().click(2, 3);
        else
            QTest::keyClick(host().cbo->lineEdit(), Qt::Key_Return);
        // editing() false means no floating editor is still open after either way of committing.
        QVERIFY(!host().flx.editing());
        QCOMPARE(host().grid->TextMatrix(1, 1), stored);
    }

    void controlKeysOpenNothing()
    {
        host().click(1, 2);
        // Space, Backspace, Escape and Tab on a numeric cell must not open an editor. Only
        // printable characters start one.
        for (Qt::Key key : {Qt::Key_Space, Qt::Key_Backspace, Qt::Key_Escape, Qt::Key_Tab}) {
            QTest::keyClick(host().grid, key);
            QVERIFY(!host().flx.editing());
        }
    }

    void escapeInTheEditorCancelsNothing()
    {
        host().click(1, 2);
        QTest::keyClick(host().grid, '4');
        QTest::keyClick(host().txt, Qt::Key_Escape);
        // Escape neither closes the editor nor discards the pending "4".
        QVERIFY(host().flx.editing());
        host().flx.EINFUEGEN(0);   // what a host does before it reads the grid
        // EINFUEGEN(0) commits the pending text first, so the cell holds "4" formatted as "4,000".
        QCOMPARE(host().grid->TextMatrix(1, 2), QString("4,000"));
    }

    void theKeypadDecimalKeyTypesTheSeparator()
    {
        // With the keypad decimal set to a comma, the keypad period types "," both when it opens
        // the editor and inside it. Trace: "," then "5" then "," gives ",5,". The main period key
        // still types ".", giving ",5,.".
        host().flx.setKeypadDecimal(",");
        host().click(1, 2);
        QTest::keyClick(host().grid, Qt::Key_Period, Qt::KeypadModifier);
        QCOMPARE(host().txt->text(), QString(","));
        QTest::keyClick(host().txt, Qt::Key_5);
        QTest::keyClick(host().txt, Qt::Key_Period, Qt::KeypadModifier);
        QCOMPARE(host().txt->text(), QString(",5,"));
        QTest::keyClick(host().txt, Qt::Key_Period);
        QCOMPARE(host().txt->text(), QString(",5,."));
    }

    void enterOnTheLastCellAppendsANumberedRow()
    {
        host().setRows(3);
        host().click(2, 7);
        // Row 2 is not the last data row of three, so Return there adds nothing and Rows stays 4.
        QTest::keyClick(host().grid, Qt::Key_Return);
        QCOMPARE(host().grid->Rows(), 4);
        host().click(3, 7);
        QTest::keyClick(host().grid, Qt::Key_Return);
        // Return on column 7 of the last row, row 3, appends row 4. Numbering extends to "3", and
        // the current cell moves to row 4, column 1, the first column that is not fixed.
        QCOMPARE(host().grid->Rows(), 5);
        QCOMPARE(host().column(0), (QStringList{"0", "1", "2", "3"}));
        QCOMPARE(host().grid->Row(), 4);
        QCOMPARE(host().grid->Col(), 1);
    }

    void aClickElsewhereCommitsIntoTheEditedCell()
    {
        host().setRows(3);
        host().grid->setTextMatrix(2, 3, "9");
        host().click(1, 2);
        host().type(host().grid, "5");
        // "5" on the grid opens the editor, and a second "5" gives "55".
        host().type(host().txt, "5");
        host().click(2, 3);
        QVERIFY(!host().flx.editing());
        // The click on (2,3) commits into the cell that was being edited, (1,2), as "55,000". The
        // clicked cell keeps its "9".
        QCOMPARE(host().grid->TextMatrix(1, 2), QString("55,000"));
        QCOMPARE(host().grid->TextMatrix(2, 3), QString("9"));
    }

    void removingDownToTheEmptiedStateAndBack()
    {
        host().setRows(3);
        host().grid->setTextMatrix(1, 2, "1");
        for (int i = 0; i < 2; ++i) {
            // From four grid rows, two calls leave two rows (one data row) with the grid still
            // enabled.
            host().flx.ZEILEENTFERNEN();
            QVERIFY(host().grid->Enabled());
        }
        QCOMPARE(host().grid->Rows(), 2);
        // On the last data row the call keeps two grid rows but disables the grid. It also paints
        // the grid in the fixed color and blanks the running number.
        host().flx.ZEILEENTFERNEN();
        QCOMPARE(host().grid->Rows(), 2);
        QVERIFY(!host().grid->Enabled());
        QCOMPARE(host().grid->BackColor(), host().grid->BackColorFixed());
        QCOMPARE(host().grid->TextMatrix(1, 0), QString());
        // ZEILEEINFUEGEN leaves the emptied state without adding a row. It re-enables the grid,
        // restores the window background and renumbers row 1 as "0".
        host().flx.ZEILEEINFUEGEN();
        QVERIFY(host().grid->Enabled());
        QCOMPARE(host().grid->BackColor(), Grid::WindowBackground);
        QCOMPARE(host().grid->Rows(), 2);
        QCOMPARE(host().grid->TextMatrix(1, 0), QString("0"));
    }

    // What the grid shows is what is stored: a paste into the emptied grid
    // brings it back to life as "Zeile einfügen" does.
    void aPasteBringsTheEmptiedGridBack()
    {
        host().setRows(2);
        host().flx.ZEILEENTFERNEN();
        host().flx.ZEILEENTFERNEN();
        QVERIFY(!host().grid->Enabled());
        QGuiApplication::clipboard()->setText("S01\t120,5\r\nS02\t99\r\n");
        // A paste into the emptied grid re-enables it. Two CRLF-ended lines give two data rows,
        // and the trailing line break adds no third.
        host().flx.EINFUEGEN(-1);
        QVERIFY(host().grid->Enabled());
        QCOMPARE(host().grid->BackColor(), Grid::WindowBackground);
        QCOMPARE(host().column(0), (QStringList{"0", "1"}));
        QCOMPARE(host().column(1), (QStringList{"S01", "S02"}));
        // Pasted numbers are stored as pasted: "120,5" is not reformatted to "120,500" by
        // "#0.000".
        QCOMPARE(host().column(2), (QStringList{"120,5", "99"}));
    }

    void anEmptyClipboardLeavesTheEmptiedGridEmptied()
    {
        // The default host has one data row, so one call reaches the emptied state.
        host().flx.ZEILEENTFERNEN();
        QGuiApplication::clipboard()->setText(QString());
        host().flx.EINFUEGEN(-1);
        QVERIFY(!host().grid->Enabled());
        QCOMPARE(host().grid->TextMatrix(1, 0), QString());
    }

    // A mass typed into a column of 15 mm is shown whole: the column keeps
    // its width while the text fits, and grows when it does not.
    void massesAreShownWhole_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("grows");
        // Column 4 uses "#0.000". "162,345" already has three decimals and fits in the column's 15
        // mm.
        QTest::newRow("162,345") << "162,345" << "162,345" << false;
        QTest::newRow("999,999") << "999,999" << "999,999" << false;
        // "42,15" is padded to "42,150" and still fits, so the width stays.
        QTest::newRow("42,15") << "42,15" << "42,150" << false;
        // "1234,5" becomes "1234,500", which is too wide for 15 mm, so the column must grow.
        QTest::newRow("1234,5") << "1234,5" << "1234,500" << true;
        QTest::newRow("123456,789") << "123456,789" << "123456,789" << true;
    }

    void massesAreShownWhole()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(bool, grows);
        QtGridWidget& grid = *host().grid;
        host().setRows(3);
        host().click(2, 4);
        host().type(&grid, typed.left(1));
        host().type(host().txt, typed.mid(1));
        QTest::keyClick(host().txt, Qt::Key_Return);
        // Moving the current cell elsewhere keeps the selection highlight from changing the ink
        // measured in (2,4).
        host().click(1, 2);   // the cell is neither current nor selected
        QCOMPARE(grid.TextMatrix(2, 4), shown);
        // The drawn cell's ink must match the ink of the whole expected text within one unit, so
        // no part of it is cut off.
        QVERIFY(std::abs(cellInk(grid, 2, 4) - textInk(grid, shown)) <= 1);
        QVERIFY(grid.ColWidth(4) >= 850 - 15);   // 15 mm at the least
        QCOMPARE(grid.ColWidth(4) > 850 + 15, grows);
        // Growth is limited to the edited column. Column 5 keeps its 15 mm.
        QVERIFY(std::abs(grid.ColWidth(5) - 850.5) < 15);
    }

    void insertingAboveRowThreeOfFive()
    {
        host().setRows(5);
        for (int r = 1; r <= 5; ++r)
            host().grid->setTextMatrix(r, 2, QString::number(r));
        host().click(3, 2);
        // With row 3 current, a blank row is inserted there. Old rows 3 to 5 move down and the
        // numbering is redone from 0 to 5.
        host().flx.ZEILEEINFUEGEN();
        QCOMPARE(host().column(0), (QStringList{"0", "1", "2", "3", "4", "5"}));
        QCOMPARE(host().column(2), (QStringList{"1", "2", "", "3", "4", "5"}));
    }

    void copyThenPasteABlock()
    {
        host().setRows(4);
        host().grid->setTextMatrix(1, 2, "a");
        host().grid->setTextMatrix(1, 3, "b");
        host().grid->setTextMatrix(2, 2, "c");
        host().grid->setTextMatrix(2, 3, "d");
        host().click(1, 2);
        // A shift-click extends the selection to the 2×2 block from (1,2) to (2,3).
        QTest::mouseClick(host().grid->viewport(), Qt::LeftButton, Qt::ShiftModifier, host().centre(2, 3));
        QTest::keyClick(host().grid, Qt::Key_C, Qt::ControlModifier);
        // Copy puts tabs between cells and "\n" between rows, with no trailing line break.
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("a\tb\nc\td"));
        host().click(3, 4);
        QTest::mouseClick(host().grid->viewport(), Qt::LeftButton, Qt::ShiftModifier, host().centre(4, 5));
        // The block fills the equally sized selection at (3,4) to (4,5). No rows are added and the
        // numbering is untouched.
        QTest::keyClick(host().grid, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(host().column(4), (QStringList{"", "", "a", "c"}));
        QCOMPARE(host().column(5), (QStringList{"", "", "b", "d"}));
        QCOMPARE(host().column(0), (QStringList{"0", "1", "2", "3"}));
    }

    void aSpreadsheetBlockIntoOneCellAddsRows()
    {
        host().setRows(2);
        QGuiApplication::clipboard()->setText("1\t2\t3\t4\r\n5\t6\t7\t8\r\n9\t10\t11\t12\r\n");
        // One data row exists, and three lines pasted from row 2 need rows 2 to 4, so Rows grows
        // to 5.
        host().click(2, 5);
        QTest::keyClick(host().grid, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(host().grid->Rows(), 5);
        QCOMPARE(host().column(0), (QStringList{"0", "1", "2", "3"}));
        QCOMPARE(host().column(5), (QStringList{"", "1", "5", "9"}));
        // Starting at column 5, column 7 receives the third value of each line.
        QCOMPARE(host().column(7), (QStringList{"", "3", "7", "11"}));
    }

    void aLargerSelectionTakesOnlyWhatFits()
    {
        host().setRows(3);
        // Lines here are separated by bare CR. With a 2×2 selection only a 2×2 part is pasted, and
        // Rows stays at four.
        QGuiApplication::clipboard()->setText("1\t2\t3\r4\t5\t6\r7\t8\t9");
        host().click(1, 2);
        QTest::mouseClick(host().grid->viewport(), Qt::LeftButton, Qt::ShiftModifier, host().centre(2, 3));
        host().flx.EINFUEGEN(-1);
        QCOMPARE(host().grid->Rows(), 4);
        QCOMPARE(host().column(2), (QStringList{"1", "4", ""}));
        QCOMPARE(host().column(3), (QStringList{"2", "5", ""}));
        QCOMPARE(host().column(4), (QStringList{"", "", ""}));
    }

    void badClipboardsStayInsideTheGrid_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QStringList>("col2");
        // The second line's extra values are dropped, and the third line's leading tabs leave
        // column 2 empty. Three lines from row 1 grow Rows to 4.
        QTest::newRow("ragged") << "1\n2\t3\t4\t5\t6\t7\t8\t9\t10\n\t\t5" << 4 << QStringList{"1", "2", ""};
        QTest::newRow("binary") << QString::fromLatin1("\x01\x02z\x00\x7f\t\x1b", 7) << 2 << QStringList{"z"};
        // Three line breaks give three empty lines, enough rows to reach Rows 4, and they leave
        // the cells blank.
        QTest::newRow("empty lines") << "\n\n\n" << 4 << QStringList{"", "", ""};
    }

    void badClipboardsStayInsideTheGrid()
    {
        QFETCH(QString, text);
        QFETCH(int, rows);
        QFETCH(QStringList, col2);
        QGuiApplication::clipboard()->setText(text);
        host().click(1, 2);
        // The default host has one data row, so every pasted line after the first adds a row.
        host().flx.EINFUEGEN(-1);
        QCOMPARE(host().grid->Rows(), rows);
        QCOMPARE(host().column(2), col2);
    }

    void hundredThousandCells()
    {
        QString text;
        for (int r = 0; r < 10000; ++r)
            text += "1\t2\t3\t4\t5\t6\t7\t8\t9\t10\n";
        QGuiApplication::clipboard()->setText(text);
        host().click(1, 2);
        host().flx.EINFUEGEN(-1);
        // 10000 lines pasted from row 1 give 10001 grid rows.
        QCOMPARE(host().grid->Rows(), 10001);
        // Values start at column 2, so column 7 receives the sixth value, "6". Numbering starts at
        // zero, so row 10000 is "9999".
        QCOMPARE(host().grid->TextMatrix(10000, 7), QString("6"));
        QCOMPARE(host().grid->TextMatrix(10000, 0), QString("9999"));
    }

    void aClipboardWithoutTextChangesNothing()
    {
        auto* data = new QMimeData;
        data->setData("application/octet-stream", QByteArray("\x00\x01\x02", 3));
        // The clipboard takes ownership of the QMimeData. The data carries no text format, so the
        // paste must leave "x" in place.
        QGuiApplication::clipboard()->setMimeData(data);
        host().grid->setTextMatrix(1, 2, "x");
        host().click(1, 2);
        host().flx.EINFUEGEN(-1);
        QCOMPARE(host().grid->TextMatrix(1, 2), QString("x"));
    }

    void tooltipOfTheThirdVisibleColumn()
    {
        QtGridWidget& grid = *host().grid;
        const QPoint inThird = host().centre(1, 2);
        // The move is delivered to the viewport with both local and global positions. Column 2 is
        // the third visible column, counting the fixed one.
        QMouseEvent move(QEvent::MouseMove, inThird, grid.viewport()->mapToGlobal(inThird), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(grid.viewport(), &move);
        // The hovered column's ELSTTT entry appears on both the grid and the caption surface.
        QCOMPARE(grid.toolTip(), QString("Masse m1"));
        QCOMPARE(host().pic->toolTip(), QString("Masse m1"));
        // TOOLTIP can also be called directly with an x position. For this value the grid's
        // tooltip must be empty.
        host().flx.TOOLTIP(8 * 851 + 200);
        QCOMPARE(grid.toolTip(), QString());
    }

    void shortArraysAreReportedWithTheirTitle()
    {
        // The Ok answer is queued before the message is raised, so the scripted dialog can return
        // at once.
        m_dialogs->answer(Msg::Ok);
        // Two captions for eight columns raise one message, titled with the array name, of style
        // OkCancel with an exclamation mark.
        host().flx.setELST1({"a", "b"});
        const auto messages = m_dialogs->messages();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].title, QString("MSFlexGrid / LST1"));
        QCOMPARE(messages[0].text, QString("VB-Fehler: 9\nSubscript out of range"));
        QCOMPARE(messages[0].style, Msg::OkCancel | Msg::Exclamation);
        // Cleared so that cleanup's check for no messages passes.
        m_dialogs->clear();
    }

    void scrollingSidewaysRedrawsTheCaptionsInView()
    {
        QtGridWidget& grid = *host().grid;
        // A 250-pixel grid cannot show all columns. qWait(0) lets the resize and repaint run
        // before the first image is taken.
        grid.setGeometry(10, 10, 250, 300);
        QTest::qWait(0);
        const QImage before = host().pic->image();
        grid.setLeftCol(4);
        QVERIFY(!grid.ColIsVisible(2));
        QVERIFY(grid.ColIsVisible(4));
        const QImage image = host().pic->image();
        // The caption surface must end inside the columns area.
        QVERIFY(host().pic->geometry().right() < grid.columnsAreaRight());
        const QColor background = DrawingSurface::color(grid.BackColorFixed());
        // Counts pixels that differ from the fixed background across a column's span. The frame
        // width is subtracted because the surface's x coordinates start inside the frame.
        const auto inkOver = [&](int col) {
            int ink = 0;
            const int x = grid.colLeft(col) - grid.frameWidth();
            for (int px = std::max(0, x); px < x + grid.colPixels(col) && px < image.width(); ++px)
                for (int py = 0; py < image.height(); ++py)
                    ink += image.pixelColor(px, py) != background;
            return ink;
        };
        // After scrolling, the fixed column 0 still carries its caption and column 4 shows one.
        QVERIFY(inkOver(0) > 10);
        QVERIFY(inkOver(4) > 10);
        const QRect area(grid.colLeft(4) - grid.frameWidth(), 0, grid.colPixels(4), image.height());
        // Column 4's area must differ from the image taken before scrolling, which shows the
        // captions were redrawn for the new view.
        QVERIFY(image.copy(area) != before.copy(area));
    }

    void headerCaptionsAreDrawnOverEachColumn()
    {
        QStringList captions = host().flx.ELST1();
        // The last caption is replaced by a braced markup string. It must still produce ink over
        // its column.
        captions[7] = "{g,1}r{gt,1}r{t,1}d";
        host().flx.setELST1(captions);
        host().flx.BESCHRIFTEN();
        const QImage image = host().pic->image();
        // The caption image is exactly as tall as the two-row header.
        QCOMPARE(image.height(), host().grid->horizontalHeader()->height());
        const QColor background = DrawingSurface::color(host().grid->BackColorFixed());
        for (int c = 0; c < 8; ++c) {
            const int x = host().grid->colLeft(c) - host().grid->frameWidth();
            int ink = 0;
            for (int px = x; px < x + host().grid->colPixels(c) && px < image.width(); ++px)
                for (int py = 0; py < image.height(); ++py)
                    ink += image.pixelColor(px, py) != background;
            QVERIFY2(ink > 10, qPrintable(QString("column %1").arg(c)));
        }
        // Setting VALDOR_GRID_SHOT to a path saves a picture of the host there, for inspection by
        // eye.
        if (!qEnvironmentVariableIsEmpty("VALDOR_GRID_SHOT"))
            host().grab().save(qEnvironmentVariable("VALDOR_GRID_SHOT"));
    }
};

VALDOR_TEST_MAIN(clsFLX_test)
#include "clsFLX_test.moc"
