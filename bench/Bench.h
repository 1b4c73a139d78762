#pragma once
// A tiny benchmark registry: each bench/*.cpp registers its benchmarks with
// BENCHMARK(name) { ... } and prints its own figures; `bench [name...]` runs
// all of them, or those whose names are given.
#include <QElapsedTimer>
#include <QString>
#include <functional>
#include <vector>

struct Benchmark {
    QString name;
    std::function<void()> run;
};

std::vector<Benchmark>& benchmarks();

struct BenchmarkRegistration {
    BenchmarkRegistration(const char* name, void (*function)()) { benchmarks().push_back({name, function}); }
};

#define BENCHMARK(name)                                                  \
    static void bench_##name();                                          \
    static BenchmarkRegistration registration_##name(#name, bench_##name); \
    static void bench_##name()

// Peak resident memory of the process so far, in MiB.
double peakMemoryMiB();
// The command line's floor as a process of its own (`bench --cli-floor
// PROJECT_DB CSV`), so that its peak memory is a whole process's.
int cliFloorProcess(const char* project, const char* csv);
// Peak resident memory in MiB of the program started with arguments (and
// waited for); negative when it failed.
double processPeakMiB(const QStringList& arguments);

// How the floors write a file as durably as the program: written beside its
// place, synced to the disk and renamed into it.
void writeInPlace(const QString& path, const QByteArray& bytes);
// A file already written beside its place (at beside) synced and renamed into it.
void syncInPlace(const QString& beside, const QString& path);

// Milliseconds that f takes, once.
double milliseconds(const std::function<void()>& f);
// Milliseconds that f takes, best of `repeat` runs.
double bestMilliseconds(const std::function<void()>& f, int repeat = 3);

// The best of each side when program and floor take turns `runs` times, so
// both meet the same load of the machine; each side returns the
// milliseconds of its timed part (its preparation stays outside).
struct Turns {
    double program = 1e300;
    double floor = 1e300;
    double ratio() const { return program / floor; }
};
Turns takeTurns(int runs, const std::function<double()>& program, const std::function<double()>& floor);

// Every case prints its figures as rows of a Markdown table, the layout of
// the README's tables: a head naming the two sides, then per case
// "| case | program | floor | ratio |".
void printHead(const char* program, const char* floor);
void printRow(const QString& what, const Turns& turns);
