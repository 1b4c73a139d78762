// The main window's start: what shows, in which order, and what is written
// before the working copy is made.
#include "Connection.h"
#include "FileSystem.h"
#include "Recordset.h"
#include "ScriptedDialogService.h"
#include "StatusPanel.h"
#include "TestEnvironment.h"
#include "TestMain.h"
#include "frmMAIN.h"
#include "mdiAUTOSTART.h"

#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <functional>

namespace {
// Counts the paints of the MDI area's background and of the start screen.
struct PaintWatch : QObject {
    QWidget* background = nullptr;
    int backgroundPaints = 0;
    int backgroundPaintsBeforeStartScreen = -1;
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            if (object == background)
                ++backgroundPaints;
            else if (object->objectName() == "mdiAUTOSTART" && backgroundPaintsBeforeStartScreen < 0)
                backgroundPaintsBeforeStartScreen = backgroundPaints;
        }
        return false;
    }
};

// Notes what the screen and the hand-over row show while a message is up.
struct WatchingDialogs : ScriptedDialogService {
    std::function<void()> onMessage;
    int msgBox(const QString& text, int style, const QString& title, const QString& helpFile,
               int helpContext) override
    {
        if (onMessage)
            onMessage();
        return ScriptedDialogService::msgBox(text, style, title, helpFile, helpContext);
    }
};

QString handOverProgram(const TestInstallation& install)
{
    Connection archive;
    archive.open(Connection::connectionString(install.databaseFolder() + "/ARCHIV.mdb"));
    return Recordset(archive, "SELECT [PROG] FROM [ADMIN] WHERE [BENUTZER]='TESTER'").Field(0).toText();
}
}

class StartUpTest : public QObject {
    Q_OBJECT

private slots:
    // The window's first paint holds the start screen, in front; the empty
    // frame is not painted first.
    void startScreenPaintsFirstAndOnce()
    {
        TestEnvironment env;
        ScriptedDialogService dialogs;
        TestInstallation install(env);
        frmMAIN window(install.programFolder());
        PaintWatch watch;
        watch.background = window.mdiArea()->viewport();
        qApp->installEventFilter(&watch);
        QVERIFY(window.startUp());
        QTRY_VERIFY(watch.backgroundPaintsBeforeStartScreen >= 0);
        qApp->removeEventFilter(&watch);
        QCOMPARE(watch.backgroundPaintsBeforeStartScreen, 0);
        QVERIFY(dialogs.shown().isEmpty());
        QCOMPARE(window.mdiArea()->subWindowList().size(), 1);
        QMdiSubWindow* start = window.mdiArea()->subWindowList().first();
        QCOMPARE(start->widget(), static_cast<QWidget*>(window.startScreen()));
        QCOMPARE(window.mdiArea()->activeSubWindow(), start);
        QVERIFY(start->isMaximized());
        QCOMPARE(start->size(), window.mdiArea()->viewport()->size());
        QCOMPARE(window.state(), frmMAIN::State::Start);
    }

    // The question about an interrupted run comes over the window with its
    // start screen, and the hand-over row is written before the working
    // copy is made.
    void handOverWrittenBeforeTheWorkingCopy()
    {
        TestEnvironment env;
        WatchingDialogs dialogs;
        TestInstallation install(env);
        const QString workingCopy = install.workingCopy("tester");
        QDir().mkpath(FileSystem::parentFolder(workingCopy));
        QVERIFY(QFile::copy(install.projectDatabase(), workingCopy));
        frmMAIN window(install.programFolder());
        bool windowShown = false;
        QString program;
        dialogs.onMessage = [&] {
            windowShown = window.isVisible() && window.startScreen() && window.startScreen()->isVisible();
            program = handOverProgram(install);
        };
        dialogs.answer(Msg::No);
        QVERIFY(window.startUp());
        QCOMPARE(dialogs.messages().size(), 1);
        QVERIFY(dialogs.messages()[0].text.startsWith("Programm wurde während der Ausführung unterbrochen!"));
        QVERIFY(windowShown);
        QCOMPARE(program, QString("VALDOR"));
        QVERIFY(window.context().cnnX().isOpen());
        QCOMPARE(window.panel(6)->text(), QString("B1-3.2"));
    }
};

VALDOR_TEST_MAIN(StartUpTest)
#include "StartUp_test.moc"
