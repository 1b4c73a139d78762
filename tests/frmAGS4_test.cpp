// The dialog "AGS4-Export" on the demo installation: its captions in both
// languages, the records with their proposed sample fields, a file written
// (fields stored, records calculated first, transmission remembered), the
// file chosen through the file dialog, and what it refuses: fields that name
// no sample, a calculation cancelled, a file that would break a rule.
#include "Ags4Checker.h"
#include "Ags4Dictionary.h"
#include "MainFixture.h"
#include "SampleIdentification.h"
#include "TestMain.h"
#include "frmAGS4.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>

namespace {
// An empty item and a missing item both read as QString(), so a comparison with QString() covers a
// cell the dialog left without an item.
QString cell(const QTableWidget* grid, int row, int column)
{
    return grid->item(row, column) ? grid->item(row, column)->text() : QString();
}

// Changes the text of the item the dialog already placed in the cell, so the cell must hold an
// item.
void setCell(QTableWidget* grid, int row, int column, const QString& text)
{
    grid->item(row, column)->setText(text);
}

// A file that cannot be opened reads as an empty array, so the checks on its contents fail instead
// of stopping the test.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
}

// QtTest uses a single instance of this class for every test function, so m_dir and the export
// path inside it are shared by all tests, while each test builds its own MainFixture.
class frmAGS4_test : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // Every test writes to and checks this one fixed path inside the temporary directory.
    QString output() const { return m_dir.filePath("export.ags"); }

    // Overwrites the proposed path in txtDATEI before clicking, so the file lands in the temporary
    // directory and never in the project folder that the dialog proposes.
    void save(frmAGS4& dialog)
    {
        dialog.txtDATEI()->setText(output());
        QTest::mouseClick(dialog.cmdSPEICHERN(), Qt::LeftButton);
    }

private slots:
    // QtTest calls init before each test function and each data row, so a file left by an earlier
    // test cannot satisfy a later QFile::exists check.
    void init() { QFile::remove(output()); }

    void germanCaptionsAndStoredFields()
    {
        MainFixture f;
        // The dialog is built on the main window's context with no parent, so it reads the demo
        // installation's working copy and settings.
        frmAGS4 dialog(f.window->context(), nullptr);
        QCOMPARE(dialog.windowTitle(), QString("AGS4-Export"));
        QCOMPARE(dialog.cmdSPEICHERN()->text(), QString("Speichern"));
        QCOMPARE(dialog.cmdABBRECHEN()->text(), QString("Abbrechen"));
        QCOMPARE(dialog.findChild<QGroupBox*>("fraTRAN")->title(), QString::fromUtf8("Projekt und Übergabe"));
        // The German caption "Ort" is shown, and the AGS heading it fills is given as the tooltip.
        QCOMPARE(dialog.msgPROBEN()->horizontalHeaderItem(frmAGS4::Location)->text(), QString("Ort"));
        QCOMPARE(dialog.msgPROBEN()->horizontalHeaderItem(frmAGS4::Location)->toolTip(), QString("LOCA_ID"));
        QCOMPARE(dialog.field("txtPROJ_ID")->text(), QString("TE0000.00"));
        QCOMPARE(dialog.field("txtTRAN_PROD")->text(), QString("VALDOR"));
        QCOMPARE(dialog.field("txtTRAN_RECV")->text(), QString("Client"));
        QCOMPARE(dialog.field("txtTRAN_STAT")->text(), QString("Draft"));
        QCOMPARE(dialog.field("txtTRAN_ISNO")->text(), QString("1"));
        // The proposed file sits in the project's folder below PROJEKTE and is named after the
        // project ID with the extension .ags.
        QVERIFY(dialog.txtDATEI()->text().endsWith("/PROJEKTE/TE0000.00/TE0000.00.ags"));

        // The demo's records come with their sample fields.
        const QTableWidget* grid = dialog.msgPROBEN();
        QCOMPARE(grid->rowCount(), 2);
        QCOMPARE(cell(grid, 0, frmAGS4::Code), QString("B1-3.2"));
        // Only the active record starts ticked for export.
        QCOMPARE(grid->item(0, frmAGS4::Export)->checkState(), Qt::Checked);   // the active record
        QCOMPARE(grid->item(1, frmAGS4::Export)->checkState(), Qt::Unchecked);
        QCOMPARE(cell(grid, 0, frmAGS4::Location), QString("B1"));
        // The German setting shows the depth with a decimal comma and two decimals: the stored 3.2
        // reads "3,20".
        QCOMPARE(cell(grid, 0, frmAGS4::Top), QString("3,20"));
        QCOMPARE(cell(grid, 0, frmAGS4::Reference), QString("1"));
        QCOMPARE(cell(grid, 0, frmAGS4::SampleId), QString("B1-3.2"));
        QCOMPARE(cell(grid, 0, frmAGS4::Depth), QString());
        QCOMPARE(cell(grid, 1, frmAGS4::Top), QString("1,50"));
        // Stored fields are shown upright; only proposed ones are italic (see
        // fieldsProposedFromTheCode).
        QVERIFY(!grid->item(0, frmAGS4::Location)->font().italic());
        // Each row has its own combo box in the Type column; its item data, not its text, carries
        // the stored type.
        QCOMPARE(qobject_cast<QComboBox*>(grid->cellWidget(0, frmAGS4::Type))->currentData().toString(), QString("U"));
    }

    // Without stored fields the code proposes them, in italics; a code that
    // does not read <location>-<depth> leaves location and depth empty.
    void fieldsProposedFromTheCode()
    {
        MainFixture f;
        // With every row of P1 deleted, no record has stored fields left, so the dialog must
        // propose all of them from the codes.
        f.db().execute("DELETE FROM [P1]");
        // Record 2 gets a code without the <location>-<depth> form, to show what the proposal does
        // when the split fails.
        f.db().execute("UPDATE [E1] SET [KEN]='Probe 2' WHERE [ID]=2");
        frmAGS4 dialog(f.window->context(), nullptr);
        const QTableWidget* grid = dialog.msgPROBEN();
        // The code "B1-3.2" splits at the hyphen into location B1 and top 3,20.
        QCOMPARE(cell(grid, 0, frmAGS4::Location), QString("B1"));
        QCOMPARE(cell(grid, 0, frmAGS4::Top), QString("3,20"));
        // The reference cannot be read from a code, so it is left empty.
        QCOMPARE(cell(grid, 0, frmAGS4::Reference), QString());
        QVERIFY(grid->item(0, frmAGS4::Location)->font().italic());
        QCOMPARE(grid->item(0, frmAGS4::Location)->toolTip(), QString("Aus der Kennung vorgeschlagen"));
        QCOMPARE(cell(grid, 1, frmAGS4::Code), QString("Probe 2"));
        QCOMPARE(cell(grid, 1, frmAGS4::Location), QString());
        QCOMPARE(cell(grid, 1, frmAGS4::Top), QString());
        // When the code cannot be split, the sample ID still takes the whole code.
        QCOMPARE(cell(grid, 1, frmAGS4::SampleId), QString("Probe 2"));
    }

    void englishCaptions()
    {
        MainFixture f("en");
        frmAGS4 dialog(f.window->context(), nullptr);
        QCOMPARE(dialog.cmdSPEICHERN()->text(), QString("Save"));
        QCOMPARE(dialog.cmdABBRECHEN()->text(), QString("Cancel"));
        QCOMPARE(dialog.findChild<QGroupBox*>("fraTRAN")->title(), QString("Project and transmission"));
        QCOMPARE(dialog.msgPROBEN()->horizontalHeaderItem(frmAGS4::Depth)->text(), QString("Specimen top [m]"));
        QCOMPARE(dialog.chkDICT()->text(), QString("e, Sr and the values at Sr = 1 as headings of our own (DICT)"));
        // With the English setting the same depth shows a decimal point, "3.20" instead of "3,20".
        QCOMPARE(cell(dialog.msgPROBEN(), 0, frmAGS4::Top), QString("3.20"));
    }

    // Both records: their fields stored, both calculated first (neither
    // was), the file whole and valid, the transmission remembered.
    void saveWritesTheFile()
    {
        MainFixture f;
        {
            frmAGS4 dialog(f.window->context(), nullptr);
            QTableWidget* grid = dialog.msgPROBEN();
            // Ticks the second record so that both records are exported.
            grid->item(1, frmAGS4::Export)->setCheckState(Qt::Checked);
            setCell(grid, 1, frmAGS4::Reference, "12");
            setCell(grid, 1, frmAGS4::Depth, "1,55");
            qobject_cast<QComboBox*>(grid->cellWidget(1, frmAGS4::Type))->setCurrentIndex(
                qobject_cast<QComboBox*>(grid->cellWidget(1, frmAGS4::Type))->findData("B"));
            dialog.field("txtTRAN_RECV")->setText("Ingenieurbüro Muster");
            dialog.chkDICT()->setChecked(true);
            save(dialog);
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            // changed() is true because the fields of both records were written to the database.
            QVERIFY(dialog.changed());
        }
        // QVERIFY2 prints the text of any message box shown, so an unexpected message explains the
        // failure.
        QVERIFY2(f.dialogs.shown().isEmpty(), qPrintable(f.dialogs.messageTexts().join("\n")));
        const QByteArray file = contents(output());
        // An empty result from the checker means that the file breaks no rule of the standard
        // dictionary.
        QVERIFY(Ags4Checker::check(file, Ags4Dictionary::standard()).empty());
        QVERIFY(file.contains(",\"Ingenieurbuero Muster\","));
        // The DATA row of record 2 carries the location and top proposed from "B2-1.5", the typed
        // reference 12, type B and depth 1.55, with decimal points.
        QVERIFY(file.contains("\"DATA\",\"B2\",\"1.50\",\"12\",\"B\",\"B2-1.5\",\"1\",\"1.55\",\"LINEAR\","));
        // With chkDICT ticked, the file also carries the heading LDEN_VR.
        QVERIFY(file.contains("\"LDEN_VR\""));

        const SampleFields stored = *SampleIdentification::stored(f.db(), 2);
        // The proposed location, top and sample ID of record 2 are stored together with the typed
        // reference, type and depth.
        QCOMPARE(stored, (SampleFields{"B2", 1.5f, "12", "B", "B2-1.5", 1.55f, false}));
        // Both records now have an A1 row with BONEU false, because both were calculated before
        // the export.
        QCOMPARE(f.count("SELECT [ID] FROM [A1] WHERE [BONEU]=false"), 2);
        // The export ticks records only for itself; the active record stays B1-3.2.
        QCOMPARE(f.activeCodes(), QStringList{"B1-3.2"});
        // The transmission fields are remembered under a settings key built from the project ID,
        // so each project keeps its own values.
        QCOMPARE(f.env.settings.value("AGS4/TE0000.00/TRAN_RECV"), QString::fromUtf8("Ingenieurbüro Muster"));
        QCOMPARE(f.env.settings.value("AGS4/TE0000.00/DERIVED"), QString("1"));

        // Opened again: the stored fields, no longer proposed; the options remembered.
        frmAGS4 again(f.window->context(), nullptr);
        QCOMPARE(cell(again.msgPROBEN(), 1, frmAGS4::Reference), QString("12"));
        QVERIFY(!again.msgPROBEN()->item(1, frmAGS4::Location)->font().italic());
        QVERIFY(again.chkDICT()->isChecked());
        QCOMPARE(again.field("txtTRAN_RECV")->text(), QString::fromUtf8("Ingenieurbüro Muster"));
    }

    // "AGS4-Export" in the menu "&Datei": the menus disabled while it is
    // open; a file written marks the working copy as changed.
    void mainWindowCommand()
    {
        MainFixture f;
        frmMAIN& window = *f.window;
        QList<bool> enabledWhileOpen;
        // The handler runs when the command shows the dialog. It notes the menus' state at that
        // moment, saves, and returns the dialog's result as the outcome of showing it.
        f.dialogs.handleDialog([&](QDialog& shown) {
            for (const char* name : {"mnuDATEI", "mnuAUSWERTEN", "mnuEXTRAS"})
                enabledWhileOpen << window.action(name)->isEnabled();
            // The dialog shown by mnuAGS4 is the frmAGS4, so the cast gives access to its controls
            // for save().
            save(static_cast<frmAGS4&>(shown));
            return shown.result();
        });
        QVERIFY(!window.context().GEAENDERT);
        window.action("mnuAGS4")->trigger();
        QCOMPARE(f.dialogs.shown().first().text, QString("frmAGS4"));
        QCOMPARE(enabledWhileOpen, QList<bool>({false, false, false}));
        // After the dialog closes, the window returns to its start state with the menus enabled
        // again.
        QCOMPARE(window.state(), frmMAIN::State::Start);
        QVERIFY(QFile::exists(output()));
        QVERIFY(window.context().GEAENDERT);
        // Only the active record was ticked by default, so only one record was calculated, against
        // two in saveWritesTheFile.
        QCOMPARE(f.count("SELECT [ID] FROM [A1] WHERE [BONEU]=false"), 1);
    }

    void fileChosenInTheFileDialog()
    {
        MainFixture f;
        frmAGS4 dialog(f.window->context(), nullptr);
        // Stands in for the user: the file dialog selects the export path and is accepted.
        f.dialogs.handleDialog([&](QDialog& shown) {
            auto& files = dynamic_cast<QFileDialog&>(shown);
            files.selectFile(output());
            return int(QDialog::Accepted);
        });
        QTest::mouseClick(dialog.cmdDATEI(), Qt::LeftButton);
        QCOMPARE(f.dialogs.shown().size(), 1);
        // cmdDATEI opened exactly one dialog, named cdlDATEI.
        QCOMPARE(f.dialogs.shown()[0].text, QString("cdlDATEI"));
        QCOMPARE(dialog.txtDATEI()->text(), output());
    }

    // Each row puts one text into one cell of the first record, which is ticked by default, and
    // gives the message expected.
    void refusals_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        // An empty location and an empty top give the same message, which names both fields.
        QTest::newRow("no location") << int(frmAGS4::Location) << ""
                                     << "Datensatz B1-3.2: Ort und Tiefe der Probe fehlen.";
        QTest::newRow("no depth") << int(frmAGS4::Top) << "" << "Datensatz B1-3.2: Ort und Tiefe der Probe fehlen.";
        QTest::newRow("depth not a number") << int(frmAGS4::Top) << "3,2 m"
                                            << "Datensatz B1-3.2: \"3,2 m\" ist keine Tiefe in m.";
        // The specimen depth is parsed as a number, but it is refused for being negative, with the
        // same wording as text that is not a number.
        QTest::newRow("specimen depth negative") << int(frmAGS4::Depth) << "-1"
                                                 << "Datensatz B1-3.2: \"-1\" ist keine Tiefe in m.";
    }

    void refusals()
    {
        QFETCH(int, column);
        QFETCH(QString, text);
        QFETCH(QString, message);
        MainFixture f;
        frmAGS4 dialog(f.window->context(), nullptr);
        setCell(dialog.msgPROBEN(), 0, column, text);
        // Queues OK as the answer to the error message the save is expected to show.
        f.dialogs.answer(Msg::Ok);
        save(dialog);
        QCOMPARE(f.dialogs.messages().size(), 1);
        QCOMPARE(f.dialogs.messages()[0].text, message);
        QCOMPARE(f.dialogs.messages()[0].title, QString("Datenfehler"));
        // The style combines the button flag with the icon flag.
        QCOMPARE(f.dialogs.messages()[0].style, int(Msg::OkOnly | Msg::Exclamation));
        QVERIFY(!QFile::exists(output()));
        QVERIFY(!dialog.changed());
        // The refused row's fields were not stored: record 1 keeps its location B1, so the input
        // is checked before anything is written.
        QCOMPARE(SampleIdentification::stored(f.db(), 1)->location, QString("B1"));
    }

    // Two records of the same sample and specimens: the file would repeat
    // keys, and is not written.
    void fileBreakingARuleNotWritten()
    {
        MainFixture f;
        frmAGS4 dialog(f.window->context(), nullptr);
        QTableWidget* grid = dialog.msgPROBEN();
        grid->item(1, frmAGS4::Export)->setCheckState(Qt::Checked);
        // Gives row 1 the location, top, reference and sample ID of row 0, so the two exported
        // records would share their keys.
        for (int column : {frmAGS4::Location, frmAGS4::Top, frmAGS4::Reference, frmAGS4::SampleId})
            setCell(grid, 1, column, cell(grid, 0, column));
        f.dialogs.answer(Msg::Ok);
        save(dialog);
        QCOMPARE(f.dialogs.messages().size(), 1);
        // The message gives the rule broken and begins the line of the file where it happens; only
        // that prefix is compared.
        QVERIFY2(f.dialogs.messages()[0].text.startsWith("Die AGS4-Datei wurde nicht geschrieben: sie verletzt Regel 10a, Zeile "),
                 qPrintable(f.dialogs.messages()[0].text));
        QCOMPARE(f.dialogs.messages()[0].title, QString("AGS4-Export"));
        QVERIFY(!QFile::exists(output()));
        // The dialog stays open after the refusal.
        QVERIFY(dialog.result() != QDialog::Accepted);
    }

    // A record whose calculation fails shows the evaluation's message;
    // cancelled, nothing of the run stays and no file is written.
    void calculationCancelled()
    {
        MainFixture f;
        // Sets M2 to the value of MC for the first specimen of record 1, which makes the
        // calculation of that record end with an error.
        f.db().execute("UPDATE [E2] SET [M2]=[MC] WHERE [ID]=1 AND [I1]=0");
        frmAGS4 dialog(f.window->context(), nullptr);
        // Cancel is the answer to the evaluation's error message, so the export run stops.
        f.dialogs.answer(Msg::Cancel);
        save(dialog);
        QCOMPARE(f.dialogs.messages().size(), 1);
        // The message comes from the evaluation, under that command's title
        // "Auswerten/Neuberechnen", not from the export.
        QVERIFY(f.dialogs.messages()[0].text.startsWith("VB-Fehler:11"));
        QCOMPARE(f.dialogs.messages()[0].title, QString("Auswerten/Neuberechnen"));
        QVERIFY(!QFile::exists(output()));
        // No A2 rows remain, so nothing calculated during the cancelled run was kept.
        QCOMPARE(f.count("SELECT [ID] FROM [A2]"), 0);
        QCOMPARE(f.activeCodes(), QStringList{"B1-3.2"});
    }
};

VALDOR_TEST_MAIN(frmAGS4_test)
#include "frmAGS4_test.moc"
