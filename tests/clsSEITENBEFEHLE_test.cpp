// The page commands: the page list's order, printing all pages or a range
// into one document, the page-choice dialog, the screen copy, the pictures
// in a text document and closing the pages.
#include "FileSystem.h"
#include "MainWindowFixture.h"
#include "PdfText.h"
#include "StatusPanel.h"
#include "TestMain.h"
#include "clsSEITENBEFEHLE.h"
#include "frmANZEIGEN.h"
#include "mdiMSEITE1.h"
#include "mdiSEITE1.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Two records, calculated; the multiple page loaded before the single one.
struct PagesFixture : MainWindowFixture {
    // Three steps prepare the data before either page loads. Records 1 and 2 are added, A2 gets
    // one row for each E2 row with fixed values besides ID and I1, and M1 gets row 1. The multiple
    // page is added before the single one.
    PagesFixture()
    {
        addRecord(cnnX(), 1, "B1", 2.65f, 1, {workedExample()});
        addRecord(cnnX(), 2, "B2", 2.65f, 1, {{119.0f, 100.0f, 20.0f, 0.0f, 0.0f, 50.0f}});
        cnnX().execute("INSERT INTO [A2] SELECT [ID],[I1],2,1.6,0.225,0.65,0.9,2,0.25 FROM [E2]");
        cnnX().execute("INSERT INTO [M1] ([IDM],[KOM]) VALUES (1,'Reihe')");
        multiple = add(new mdiMSEITE1(*window));
        // Added last, the single page is the one in front. The print dialog's text and the
        // page-choice default of 1 both rely on that.
        single = add(new mdiSEITE1(*window));
    }

    // Puts a page into its own frameless sub-window and shows it maximized. Only then is load()
    // called on it.
    template <typename Page>
    QMdiSubWindow* add(Page* page)
    {
        QMdiSubWindow* sub = window->mdiArea()->addSubWindow(page, Qt::SubWindow | Qt::FramelessWindowHint);
        // Closing the sub-window deletes it together with its page. closingThePages counts the
        // sub-windows that remain, so it depends on this.
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->showMaximized();
        page->load();
        return sub;
    }

    QMdiSubWindow* multiple;
    QMdiSubWindow* single;
    // Holds the PDFs written by the printing tests. QTemporaryDir removes it when the fixture is
    // destroyed.
    QTemporaryDir dir;
};

// What unzip writes for the arguments; false with the reason when unzip is
// missing or fails, as on an archive that is not whole.
bool unzip(const QStringList& arguments, QString& output)
{
    // findExecutable returns an empty string when unzip is not on the PATH. That case is reported
    // rather than started.
    const QString program = QStandardPaths::findExecutable("unzip");
    if (program.isEmpty()) {
        output = "unzip is not installed (tools/build.sh installs it)";
        return false;
    }
    QProcess process;
    process.start(program, arguments);
    // waitForFinished uses Qt's default timeout of 30 seconds.
    process.waitForFinished();
    // Standard output is read before the exit is checked. On success the caller gets unzip's
    // output; on failure it is replaced by the arguments and standard error.
    output = QString::fromUtf8(process.readAllStandardOutput());
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return true;
    output = "unzip " + arguments.join(' ') + " failed: " + QString::fromLocal8Bit(process.readAllStandardError());
    return false;
}
}

class clsSEITENBEFEHLE_test : public QObject {
    Q_OBJECT
private slots:
    void pageListOrder();
    void printing_data();
    void printing();
    void printCancelled();
    void pageChoice_data();
    void pageChoice();
    void screenCopy();
    void pagePicturesInADocument();
    void closingThePages();
};

void clsSEITENBEFEHLE_test::pageListOrder()
{
    PagesFixture fixture;
    const QList<QMdiSubWindow*> pages = clsSEITENBEFEHLE::pageList(*fixture.window->mdiArea());
    // The single page, added last, comes first. Activating the multiple page makes the current
    // page 2, its place in that list.
    QCOMPARE(pages, QList<QMdiSubWindow*>({fixture.single, fixture.multiple}));
    fixture.window->mdiArea()->setActiveSubWindow(fixture.multiple);
    QCOMPARE(clsSEITENBEFEHLE::currentPage(*fixture.window->mdiArea()), 2);
}

void clsSEITENBEFEHLE_test::printing_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<bool>("singlePrinted");
    QTest::addColumn<bool>("multiplePrinted");
    // From and to of 0 stand for all pages. Page 1 is the single page and page 2 the multiple
    // page, as pageListOrder shows.
    QTest::newRow("all pages") << 0 << 0 << true << true;
    QTest::newRow("page 2") << 2 << 2 << false << true;
    QTest::newRow("page 1") << 1 << 1 << true << false;
}

void clsSEITENBEFEHLE_test::printing()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(bool, singlePrinted);
    QFETCH(bool, multiplePrinted);
    PagesFixture fixture;
    const QString pdf = fixture.dir.filePath("Seiten.pdf");
    fixture.dialogs.answerPrint(pdf, from, to);
    // Clicking status panel 11 runs the print command. The scripted dialog answers with the PDF
    // path and the range of the row.
    fixture.window->stbMAIN_PanelClick(11);
    // The dialog offered pages 1 to 2 with the page in front (the single one, 1).
    QCOMPARE(fixture.dialogs.shown().size(), 1);
    QCOMPARE(fixture.dialogs.shown()[0].text, QString("1 2 1 1"));
    QVERIFY(fixture.dialogs.messages().isEmpty());
    // Only the PDF is left in the folder, with no temporary file beside it, hidden ones included.
    QCOMPARE(QDir(fixture.dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"Seiten.pdf"}));
    QString text;
    QVERIFY(pdfText(pdf, text));
    // One form feed is expected for each printed page, so "all pages" gives 2 and each single-page
    // row gives 1.
    QCOMPARE(text.count('\f'), int(singlePrinted) + int(multiplePrinted));
    // A line end or a space may follow "Datensatz B1". Either way it is told apart from the
    // multiple page's "Datensätze B1, B2".
    QCOMPARE(text.contains(QString::fromUtf8("Datensatz B1\n")) || text.contains(QString::fromUtf8("Datensatz B1 ")),
             singlePrinted);
    QCOMPARE(text.contains(QString::fromUtf8("Datensätze B1, B2")), multiplePrinted);
}

void clsSEITENBEFEHLE_test::printCancelled()
{
    PagesFixture fixture;
    // No print answer is scripted here, so the dialog ends without printing and without a message.
    fixture.window->stbMAIN_PanelClick(11);
    QVERIFY(fixture.dialogs.messages().isEmpty());
    // A PDF that cannot be written reports itself and leaves nothing behind.
    fixture.dialogs.answerPrint(fixture.dir.filePath("fehlt/Seiten.pdf"));
    fixture.window->stbMAIN_PanelClick(11);
    QVERIFY(!fixture.dialogs.messages().isEmpty());
    QVERIFY(!FileSystem::folderExists(fixture.dir.filePath("fehlt")));
    // After the failed print, panel 11 is back to Raised.
    QCOMPARE(fixture.window->panel(11)->bevel(), StatusPanel::Bevel::Raised);
}

void clsSEITENBEFEHLE_test::pageChoice_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("clamped");
    QTest::addColumn<bool>("singleShown");
    // The page count is 2. A number above it clamps to 2, while 0 and text that is no number clamp
    // to 1. The single page is shown exactly when the result is 1.
    QTest::newRow("2") << "2" << "2" << false;
    QTest::newRow("1") << "1" << "1" << true;
    QTest::newRow("beyond the count") << "9" << "2" << false;
    QTest::newRow("0") << "0" << "1" << true;
    QTest::newRow("not a number") << "x" << "1" << true;
}

void clsSEITENBEFEHLE_test::pageChoice()
{
    QFETCH(QString, typed);
    QFETCH(QString, clamped);
    QFETCH(bool, singleShown);
    PagesFixture fixture;
    // Panel 10 opens the page-choice dialog. It shows the count 2 and starts at page 1, the page
    // in front.
    fixture.window->stbMAIN_PanelClick(10);
    frmANZEIGEN* dialog = frmANZEIGEN::current();
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), QString("Anzeigen"));
    QCOMPARE(dialog->lblANZAHL()->text(), QString("2"));
    QCOMPARE(dialog->txtSEITE()->text(), QString("1"));
    dialog->txtSEITE()->setText(typed);
    // Calling the lost-focus handler directly runs the clamping without moving the focus.
    dialog->txtSEITE_LostFocus();
    QCOMPARE(dialog->txtSEITE()->text(), clamped);
    // OK clamps as well.
    dialog->txtSEITE()->setText(typed);
    // The unclamped text is typed again before OK. The page shown then proves that OK clamps as
    // well.
    dialog->cmdOK()->click();
    QCOMPARE(fixture.single->isVisible(), singleShown);
    QCOMPARE(fixture.multiple->isVisible(), !singleShown);
    QCOMPARE(fixture.window->state(), singleShown ? frmMAIN::State::Page : frmMAIN::State::MultiplePage);
}

void clsSEITENBEFEHLE_test::screenCopy()
{
    PagesFixture fixture;
    // The screen copy goes into the JPG folder under the project path and panel 2's text. The
    // default name is panel 6's text with "-1.bmp".
    const QString folder = fixture.window->context().PROJEKTSPFAD() + "/" + fixture.window->panel(2)->text() + "/JPG";
    fixture.dialogs.answerInput("Kopie1");
    fixture.window->stbMAIN_PanelClick(12);
    const auto shown = fixture.dialogs.shown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].title, QString("KOPIE"));
    QCOMPARE(shown[0].text, QString::fromUtf8("Bitte bestätigen oder ändern Sie den Dateinamen. Vorgabe: ") + folder
                                + "/" + fixture.window->panel(6)->text() + "-1.bmp");
    QFile file(folder + "/Kopie1.bmp");
    QVERIFY(file.open(QIODevice::ReadOnly));
    // A BMP file starts with the two bytes "BM". QImage must also be able to read it.
    QCOMPARE(file.read(2), QByteArray("BM"));
    QVERIFY(!QImage(file.fileName()).isNull());
    // A name that leaves the folder is refused; an empty answer ends quietly.
    fixture.dialogs.answerInput("../weg");
    fixture.window->stbMAIN_PanelClick(12);
    QCOMPARE(fixture.dialogs.messages().size(), 1);
    QVERIFY(!FileSystem::fileExists(folder + "/../weg.bmp"));
    // No answer is scripted for this click, so the input is empty. The message count stays 1 and
    // only Kopie1.bmp is in the folder.
    fixture.window->stbMAIN_PanelClick(12);
    QCOMPARE(fixture.dialogs.messages().size(), 1);
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList({"Kopie1.bmp"}));
}

void clsSEITENBEFEHLE_test::pagePicturesInADocument()
{
    PagesFixture fixture;
    fixture.window->mdiArea()->setActiveSubWindow(fixture.single);
    // With the single page active, panel 13 writes an .odt document of its pictures. It then asks
    // the environment to open that document.
    fixture.window->stbMAIN_PanelClick(13);
    QVERIFY(fixture.dialogs.messages().isEmpty());
    QCOMPARE(fixture.env.opened.size(), 1);
    const QString document = fixture.env.opened[0];
    QVERIFY(document.endsWith(".odt"));
    QString content;
    // unzip -p writes content.xml to standard output. It must name picBILD11 and hold exactly one
    // image.
    QVERIFY2(unzip({"-p", document, "content.xml"}, content), qPrintable(content));
    QVERIFY(content.contains("picBILD11"));
    QCOMPARE(content.count("<draw:image"), 1);
    QString listing;
    // unzip -Z1 lists only the entry names, one per line. Exactly one entry lies under Pictures/.
    QVERIFY2(unzip({"-Z1", document}, listing), qPrintable(listing));
    const QStringList entries = listing.split('\n', Qt::SkipEmptyParts);
    QCOMPARE(entries.filter("Pictures/").size(), 1);
    // The first document is removed before the failing run.
    QFile::remove(document);
    // No application to open it: the command's error message.
    fixture.env.openWorks = false;
    fixture.window->stbMAIN_PanelClick(13);
    QCOMPARE(fixture.dialogs.messages().size(), 1);
    QCOMPARE(fixture.dialogs.messages()[0].title, QString("Word"));
    QVERIFY(fixture.dialogs.messages()[0].text.startsWith("VB-Error: 429"));
}

void clsSEITENBEFEHLE_test::closingThePages()
{
    PagesFixture fixture;
    frmMAIN& window = *fixture.window;
    window.stbMAIN_PanelClick(15);
    // Deletion on close is deferred to the event loop, so QTRY_COMPARE waits until a single
    // sub-window remains.
    QTRY_COMPARE(window.mdiArea()->subWindowList().size(), 1);
    QCOMPARE(window.state(), frmMAIN::State::Start);
    for (const char* name : {"mnuDATEI", "mnuAUSWERTEN", "mnuEXTRAS"})
        QVERIFY(window.action(name)->isEnabled());
    // In the Start state panels 10 to 15 are all hidden.
    for (int number = 10; number <= 15; ++number)
        QVERIFY(!window.panel(number)->isVisible());
}

VALDOR_TEST_MAIN(clsSEITENBEFEHLE_test)
#include "clsSEITENBEFEHLE_test.moc"
