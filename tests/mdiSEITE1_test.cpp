// The single-record page: its body from the stored record and results, the
// "-" of missing volume and grain density, the printed sheet of the worked
// example, a record whose rows need two sheets, layout changes and keys.
#include "Clock.h"
#include "FileSystem.h"
#include "MainWindowFixture.h"
#include "PdfText.h"
#include "PrinterSurface.h"
#include "TestMain.h"
#include "clsBERECHNEN.h"
#include "frmKONTEXT.h"
#include "mdiAUTOSTART.h"
#include "mdiSEITE1.h"

#include <QCheckBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRegularExpression>
#include "QtScrollBar.h"
#include <QTemporaryDir>
#include <QTest>

namespace {
struct PageFixture : MainWindowFixture {
    // Calculates the active record and loads its page as "&Berechnen" would.
    mdiSEITE1& page(bool calculate = true)
    {
        if (calculate)
            clsBERECHNEN(window->context(), *window->startScreen()).BERECHNUNG();
        auto* page = new mdiSEITE1(*window);
        QMdiSubWindow* sub = window->mdiArea()->addSubWindow(page, Qt::SubWindow | Qt::FramelessWindowHint);
        sub->showMaximized();
        page->load();
        return *page;
    }

    QString print(mdiSEITE1& page, const QString& name = "page.pdf")
    {
        const QString path = dir.filePath(name);
        PrinterSurface printer(path, false);
        page.DRUCKEN(printer);
        printer.endDoc();
        QString text;
        if (!pdfText(path, text))
            qWarning("pdftotext missing");
        return text;
    }

    QTemporaryDir dir;
};

// Whether anything is drawn on the form in the band just below the picture
// box (where the note line goes on the screen).
bool inkBelowPicture(mdiSEITE1& page)
{
    const QImage form = page.image();
    const int top = page.picture()->geometry().bottom() + 1;
    for (int y = top; y < std::min(form.height(), top + 30); ++y)
        for (int x = 0; x < form.width(); ++x)
            if (qGray(form.pixel(x, y)) < 128)
                return true;
    return false;
}

QStringList row(const TableCells& cells, int r)
{
    QStringList texts;
    for (int c = 0; c < cells.columns(); ++c)
        texts << cells(c, r).toText();
    return texts;
}
}

class mdiSEITE1_test : public QObject {
    Q_OBJECT
private slots:
    void workedExampleOnTheSheet();
    void missingVolumeAndGrainDensity();
    void recordWithoutSpecimens();
    void rowsBeyondOneSheet();
    void noteLineUnderTheTable();
    void noteLineWithoutGrainDensity();
    void layoutChange();
    void clickOpensLayoutDialog();
    void keys();
};

void mdiSEITE1_test::workedExampleOnTheSheet()
{
    PageFixture fixture;
    addRecord(fixture.cnnX(), 1, "B1-3.2", 2.65f, 1, {workedExample()}, true, "Ton, steif");
    mdiSEITE1& page = fixture.page();
    QCOMPARE(row(page.bodyCells(), 0).first(), QString("0"));
    const QString text = fixture.print(page);
    QVERIFY(!text.isEmpty());
    for (const char* value : {"118,000", "100,000", "20,000", "50,00", "1,600", "22,50", "1,960", "0,656",
                              "90,9", "1,996", "24,76", "Mittelwert", "Stand.abw.", "Var.koeff.", "B1-3.2",
                              "Ton, steif", "Seite 1/1"})
        QVERIFY2(text.contains(QString::fromUtf8(value)), value);
    QVERIFY(text.contains(QString::fromUtf8("= 1,000 g/cm³")));
    QCOMPARE(text.count('\f'), 1);
}

void mdiSEITE1_test::missingVolumeAndGrainDensity()
{
    PageFixture fixture;
    SampleSpecimen noVolume = workedExample();
    noVolume.V = 0.0f;
    SampleSpecimen nullMasses{Value::null(), Value::null(), Value::null(), Value::null(), Value::null(), 50.0f};
    addRecord(fixture.cnnX(), 1, "B1", 0.0f, 1, {workedExample(), noVolume});
    mdiSEITE1& page = fixture.page();
    const QStringList withVolume = row(page.bodyCells(), 0);
    QCOMPARE(withVolume.mid(6, 8),
             QStringList({"50", "1,6", "22,5", "1,96", "-", "-", "-", "-"}));
    QCOMPARE(row(page.bodyCells(), 1).mid(4, 10),
             QStringList({"-", "-", "-", "-", "22,5", "-", "-", "-", "-", "-"}));
    const QString text = fixture.print(page);
    QVERIFY(!text.isEmpty());
    QVERIFY(text.contains(QString::fromUtf8("s = - g/cm³")));
    // Nothing but the calculation wrote to the working copy.
    QVERIFY(fixture.dialogs.messages().isEmpty());
}

void mdiSEITE1_test::recordWithoutSpecimens()
{
    PageFixture fixture;
    addRecord(fixture.cnnX(), 1, "LEER", 2.65f, 1, {});
    mdiSEITE1& page = fixture.page(false);
    QCOMPARE(page.bodyCells().rows(), 0);
    const QString text = fixture.print(page);
    QVERIFY(!text.isEmpty());
    QVERIFY(text.contains("Mittelwert"));
    QVERIFY(fixture.dialogs.messages().isEmpty());
}

void mdiSEITE1_test::rowsBeyondOneSheet()
{
    PageFixture fixture;
    QList<SampleSpecimen> specimens;
    for (int i = 0; i < 60; ++i)
        specimens << SampleSpecimen{float(118 + i), 100.0f, 20.0f, 5.0f, 2.0f, 50.0f};
    addRecord(fixture.cnnX(), 1, "B60", 2.65f, 1, specimens);
    mdiSEITE1& page = fixture.page();
    // On the screen the body scrolls.
    QVERIFY(!page.scrollBar()->isHidden());
    QVERIFY(page.table()->ELZ() < 59);
    const QString text = fixture.print(page);
    QVERIFY(!text.isEmpty());
    const QStringList sheets = text.split('\f', Qt::SkipEmptyParts);
    QCOMPARE(sheets.size(), 2);
    QVERIFY(sheets[0].contains("Seite 1/2"));
    QVERIFY(sheets[1].contains("Seite 2/2"));
    QVERIFY(!sheets[0].contains("Mittelwert"));
    QVERIFY(sheets[1].contains("Mittelwert"));
    for (const QString& sheet : sheets)
        QVERIFY(sheet.contains("Lfd."));
    // Every specimen once: its wet mass is unique.
    for (int i = 0; i < 60; ++i)
        QCOMPARE(text.count(QString::number(118 + i) + ",000"), 1);
    // Printing leaves the screen as it was.
    QVERIFY(!page.scrollBar()->isHidden());
}

// An implausible specimen is named in a note line under the statistics, on
// the screen and on the last printed sheet; a plausible record has none.
void mdiSEITE1_test::noteLineUnderTheTable()
{
    PageFixture fixture;
    QList<SampleSpecimen> specimens;
    for (int i = 0; i < 60; ++i)
        specimens << workedExample();
    specimens[57] = SampleSpecimen{100.0f, 118.0f, 20.0f, 0.0f, 0.0f, 50.0f};   // m2 above m1
    addRecord(fixture.cnnX(), 1, "B1", 2.65f, 1, specimens);
    mdiSEITE1& page = fixture.page();
    QVERIFY(inkBelowPicture(page));
    const QString text = fixture.print(page);
    QVERIFY(!text.isEmpty());
    const QStringList sheets = text.split('\f', Qt::SkipEmptyParts);
    QCOMPARE(sheets.size(), 2);
    QVERIFY(!sheets[0].contains("Hinweis"));
    const QString last = sheets[1];
    QVERIFY2(last.contains(QRegularExpression("Hinweis: .*Lfd\\. Nr\\. 57")), qPrintable(last));
    QVERIFY(last.indexOf("Hinweis") > last.indexOf("Var.koeff."));

    PageFixture plausible;
    addRecord(plausible.cnnX(), 1, "B2", 2.65f, 1, {workedExample()});
    mdiSEITE1& other = plausible.page();
    QVERIFY(!inkBelowPicture(other));
    QVERIFY(!plausible.print(other).contains("Hinweis"));
}

// A grain density stored as Null (the input form stores an empty one so)
// reads as 0: its "-" in the table and its note under it.
void mdiSEITE1_test::noteLineWithoutGrainDensity()
{
    PageFixture fixture;
    addRecord(fixture.cnnX(), 1, "B1", 2.65f, 1, {workedExample()});
    fixture.cnnX().execute("UPDATE [E1] SET [RHS]=NULL");
    mdiSEITE1& page = fixture.page();
    QCOMPARE(row(page.bodyCells(), 0).mid(10), QStringList({"-", "-", "-", "-"}));
    QVERIFY(inkBelowPicture(page));
    const QString text = fixture.print(page);
    QVERIFY(!text.isEmpty());
    QVERIFY2(text.contains("Hinweis: Korndichte 0 oder kleiner bei Lfd. Nr. 0"), qPrintable(text));
}

void mdiSEITE1_test::layoutChange()
{
    PageFixture fixture;
    addRecord(fixture.cnnX(), 1, "B1", 2.65f, 1, {workedExample()});
    mdiSEITE1& page = fixture.page();
    const QImage before = page.image();
    page.KONTEXT(false, false, DrawingSurface::RGB(255, 255, 0), DrawingSurface::RGB(0, 255, 255));
    QVERIFY(!page.headerShown());
    QCOMPARE(page.backColor(), DrawingSurface::RGB(255, 255, 0));
    QCOMPARE(page.picture()->backColor(), DrawingSurface::RGB(0, 255, 255));
    // Without header and footer the form is bare page colour.
    const QImage after = page.image();
    QCOMPARE(after.pixelColor(5, 5), QColor(255, 255, 0));
    QVERIFY(before != after);
    const QString text = fixture.print(page);
    if (!text.isEmpty()) {
        QVERIFY(!text.contains("Seite 1/1"));
        QVERIFY(text.contains("118,000"));
    }
}

void mdiSEITE1_test::clickOpensLayoutDialog()
{
    PageFixture fixture;
    addRecord(fixture.cnnX(), 1, "B1", 2.65f, 1, {workedExample()});
    mdiSEITE1& page = fixture.page();
    page.KONTEXT(true, false, DrawingSurface::RGB(255, 255, 255), DrawingSurface::RGB(255, 255, 255));
    QTest::mouseClick(&page, Qt::LeftButton, {}, QPoint(3, 3));
    frmKONTEXT* dialog = frmKONTEXT::current();
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), QString::fromUtf8("Kontextmenü "));
    QVERIFY(dialog->chkBOKF()->isChecked());
    QVERIFY(!dialog->chkBOKFS()->isChecked());
    QVERIFY(dialog->chkBOKFS()->isEnabled());
    // The header-box rule.
    dialog->chkBOKF()->click();
    QVERIFY(!dialog->chkBOKFS()->isEnabled());
    QVERIFY(!dialog->chkBOKFS()->isChecked());
    dialog->chkBOKF()->click();
    QVERIFY(dialog->chkBOKFS()->isEnabled());
    QVERIFY(dialog->chkBOKFS()->isChecked());
    // A colour chosen, then "Abbrechen": the page stays as it is.
    fixture.dialogs.answerColor(DrawingSurface::RGB(255, 0, 0));
    dialog->cmdFARBEN(0)->click();
    QCOMPARE(dialog->cdlFARBEN(0), DrawingSurface::RGB(255, 0, 0));
    dialog->cmdABBRECHEN()->click();
    QCOMPARE(page.backColor(), DrawingSurface::RGB(255, 255, 255));
    QTRY_VERIFY(!frmKONTEXT::current());
    // Again: a cancelled chooser keeps the colour, OK hands it to the page.
    QTest::mouseClick(&page, Qt::LeftButton, {}, QPoint(3, 3));
    dialog = frmKONTEXT::current();
    fixture.dialogs.answerColor(DrawingSurface::RGB(0, 0, 255));
    dialog->cmdFARBEN(1)->click();
    fixture.dialogs.answerColor(std::nullopt);
    dialog->cmdFARBEN(0)->click();
    dialog->chkBOKF()->click();
    dialog->cmdOK()->click();
    QCOMPARE(page.backColor(), DrawingSurface::RGB(255, 255, 255));
    QCOMPARE(page.picture()->backColor(), DrawingSurface::RGB(0, 0, 255));
    QVERIFY(!page.headerShown());
    QVERIFY(!page.pageNumbersShown());
    const auto shown = fixture.dialogs.shown();
    QCOMPARE(shown.last().kind, ScriptedDialogService::Shown::Color);
    QCOMPARE(shown.last().title, QString("Seitenfarbe"));
}

void mdiSEITE1_test::keys()
{
    PageFixture fixture;
    addRecord(fixture.cnnX(), 1, "B1", 2.65f, 1, {workedExample()});
    mdiSEITE1& page = fixture.page();
    QPointer<mdiSEITE1> alive(&page);
    // Ctrl+P prints through the print dialog (cancelled here), from the scroll bar too.
    QTest::keyClick(page.scrollBar(), Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(fixture.dialogs.shown().size(), 1);
    QCOMPARE(fixture.dialogs.shown()[0].kind, ScriptedDialogService::Shown::Print);
    QTest::keyClick(&page, Qt::Key_Escape, Qt::ShiftModifier);
    QTRY_VERIFY(!alive);
    QCOMPARE(fixture.window->state(), frmMAIN::State::Start);
}

VALDOR_TEST_MAIN(mdiSEITE1_test)
#include "mdiSEITE1_test.moc"
