#include "UnattendedEvaluation.h"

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
#include "Schema.h"
#include "Transaction.h"
#include "UnattendedDialogService.h"
#include "clsBERECHNEN.h"

#include <QSet>
#include <optional>

namespace {
// Ends the run with a status and a one-line message.
struct Failure {
    UnattendedEvaluation::Status status;
    QString message;
};

struct NoProgress : ProgressReporter {
    void setProgress(int) override {}
};

void printError(const QString& line)
{
    std::fputs(qPrintable("VALDOR: " + line + "\n"), stderr);
    std::fflush(stderr);
}

QString quoted(const QString& code)
{
    return "\"" + code + "\"";
}

// The first message the window would have shown, on one line.
QString firstMessage(const UnattendedDialogService& dialogs)
{
    const auto& message = dialogs.messages().front();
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
}

UnattendedEvaluation::UnattendedEvaluation(const EvaluationOptions& options, const QString& programFolder,
                                           SheetsFactory sheets)
    : m_options(options), m_context(programFolder), m_sheetsFactory(std::move(sheets))
{
}

UnattendedEvaluation::~UnattendedEvaluation() = default;

UnattendedEvaluation::Status UnattendedEvaluation::run()
{
    UnattendedDialogService dialogs;
    try {
        open();
        const std::vector<Record> records = selectRecords();
        std::optional<Transaction> transaction;
        writing(m_options.projectDatabase, [&] { transaction.emplace(m_context.cnnX()); });
        std::optional<ReplacementFile> pdfFile;
        if (!m_options.pdf.isEmpty()) {
            writing(m_options.pdf, [&] { pdfFile.emplace(m_options.pdf); });
            m_sheets = m_sheetsFactory(m_context, pdfFile->path());
        }
        const std::vector<RecordValues> results = calculateAll(records, dialogs);
        if (m_sheets)
            writing(m_options.pdf, [&] { m_sheets->finish(); });

        QByteArray csv = ResultsCsv::header();
        for (const RecordValues& record : results)
            ResultsCsv::append(csv, record, m_context.isEnglish());
        std::optional<ReplacementFile> csvFile;
        if (!m_options.csv.isEmpty() && m_options.csv != "-")
            writing(m_options.csv, [&] { csvFile.emplace(m_options.csv).write(csv); });

        // The outputs appear only once the results are in the file.
        writing(m_options.projectDatabase, [&] { transaction->commit(); });
        if (csvFile)
            writing(m_options.csv, [&] { csvFile->commit(); });
        if (pdfFile)
            writing(m_options.pdf, [&] { pdfFile->commit(); });
        if (m_options.csv == "-" && (std::fwrite(csv.constData(), 1, std::size_t(csv.size()), stdout) != std::size_t(csv.size())
                                     || std::fflush(stdout) != 0))
            throw Failure{OutputFailed, "standard output: cannot be written"};
        reportNotes(results);
        return Done;
    } catch (const Failure& failure) {
        printError(failure.message);
        return failure.status;
    } catch (const RuntimeError& error) {
        printError(m_options.projectDatabase + ": "
                   + ErrorHandler::message("", error.number(), error.description()).replace('\n', ' '));
        return CalculationFailed;
    }
}

std::vector<RecordValues> UnattendedEvaluation::calculateAll(const std::vector<Record>& records,
                                                             const UnattendedDialogService& dialogs)
{
    // Only the record being calculated is active while it is calculated (and
    // printed), all of them for the multiple evaluation; the active ones are
    // active again at the end. Every data access object the calculation and
    // the pages create looks for the active record: an index on the flag, for
    // this transaction only, spares it reading the whole table each time.
    Connection& db = m_context.cnnX();
    db.execute("CREATE INDEX [E1_AKT_RUN] ON [E1] ([AKT])");
    std::vector<std::int32_t> active;
    for (Recordset rows(db, "SELECT [ID] FROM [E1] WHERE [AKT]=true"); !rows.IsEOF(); rows.MoveNext())
        active.push_back(rows.Field(0).toLong());
    std::vector<RecordValues> results;
    results.reserve(records.size());
    for (std::size_t k = 0; k < records.size(); ++k) {
        makeActive({records[k].ID});
        results.push_back(calculate(records[k], k, records.size(), dialogs));
    }
    if (m_options.multiple)
        printMultiple(records, dialogs);
    makeActive(active);
    db.execute("DROP INDEX [E1_AKT_RUN]");
    return results;
}

void UnattendedEvaluation::makeActive(const std::vector<std::int32_t>& ids)
{
    Connection& db = m_context.cnnX();
    db.execute("UPDATE [E1] SET [AKT]=0 WHERE [AKT]=true");
    for (std::int32_t id : ids)
        db.execute("UPDATE [E1] SET [AKT]=1 WHERE [ID]=?", {Value(id)});
}

void UnattendedEvaluation::open()
{
    const QString& project = m_options.projectDatabase;
    if (!FileSystem::fileExists(project))
        throw Failure{NoProjectDatabase, project + ": no such file"};
    QString file = project;
    if (m_options.dryRun) {
        // The project database is only read, never opened by the engine: it
        // stays byte for byte as it was. A journal beside it belongs to it.
        file = m_privateFolder.filePath("VALDOR.mdb");
        try {
            FileSystem::copyFile(project, file, true);
            for (const char* log : {"-journal", "-wal"})
                if (FileSystem::fileExists(project + log))
                    FileSystem::copyFile(project + log, file + log, true);
        } catch (const RuntimeError& error) {
            throw Failure{NoProjectDatabase, project + ": cannot be read: " + error.description()};
        }
    }
    try {
        m_context.startUnattended(project, file, m_options.language);
        if (Schema::holdsProjectTables(m_context.cnnX()))
            return;
    } catch (const RuntimeError& error) {
        throw Failure{NoProjectDatabase, project + ": not a project database (" + error.description() + ")"};
    }
    throw Failure{NoProjectDatabase, project + ": not a project database (its tables or columns are missing)"};
}

std::vector<UnattendedEvaluation::Record> UnattendedEvaluation::selectRecords()
{
    Connection& db = m_context.cnnX();
    // Every record meant, by ID; then all of them in the order of their codes.
    QSet<std::int32_t> wanted;
    if (m_options.codes.isEmpty()) {
        for (Recordset rows(db, "SELECT [ID] FROM [E1] WHERE [AKT]=true AND [ID]<>0"); !rows.IsEOF(); rows.MoveNext())
            wanted.insert(rows.Field(0).toLong());
        if (wanted.isEmpty())
            throw Failure{UnknownRecord, m_options.projectDatabase + ": no record is active (name records with --record)"};
    }
    for (const QString& code : m_options.codes) {
        // Bound as a parameter: a quote in a code is part of the code. The
        // text columns compare regardless of case, as the program compares codes.
        Recordset rows(db, "SELECT [ID] FROM [E1] WHERE [KEN]=? AND [ID]<>0", {Value(code)});
        if (rows.IsEOF())
            throw Failure{UnknownRecord, m_options.projectDatabase + ": no record with the code " + quoted(code)};
        for (; !rows.IsEOF(); rows.MoveNext())
            wanted.insert(rows.Field(0).toLong());
    }
    std::vector<Record> records;
    for (Recordset rows(db, "SELECT [ID],[KEN] FROM [E1] WHERE [ID]<>0 ORDER BY [KEN],[ID]"); !rows.IsEOF();
         rows.MoveNext())
        if (wanted.contains(rows.Field(0).toLong()))
            records.push_back({rows.Field(0).toLong(), rows.Field(1).toText()});
    return records;
}

RecordValues UnattendedEvaluation::calculate(const Record& record, std::size_t number, std::size_t count,
                                             const UnattendedDialogService& dialogs)
{
    if (m_progressShown && !m_options.quiet)
        std::fprintf(stderr, "VALDOR: record %zu of %zu: %s\n", number + 1, count, qPrintable(record.KEN));
    Connection& db = m_context.cnnX();
    // As "Neuberechnen": the record's evaluation state anew, results not valid.
    EvaluationState::renew(db, record.ID);
    NoProgress progress;
    const bool finished = clsBERECHNEN(m_context, progress).BERECHNUNG();
    if (!dialogs.messages().isEmpty() || !finished) {
        Recordset specimens(db, "SELECT COUNT(*) FROM [E2] WHERE [ID]=?", {Value(record.ID)});
        const QString reason =
            dialogs.messages().isEmpty() ? QStringLiteral("the calculation did not finish") : firstMessage(dialogs);
        throw Failure{CalculationFailed, "record " + quoted(record.KEN)
                                             + (specimens.Field(0).toLong() == 0 ? " (no specimens)" : "") + ": "
                                             + reason};
    }
    EvaluationState::setCalculated(db, record.ID);
    if (m_sheets)
        print([&] { m_sheets->printRecord(); }, dialogs);
    return RecordValues::read(db, record.ID);
}

void UnattendedEvaluation::print(const std::function<void()>& printing, const UnattendedDialogService& dialogs)
{
    try {
        printing();
    } catch (const RuntimeError& error) {
        if (dialogs.messages().isEmpty())
            throw Failure{OutputFailed, m_options.pdf + ": cannot be written: " + error.description()};
    }
    if (!dialogs.messages().isEmpty())
        throw Failure{OutputFailed, m_options.pdf + ": cannot be written: " + firstMessage(dialogs)};
}

void UnattendedEvaluation::printMultiple(const std::vector<Record>& records, const UnattendedDialogService& dialogs)
{
    Connection& db = m_context.cnnX();
    // What opening the menu and "MBerechnen" make when it is missing.
    EvaluationState::ensureMultipleRecord(db);
    EvaluationState::ensure(db, 0);
    if (Recordset(db, "SELECT [IDM] FROM [M1] WHERE [IDM]=1").IsEOF())
        db.execute("INSERT INTO [M1] ([IDM],[KOM]) VALUES (1,NULL)");
    std::vector<std::int32_t> ids;
    for (const Record& record : records)
        ids.push_back(record.ID);
    makeActive(ids);
    print([&] { m_sheets->printMultiple(); }, dialogs);
    EvaluationState::setCalculated(db, 0);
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
