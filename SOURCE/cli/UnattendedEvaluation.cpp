#include "UnattendedEvaluation.h"

#include "Ags4Checker.h"
#include "Ags4Dictionary.h"
#include "Ags4Export.h"
#include "Clock.h"
#include "Connection.h"
#include "ErrorHandler.h"
#include "EvaluationState.h"
#include "FileSystem.h"
#include "PlausibilityNotes.h"
#include "ProgressReporter.h"
#include "Recordset.h"
#include "ReplacementFile.h"
#include "ResultSheets.h"
#include "ResultsCsv.h"
#include "RuntimeError.h"
#include "SampleIdentification.h"
#include "Schema.h"
#include "Transaction.h"
#include "UnattendedDialogService.h"
#include "clsBERECHNEN.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSet>
#include <optional>
#include <sqlite3.h>

namespace {
// Ends the run with a status and a one-line message.
struct Failure {
    UnattendedEvaluation::Status status;
    QString message;
};

struct NoProgress : ProgressReporter {
    void setProgress(int) override {}
};

// Texts from the file reach a terminal: their control characters are shown
// as \xHH, so that no escape sequence in a code acts on the terminal.
QString escaped(const QString& line)
{
    QString text;
    text.reserve(line.size());
    for (const QChar c : line) {
        const char16_t code = c.unicode();
        if (code < 0x20 || (code >= 0x7f && code < 0xa0))
            text += QString("\\x%1").arg(int(code), 2, 16, QChar('0'));
        else
            text += c;
    }
    return text;
}

void printError(const QString& line)
{
    std::fputs(qPrintable("VALDOR: " + escaped(line) + "\n"), stderr);
    std::fflush(stderr);
}

QString quoted(const QString& code)
{
    return "\"" + code + "\"";
}

// A message as the window would have shown it, on one line.
QString oneLine(const UnattendedDialogService::Message& message)
{
    return message.title + ": " + QString(message.text).replace('\n', ' ');
}

// Runs a step that writes a file; its failure ends the run.
template <typename Step>
void writing(const QString& file, Step&& step)
{
    try {
        step();
    } catch (const RuntimeError& error) {
        throw Failure{UnattendedEvaluation::OutputFailed, file + ": cannot be written: " + error.description()};
    }
}

// The locale of the sheets: the user's, or with --lang the user's when it
// is of that language and otherwise the language's own.
QLocale sheetLocale(std::optional<short> language)
{
    const QLocale system = QLocale::system();
    if (!language)
        return system;
    const QLocale::Language wanted = *language == WorkingContext::English ? QLocale::English : QLocale::German;
    return system.language() == wanted ? system : QLocale(wanted);
}

// The connection time-out: how long the run waits for the project's lock.
constexpr int LockTimeOutSeconds = 30;

// The IDs a Long holds; a record beyond them cannot be evaluated.
const QString IdInRange = QStringLiteral("[ID] BETWEEN -2147483648 AND 2147483647");
}

UnattendedEvaluation::UnattendedEvaluation(const EvaluationOptions& options, const QString& programFolder,
                                           SheetsFactory sheets)
    : m_options(options), m_context(programFolder), m_sheetsFactory(std::move(sheets))
{
}

UnattendedEvaluation::~UnattendedEvaluation() = default;

UnattendedEvaluation::Status UnattendedEvaluation::run()
{
    try {
        return evaluate();
    } catch (const Failure& failure) {
        printError(failure.message);
        return failure.status;
    } catch (const std::exception& exception) {
        const RuntimeError error = RuntimeError::of(exception);
        printError(m_options.projectDatabase + ": "
                   + ErrorHandler::message("", error.number(), error.description()).replace('\n', ' '));
        return CalculationFailed;
    }
}

UnattendedEvaluation::Status UnattendedEvaluation::evaluate()
{
    checkOutputs();
    UnattendedDialogService dialogs;
    open();
    std::optional<Transaction> transaction;
    onProject([&] { lock(transaction); });
    const std::vector<Record> records = selectRecords();
    const std::vector<SampleFields> samples =
        m_options.ags.isEmpty() ? std::vector<SampleFields>() : sampleFields(records);

    std::optional<ReplacementFile> pdfFile;
    std::optional<ReplacementFile> csvFile;
    if (!m_options.pdf.isEmpty())
        writing(m_options.pdf, [&] { pdfFile.emplace(m_options.pdf); });
    if (!m_options.csv.isEmpty() && m_options.csv != "-")
        writing(m_options.csv, [&] { csvFile.emplace(m_options.csv); });
    std::optional<ReplacementFile> agsFile;
    if (!m_options.ags.isEmpty())
        writing(m_options.ags, [&] { agsFile.emplace(m_options.ags); });
    // The sheets end (their printer writes what it holds) before the file
    // they print into goes.
    struct SheetsEnd {
        std::unique_ptr<ResultSheets>& sheets;
        ~SheetsEnd() { sheets.reset(); }
    } sheetsEnd{m_sheets};
    if (pdfFile)
        m_sheets = m_sheetsFactory(m_context, pdfFile->path());

    const std::vector<RecordValues> results = calculateAll(records, dialogs);

    // Every output whole first, then the results committed, then the files
    // put in place: a run that fails before the commit changes nothing.
    if (m_sheets)
        writing(m_options.pdf, [&] {
            m_sheets->finish();
            pdfFile->sync();
        });
    QByteArray csv = ResultsCsv::header();
    for (const RecordValues& record : results)
        ResultsCsv::append(csv, record, m_context.isEnglish());
    if (csvFile)
        writing(m_options.csv, [&] { csvFile->write(csv); });
    if (agsFile) {
        const QByteArray ags = agsContent(records, results, samples);
        writing(m_options.ags, [&] { agsFile->write(ags); });
    }
    if (m_options.csv == "-" && (std::fwrite(csv.constData(), 1, std::size_t(csv.size()), stdout) != std::size_t(csv.size())
                                 || std::fflush(stdout) != 0))
        throw Failure{OutputFailed, "standard output: cannot be written"};
    onProject([&] { transaction->commit(); });

    QStringList missing;
    for (std::optional<ReplacementFile>* file : {&csvFile, &agsFile, &pdfFile})
        if (*file) {
            try {
                (*file)->commit();
            } catch (const RuntimeError& error) {
                missing << (*file)->destination() + " is missing (" + error.description() + ")";
            }
        }
    reportNotes(results);
    if (!missing.isEmpty())
        throw Failure{OutputMissing, m_options.projectDatabase + ": the results are stored, but " + missing.join("; ")};
    return Done;
}

std::vector<SampleFields> UnattendedEvaluation::sampleFields(const std::vector<Record>& records)
{
    std::vector<SampleFields> samples;
    for (const Record& record : records) {
        const std::optional<SampleFields> fields =
            SampleIdentification::forRecord(m_context.cnnX(), record.ID, record.KEN);
        if (!fields || !fields->complete())
            throw Failure{UnknownRecord, m_options.projectDatabase + ": record " + quoted(record.KEN)
                                             + " has no sample fields (location and depth; \"AGS4-Export\" stores "
                                               "them) and its code does not read <location>-<depth>"};
        samples.push_back(*fields);
    }
    return samples;
}

QByteArray UnattendedEvaluation::agsContent(const std::vector<Record>& records, const std::vector<RecordValues>& results,
                                            const std::vector<SampleFields>& samples)
{
    // What "AGS4-Export" remembered for the project, named by its folder.
    Ags4Transmission transmission =
        Ags4Transmission::remembered(QFileInfo(m_options.projectDatabase).absoluteDir().dirName());
    if (!m_options.agsProject.isEmpty())
        transmission.projectId = m_options.agsProject;
    std::vector<Ags4Export::Record> agsRecords;
    for (std::size_t k = 0; k < records.size(); ++k)
        agsRecords.push_back(transmission.containerAsSpecimen
                                 ? Ags4Export::read(m_context.cnnX(), records[k].ID, samples[k], true)
                                 : Ags4Export::Record{results[k], samples[k], {}});
    const QByteArray file = Ags4Export::file(agsRecords, transmission, Clock::instance().now().date());
    const std::vector<Ags4Violation> violations = Ags4Checker::check(file, Ags4Dictionary::standard());
    if (!violations.empty())
        throw Failure{OutputFailed, m_options.ags + ": not written, it would break " + violations.front().describe()};
    return file;
}

void UnattendedEvaluation::checkOutputs() const
{
    const QString& project = m_options.projectDatabase;
    const QString& pdf = m_options.pdf;
    const QString csv = m_options.csv == "-" ? QString() : m_options.csv;
    // By what the names reach, not by how they are spelt.
    const auto refuse = [](const QString& option, const QString& file, const QString& other) {
        throw Failure{WrongUsage, option + " " + file + ": the same file as " + other};
    };
    if (!csv.isEmpty() && FileSystem::sameFile(csv, project))
        refuse("--csv", csv, "the project database " + project);
    if (!pdf.isEmpty() && FileSystem::sameFile(pdf, project))
        refuse("--pdf", pdf, "the project database " + project);
    if (!csv.isEmpty() && !pdf.isEmpty() && FileSystem::sameFile(pdf, csv))
        refuse("--pdf", pdf, "--csv " + csv);
    const QString& ags = m_options.ags;
    if (!ags.isEmpty() && FileSystem::sameFile(ags, project))
        refuse("--ags", ags, "the project database " + project);
    if (!ags.isEmpty() && !csv.isEmpty() && FileSystem::sameFile(ags, csv))
        refuse("--ags", ags, "--csv " + csv);
    if (!ags.isEmpty() && !pdf.isEmpty() && FileSystem::sameFile(ags, pdf))
        refuse("--ags", ags, "--pdf " + pdf);
    if (!pdf.isEmpty() && !m_sheetsFactory)
        throw Failure{OutputFailed, pdf + ": cannot be written: no result sheets in this program"};
}

void UnattendedEvaluation::onProject(const std::function<void()>& step)
{
    try {
        step();
    } catch (const RuntimeError& error) {
        const QString& project = m_options.projectDatabase;
        switch (error.number() & 0xff) {
        case SQLITE_READONLY:
        case SQLITE_IOERR:
        case SQLITE_FULL:
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
            throw Failure{OutputFailed, project + ": cannot be written: " + error.description()};
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            throw Failure{NoProjectDatabase, project + ": damaged database (" + error.description() + ")"};
        default:
            throw;
        }
    }
}

std::vector<RecordValues> UnattendedEvaluation::calculateAll(const std::vector<Record>& records,
                                                             UnattendedDialogService& dialogs)
{
    // Only the record being calculated is active while it is calculated (and
    // printed), all of them for the multiple evaluation; the active ones are
    // active again at the end. Every data access object the calculation and
    // the pages create looks for the active record: an index on the flag, for
    // this transaction only, spares it reading the whole table each time.
    Connection& db = m_context.cnnX();
    std::vector<Value> active;
    onProject([&] {
        db.execute("CREATE INDEX [E1_AKT_RUN] ON [E1] ([AKT])");
        // As numbers of any size: an active record need not be one evaluated.
        for (Recordset rows(db, "SELECT [ID]+0 FROM [E1] WHERE [AKT]=true"); !rows.IsEOF(); rows.MoveNext())
            active.push_back(rows.Field(0));
    });
    std::vector<RecordValues> results;
    results.reserve(records.size());
    for (std::size_t k = 0; k < records.size(); ++k) {
        makeOnlyActive(records[k].ID);
        results.push_back(calculate(records[k], k, records.size(), dialogs));
    }
    if (m_options.multiple)
        printMultiple(records, dialogs);
    makeActive(active);
    onProject([&] { db.execute("DROP INDEX [E1_AKT_RUN]"); });
    return results;
}

void UnattendedEvaluation::makeActive(const std::vector<Value>& ids)
{
    Connection& db = m_context.cnnX();
    onProject([&] {
        db.execute("UPDATE [E1] SET [AKT]=0 WHERE [AKT]=true");
        for (const Value& id : ids)
            db.execute("UPDATE [E1] SET [AKT]=1 WHERE [ID]=?", {id});
    });
}

void UnattendedEvaluation::makeOnlyActive(std::int32_t id)
{
    // One statement: the record before it and this one are the only rows it changes.
    onProject([&] { m_context.cnnX().execute("UPDATE [E1] SET [AKT]=([ID]=?1) WHERE [AKT]=true OR [ID]=?1", {Value(id)}); });
}

void UnattendedEvaluation::lock(std::optional<Transaction>& transaction)
{
    Connection& db = m_context.cnnX();
    const auto isBusy = [](const RuntimeError& error) { return (error.number() & 0xff) == SQLITE_BUSY; };
    // Asked once without waiting, so that a wait is said before it begins.
    db.execute(QStringLiteral("PRAGMA busy_timeout=0"));
    try {
        transaction.emplace(db);
    } catch (const RuntimeError& error) {
        if (!isBusy(error))
            throw;
        if (!m_options.quiet)
            printError(m_options.projectDatabase + ": waiting for the project database, which another program is "
                                                   "writing (a save on the desktop?)");
        db.execute("PRAGMA busy_timeout=" + QString::number(LockTimeOutSeconds * 1000));
        try {
            transaction.emplace(db);
        } catch (const RuntimeError& again) {
            if (!isBusy(again))
                throw;
            throw Failure{OutputFailed, m_options.projectDatabase + ": still written by another program after "
                                            + QString::number(LockTimeOutSeconds)
                                            + " seconds; nothing was calculated"};
        }
    }
    db.execute("PRAGMA busy_timeout=" + QString::number(LockTimeOutSeconds * 1000));
}

void UnattendedEvaluation::open()
{
    const QString& project = m_options.projectDatabase;
    if (!FileSystem::fileExists(project))
        throw Failure{NoProjectDatabase, project + ": no such file"};
    QString file = project;
    if (m_options.dryRun) {
        // The project database is only read, never opened by the engine: it
        // stays byte for byte as it was. Its side files belong to it.
        file = m_privateFolder.filePath("VALDOR.mdb");
        try {
            FileSystem::copyFile(project, file, true);
            for (const char* side : Connection::SideFiles)
                if (FileSystem::fileExists(project + side))
                    FileSystem::copyFile(project + side, file + side, true);
        } catch (const RuntimeError& error) {
            throw Failure{NoProjectDatabase, project + ": cannot be read: " + error.description()};
        }
    }
    // The sheets' decimal separator and date as the locale gives them.
    const QLocale locale = sheetLocale(m_options.language);
    QLocale::setDefault(locale);
    try {
        m_context.startUnattended(project, file, locale, m_options.bearbeiter);
        if (!Schema::holdsProjectTables(m_context.cnnX()))
            throw Failure{NoProjectDatabase, project + ": not a project database (its tables or columns are missing)"};
    } catch (const RuntimeError& error) {
        throw Failure{NoProjectDatabase, project + ": not a project database (" + error.description() + ")"};
    }
    // A damaged file is found before anything is calculated from it.
    try {
        m_context.cnnX().checkIntegrity();
    } catch (const RuntimeError& error) {
        throw Failure{NoProjectDatabase, project + ": damaged database (" + error.description() + ")"};
    }
}

void UnattendedEvaluation::refuseIdsBeyondRange(const QString& condition, const std::vector<Value>& parameters)
{
    Recordset rows(m_context.cnnX(),
                   "SELECT [KEN],CAST([ID] AS TEXT) FROM [E1] WHERE NOT (" + IdInRange + ") AND " + condition,
                   parameters);
    if (!rows.IsEOF())
        throw Failure{CalculationFailed, "record " + quoted(rows.Field(0).toText()) + ": its ID "
                                             + rows.Field(1).toText() + " is beyond the Long range"};
}

std::vector<UnattendedEvaluation::Record> UnattendedEvaluation::selectRecords()
{
    Connection& db = m_context.cnnX();
    // Every record meant, by ID; then all of them in the order of their codes.
    QSet<std::int32_t> wanted;
    if (m_options.codes.isEmpty()) {
        const QString active = QStringLiteral("[AKT]=true AND [ID]<>0");
        refuseIdsBeyondRange(active, {});
        for (Recordset rows(db, "SELECT [ID] FROM [E1] WHERE " + active); !rows.IsEOF(); rows.MoveNext())
            wanted.insert(rows.Field(0).toLong());
        if (wanted.isEmpty())
            throw Failure{UnknownRecord, m_options.projectDatabase + ": no record is active (name records with --record)"};
    }
    for (const QString& code : m_options.codes) {
        // Bound as a parameter: a quote in a code is part of the code. The
        // text columns compare regardless of case, as the program compares codes.
        const QString named = QStringLiteral("[KEN]=? AND [ID]<>0");
        refuseIdsBeyondRange(named, {Value(code)});
        Recordset rows(db, "SELECT [ID] FROM [E1] WHERE " + named, {Value(code)});
        if (rows.IsEOF())
            throw Failure{UnknownRecord, m_options.projectDatabase + ": no record with the code " + quoted(code)};
        for (; !rows.IsEOF(); rows.MoveNext())
            wanted.insert(rows.Field(0).toLong());
    }
    std::vector<Record> records;
    for (Recordset rows(db, "SELECT [ID],[KEN] FROM [E1] WHERE [ID]<>0 AND " + IdInRange + " ORDER BY [KEN],[ID]");
         !rows.IsEOF(); rows.MoveNext())
        if (wanted.contains(rows.Field(0).toLong()))
            records.push_back({rows.Field(0).toLong(), rows.Field(1).toText()});
    return records;
}

RecordValues UnattendedEvaluation::calculate(const Record& record, std::size_t number, std::size_t count,
                                             UnattendedDialogService& dialogs)
{
    if (m_progressShown && !m_options.quiet)
        printError("record " + QString::number(number + 1) + " of " + QString::number(count) + ": " + record.KEN);
    Connection& db = m_context.cnnX();
    // As "Neuberechnen": the record's evaluation state anew, results not valid.
    onProject([&] { EvaluationState::renew(db, record.ID); });
    NoProgress progress;
    const bool finished = clsBERECHNEN(m_context, progress).BERECHNUNG();
    if (!dialogs.messages().isEmpty() || !finished) {
        Recordset specimens(db, "SELECT COUNT(*) FROM [E2] WHERE [ID]=?", {Value(record.ID)});
        const QString reason = dialogs.messages().isEmpty() ? QStringLiteral("the calculation did not finish")
                                                            : oneLine(dialogs.messages().front());
        throw Failure{CalculationFailed, "record " + quoted(record.KEN)
                                             + (specimens.Field(0).toLong() == 0 ? " (no specimens)" : "") + ": "
                                             + reason};
    }
    onProject([&] { EvaluationState::setCalculated(db, record.ID); });
    if (m_sheets)
        print("record " + quoted(record.KEN), [&] {
            m_sheets->printRecord();
            if (m_options.diagram)
                m_sheets->printDiagram();
        }, dialogs);
    return RecordValues::read(db, record.ID);
}

void UnattendedEvaluation::print(const QString& sheet, const std::function<void()>& printing,
                                 UnattendedDialogService& dialogs)
{
    // A message while a sheet is drawn is answered as OK would answer it on
    // the desktop: the drawing goes on and the sheet is whole.
    dialogs.setContinuing(true);
    try {
        printing();
    } catch (const RuntimeError& error) {
        dialogs.setContinuing(false);
        throw Failure{OutputFailed, m_options.pdf + ": cannot be written: " + error.description()};
    }
    dialogs.setContinuing(false);
    for (const UnattendedDialogService::Message& message : dialogs.messages())
        printError("warning: " + sheet + ": " + oneLine(message));
    dialogs.clear();
}

void UnattendedEvaluation::printMultiple(const std::vector<Record>& records, UnattendedDialogService& dialogs)
{
    Connection& db = m_context.cnnX();
    // What opening the menu and "MBerechnen" make when it is missing.
    onProject([&] {
        EvaluationState::ensureMultipleRecord(db);
        EvaluationState::ensure(db, 0);
        EvaluationState::ensureMultipleComment(db);
    });
    std::vector<Value> ids;
    for (const Record& record : records)
        ids.push_back(Value(record.ID));
    makeActive(ids);
    print("multiple evaluation", [&] {
        m_sheets->printMultiple();
        if (m_options.diagram)
            m_sheets->printDiagram();
    }, dialogs);
    onProject([&] { EvaluationState::setCalculated(db, 0); });
}

void UnattendedEvaluation::reportNotes(const std::vector<RecordValues>& results)
{
    const bool english = m_context.isEnglish();
    for (const RecordValues& record : results)
        for (std::size_t i = 0; i < record.specimens.size(); ++i) {
            const QStringList notes = PlausibilityNotes::forSpecimen(record, i, english);
            if (!notes.isEmpty())
                printError((english ? "note: record " : "Hinweis: Datensatz ") + quoted(record.KEN)
                           + (english ? " no. " : " Lfd. Nr. ") + QString::number(i) + ": " + notes.join("; "));
        }
}
