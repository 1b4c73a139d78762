// The record-selection dialog: its modes, the selection it starts with, the
// one-record rule of "O", the evaluation check of "A", comments as tooltips,
// OK and cancel, its position.
#include "MainFixture.h"
#include "TestMain.h"

#include <QMdiArea>

namespace {
// Collects the selected entries in the order of the list, so the comparisons also check that
// order.
QStringList selectedCodes(const frmAUSWAHL& dialog)
{
    QStringList codes;
    for (int row = 0; row < dialog.lstKEN()->count(); ++row)
        if (dialog.lstKEN()->item(row)->isSelected())
            codes << dialog.lstKEN()->item(row)->text();
    return codes;
}

// Clicks the middle of the entry's rectangle on screen, so the dialog must be shown first and the
// code must be listed. Ctrl is the default modifier, which adds to the selection instead of
// replacing it.
void click(frmAUSWAHL& dialog, const QString& code, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
{
    QListWidget* list = dialog.lstKEN();
    QListWidgetItem* entry = list->findItems(code, Qt::MatchExactly).front();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, list->visualItemRect(entry).center());
}
}

class frmAUSWAHLTest : public QObject {
    Q_OBJECT
private slots:
    void captions_data();
    void captions();
    void listsRecordsWithTheActiveSelected();
    void openKeepsTheFirstActiveWhenFilling();
    void openKeepsOneRecord();
    void selectRejectsARecordNotEvaluatedAlone_data();
    void selectRejectsARecordNotEvaluatedAlone();
    void tooltipIsTheComment();
    void okPairsEntriesByRecord();
    void cancelKeepsTheActiveRecords();
    void position();
};

// Each mode letter gives its own caption, in each language.
void frmAUSWAHLTest::captions_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("cancel");
    QTest::newRow("O de") << "de" << "O" << "Datei/Öffnen" << "Abbrechen";
    QTest::newRow("A de") << "de" << "A" << "Datei/Auswahl" << "Abbrechen";
    QTest::newRow("L de") << "de" << "L" << "Datei/Löschen" << "Abbrechen";
    QTest::newRow("O en") << "en" << "O" << "File/Open" << "Cancel";
    QTest::newRow("A en") << "en" << "A" << "File/Select" << "Cancel";
    QTest::newRow("L en") << "en" << "L" << "File/Delete" << "Cancel";
}

void frmAUSWAHLTest::captions()
{
    QFETCH(QString, language);
    QFETCH(QString, mode);
    QFETCH(QString, caption);
    QFETCH(QString, cancel);
    MainFixture f(language);
    // The dialog takes the tag as a variable and writes its outcome into it (see
    // okPairsEntriesByRecord), so the tag cannot be passed as a literal.
    QString tag = mode;
    frmAUSWAHL dialog(f.window->context(), tag, f.window->mdiArea());
    QCOMPARE(dialog.windowTitle(), caption);
    QCOMPARE(dialog.cmdABBRECHEN()->text(), cancel);
    QCOMPARE(dialog.cmdOK()->text(), "OK");
    QVERIFY(dialog.cmdOK()->isDefault());
    // Extended selection allows several records, even though mode "O" keeps only one.
    QCOMPARE(dialog.lstKEN()->selectionMode(), QAbstractItemView::ExtendedSelection);
}

void frmAUSWAHLTest::listsRecordsWithTheActiveSelected()
{
    MainFixture f;
    // Record 0 is the pseudo-record. A0 has a higher ID than the demo records but sorts before
    // them by code, and both new records are active.
    f.db().execute("INSERT INTO [E1] ([ID],[KEN],[AKT]) VALUES (0,'M',1),(3,'A0',1)");
    QString tag = "A";
    frmAUSWAHL dialog(f.window->context(), tag, f.window->mdiArea());
    QCOMPARE(dialog.lstKEN()->count(), 3);   // never the pseudo-record
    // A0 is listed first although its ID is the highest, so the list is not in ID order.
    QCOMPARE(dialog.lstKEN()->item(0)->text(), "A0");
    // Every active record starts selected in mode "A".
    QCOMPARE(selectedCodes(dialog), (QStringList{"A0", "B1-3.2"}));
    QVERIFY(f.dialogs.messages().isEmpty());   // filling checks nothing
}

void frmAUSWAHLTest::openKeepsTheFirstActiveWhenFilling()
{
    MainFixture f;
    // Every record is made active, so the first one listed is the only one mode "O" may keep.
    f.db().execute("UPDATE [E1] SET [AKT]=1");
    QString tag = "O";
    frmAUSWAHL dialog(f.window->context(), tag, f.window->mdiArea());
    QCOMPARE(selectedCodes(dialog), QStringList{"B1-3.2"});
}

void frmAUSWAHLTest::openKeepsOneRecord()
{
    MainFixture f;
    QString tag = "O";
    frmAUSWAHL dialog(f.window->context(), tag, f.window->mdiArea());
    dialog.show();
    // In mode "O" a Ctrl click does not add a second record; the first selection stays.
    click(dialog, "B2-1.5");
    QCOMPARE(selectedCodes(dialog), QStringList{"B1-3.2"});
    // A plain click replaces the selection, which is allowed.
    click(dialog, "B2-1.5", Qt::NoModifier);
    QCOMPARE(selectedCodes(dialog), QStringList{"B2-1.5"});
}

void frmAUSWAHLTest::selectRejectsARecordNotEvaluatedAlone_data()
{
    QTest::addColumn<QString>("language");
    // An empty value means that record 2 has no A1 row, "1" gives an A1 row with BONEU true, and
    // "0" one with BONEU false.
    QTest::addColumn<QString>("evaluation");   // A1 row of record 2
    QTest::addColumn<QString>("message");
    // A missing A1 row and an A1 row with BONEU true are refused alike; only BONEU false lets the
    // record join the selection.
    QTest::newRow("never") << "de" << "" << "Datensatz B2-1.5 muß zuerst einzeln ausgewertet werden!";
    QTest::newRow("invalid") << "de" << "1" << "Datensatz B2-1.5 muß zuerst einzeln ausgewertet werden!";
    QTest::newRow("en") << "en" << "" << "File B2-1.5 has to be calculated first!";
    QTest::newRow("valid") << "de" << "0" << "";
}

void frmAUSWAHLTest::selectRejectsARecordNotEvaluatedAlone()
{
    QFETCH(QString, language);
    QFETCH(QString, evaluation);
    QFETCH(QString, message);
    MainFixture f(language);
    if (!evaluation.isEmpty())
        f.db().execute("INSERT INTO [A1] ([ID],[BONEU]) VALUES (2,?)", {Value(evaluation == "1")});
    QString tag = "A";
    frmAUSWAHL dialog(f.window->context(), tag, f.window->mdiArea());
    dialog.show();
    // A Ctrl click adds B2-1.5 to the selection, and adding it is what triggers the check.
    click(dialog, "B2-1.5");
    if (message.isEmpty()) {
        QVERIFY(f.dialogs.messages().isEmpty());
        QCOMPARE(selectedCodes(dialog), (QStringList{"B1-3.2", "B2-1.5"}));
        return;
    }
    QCOMPARE(f.dialogs.messageTexts(), QStringList{message});
    QCOMPARE(f.dialogs.messages().front().style, Msg::OkOnly | Msg::Exclamation);
    // The message takes the dialog's caption as its title.
    QCOMPARE(f.dialogs.messages().front().title, dialog.windowTitle());
    // The refused record is taken out of the selection again; the records selected before stay.
    QCOMPARE(selectedCodes(dialog), QStringList{"B1-3.2"});
}

void frmAUSWAHLTest::tooltipIsTheComment()
{
    MainFixture f;
    QString tag = "L";
    frmAUSWAHL dialog(f.window->context(), tag, f.window->mdiArea());
    dialog.show();
    click(dialog, "B2-1.5", Qt::NoModifier);
    // The list's tooltip follows the entry that was clicked, showing that record's comment.
    QCOMPARE(dialog.lstKEN()->toolTip(), "Schluff, sandig, Bohrung B2 1,5 m");
}

void frmAUSWAHLTest::okPairsEntriesByRecord()
{
    MainFixture f;
    // A record without a code is listed too; pairing by position would shift.
    f.db().execute("INSERT INTO [E1] ([ID],[KEN],[AKT]) VALUES (3,'',0),(4,NULL,0)");
    QString tag = "L";
    frmAUSWAHL dialog(f.window->context(), tag, f.window->mdiArea());
    dialog.show();
    click(dialog, "B2-1.5", Qt::NoModifier);
    QTest::mouseClick(dialog.cmdOK(), Qt::LeftButton);
    // OK writes "OK" into the tag the dialog was given.
    QCOMPARE(tag, "OK");
    QCOMPARE(f.activeCodes(), QStringList{"B2-1.5"});
    // Exactly one record is active afterwards, so the records active before were switched off.
    QCOMPARE(f.count("SELECT * FROM [E1] WHERE [AKT]=true"), 1);
}

void frmAUSWAHLTest::cancelKeepsTheActiveRecords()
{
    MainFixture f;
    QString tag = "A";
    frmAUSWAHL dialog(f.window->context(), tag, f.window->mdiArea());
    dialog.show();
    click(dialog, "B2-1.5", Qt::NoModifier);
    QTest::mouseClick(dialog.cmdABBRECHEN(), Qt::LeftButton);
    // Cancel writes "Abbrechen" into the tag and leaves the active records as they were.
    QCOMPARE(tag, "Abbrechen");
    QCOMPARE(f.activeCodes(), QStringList{"B1-3.2"});
}

void frmAUSWAHLTest::position()
{
    MainFixture f;
    // Gives the main window, and so its MDI area, a size to measure the dialog's position against.
    f.window->resize(1000, 800);
    QString tag = "A";
    QWidget* area = f.window->mdiArea();
    frmAUSWAHL dialog(f.window->context(), tag, area);
    dialog.show();
    const QPoint origin = area->mapToGlobal(QPoint(0, 0));
    // The dialog sits a fifth of the area's width from its left edge, and a third of the height
    // left over from its frame from its top. For an area 900 wide and 700 high and a frame 300
    // high, that is 180 to the right and (700 - 300) / 3 = 133 down.
    QCOMPARE(dialog.pos().x(), origin.x() + area->width() / 5);
    QCOMPARE(dialog.pos().y(), origin.y() + (area->height() - dialog.frameGeometry().height()) / 3);
}

VALDOR_TEST_MAIN(frmAUSWAHLTest)
#include "frmAUSWAHL_test.moc"
