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
// Milliseconds that f takes, best of `repeat` runs.
double bestMilliseconds(const std::function<void()>& f, int repeat = 3);
