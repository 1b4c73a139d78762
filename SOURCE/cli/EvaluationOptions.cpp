#include "EvaluationOptions.h"

#include "WorkingContext.h"

#include <QCommandLineParser>

namespace {
const QString Evaluate = QStringLiteral("evaluate");
}

bool EvaluationOptions::requested(const QStringList& arguments)
{
    for (const QString& argument : arguments.mid(1))
        if (argument == "--evaluate" || argument.startsWith("--evaluate=") || argument == "--help" || argument == "-h"
            || argument == "--version")
            return true;
    return false;
}

bool EvaluationOptions::parse(const QStringList& arguments, QString& error)
{
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption evaluate(Evaluate, {}, "PROJECT_DB");
    const QCommandLineOption record("record", {}, "CODE");
    const QCommandLineOption dryRun("dry-run");
    const QCommandLineOption csv("csv", {}, "FILE");
    const QCommandLineOption pdf("pdf", {}, "FILE");
    const QCommandLineOption multiple("multiple");
    const QCommandLineOption lang("lang", {}, "LANGUAGE");
    const QCommandLineOption quiet("quiet");
    const QCommandLineOption help(QStringList{"h", "help"});
    const QCommandLineOption version("version");
    parser.addOptions({evaluate, record, dryRun, csv, pdf, multiple, lang, quiet, help, version});
    if (!parser.parse(arguments)) {
        error = parser.errorText();
        return false;
    }
    this->help = parser.isSet(help);
    this->version = parser.isSet(version);
    if (this->help || this->version)
        return true;
    if (!parser.positionalArguments().isEmpty()) {
        error = "Unexpected argument '" + parser.positionalArguments().first() + "'.";
        return false;
    }
    for (const QCommandLineOption* single : {&evaluate, &csv, &pdf, &lang})
        if (parser.values(*single).size() > 1) {
            error = "Option '" + single->names().first() + "' given more than once.";
            return false;
        }
    projectDatabase = parser.value(evaluate);
    if (projectDatabase.isEmpty()) {
        error = "No project database given (--evaluate PROJECT_DB).";
        return false;
    }
    codes = parser.values(record);
    this->dryRun = parser.isSet(dryRun);
    this->csv = parser.value(csv);
    this->pdf = parser.value(pdf);
    this->multiple = parser.isSet(multiple);
    if (this->multiple && this->pdf.isEmpty()) {
        error = "Option 'multiple' needs --pdf.";
        return false;
    }
    if (parser.isSet(lang)) {
        const QString value = parser.value(lang);
        if (value != "de" && value != "en") {
            error = "Unknown language '" + value + "' (de or en).";
            return false;
        }
        language = value == "en" ? WorkingContext::English : WorkingContext::German;
    }
    this->quiet = parser.isSet(quiet);
    return true;
}

QString EvaluationOptions::helpText()
{
    return QStringLiteral(R"(Usage: VALDOR --evaluate PROJECT_DB [options]
       VALDOR                     starts the program with its window

Calculates records of a project database without a window, exactly as the
command "Neuberechnen" does (the same results to the last bit; the record's
evaluation state is kept the same way), all records in one transaction on
the file, and writes their results.

Options:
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
                         sheet's rounding.
  --pdf FILE             print the result sheets into a PDF file, exactly as
                         "Drucken" prints them (A4 landscape, every specimen,
                         continuation sheets): one single-record sheet per
                         record, in the order of their codes
  --multiple             with --pdf: then the multiple-evaluation sheet over
                         all these records
  --lang de|en           language of the sheets' texts and of the notes
                         (default: the locale's, as in the window)
  --quiet                no progress ("record k of n") on standard error;
                         progress is shown only when standard error is a
                         terminal
  -h, --help             this text
  --version              the program's version

Records are taken in the order of their codes. Specimens whose inputs or
results are impossible or suspicious get a note (a mass left empty and read
as 0, m2 above m1, mC not below m2, water content below 0, a volume or grain
density of 0 or less, dry density above grain density, Sr above 100 %): on
standard error, in the CSV's notes column and in a "Note" ("Hinweis") line
under the table of the result sheet naming the running numbers concerned.
Notes do not change the exit status.

An output is written beside its destination and moved into place only when
complete, after the results are committed: a run that fails leaves no
half-written file and no changed project database.

Exit status:
  0  everything was calculated and written
  1  a calculation failed; the message is the program's own (e.g.
     "VB-Fehler:11 Division by zero", as the window shows it); nothing changed
  2  wrong usage (unknown option, missing value, unknown language)
  3  the project database is missing or is not a project database
  4  a code names no record, or no record is active
  5  an output (or the project database) could not be written
)");
}
