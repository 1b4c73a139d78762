// The page commands: the page list's order, printing all pages or a range
// into one document, the page-choice dialog, the screen copy, the pictures
// in a text document and closing the pages.
#include "Clock.h"
#include "FileContent.h"
#include "FileSystem.h"
#include "MainWindowFixture.h"
#include "PageCommands.h"
#include "PdfText.h"
#include "QtDialogService.h"
#include "ResultPage.h"
#include "SmallDisk.h"
#include "StatusPanel.h"
#include "TestMain.h"
#include "frmANZEIGEN.h"
#include "mdiMSEITE1.h"
#include "mdiSEITE1.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {
// Two records, calculated; the multiple page loaded before the single one.
struct PagesFixture : MainWindowFixture {
    PagesFixture()
    {
        addRecord(cnnX(), 1, "B1", 2.65f, 1, {workedExample()});
        addRecord(cnnX(), 2, "B2", 2.65f, 1, {{119.0f, 100.0f, 20.0f, 0.0f, 0.0f, 50.0f}});
        cnnX().execute("INSERT INTO [A2] SELECT [ID],[I1],2,1.6,0.225,0.65,0.9,2,0.25 FROM [E2]");
        cnnX().execute("INSERT INTO [M1] ([IDM],[KOM]) VALUES (1,'Reihe')");
        multiple = add(new mdiMSEITE1(*window));
        single = add(new mdiSEITE1(*window));
    }

    template <typename Page>
    QMdiSubWindow* add(Page* page)
    {
        QMdiSubWindow* sub = window->mdiArea()->addSubWindow(page, Qt::SubWindow | Qt::FramelessWindowHint);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->showMaximized();
        page->load();
        return sub;
    }

    QMdiSubWindow* multiple;
    QMdiSubWindow* single;
    QTemporaryDir dir;
};

// What unzip writes for the arguments; empty, with the reason on the test's
// output, when unzip is missing or fails, as on an archive that is not whole,
// so that the test fails instead of passing over the document.
QByteArray unzip(const QStringList& arguments)
{
    const QString program = QStandardPaths::findExecutable("unzip");
    if (program.isEmpty()) {
        qWarning("unzip is not installed (tools/build.sh installs it)");
        return {};
    }
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qWarning("unzip %s failed: %s", qPrintable(arguments.join(' ')), process.readAllStandardError().constData());
        return {};
    }
    return process.readAllStandardOutput();
}

QByteArray zipEntry(const QString& archive, const QString& entry)
{
    return unzip({"-p", archive, entry});
}

QStringList zipEntries(const QString& archive)
{
    return QString::fromUtf8(unzip({"-Z1", archive})).split('\n', Qt::SkipEmptyParts);
}

void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(content);
}

// The time of the documents of a test.
struct FixedClock : Clock {
    FixedClock() { Clock::install(this); }
    ~FixedClock() override { Clock::install(nullptr); }
    QDateTime now() const override { return QDateTime(QDate(2026, 12, 13), QTime(10, 15, 30)); }
};

// The toolkit's dialogs in place of the scripted ones while it lives.
struct RealDialogs {
    QtDialogService service;
    RealDialogs() { DialogService::install(&service); }
    ~RealDialogs() { DialogService::install(nullptr); }
};

// Runs action on the next modal window of kind T as soon as it is shown
// (from the event loop of the dialog that the command runs meanwhile).
template <typename T>
void onModal(std::function<void(T&)> action)
{
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        auto* window = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!window || !window->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        action(*window);
    });
    timer->start();
}

// Replaces the text of the focused line edit of a dialog by typing.
bool typeInto(QDialog& dialog, const QString& text)
{
    auto* edit = qobject_cast<QLineEdit*>(dialog.focusWidget());
    if (!edit)
        return false;
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
    return true;
}

// Whether an image holds pure red pixels.
bool holdsRed(const QImage& image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            if (rgb.pixel(x, y) == qRgb(255, 0, 0))
                return true;
    return false;
}
}

class PageCommands_test : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void pageListOrder();
    void printing_data();
    void printing();
    void printCancelled();
    void printProposesTheProjectFolder();
    void pdfWithoutPrinterAsksBeforeReplacing_data();
    void pdfWithoutPrinterAsksBeforeReplacing();
    void pdfWithoutPrinterOffersThePages();
    void printingOnAFullDisk();
    void pageChoice_data();
    void pageChoice();
    void screenCopy();
    void screenCopiesAreNumberedOn();
    void screenCopyShowsNoInputBox();
    void pagePicturesInADocument();
    void documentWithoutApplication();
    void closingThePages();
};

void PageCommands_test::initTestCase()
{
    // No printer, whatever the machine has: printing asks for a PDF file.
    qputenv("CUPS_SERVER", "/nonexistent/cups.sock");
}

void PageCommands_test::pageListOrder()
{
    PagesFixture fixture;
    const QList<QMdiSubWindow*> pages = PageCommands::pageList(*fixture.window->mdiArea());
    QCOMPARE(pages, QList<QMdiSubWindow*>({fixture.single, fixture.multiple}));
    fixture.window->mdiArea()->setActiveSubWindow(fixture.multiple);
    QCOMPARE(PageCommands::currentPage(*fixture.window->mdiArea()), 2);
}

void PageCommands_test::printing_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<bool>("singlePrinted");
    QTest::addColumn<bool>("multiplePrinted");
    QTest::newRow("all pages") << 0 << 0 << true << true;
    QTest::newRow("page 2") << 2 << 2 << false << true;
    QTest::newRow("page 1") << 1 << 1 << true << false;
}

void PageCommands_test::printing()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(bool, singlePrinted);
    QFETCH(bool, multiplePrinted);
    PagesFixture fixture;
    const QString pdf = fixture.dir.filePath("Seiten.pdf");
    fixture.dialogs.answerPrint(pdf, from, to);
    fixture.window->stbMAIN_PanelClick(11);
    // The dialog offered pages 1 to 2 with the page in front (the single one, 1).
    QCOMPARE(fixture.dialogs.shown().size(), 1);
    QCOMPARE(fixture.dialogs.shown()[0].text, QString("1 2 1 1"));
    QVERIFY(fixture.dialogs.messages().isEmpty());
    QCOMPARE(QDir(fixture.dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"Seiten.pdf"}));
    QString text;
    QVERIFY(pdfText(pdf, text));
    QCOMPARE(text.count('\f'), int(singlePrinted) + int(multiplePrinted));
    QCOMPARE(text.contains(QString::fromUtf8("Datensatz B1\n")) || text.contains(QString::fromUtf8("Datensatz B1 ")),
             singlePrinted);
    QCOMPARE(text.contains(QString::fromUtf8("Datensätze B1, B2")), multiplePrinted);
}

void PageCommands_test::printCancelled()
{
    PagesFixture fixture;
    fixture.window->stbMAIN_PanelClick(11);
    QVERIFY(fixture.dialogs.messages().isEmpty());
    // A PDF that cannot be written reports itself and leaves nothing behind.
    fixture.dialogs.answerPrint(fixture.dir.filePath("fehlt/Seiten.pdf"));
    fixture.window->stbMAIN_PanelClick(11);
    QVERIFY(!fixture.dialogs.messages().isEmpty());
    QVERIFY(!FileSystem::folderExists(fixture.dir.filePath("fehlt")));
    QCOMPARE(fixture.window->panel(11)->bevel(), StatusPanel::Bevel::Raised);
}

void PageCommands_test::printProposesTheProjectFolder()
{
    PagesFixture fixture;
    fixture.window->AKTANZEIGEN();   // "B1,..."
    fixture.window->stbMAIN_PanelClick(11);
    QCOMPARE(fixture.dialogs.shown().size(), 1);
    QCOMPARE(fixture.dialogs.shown()[0].proposal,
             fixture.window->context().PROJEKTSPFAD() + "/TE0000.00/B1.pdf");
}

// Without a printer, "Drucken" writes a PDF file: a name typed without
// ".pdf" gets it, and an existing file of that name is replaced only when
// the user says so.
void PageCommands_test::pdfWithoutPrinterAsksBeforeReplacing_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("replace");
    QTest::newRow("without .pdf, kept") << "Seiten" << false;
    QTest::newRow("without .pdf, replaced") << "Seiten" << true;
    QTest::newRow("with .pdf, kept") << "Seiten.pdf" << false;
    QTest::newRow("with .pdf, replaced") << "Seiten.pdf" << true;
}

void PageCommands_test::pdfWithoutPrinterAsksBeforeReplacing()
{
    QFETCH(QString, typed);
    QFETCH(bool, replace);
    QVERIFY(QPrinterInfo::defaultPrinter().isNull());
    PagesFixture fixture;
    RealDialogs dialogs;
    const QString existing = fixture.dir.filePath("Seiten.pdf");
    writeFile(existing, "earlier pages");
    QString question;
    bool typedIn = false;
    onModal<QDialog>([&](QDialog& dialog) {
        onModal<QMessageBox>([&](QMessageBox& box) {
            question = box.text();
            QTest::mouseClick(box.button(replace ? QMessageBox::Yes : QMessageBox::No), Qt::LeftButton);
        });
        typedIn = typeInto(dialog, fixture.dir.filePath(typed));
        if (!typedIn) {
            dialog.reject();
            return;
        }
        QTest::keyClick(dialog.focusWidget(), Qt::Key_Return);
        // Kept: the dialog is still open for another name; it is cancelled.
        if (dialog.isVisible())
            QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    fixture.window->stbMAIN_PanelClick(11);
    QVERIFY(typedIn);
    QCOMPARE(question, QString("%1 already exists.\nDo you want to overwrite it?").arg(existing));
    QCOMPARE(contentOf(existing).startsWith("%PDF"), replace);
    QCOMPARE(QDir(fixture.dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Seiten.pdf"});
}

// Without a printer the pages can still be chosen, and the file is
// proposed in the project folder under the record's code.
void PageCommands_test::pdfWithoutPrinterOffersThePages()
{
    QVERIFY(QPrinterInfo::defaultPrinter().isNull());
    PagesFixture fixture;
    fixture.window->AKTANZEIGEN();
    RealDialogs dialogs;
    const QString pdf = fixture.window->context().PROJEKTSPFAD() + "/TE0000.00/B1.pdf";
    QString proposed;
    QList<int> limits;
    onModal<QDialog>([&](QDialog& dialog) {
        if (auto* edit = qobject_cast<QLineEdit*>(dialog.focusWidget()))
            proposed = edit->text();
        const QList<QSpinBox*> pages = dialog.findChildren<QSpinBox*>();
        if (pages.size() != 2) {
            dialog.reject();
            return;
        }
        limits = {pages[0]->minimum(), pages[0]->maximum(), pages[0]->value(), pages[1]->value()};
        // Page 2 only: from 2 to 2, typed in.
        for (QSpinBox* page : pages) {
            page->setFocus();
            page->selectAll();
            QTest::keyClicks(page, "2");
        }
        QTest::keyClick(pages[1], Qt::Key_Return);
    });
    fixture.window->stbMAIN_PanelClick(11);
    QCOMPARE(proposed, pdf);
    QCOMPARE(limits, QList<int>({1, 2, 1, 1}));
    QString text;
    QVERIFY(pdfText(pdf, text));
    QCOMPARE(text.count('\f'), 1);
    QVERIFY(text.contains(QString::fromUtf8("Datensätze B1, B2")));
}

// A PDF cut short by a full disk is a failed print: the standard message
// naming the file, and nothing half-written left.
void PageCommands_test::printingOnAFullDisk()
{
    SmallDisk disk(256 * 1024);
    REQUIRE_SMALL_DISK(disk);
    for (int free : {12288, 8192, 4096}) {
        QVERIFY(disk.leaveFree(free));
        PagesFixture fixture;
        const QString pdf = disk.filePath("Seiten.pdf");
        fixture.dialogs.answerPrint(pdf);
        fixture.window->stbMAIN_PanelClick(11);
        QCOMPARE(fixture.dialogs.messages().size(), 1);
        QVERIFY2(fixture.dialogs.messages()[0].text.contains(pdf), qPrintable(fixture.dialogs.messages()[0].text));
        QCOMPARE(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden), QStringList({".filler"}));
    }
}

void PageCommands_test::pageChoice_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("clamped");
    QTest::addColumn<bool>("singleShown");
    QTest::newRow("2") << "2" << "2" << false;
    QTest::newRow("1") << "1" << "1" << true;
    QTest::newRow("beyond the count") << "9" << "2" << false;
    QTest::newRow("0") << "0" << "1" << true;
    QTest::newRow("not a number") << "x" << "1" << true;
}

void PageCommands_test::pageChoice()
{
    QFETCH(QString, typed);
    QFETCH(QString, clamped);
    QFETCH(bool, singleShown);
    PagesFixture fixture;
    fixture.window->stbMAIN_PanelClick(10);
    frmANZEIGEN* dialog = frmANZEIGEN::current();
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), QString("Anzeigen"));
    QCOMPARE(dialog->lblANZAHL()->text(), QString("2"));
    QCOMPARE(dialog->txtSEITE()->text(), QString("1"));
    dialog->txtSEITE()->setText(typed);
    dialog->txtSEITE_LostFocus();
    QCOMPARE(dialog->txtSEITE()->text(), clamped);
    // OK clamps as well.
    dialog->txtSEITE()->setText(typed);
    dialog->cmdOK()->click();
    QCOMPARE(fixture.single->isVisible(), singleShown);
    QCOMPARE(fixture.multiple->isVisible(), !singleShown);
    QCOMPARE(fixture.window->state(), singleShown ? frmMAIN::State::Page : frmMAIN::State::MultiplePage);
}

void PageCommands_test::screenCopy()
{
    PagesFixture fixture;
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
    QCOMPARE(file.read(2), QByteArray("BM"));
    QVERIFY(!QImage(file.fileName()).isNull());
    // A name that leaves the folder is refused; an empty answer ends quietly.
    fixture.dialogs.answerInput("../weg");
    fixture.window->stbMAIN_PanelClick(12);
    QCOMPARE(fixture.dialogs.messages().size(), 1);
    QVERIFY(!FileSystem::fileExists(folder + "/../weg.bmp"));
    fixture.window->stbMAIN_PanelClick(12);
    QCOMPARE(fixture.dialogs.messages().size(), 1);
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList({"Kopie1.bmp"}));
}

// Each "Kopie" proposes the next number; a name that exists is replaced
// only when the user says so.
void PageCommands_test::screenCopiesAreNumberedOn()
{
    PagesFixture fixture;
    fixture.cnnX().execute("UPDATE [E1] SET [AKT]=0 WHERE [ID]=2");
    fixture.window->AKTANZEIGEN();   // "B1"
    const QString folder = fixture.window->context().PROJEKTSPFAD() + "/TE0000.00/JPG";
    QWidget* page = fixture.single->widget();
    const auto proposal = [](const ScriptedDialogService::Shown& shown) { return shown.proposal; };
    fixture.dialogs.handleInput(proposal);
    QTest::keyClick(page, Qt::Key_C, Qt::ControlModifier);
    fixture.dialogs.handleInput(proposal);
    QTest::keyClick(page, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList({"B1-1.bmp", "B1-2.bmp"}));
    QCOMPARE(fixture.dialogs.shown()[1].proposal, QString("B1-2"));
    QVERIFY(fixture.dialogs.shown()[1].text.endsWith(folder + "/B1-2.bmp"));
    QVERIFY(fixture.dialogs.messages().isEmpty());

    // The user names the first copy again: kept on No, replaced on Yes.
    for (const int answer : {int(Msg::No), int(Msg::Yes)}) {
        writeFile(folder + "/B1-1.bmp", "earlier copy");
        fixture.dialogs.clear();
        fixture.dialogs.answerInput("B1-1");
        fixture.dialogs.answer(answer);
        QTest::keyClick(page, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(fixture.dialogs.shown()[0].proposal, QString("B1-3"));
        const auto messages = fixture.dialogs.messages();
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].text, "Die Datei " + folder + "/B1-1.bmp existiert bereits. Soll sie ersetzt werden?");
        QCOMPARE(messages[0].title, QString("KOPIE"));
        QCOMPARE(messages[0].style, int(Msg::YesNo | Msg::Question));
        QCOMPARE(contentOf(folder + "/B1-1.bmp").startsWith("BM"), answer == Msg::Yes);
    }
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList({"B1-1.bmp", "B1-2.bmp"}));
}

// The screen copy shows the screen as it is once the input box has gone,
// not the box: here a red box over the page that goes when it is answered.
void PageCommands_test::screenCopyShowsNoInputBox()
{
    PagesFixture fixture;
    frmMAIN& window = *fixture.window;
    auto* box = new QLabel(&window);
    box->setStyleSheet("background: #ff0000");
    box->setGeometry(100, 100, 200, 80);
    box->show();
    box->raise();
    QTRY_VERIFY(holdsRed(QGuiApplication::primaryScreen()->grabWindow(0).toImage()));
    fixture.dialogs.handleInput([box](const ScriptedDialogService::Shown&) {
        box->hide();
        return QString("Kopie1");
    });
    QTest::keyClick(fixture.single->widget(), Qt::Key_C, Qt::ControlModifier);
    const QImage copy(window.context().PROJEKTSPFAD() + "/TE0000.00/JPG/Kopie1.bmp");
    QVERIFY(!copy.isNull());
    QVERIFY(!holdsRed(copy));
}

// "Word" twice within a second: two documents, each named after the record
// and the time, holding the page's picture at its size on the screen.
void PageCommands_test::pagePicturesInADocument()
{
    PagesFixture fixture;
    FixedClock clock;
    fixture.cnnX().execute("UPDATE [E1] SET [AKT]=0 WHERE [ID]=2");
    fixture.window->AKTANZEIGEN();   // "B1"
    fixture.window->mdiArea()->setActiveSubWindow(fixture.single);
    QWidget* page = fixture.single->widget();
    QTest::keyClick(page, Qt::Key_W, Qt::ControlModifier);
    QTest::keyClick(page, Qt::Key_W, Qt::ControlModifier);
    QVERIFY(fixture.dialogs.messages().isEmpty());
    const QString stem = fixture.window->context().PROJEKTSPFAD() + "/TE0000.00/B1-20261213-101530";
    QCOMPARE(fixture.env.opened, QStringList({stem + ".odt", stem + "-2.odt"}));

    const QImage picture = dynamic_cast<ResultPage*>(page)->pictures().at(0).image;
    for (const QString& document : fixture.env.opened) {
        const QString content = QString::fromUtf8(zipEntry(document, "content.xml"));
        QVERIFY2(!content.isEmpty(), qPrintable(document));
        QVERIFY(content.contains("picBILD11"));
        QCOMPARE(content.count("<draw:image"), 1);
        // The picture's frame measures what the picture measures on the screen.
        const QRegularExpressionMatch size =
            QRegularExpression(R"(svg:width="([0-9.]+)pt" svg:height="([0-9.]+)pt")").match(content);
        QVERIFY2(size.hasMatch(), qPrintable(content));
        QVERIFY(qAbs(size.captured(1).toDouble() - picture.width() * 72.0 / picture.logicalDpiX()) < 0.01);
        QVERIFY(qAbs(size.captured(2).toDouble() - picture.height() * 72.0 / picture.logicalDpiY()) < 0.01);
        const QStringList pictures = zipEntries(document).filter("Pictures/");
        QCOMPARE(pictures.size(), 1);
        QCOMPARE(QImage::fromData(zipEntry(document, pictures[0])).size(), picture.size());
    }
}

// Without an application for it the user learns where the document is.
void PageCommands_test::documentWithoutApplication()
{
    PagesFixture fixture;
    FixedClock clock;
    fixture.window->AKTANZEIGEN();
    fixture.env.openWorks = false;
    fixture.window->mdiArea()->setActiveSubWindow(fixture.single);
    QTest::keyClick(fixture.single->widget(), Qt::Key_W, Qt::ControlModifier);
    const QString document = fixture.window->context().PROJEKTSPFAD() + "/TE0000.00/B1-20261213-101530.odt";
    QVERIFY(zipEntry(document, "content.xml").contains("picBILD11"));
    const auto messages = fixture.dialogs.messages();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].text, "Das Dokument ist gespeichert unter " + document
                                   + ".\nEs gibt kein Programm, das es öffnet.");
    QCOMPARE(messages[0].title, QString("Word"));
    QCOMPARE(messages[0].style, int(Msg::OkOnly | Msg::Information));
}

void PageCommands_test::closingThePages()
{
    PagesFixture fixture;
    frmMAIN& window = *fixture.window;
    window.stbMAIN_PanelClick(15);
    QTRY_COMPARE(window.mdiArea()->subWindowList().size(), 1);
    QCOMPARE(window.state(), frmMAIN::State::Start);
    for (const char* name : {"mnuDATEI", "mnuAUSWERTEN", "mnuEXTRAS"})
        QVERIFY(window.action(name)->isEnabled());
    for (int number = 10; number <= 15; ++number)
        QVERIFY(!window.panel(number)->isVisible());
}

VALDOR_TEST_MAIN(PageCommands_test)
#include "PageCommands_test.moc"
