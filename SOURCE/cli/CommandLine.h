#pragma once
// CommandLine: VALDOR started from the command line to evaluate without a
// window ("VALDOR --evaluate PROJECT_DB [options]", "VALDOR --help"). It
// needs no display: the application runs on the offscreen platform, fonts
// come from the system's font configuration.
class CommandLine {
public:
    // Whether the arguments ask for a command-line run rather than the desktop.
    static bool requested(int argc, char* argv[]);
    // Runs it; returns the exit status.
    static int run(int argc, char* argv[]);
};
