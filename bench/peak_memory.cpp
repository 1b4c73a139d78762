// bench_peak PROGRAM [ARGUMENT...]: starts the program, waits for it and
// prints its peak resident memory in KiB. A process of its own, small and
// without the toolkit: a process started from a large one counts that one's
// memory in its own peak (the kernel keeps the peak across the start of the
// new program), so the benchmarks start the programs they measure from here.
#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char* argv[])
{
    if (argc < 2)
        return 2;
    const pid_t child = fork();
    if (child == 0) {
        execv(argv[1], argv + 1);
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child)
        return 1;
    std::printf("%ld\n", usage.ru_maxrss);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
