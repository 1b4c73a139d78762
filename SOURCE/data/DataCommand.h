#pragma once
// DataCommand: one command's work on a connection, done as one transaction.
//
// While it runs, the data access objects on that connection read a record's
// rows of a table once and keep their writes in memory (CachedRows), so a
// command that moves one value per call does not pay a statement per value.
// Any other statement on the connection first gets the held-back writes into
// the database; one that is not a SELECT also makes the rows be read anew.
// end() writes the rest and commits: when the command returns, its changes
// are in the file (or, begun inside another transaction, in that one). A
// command left without end() ends when it goes out of scope.
//
//   DataCommand command(context.cnnX());
//   ... clsDATEN transfers ...
//   command.end();
//
// The command's work is one Transaction: begun while another transaction is
// open, it is a savepoint inside it, and a command that fails (its end()
// throws, or its scope is left by an exception) rolls back its own work
// only. A command started while another runs on the same connection shares
// that command's cached rows and is such a nested transaction.
//
// Closing the connection ends the command: its work is committed first.
// Use it from the user-interface thread only.
#include "Transaction.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class CachedRows;
class Connection;

class DataCommand {
public:
    explicit DataCommand(Connection& connection);
    // Left by an exception, rolls the command back; otherwise ends it if
    // end() was not called (a failure then rolls it back and is logged).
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
    // The command whose rows serve this one: itself, or the one it joined.
    DataCommand& owner() { return m_joined ? *m_joined : *this; }
    // Whether the command this one joined has ended, and this one's work
    // with it: its rows are gone and must not be touched.
    bool ownerEnded() const { return m_joined && running(m_connection) != m_joined; }
    void beforeStatement(const QString& sql);
    void flush();
    void dropRows();
    void beforeClose();
    void finish();
    // Ends the command with its work rolled back.
    void abandon();

    static inline std::uint64_t s_generation = 0;

    Connection& m_connection;
    DataCommand* const m_joined;   // the command running when this one began
    Transaction m_transaction;
    const int m_exceptions;        // uncaught when the command began
    bool m_ended = false;
    bool m_busy = false;           // running its own statements
    std::vector<std::unique_ptr<CachedRows>> m_rows;
};
