/*
 * Turns the program's arguments into the options of a command-line evaluation and supplies the
 * help text. One Parser type serves both methods. requested only asks whether --evaluate, --help
 * or --version appear, while parse fills the fields and checks how they combine, so both accept
 * the same spellings with one dash or two. parse stops at the first problem and reports it in one
 * line, and help or version cut every other check short. Fields not given keep their defaults,
 * except bearbeiter, which falls back to the log-on name.
 */
#include "EvaluationOptions.h"

#include "SystemEnvironment.h"
#include "WorkingContext.h"

#include <QCommandLineParser>

namespace {
// Every option, read by one parser both to decide between the desktop and
// the command line and to run the latter: "-evaluate" is "--evaluate" to both.
struct Parser : QCommandLineParser {
    // Options with a value name take one argument each. --record may be repeated and is collected
    // in order, while parse refuses a repeat of the other valued options except --record.
    const QCommandLineOption evaluate{"evaluate", {}, "PROJECT_DB"};
    const QCommandLineOption record{"record", {}, "CODE"};
    // Options without a value name are plain flags: set or not.
    const QCommandLineOption dryRun{"dry-run"};
    const QCommandLineOption csv{"csv", {}, "FILE"};
    const QCommandLineOption pdf{"pdf", {}, "FILE"};
    const QCommandLineOption ags{"ags", {}, "FILE"};
    const QCommandLineOption agsProject{"ags-project", {}, "ID"};
    const QCommandLineOption multiple{"multiple"};
    const QCommandLineOption diagram{"diagram"};
    const QCommandLineOption lang{"lang", {}, "LANGUAGE"};
    const QCommandLineOption bearbeiter{"bearbeiter", {}, "NAME"};
    const QCommandLineOption quiet{"quiet"};
    // Under long-option mode "-h" is read as the long name "h", which this option carries, so -h
    // still works next to --help.
    const QCommandLineOption help{QStringList{"h", "help"}};
    const QCommandLineOption version{"version"};

    Parser()
    {
        // Without this, "-evaluate" would be read as the short options e, v, a and so on clustered
        // together; with it, "-evaluate x" means "--evaluate x".
        setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        addOptions({evaluate, record, dryRun, csv, pdf, ags, agsProject, multiple, diagram, lang, bearbeiter, quiet,
                    help, version});
    }
};
}

bool EvaluationOptions::requested(const QStringList& arguments)
{
    // Options the parser does not know do not hide the ones it does.
    Parser parser;
    // Its result is ignored, so "VALDOR --evaluate db --bogus" still counts as a command-line run,
    // and the unknown option is then reported by parse as a usage error.
    parser.parse(arguments);
    return parser.isSet(parser.evaluate) || parser.isSet(parser.help) || parser.isSet(parser.version);
}

bool EvaluationOptions::parse(const QStringList& arguments, QString& error)
{
    Parser parser;
    // Unknown options and an option missing its value fail here, with the parser's own wording.
    if (!parser.parse(arguments)) {
        error = parser.errorText();
        return false;
    }
    this->help = parser.isSet(parser.help);
    this->version = parser.isSet(parser.version);
    // Help and version win over every later check: "--help" alone, without --evaluate, succeeds,
    // although an unknown option has already failed above.
    if (this->help || this->version)
        return true;
    // The program name is not a positional argument; only the first stray word is named in the
    // error.
    if (!parser.positionalArguments().isEmpty()) {
        error = "Unexpected argument '" + parser.positionalArguments().first() + "'.";
        return false;
    }
    // value() would quietly keep the last of repeated values, so a repeat of these options is
    // refused instead.
    for (const QCommandLineOption* single : {&parser.evaluate, &parser.csv, &parser.pdf, &parser.ags, &parser.agsProject,
                                             &parser.lang, &parser.bearbeiter})
        if (parser.values(*single).size() > 1) {
            // Each of these options has a single name, so this reads, for example, "Option 'pdf'
            // given more than once."
            error = "Option '" + single->names().first() + "' given more than once.";
            return false;
        }
    projectDatabase = parser.value(parser.evaluate);
    // Both a missing --evaluate and an explicitly empty value end here.
    if (projectDatabase.isEmpty()) {
        error = "No project database given (--evaluate PROJECT_DB).";
        return false;
    }
    // values() keeps repeats and order; an empty list means the active records are evaluated.
    codes = parser.values(parser.record);
    dryRun = parser.isSet(parser.dryRun);
    csv = parser.value(parser.csv);
    pdf = parser.value(parser.pdf);
    multiple = parser.isSet(parser.multiple);
    // Each dependency is checked right after the value it depends on is read: --multiple and
    // --diagram need a PDF to print into.
    if (multiple && pdf.isEmpty()) {
        error = "Option 'multiple' needs --pdf.";
        return false;
    }
    ags = parser.value(parser.ags);
    agsProject = parser.value(parser.agsProject);
    // isSet rather than the value is tested, so even an empty --ags-project without --ags is
    // refused.
    if (parser.isSet(parser.agsProject) && ags.isEmpty()) {
        error = "Option 'ags-project' needs --ags.";
        return false;
    }
    diagram = parser.isSet(parser.diagram);
    if (diagram && pdf.isEmpty()) {
        error = "Option 'diagram' needs --pdf.";
        return false;
    }
    // Without --lang, language stays unset and the locale decides.
    if (parser.isSet(parser.lang)) {
        const QString value = parser.value(parser.lang);
        // Only the exact lowercase codes are accepted; "EN" or "english" is refused.
        if (value != "de" && value != "en") {
            error = "Unknown language '" + value + "' (de or en).";
            return false;
        }
        language = value == "en" ? WorkingContext::English : WorkingContext::German;
    }
    // The log-on name is looked up only when the option is absent; an explicitly empty
    // --bearbeiter stays empty.
    bearbeiter = parser.isSet(parser.bearbeiter) ? parser.value(parser.bearbeiter)
                                                 : SystemEnvironment::instance().logOnName();
    quiet = parser.isSet(parser.quiet);
    return true;
}

QString EvaluationOptions::helpText()
{
    // Printed unchanged by CommandLine; nothing ties this text to Parser's options, so an added
    // option needs its line here as well.
    return QStringLiteral(R"(Usage: VALDOR --evaluate PROJECT_DB [options]
       VALDOR                     starts the program with its window

Calculates records of a project database without a window, exactly as the
command "Neuberechnen" does (the same results to the last bit; the record's
evaluation state is kept the same way), all records in one transaction on
the file, and writes their results.

Options (with one dash or two):
  --evaluate PROJECT_DB  the project database (a VALDOR.mdb) to evaluate
  --record CODE          a record to evaluate, named by its code (compared
                         as the program compares codes: regardless of case);
                         may be given several times. Without it: the records
                         marked active.
  --dry-run              calculate on a private copy: the project database
                         stays exactly as it was
  --csv FILE             write the results as CSV: one line per specimen,
                         RFC 4180, UTF-8, comma-separated, point as decimal
                         separator whatever the locale; "-" writes to
                         standard output. Header:
                         code,no,m1_g,m2_g,mC_g,d_cm,h_cm,V_cm3,rho_d_g_cm3,
                         w_pct,rho_g_cm3,e,Sr_pct,rho_sat_g_cm3,w_sat_pct,notes
                         Values the result sheet shows as "-" are empty;
                         numbers carry full single precision, not the
                         sheet's rounding. A text field (code, notes) that
                         begins with =, +, -, @, a tab or a carriage return
                         gets a leading ' so that a spreadsheet does not
                         take it for a formula.
  --pdf FILE             print the result sheets into a PDF file, exactly as
                         "Drucken" prints them (A4 landscape, every specimen,
                         continuation sheets): one single-record sheet per
                         record, in the order of their codes
  --multiple             with --pdf: then the multiple-evaluation sheet over
                         all these records
  --ags FILE             write the results as an AGS4 file (version 4.1.1),
                         as "AGS4-Export" writes it: per specimen an LNMC row
                         (water content) and an LDEN row (bulk and dry
                         density), named by the record's sample fields as
                         stored by "AGS4-Export", or else as its code reads
                         them (<location>-<depth>, e.g. B1-3.2: location B1,
                         3.20 m, sample type U); the transmission fields and
                         options "AGS4-Export" remembered for the project
                         (the project database's folder name). The file is
                         checked against the format's rules before it is
                         written.
  --ags-project ID       with --ags: the project ID (PROJ_ID) of the file
  --diagram              with --pdf: after each record's sheet its diagram
                         of dry density against water content with the
                         lines of 100, 90 and 80 % saturation (as
                         "Eingabegrafik" prints it); with --multiple also
                         the diagram of all these records after the
                         multiple-evaluation sheet
  --lang de|en           language of the sheets' texts and of the notes, and
                         the decimal separator and date format of the sheets
                         as the locale of that language gives them (default:
                         the locale's, as in the window); the CSV keeps the
                         point
  --bearbeiter NAME      the responsible person the sheets name after
                         "Bearbeiter:" (default: the log-on name)
  --quiet                no progress ("record k of n") on standard error;
                         progress is shown only when standard error is a
                         terminal
  -h, --help             this text
  --version              the program's version

An output must not name the project database or another output (however
spelt: through "..", a symbolic or a hard link); such a run is refused before
anything is read. An output that is a FIFO or a device is written directly;
a folder is refused.

Records are taken in the order of their codes. Specimens whose inputs or
results are impossible or suspicious get a note (a mass left empty and read
as 0, m2 above m1, mC not below m2, water content below 0, a volume or grain
density of 0 or less, dry density above grain density, Sr above 100 %): on
standard error, in the CSV's notes column and in a "Note" ("Hinweis") line
under the table of the result sheet naming the running numbers concerned.
Notes do not change the exit status. A message while a sheet is drawn (a
coefficient of variation over a mean of 0, say) is what the window's OK
goes on from: it is shown on standard error as a warning naming the record,
and the sheet is printed on. Texts from the file (codes, comments) are
printed on the sheets as typed; on standard error their control characters
are shown as \xHH.

Every output is made whole first (a file beside its destination, complete
and on the disk; standard output written and flushed), then the results are
committed, then the files are moved into place. A run that fails with
status 1 to 5 leaves the project database unchanged and no output: an
earlier file of an output's name stays as it was, nothing half-written is
left beside it. Status 6 says that the results are stored and which output
is missing.

Exit status:
  0  everything was calculated and written
  1  a calculation failed; the message is the program's own (e.g.
     "VB-Fehler:11 Division by zero", as the window shows it), or a record
     cannot be evaluated (its ID beyond the Long range); the record is named
  2  wrong usage (unknown option, missing value, unknown language, an
     output naming the project database or another output)
  3  the project database is missing, damaged, or not a project database
  4  a code names no record, or no record is active, or (with --ags) a
     record has no sample fields and its code does not read
     <location>-<depth>; the record is named
  5  an output or the project database could not be written (a full disk, a
     read-only file), or the AGS4 file would break a rule of the format (the
     rule and the line are named); nothing changed
  6  the results are stored, but an output could not be moved into place
     afterwards; the message names it
)");
}
