// Start-up: VALDOR started as a process from a demo installation until its
// start screen's first paint, against the bare program (bare_window.cpp:
// the same window, menus and panels, nothing else) started the same way;
// under the offscreen platform and under an X server of its own (Xvfb).
// Compaction of the working copy against the engine's own compacted copy of
// the same file, synced and put in its place the same way.
#include "Bench.h"
#include "BenchInstallation.h"
#include "Compaction.h"
#include "Connection.h"
#include "FileSystem.h"
#include "FrameProgram.h"
#include "StartupView.h"
#include "SystemEnvironment.h"
#include "Transaction.h"
#include "WorkingContext.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sqlite3.h>
#include <unistd.h>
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

double best(const std::vector<double>& values)
{
    return *std::min_element(values.begin(), values.end());
}

// The user's own name (the hand-over row is the started program's user's)
// with the settings kept in memory: the started program reads them from
// the settings file written for it.
class LayoutEnvironment : public SystemEnvironment {
public:
    QString setting(const QString& key) const override { return m_settings.value(key); }
    void setSetting(const QString& key, const QString& value) override { m_settings[key] = value; }
    const QHash<QString, QString>& settings() const { return m_settings; }

private:
    QHash<QString, QString> m_settings;
};

// A demo installation of the built program in a folder of its own, with a
// home and a settings folder of its own for the started processes. The frame
// program is left out, so that closing VALDOR starts nothing.
struct ProcessInstallation {
    QTemporaryDir dir;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();

    ProcessInstallation()
    {
        LayoutEnvironment layout;
        FrameProgram::layOutDemo(dir.path(), VALDOR_PROGRAM_DIR, layout);
        QFile::remove(dir.filePath(SystemEnvironment::executableName("TERRAVIS")));
        const QString config = dir.filePath("config");
        // The settings file as the program's own settings store keeps it.
        QSettings settings(config + "/TERRAVIS/TERRAVIS.conf", QSettings::IniFormat);
        settings.beginGroup("Extras");
        for (auto it = layout.settings().begin(); it != layout.settings().end(); ++it)
            settings.setValue(it.key(), it.value());
        settings.sync();
        environment.insert("HOME", dir.path());
        environment.insert("XDG_CONFIG_HOME", config);
        environment.insert("VALDOR_FIRST_PAINT", "1");
    }
    QString program() const { return dir.filePath("VALDOR/" + SystemEnvironment::executableName("VALDOR")); }
};

std::chrono::steady_clock::duration::rep nowNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

struct StartTimes {
    std::vector<double> firstPaint;
    std::vector<double> exit;
    int failed = 0;
};

// Starts the program and waits for its end: milliseconds from the start to
// the first paint it reports (on the same monotonic clock), and to its exit.
void startOnce(const QString& program, const QProcessEnvironment& environment, StartTimes& times)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProgram(program);
    const auto started = nowNanoseconds();
    process.start();
    const bool ended = process.waitForFinished(60000);
    const auto exited = nowNanoseconds();
    const QByteArray output = process.readAllStandardOutput();
    const qsizetype at = output.indexOf("first paint ");
    if (!ended || at < 0 || process.exitCode() != 0) {
        if (!ended)
            process.kill(), process.waitForFinished();
        ++times.failed;
        return;
    }
    const long long painted = output.mid(at + 12).trimmed().split('\n').first().toLongLong();
    times.firstPaint.push_back(double(painted - started) / 1e6);
    times.exit.push_back(double(exited - started) / 1e6);
}

// An X server of the bench's own on a free display (none without Xvfb).
struct XServer {
    QProcess process;
    QString display;

    XServer()
    {
        const QString xvfb = QStandardPaths::findExecutable("Xvfb");
        if (xvfb.isEmpty())
            return;
        process.start(xvfb, {"-displayfd", "1", "-screen", "0", "1920x1080x24", "-nolisten", "tcp"});
        if (process.waitForReadyRead(10000))
            display = ":" + QString::fromLatin1(process.readLine()).trimmed();
    }
    ~XServer()
    {
        process.terminate();
        process.waitForFinished(5000);
    }
};

void startUpOn(const QString& platform, const QProcessEnvironment& base, const QString& program)
{
    constexpr int Runs = 15;
    StartTimes valdor, bare;
    // A first start of each fills the system's file cache; not counted.
    StartTimes warming;
    startOnce(program, base, warming);
    startOnce(VALDOR_BARE_WINDOW, base, warming);
    for (int i = 0; i < Runs; ++i) {
        startOnce(program, base, valdor);
        startOnce(VALDOR_BARE_WINDOW, base, bare);
    }
    if (valdor.firstPaint.empty() || bare.firstPaint.empty() || valdor.failed || bare.failed) {
        std::printf("| %s | %d of %d VALDOR starts and %d bare starts failed | | |\n", qPrintable(platform),
                    valdor.failed, Runs, bare.failed);
        return;
    }
    printRow(platform + ", start to first paint, best of 15", {best(valdor.firstPaint), best(bare.firstPaint)});
    printRow(platform + ", start to first paint, median of 15", {median(valdor.firstPaint), median(bare.firstPaint)});
    printRow(platform + ", start to exit, median of 15", {median(valdor.exit), median(bare.exit)});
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
    const ProcessInstallation installation;
    printHead("VALDOR (start screen)", "bare program (main window)");
    QProcessEnvironment offscreen = installation.environment;
    offscreen.insert("QT_QPA_PLATFORM", "offscreen");
    startUpOn("offscreen", offscreen, installation.program());
    XServer server;
    if (server.display.isEmpty()) {
        std::printf("| xcb | no Xvfb to start | | |\n");
        return;
    }
    QProcessEnvironment xcb = installation.environment;
    xcb.insert("QT_QPA_PLATFORM", "xcb");
    xcb.insert("DISPLAY", server.display);
    startUpOn("Xvfb (xcb)", xcb, installation.program());
}

namespace {
// The floor of "Komprimieren": the engine's compacted copy of the working
// copy, synced to the disk and renamed over it, and the working copy opened
// again — the command's result, without its checks and message.
double engineCompaction(const QString& workingCopy, const QString& copy)
{
    QElapsedTimer timer;
    timer.start();
    sqlite3* db = nullptr;
    sqlite3_open_v2(workingCopy.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_stmt* vacuum = nullptr;
    sqlite3_prepare_v2(db, "VACUUM INTO ?", -1, &vacuum, nullptr);
    const QByteArray target = copy.toUtf8();
    sqlite3_bind_text(vacuum, 1, target.constData(), int(target.size()), SQLITE_STATIC);
    if (sqlite3_step(vacuum) != SQLITE_DONE)
        std::printf("\n(the engine's compaction failed: %s)\n", sqlite3_errmsg(db));
    sqlite3_finalize(vacuum);
    sqlite3_close_v2(db);
    const int handle = ::open(target.constData(), O_RDWR);
    ::fsync(handle);
    ::close(handle);
    std::filesystem::rename(target.toStdString(), workingCopy.toStdString());
    Connection reopened;
    reopened.open(Connection::connectionString(workingCopy));
    return timer.nsecsElapsed() / 1e6;
}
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
    printHead("\"Komprimieren\"", "engine's copy, synced and renamed");
    for (const qint64 size : {qint64(30'000'000), qint64(120'000'000)}) {
        const QString master = installation.dir.path() + "/bloated.mdb";
        FileSystem::copyFile(pristine, master, true);
        bloat(master, size);
        const double before = Compaction::megabytes(FileSystem::fileSize(master));
        double after = 0;
        const QString floorCopy = installation.dir.path() + "/floor.mdb";
        const Turns turns = takeTurns(
            5,
            [&] {
                context.cnnX().close();
                FileSystem::copyFile(master, workingCopy, true);
                context.cnnX().open(Connection::connectionString(workingCopy));
                const double ms = bestMilliseconds([&] { Compaction(context, "&Komprimieren").KOMPRIMIEREN(); }, 1);
                after = Compaction::megabytes(FileSystem::fileSize(workingCopy));
                return ms;
            },
            [&] {
                FileSystem::copyFile(master, floorCopy, true);
                return engineCompaction(floorCopy, installation.dir.path() + "/floor-compacted.mdb");
            });
        printRow(QString("%1 MB -> %2 MB, best of 5").arg(before, 0, 'f', 1).arg(after, 0, 'f', 1), turns);
        FileSystem::deleteFile(master);
    }
    context.endRun();
}
