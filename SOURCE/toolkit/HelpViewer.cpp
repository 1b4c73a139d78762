/*
 * Keeps one help window at a time in the guarded pointer s_current. open checks that the file
 * exists, reuses the window while its parent still equals the current modal widget, and otherwise
 * deletes it and builds a new one under that widget. display then loads the HTML and scrolls to
 * the topic. The window deletes itself on close, so the QPointer drops back to null and the next
 * open builds a fresh viewer.
 */
#include "HelpViewer.h"

#include "RuntimeError.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QScreen>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

QPointer<HelpViewer> HelpViewer::s_current;

HelpViewer::HelpViewer(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName("cdlHILFE");
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_browser = new QTextBrowser(this);
    m_browser->setOpenExternalLinks(true);
    layout->addWidget(m_browser);
    // Without a primary screen, a 1024 by 768 area is assumed. With 1920 by 1080 available, the
    // size is min(820, 1440) by min(700, 864) = 820 by 700.
    const QSize screen = QApplication::primaryScreen() ? QApplication::primaryScreen()->availableSize()
                                                         : QSize(1024, 768);
    resize(qMin(820, screen.width() * 3 / 4), qMin(700, screen.height() * 4 / 5));
}

HelpViewer* HelpViewer::current()
{
    return s_current;
}

void HelpViewer::closeCurrent()
{
    if (s_current)
        s_current->close();
}

HelpViewer* HelpViewer::open(const QString& file, const QString& title, int topic)
{
    if (!QFileInfo(file).isFile())
        throw RuntimeError::concerning(RuntimeError::FileNotFound, file);
    // A window outside the modal one would be blocked by it: the viewer then
    // belongs to the modal window for as long as that one is open.
    QWidget* modal = QApplication::activeModalWidget();
    // A viewer under a modal window that has since closed, or one without a parent while a modal
    // window is now open, is replaced rather than reparented.
    if (s_current && s_current->parentWidget() != modal)
        delete s_current.data();
    if (!s_current)
        s_current = new HelpViewer(modal);
    s_current->display(file, title, topic);
    return s_current;
}

void HelpViewer::display(const QString& file, const QString& title, int topic)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        throw RuntimeError::concerning(RuntimeError::PermissionDenied, file);
    m_file = file;
    m_topic = topic;
    setWindowTitle(title);
    // Relative image and link paths in the HTML resolve against the help file's folder.
    m_browser->setSearchPaths({QFileInfo(file).absolutePath()});
    m_browser->setHtml(QString::fromUtf8(in.readAll()));
    show();
    raise();
    activateWindow();
    // Topic 0 or less returns to the start, so a reused viewer does not stay at the previous
    // topic.
    if (topic > 0)
        m_browser->scrollToAnchor(QString("topic-%1").arg(topic));
    else
        m_browser->moveCursor(QTextCursor::Start);
}
