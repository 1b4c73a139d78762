#include "clsSEITENBEFEHLE.h"

#include "DialogService.h"
#include "EventWait.h"
#include "FileSystem.h"
#include "PrinterSurface.h"
#include "ResultPage.h"
#include "RuntimeError.h"
#include "StatusPanel.h"
#include "SystemEnvironment.h"
#include "WaitCursor.h"
#include "frmANZEIGEN.h"
#include "frmMAIN.h"
#include "mdiAUTOSTART.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QScreen>
#include <QStandardPaths>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QTextImageFormat>
#include <optional>

namespace {
const char* const PageGroups[] = {"mdiESEITE", "mdiSEITE", "mdiPSEITE", "mdiMSEITE"};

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

void clsSEITENBEFEHLE::kopie()
{
    const QString folder = copyFolder();
    if (!FileSystem::folderExists(folder))
        FileSystem::createFolder(folder);
    const QString proposed = m_main.panel(6)->text() + "-1";
    const QString answer = DialogService::instance().inputBox(
        QString::fromUtf8("Bitte bestätigen oder ändern Sie den Dateinamen. Vorgabe: ") + folder + "/" + proposed
            + ".bmp",
        "KOPIE", proposed);
    if (answer.isEmpty())
        return;
    checkFileName(answer);
    WaitCursor hourglass;
    QScreen* screen = QGuiApplication::primaryScreen();
    const QPixmap shot = screen ? screen->grabWindow(0) : QPixmap();
    EventWait::doEvents();
    const QString target = FileSystem::join(folder, answer + ".bmp");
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
        // Shown at its size on the screen, in points of the document.
        image.setWidth(picture.image.width() * 72.0 / picture.image.logicalDpiX());
        image.setHeight(picture.image.height() * 72.0 / picture.image.logicalDpiY());
        cursor.insertImage(image);
        cursor.insertBlock();
    }
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!FileSystem::folderExists(folder))
        folder = QDir::tempPath();
    const QString target = FileSystem::join(
        folder, page->pageName() + "-" + QDateTime::currentDateTime().toString("yyyyMMdd-hhmmss") + ".odt");
    {
        PartFile part(target);
        QTextDocumentWriter writer(part.path(), "odf");
        if (!writer.write(&document))
            throw RuntimeError::concerning(RuntimeError::PathFileAccessError, target);
        part.commit();
    }
    if (!m_main.environment().openDocument(target))
        throw RuntimeError::concerning(RuntimeError::CannotCreateObject, "no application opens " + target);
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
