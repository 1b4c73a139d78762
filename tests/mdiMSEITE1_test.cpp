// The multiple-evaluation page: the records' blocks one below the other,
// their codes and running numbers, "-" of a record without grain density,
// the density line of the first record, an empty list of active records.
#include "MainWindowFixture.h"
#include "PdfText.h"
#include "PrinterSurface.h"
#include "Recordset.h"
#include "TestMain.h"
#include "mdiMSEITE1.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Builds the page on the fixture's main window, shows it as a frameless, maximized MDI subwindow,
// and only then calls load(). The page is returned by reference; after addSubWindow the MDI area
// is its Qt parent.
mdiMSEITE1& loadPage(MainWindowFixture& fixture)
{
    auto* page = new mdiMSEITE1(*fixture.window);
    fixture.window->mdiArea()->addSubWindow(page, Qt::SubWindow | Qt::FramelessWindowHint)->showMaximized();
    page->load();
    return *page;
}

// Only the wet mass varies, so each specimen's printed wet mass (for example "122,000") identifies
// exactly one specimen.
SampleSpecimen specimen(float wet)
{
    return {wet, 100.0f, 20.0f, 5.0f, 2.0f, 50.0f};
}
}

class mdiMSEITE1_test : public QObject {
    Q_OBJECT
private slots:
    void blocksOfTwoRecords();
    void noActiveRecords();
};

void mdiMSEITE1_test::blocksOfTwoRecords()
{
    MainWindowFixture fixture;
    Connection& db = fixture.cnnX();
    addRecord(db, 1, "B1", 2.65f, 1.0f, {specimen(118), specimen(119), specimen(120)});
    addRecord(db, 2, "B2", 0.0f, 0.998f, {specimen(121), specimen(122)});
    // The third record is added with false. Its specimen must stay out: the body has 5 rows (3 +
    // 2), and "123,000" is absent from the print.
    addRecord(db, 3, "B3", 2.65f, 1.0f, {specimen(123)}, false);
    db.execute("INSERT INTO [M1] ([IDM],[KOM]) VALUES (1,'Reihe A')");
    // Gives every E2 row an A2 row with its ID and I1 and the same seven constants. Among these,
    // 1.6 and 0.65 come back in columns 8 and 11.
    db.execute("INSERT INTO [A2] SELECT [ID],[I1],2,1.6,0.225,0.65,0.9,2,0.25 FROM [E2]");
    mdiMSEITE1& page = loadPage(fixture);
    const TableCells& cells = page.bodyCells();
    QCOMPARE(cells.rows(), 5);
    QCOMPARE(cells(0, 0).toText(), QString("B1"));
    QCOMPARE(cells(0, 3).toText(), QString("B2"));
    // The code appears only on a block's first row. Rows 1 and 2 belong to B1, and row 4 belongs
    // to B2.
    for (int r : {1, 2, 4})
        QVERIFY(cells(0, r).isEmpty());
    QList<int> numbers;
    for (int r = 0; r < 5; ++r)
        numbers << cells(1, r).toInteger();
    // Running numbers restart at 0 in each record's block.
    QCOMPARE(numbers, QList<int>({0, 1, 2, 0, 1}));
    // The record without grain density: e, Sr and both saturation values "-".
    QCOMPARE(cells(11, 0).toSingle(), 0.65f);
    for (int c = 11; c <= 14; ++c)
        QCOMPARE(cells(c, 3).toText(), QString("-"));
    // Column 8 keeps its value even when the grain density is 0.
    QCOMPARE(cells(8, 3).toSingle(), 1.6f);
    QTemporaryDir dir;
    QString text;
    {
        // The inner scope ends the printer before pdfText reads the file.
        PrinterSurface printer(dir.filePath("m.pdf"), false);
        page.DRUCKEN(printer);
    }
    QVERIFY(pdfText(dir.filePath("m.pdf"), text));
    // Codes and comment in the header, the first record's densities in the line.
    QVERIFY(text.contains(QString::fromUtf8("Datensätze B1, B2")));
    QVERIFY(text.contains("Reihe A"));
    // The density line shows B1's values with a comma decimal, not B2's 0.998 and 0.
    QVERIFY(text.contains(QString::fromUtf8("= 1,000 g/cm³")));
    QVERIFY(text.contains(QString::fromUtf8("= 2,650 g/cm³")));
    QVERIFY(text.contains("122,000"));
    QVERIFY(!text.contains("123,000"));
    QVERIFY(fixture.dialogs.messages().isEmpty());
}

void mdiMSEITE1_test::noActiveRecords()
{
    MainWindowFixture fixture;
    mdiMSEITE1& page = loadPage(fixture);
    QCOMPARE(page.bodyCells().rows(), 0);
    QVERIFY(fixture.dialogs.messages().isEmpty());
    QTemporaryDir dir;
    PrinterSurface printer(dir.filePath("m.pdf"), false);
    page.DRUCKEN(printer);
    printer.endDoc();
    QVERIFY(fixture.dialogs.messages().isEmpty());
    // Loading and printing an empty page add no record to E1.
    QCOMPARE(Recordset(fixture.cnnX(), "SELECT * FROM [E1]").RecordCount(), 0);
}

VALDOR_TEST_MAIN(mdiMSEITE1_test)
#include "mdiMSEITE1_test.moc"
