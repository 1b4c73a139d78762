#pragma once
// EvaluationOptions: what a command-line evaluation is asked to do, read
// from the program's arguments ("VALDOR --evaluate PROJECT_DB [options]"),
// and the help text that documents them.
#include <QString>
#include <QStringList>
#include <optional>

class EvaluationOptions {
public:
    QString projectDatabase;
    QStringList codes;              // --record, in the order given
    bool dryRun = false;
    QString csv;                    // empty: none; "-": standard output
    QString pdf;                    // empty: none
    QString ags;                    // empty: none
    QString agsProject;             // PROJ_ID of the AGS4 file; empty: the one remembered
    bool multiple = false;          // the multiple-evaluation sheet too
    bool diagram = false;           // each sheet followed by its diagram
    std::optional<short> language;  // WorkingContext::German or English; none: the locale's
    QString bearbeiter;             // the responsible person on the sheets; default: the log-on name
    bool quiet = false;
    bool help = false;
    bool version = false;

    // Whether the arguments (the program name first) ask for a command-line
    // run rather than the desktop: they hold --evaluate, --help or --version, read as
    // parse() reads them (with one dash or two).
    static bool requested(const QStringList& arguments);

    // Reads the arguments (the program name first). Returns false with a
    // one-line reason when they are not understood.
    bool parse(const QStringList& arguments, QString& error);

    static QString helpText();
};
