#pragma once
// UnattendedEvaluation: "VALDOR --evaluate": calculates records of a project
// database without a window and writes their results.
//
// Every record is calculated as "Neuberechnen" does it — its A1 row made
// anew with BONEU true, clsBERECHNEN::BERECHNUNG with the record as the only
// active one, BONEU false after a successful run — all records in one
// transaction on the file, begun before anything is read (it is the
// project's lock: a save on the desktop and the run wait for each other;
// on a private copy with --dry-run); the active
// records are the same afterwards as before. An error the calculation
// reports (the message the window would show) ends the run: the transaction
// is rolled back and nothing is written.
//
// With --pdf each record's sheet is printed while it is the active record,
// by the result page itself, and with --multiple the multiple-evaluation
// sheet over all of them at the end ("MBerechnen": its pseudo-record, its
// A1 row and its comment made when missing, the comment empty). A message
// while a sheet is drawn is answered as OK would answer it and shown as a
// warning naming the sheet.
//
// With --ags the AGS4 file of "AGS4-Export": every record needs its sample
// fields (stored, or read from its code) before anything is calculated, and
// the file is checked against the format's rules before it is made.
//
// Outputs are checked before anything is read (none may be the project
// database or another output), made whole beside their destinations (or
// written directly into a FIFO or device), then the transaction is
// committed, then they are moved into place; one that cannot be moved then
// is reported as missing, the results stored (OutputMissing). Messages,
// notes and progress go to standard error, prefixed "VALDOR: ", control
// characters escaped.
#include "EvaluationOptions.h"
#include "RecordValues.h"
#include "WorkingContext.h"

#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ResultSheets;
class Transaction;
class UnattendedDialogService;
struct SampleFields;

class UnattendedEvaluation {
public:
    enum Status {
        Done = 0,
        CalculationFailed = 1,
        WrongUsage = 2,
        NoProjectDatabase = 3,
        UnknownRecord = 4,
        OutputFailed = 5,
        OutputMissing = 6,
    };

    // Makes what prints the result sheets into a PDF file (--pdf).
    using SheetsFactory = std::function<std::unique_ptr<ResultSheets>(WorkingContext&, const QString& pdfPath)>;

    // programFolder: the folder of the executable (as for the desktop).
    UnattendedEvaluation(const EvaluationOptions& options, const QString& programFolder, SheetsFactory sheets = {});
    ~UnattendedEvaluation();

    // Shows "record k of n" on standard error while calculating.
    void setProgressShown(bool shown) { m_progressShown = shown; }

    // Runs the whole evaluation; returns the exit status.
    Status run();

private:
    struct Record {
        std::int32_t ID;
        QString KEN;
    };

    Status evaluate();
    // Refuses outputs that name the project database or each other.
    void checkOutputs() const;
    // Runs a step that writes the project database: a file that cannot
    // take it or is damaged ends the run with its own status.
    void onProject(const std::function<void()>& step);
    void open();
    // Takes the project's write lock, the transaction the run's results are
    // committed in, before anything is read: a save on the desktop finishes
    // first (the run says that it waits), or waits for the run.
    void lock(std::optional<Transaction>& transaction);
    std::vector<Record> selectRecords();
    // Ends the run naming the first record meeting the condition whose ID
    // is beyond the Long range.
    void refuseIdsBeyondRange(const QString& condition, const std::vector<Value>& parameters);
    std::vector<RecordValues> calculateAll(const std::vector<Record>& records, UnattendedDialogService& dialogs);
    RecordValues calculate(const Record& record, std::size_t number, std::size_t count,
                           UnattendedDialogService& dialogs);
    // Only these records active (IDs as stored).
    void makeActive(const std::vector<Value>& ids);
    // Only this record active, as makeActive({id}) makes it.
    void makeOnlyActive(std::int32_t id);
    // Prints the sheet named (for its warnings) of the records active now.
    void print(const QString& sheet, const std::function<void()>& printing, UnattendedDialogService& dialogs);
    // The multiple-evaluation sheet over the records, as "MBerechnen" makes it.
    void printMultiple(const std::vector<Record>& records, UnattendedDialogService& dialogs);
    void reportNotes(const std::vector<RecordValues>& results);
    // With --ags: each record's sample fields, stored or read from its code;
    // a record with neither ends the run.
    std::vector<SampleFields> sampleFields(const std::vector<Record>& records);
    // The AGS4 file of the results; one that would break a rule ends the run.
    QByteArray agsContent(const std::vector<Record>& records, const std::vector<RecordValues>& results,
                          const std::vector<SampleFields>& samples);

    const EvaluationOptions& m_options;
    WorkingContext m_context;
    QTemporaryDir m_privateFolder;
    SheetsFactory m_sheetsFactory;
    std::unique_ptr<ResultSheets> m_sheets;
    bool m_progressShown = false;
};
