#pragma once
// DataCommand: one command's work on a connection, done as one transaction.
//
// While it runs, the data access objects on that connection read a record's
// rows of a table once and keep their writes in memory (CachedRows), so a
// command that moves one value per call does not pay a statement per value.
// Any other statement on the connection first gets the held-back writes into
// the database; one that is not a SELECT also makes the rows be read anew.
// end() writes the rest and commits: when the command returns, its changes
// are in the file.
//
//   DataCommand command(context.cnnX());
//   ... clsDATEN transfers ...
//   command.end();
//
// Closing the connection ends the command: its work is committed first.
// A command started while another runs on the same connection joins it.
// Use it from the user-interface thread only.
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class CachedRows;
class Connection;

class DataCommand {
public:
    explicit DataCommand(Connection& connection);
    // Ends the command if end() was not called; a failure then rolls it back.
    ~DataCommand();
    DataCommand(const DataCommand&) = delete;
    DataCommand& operator=(const DataCommand&) = delete;

    // Writes the held-back changes and commits. Throws the engine's error;
    // the command's changes are then rolled back.
    void end();

    // The command running on the connection, if any.
    static DataCommand* running(const Connection& connection);

    // The rows of the table whose keyColumn holds keyValue, read on first use.
    CachedRows& rows(const QString& table, const QString& keyColumn, std::int32_t keyValue);

    // Changes whenever a command begins or ends or cached rows are read or
    // dropped: a CachedRows pointer taken at one generation stays valid while
    // the generation is the same.
    static std::uint64_t generation() { return s_generation; }

private:
    void beforeStatement(const QString& sql);
    void flush();
    void beforeClose();
    void finish();

    static inline std::uint64_t s_generation = 0;

    Connection& m_connection;
    bool m_joined = false;   // another command on the connection was running
    bool m_outermost = true; // no transaction was open when it began
    bool m_ended = false;
    bool m_busy = false;     // running its own statements
    std::vector<std::unique_ptr<CachedRows>> m_rows;
};
