/*
 * Holds the benchmark program's driver and shared helpers. `main` walks the list `benchmarks()`
 * returns, running every entry whose name is on the command line, or all of them when none is
 * given, and ends with the process's peak memory. The timing helpers keep the fastest of several
 * runs, and `takeTurns` alternates a program run with a floor run so that both meet the same
 * machine load. `printHead` and `printRow` write the results as a Markdown table. `processPeakMiB`
 * and the in-place writers serve benchmarks that measure other processes or write files beside
 * their place.
 */
#include "Bench.h"

#include <QFile>
#include <QProcess>

#include <QApplication>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <sys/resource.h>

std::vector<Benchmark>& benchmarks()
{
    // A function-local static is built on its first call, so code in other translation units that
    // adds to the list never finds it unconstructed.
    static std::vector<Benchmark> all;
    return all;
}

double peakMemoryMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // On Linux `ru_maxrss` is in KiB, so dividing by 1024 gives MiB. It is the high-water mark of
    // the whole process, so it never falls between benchmarks.
    return usage.ru_maxrss / 1024.0;
}

double processPeakMiB(const QStringList& arguments)
{
    QProcess process;
    // `VALDOR_BENCH_PEAK` runs the given command and prints the peak in KiB on its last line of
    // output. A wait past 600 s, a crash or a nonzero exit gives -1.
    process.start(VALDOR_BENCH_PEAK, arguments);
    if (!process.waitForFinished(600000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return -1;
    bool number = false;
    // Only the last output line counts. If it reads "51200" the result is 50.0 MiB; anything that
    // is not a number gives -1.
    const double kib = process.readAllStandardOutput().trimmed().split('\n').last().toDouble(&number);
    return number ? kib / 1024.0 : -1;
}

void syncInPlace(const QString& beside, const QString& path)
{
    // The file beside the target is synced before the rename, so the rename never puts into place
    // a file whose data is still only in the cache.
    const int handle = ::open(QFile::encodeName(beside).constData(), O_RDWR);
    ::fsync(handle);
    ::close(handle);
    std::rename(QFile::encodeName(beside).constData(), QFile::encodeName(path).constData());
}

void writeInPlace(const QString& path, const QByteArray& bytes)
{
    const QString beside = path + ".new";
    std::FILE* file = std::fopen(QFile::encodeName(beside).constData(), "wb");
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), file);
    // `fflush` hands stdio's buffer to the kernel first, because `fsync` only writes out what the
    // kernel already holds. The rename then replaces `path` with the whole file at once.
    std::fflush(file);
    ::fsync(::fileno(file));
    std::fclose(file);
    std::rename(QFile::encodeName(beside).constData(), QFile::encodeName(path).constData());
}

double milliseconds(const std::function<void()>& f)
{
    QElapsedTimer timer;
    timer.start();
    f();
    return timer.nsecsElapsed() / 1e6;
}

double bestMilliseconds(const std::function<void()>& f, int repeat)
{
    // Starting at 1e300 lets the first run always win. With `repeat` at 0 the result stays 1e300.
    double best = 1e300;
    for (int i = 0; i < repeat; ++i) {
        QElapsedTimer timer;
        timer.start();
        f();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

Turns takeTurns(int runs, const std::function<double()>& program, const std::function<double()>& floor)
{
    Turns best;
    // Each round runs the program first and the floor second, and keeps each side's minimum on its
    // own.
    for (int i = 0; i < runs; ++i) {
        best.program = std::min(best.program, program());
        best.floor = std::min(best.floor, floor());
    }
    return best;
}

namespace {
QString shown(double ms)
{
    // Times under 10 ms keep two decimals and the rest one: 3.456 gives "3.46 ms" and 12.34 gives
    // "12.3 ms".
    return QString::number(ms, 'f', ms < 10 ? 2 : 1) + " ms";
}
}

void printHead(const char* program, const char* floor)
{
    std::printf("\n| case | %s | %s | ratio |\n|---|---|---|---|\n", program, floor);
}

void printRow(const QString& what, const Turns& turns)
{
    std::printf("| %s | %s | %s | %.2f |\n", qPrintable(what), qPrintable(shown(turns.program)),
                qPrintable(shown(turns.floor)), turns.ratio());
    // Flushing makes each row appear as soon as it is done, even when stdout is a pipe and a
    // benchmark runs for minutes.
    std::fflush(stdout);
}

int main(int argc, char* argv[])
{
    // This is checked before any `QApplication` exists, so a floor process measured from outside
    // holds no GUI state in its peak memory.
    if (argc == 4 && std::strcmp(argv[1], "--cli-floor") == 0)
        return cliFloorProcess(argv[2], argv[3]);
    // The offscreen platform lets the run go without a display, while a platform the caller has
    // set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    // The arguments after the program's own name are benchmark names.
    const QStringList wanted = QApplication::arguments().mid(1);
    for (const Benchmark& benchmark : benchmarks()) {
        if (!wanted.isEmpty() && !wanted.contains(benchmark.name))
            continue;
        std::printf("\n#### `%s`\n", qPrintable(benchmark.name));
        std::fflush(stdout);
        benchmark.run();
    }
    std::printf("\nPeak memory of the whole run: %.1f MiB.\n", peakMemoryMiB());
    return 0;
}
