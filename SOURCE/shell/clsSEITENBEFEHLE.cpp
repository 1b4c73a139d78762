#include "clsSEITENBEFEHLE.h"

#include "Clock.h"
#include "DialogService.h"
#include "EventWait.h"
#include "FileSystem.h"
#include "PrinterSurface.h"
#include "ResultPage.h"
#include "RuntimeError.h"
#include "StatusPanel.h"
#include "SystemEnvironment.h"
#include "WaitCursor.h"
#include "WorkingContext.h"
#include "frmANZEIGEN.h"
#include "frmMAIN.h"
#include "mdiAUTOSTART.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QScreen>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QTextImageFormat>
#include <optional>

namespace {
// The diagram pages of the input data come after the result pages.
const char* const PageGroups[] = {"mdiESEITE", "mdiSEITE", "mdiPSEITE", "mdiMSEITE", "mdiGRAFIK"};

ResultPage* pageOf(QMdiSubWindow* window)
{
    return window ? dynamic_cast<ResultPage*>(window->widget()) : nullptr;
}

// A file written beside its target under a passing name: it replaces the
// target only once it is whole, and goes when writing it failed.
class PartFile {
public:
    explicit PartFile(const QString& target)
        : m_target(target),
          m_part(FileSystem::join(FileSystem::parentFolder(target), "." + QFileInfo(target).fileName() + ".part"))
    {
    }
    ~PartFile()
    {
        if (!m_done && FileSystem::fileExists(m_part))
            QFile::remove(m_part);
    }
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;

    const QString& path() const { return m_part; }
    void commit()
    {
        if (!FileSystem::fileExists(m_part) || FileSystem::fileSize(m_part) == 0)
            throw RuntimeError::concerning(RuntimeError::PathFileAccessError, m_target);
        FileSystem::replaceFile(m_part, m_target);
        m_done = true;
    }

private:
    QString m_target;
    QString m_part;
    bool m_done = false;
};

// A file name typed by the user names a file in the folder, nothing else.
void checkFileName(const QString& name)
{
    if (name.contains('/') || name.contains('\\') || name == "." || name == "..")
        throw RuntimeError(RuntimeError::BadFileNameOrNumber);
}

// A record code as part of a file name: a character no file name may hold
// becomes "_".
QString fileNameOf(const QString& code)
{
    QString name = code;
    for (QChar& c : name)
        if (QStringLiteral("/\\:*?\"<>|").contains(c) || c.unicode() < 0x20)
            c = '_';
    return name;
}

// The first of stem-1, stem-2, ... (with the extension) that names no file in the folder.
QString firstFreeNumber(const QString& folder, const QString& stem, const QString& extension)
{
    int number = 1;
    while (FileSystem::fileExists(FileSystem::join(folder, stem + "-" + QString::number(number) + extension)))
        ++number;
    return stem + "-" + QString::number(number);
}

// The input box has closed, but the windows it covered show it until they
// are painted again: they are painted before the screen is photographed.
void repaintWindows()
{
    EventWait::doEvents();
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible())
            window->repaint();
    EventWait::doEvents();
}
}

clsSEITENBEFEHLE::clsSEITENBEFEHLE(frmMAIN& main)
    : m_main(main)
{
}

QList<QMdiSubWindow*> clsSEITENBEFEHLE::pageList(QMdiArea& area)
{
    QList<QMdiSubWindow*> list;
    const QList<QMdiSubWindow*> windows = area.subWindowList(QMdiArea::CreationOrder);
    for (const char* group : PageGroups)
        for (QMdiSubWindow* window : windows)
            if (window->widget() && window->widget()->objectName().contains(group, Qt::CaseInsensitive))
                list << window;
    return list;
}

int clsSEITENBEFEHLE::currentPage(QMdiArea& area)
{
    return int(pageList(area).indexOf(area.currentSubWindow())) + 1;
}

void clsSEITENBEFEHLE::anzeigen()
{
    frmANZEIGEN::open(m_main);
}

void clsSEITENBEFEHLE::drucken()
{
    QMdiArea& area = *m_main.mdiArea();
    const QList<QMdiSubWindow*> pages = pageList(area);
    const int n = int(pages.size());
    const int k = currentPage(area);
    PrintRequest request;
    request.maxPage = std::max(1, n);
    request.fromPage = request.toPage = k;
    // Without a printer the pages become a PDF file, proposed in the project
    // folder under the record's code.
    request.pdfPath = FileSystem::join(projectFolder(), recordFileName() + ".pdf");
    if (!DialogService::instance().printDialog(request))
        throw RuntimeError(RuntimeError::CommonDialogCancelled);
    WaitCursor hourglass;
    const int first = request.allPages ? 1 : std::max(1, request.fromPage);
    const int last = request.allPages ? n : std::min(n, request.toPage);
    // Every chosen page goes into one document; a PDF is written beside
    // its name first and takes the name only once it is whole.
    std::optional<PartFile> part;
    if (request.printerName.isEmpty())
        part.emplace(request.pdfPath);
    PrinterSurface printer(part ? part->path() : QString(), !part.has_value());
    if (!part)
        printer.usePrinter(request.printerName);
    for (int number = first; number <= last; ++number)
        if (ResultPage* page = pageOf(pages[number - 1]))
            page->DRUCKEN(printer);
    printer.endDoc();
    if (part && printer.hasFailed())
        throw RuntimeError::concerning(RuntimeError::PathFileAccessError, request.pdfPath);
    if (part && first <= last)
        part->commit();
}

QString clsSEITENBEFEHLE::copyFolder() const
{
    return FileSystem::join(FileSystem::join(m_main.context().PROJEKTSPFAD(), m_main.panel(2)->text()), "JPG");
}

QString clsSEITENBEFEHLE::projectFolder() const
{
    return FileSystem::parentFolder(m_main.context().projectDatabasePath());
}

QString clsSEITENBEFEHLE::recordFileName() const
{
    // Several active records show as the first code followed by ",...".
    return fileNameOf(m_main.panel(6)->text().section(',', 0, 0));
}

void clsSEITENBEFEHLE::kopie()
{
    const QString folder = copyFolder();
    if (!FileSystem::folderExists(folder))
        FileSystem::createFolder(folder);
    // The next number after the copies there are: a copy replaces another
    // one only when the user names it and says so.
    const QString proposed = firstFreeNumber(folder, fileNameOf(m_main.panel(6)->text()), ".bmp");
    const QString answer = DialogService::instance().inputBox(
        QString::fromUtf8("Bitte bestätigen oder ändern Sie den Dateinamen. Vorgabe: ") + folder + "/" + proposed
            + ".bmp",
        "KOPIE", proposed);
    if (answer.isEmpty())
        return;
    checkFileName(answer);
    const QString target = FileSystem::join(folder, answer + ".bmp");
    if (FileSystem::fileExists(target)) {
        const WorkingContext& context = m_main.context();
        const int replace = DialogService::instance().msgBox(
            context.text("Die Datei " + target + " existiert bereits. Soll sie ersetzt werden?",
                         "The file " + target + " already exists. Do you want to replace it?"),
            Msg::YesNo | Msg::Question, "KOPIE");
        if (replace != Msg::Yes)
            return;
    }
    WaitCursor hourglass;
    repaintWindows();
    QScreen* screen = QGuiApplication::primaryScreen();
    const QPixmap shot = screen ? screen->grabWindow(0) : QPixmap();
    EventWait::doEvents();
    PartFile part(target);
    if (shot.isNull() || !shot.save(part.path(), "BMP"))
        throw RuntimeError::concerning(RuntimeError::PathFileAccessError, target);
    part.commit();
    EventWait::doEvents();
}

void clsSEITENBEFEHLE::word()
{
    WaitCursor hourglass;
    ResultPage* page = m_main.activePage();
    if (!page)
        return;
    // Each visible picture of the page under its control name.
    QTextDocument document;
    QTextCursor cursor(&document);
    int number = 0;
    for (const ResultPage::Picture& picture : page->pictures()) {
        cursor.insertText(picture.name);
        cursor.insertBlock();
        const QString resource = QString("picture%1").arg(++number);
        document.addResource(QTextDocument::ImageResource, QUrl(resource), picture.image);
        QTextImageFormat image;
        image.setName(resource);
        // At its size on the screen: the document writer counts 96 pixels to the inch.
        image.setWidth(picture.image.width() * 96.0 / picture.image.logicalDpiX());
        image.setHeight(picture.image.height() * 96.0 / picture.image.logicalDpiY());
        cursor.insertImage(image);
        cursor.insertBlock();
    }
    const QString target = documentPath();
    {
        PartFile part(target);
        QTextDocumentWriter writer(part.path(), "odf");
        if (!writer.write(&document))
            throw RuntimeError::concerning(RuntimeError::PathFileAccessError, target);
        part.commit();
    }
    if (!m_main.environment().openDocument(target)) {
        // The document is written all the same: the user is told where it is.
        DialogService::instance().msgBox(
            m_main.context().text("Das Dokument ist gespeichert unter " + target
                                      + ".\nEs gibt kein Programm, das es öffnet.",
                                  "The document has been saved as " + target
                                      + ".\nThere is no application to open it."),
            Msg::OkOnly | Msg::Information, m_main.panel(13)->text());
    }
}

QString clsSEITENBEFEHLE::documentPath() const
{
    // The record's code and the time; a second document within the same
    // second is numbered on.
    const QString folder = projectFolder();
    const QString stem = recordFileName() + "-" + Clock::instance().now().toString("yyyyMMdd-hhmmss");
    QString name = stem;
    for (int number = 2; FileSystem::fileExists(FileSystem::join(folder, name + ".odt")); ++number)
        name = stem + "-" + QString::number(number);
    return FileSystem::join(folder, name + ".odt");
}

void clsSEITENBEFEHLE::schliessen()
{
    WaitCursor hourglass;
    for (QMdiSubWindow* window : m_main.mdiArea()->subWindowList())
        if (window->widget() != static_cast<QWidget*>(m_main.startScreen()))
            window->close();
    frmANZEIGEN::closeCurrent();
    m_main.setState(frmMAIN::State::Start);
}
