// The main window: time from start to the start screen shown, against a bare
// main window of the same toolkit; compaction of the working copy against the
// engine's own compacted copy of the same file.
#include "Bench.h"
#include "BenchInstallation.h"
#include "Connection.h"
#include "DialogService.h"
#include "FileSystem.h"
#include "FrameProgram.h"
#include "Schema.h"
#include "StartupView.h"
#include "SystemEnvironment.h"
#include "Transaction.h"
#include "WorkingContext.h"
#include "clsKOMPRIMIEREN.h"
#include "frmMAIN.h"
#include "mdiAUTOSTART.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QMainWindow>
#include <QMdiArea>
#include <QStatusBar>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
struct NoView : StartupView {
    void setEnglish() override {}
    void setPanel(int, const QString&, const QString&) override {}
};

using Installation = BenchInstallation;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Milliseconds from creating the window to its first complete paint, with
// pending window events done.
template <typename Start>
std::vector<double> startTimes(int runs, Start start)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        start([&](QWidget& window) {
            QCoreApplication::processEvents();
            window.repaint();
            times.push_back(timer.nsecsElapsed() / 1e6);
        });
    }
    return times;
}

// A database of the given size of which about a third stays in use.
void bloat(const QString& path, qint64 bytes)
{
    Connection connection;
    connection.open(Connection::connectionString(path));
    connection.execute("PRAGMA synchronous=OFF");
    connection.execute("CREATE TABLE [PAD] ([B] BLOB)");
    Transaction transaction(connection);
    for (qint64 written = 0; written < bytes; written += 100'000)
        connection.execute("INSERT INTO [PAD] VALUES (randomblob(100000))");
    transaction.commit();
    connection.execute("DELETE FROM [PAD] WHERE rowid % 3 <> 0");
}
}

BENCHMARK(shell_startup)
{
    Installation installation;
    constexpr int Runs = 15;
    const auto bare = startTimes(Runs, [](auto shown) {
        QMainWindow window;
        window.setCentralWidget(new QMdiArea);
        window.statusBar();
        window.showMaximized();
        shown(window);
    });
    bool startScreenShown = true;
    const auto valdor = startTimes(Runs, [&](auto shown) {
        frmMAIN window(installation.programFolder());
        window.startUp();
        shown(window);
        startScreenShown = startScreenShown && window.startScreen() && window.startScreen()->isVisible();
        window.close();   // the end of the run, not timed
    });
    std::printf("start to start screen shown: median %.1f ms (best %.1f ms), %d runs\n", median(valdor),
                *std::min_element(valdor.begin(), valdor.end()), Runs);
    std::printf("bare QMainWindow with QMdiArea shown: median %.1f ms (best %.1f ms)\n", median(bare),
                *std::min_element(bare.begin(), bare.end()));
    std::printf("start screen shown in every run: %s\n", startScreenShown ? "yes" : "NO");
}

BENCHMARK(shell_compaction)
{
    Installation installation;
    WorkingContext context(installation.programFolder());
    NoView view;
    context.start(view);
    const QString workingCopy = context.XMDBPFAD();
    const QString pristine = installation.dir.path() + "/pristine.mdb";
    FileSystem::copyFile(workingCopy, pristine, true);
    for (const qint64 size : {qint64(30'000'000), qint64(120'000'000)}) {
        const QString master = installation.dir.path() + "/bloated.mdb";
        FileSystem::copyFile(pristine, master, true);
        bloat(master, size);
        const double before = clsKOMPRIMIEREN::megabytes(FileSystem::fileSize(master));
        std::vector<double> command;
        std::vector<double> engine;
        double after = 0;
        for (int run = 0; run < 3; ++run) {
            context.cnnX().close();
            FileSystem::copyFile(master, workingCopy, true);
            context.cnnX().open(Connection::connectionString(workingCopy));
            QElapsedTimer timer;
            timer.start();
            clsKOMPRIMIEREN(context, "&Komprimieren").KOMPRIMIEREN();
            command.push_back(timer.nsecsElapsed() / 1e6);
            after = clsKOMPRIMIEREN::megabytes(FileSystem::fileSize(workingCopy));

            const QString copy = installation.dir.path() + "/engine-copy.mdb";
            timer.restart();
            Connection::compactDatabase(master, copy);
            engine.push_back(timer.nsecsElapsed() / 1e6);
            FileSystem::deleteFile(copy);
        }
        std::printf("compaction %.1f MB -> %.1f MB: command median %.1f ms, engine's VACUUM INTO copy median %.1f ms"
                    " (ratio %.2f)\n",
                    before, after, median(command), median(engine), median(command) / median(engine));
        FileSystem::deleteFile(master);
    }
    context.endRun();
}
