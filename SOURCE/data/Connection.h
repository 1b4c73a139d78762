#pragma once
// Connection: one open database file, the way the program's commands reach
// it. It owns the sqlite3 handle and keeps its prepared statements by their
// text, lending each to one Statement at a time. Every failure throws a
// RuntimeError carrying SQLite's extended result code and message. Use it
// from the user-interface thread only; no Statement may outlive it.
#include "Statement.h"
#include "Value.h"

#include <QHash>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

class RuntimeError;
class Transaction;

class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // The connection string the program writes for a database file; a path
    // that would end the value early (a ";", a quote) goes in double quotes.
    static QString connectionString(const QString& path);
    // The file named by a connection string's "Data Source".
    static QString dataSource(const QString& connectionString);

    // Opens an existing database file named by the connection string's
    // "Data Source". A missing file or one that is not a database is an error.
    void open(const QString& connectionString);
    // Creates a new, empty database file and opens it.
    void create(const QString& path);
    void close();
    bool isOpen() const { return m_db != nullptr; }
    const QString& path() const { return m_path; }

    // Runs a statement that returns no rows; values bind to its "?" parameters.
    void execute(const QString& sql, const std::vector<Value>& parameters = {});

    // Whether a Transaction is open on the connection (Transaction is the
    // only way to begin, commit or roll back one).
    bool inTransaction() const { return !m_transactions.empty(); }
    // Whether the engine holds a transaction open: false after a failure
    // that made it roll the transaction back by itself.
    bool engineInTransaction() const;
    // Throws the engine's "database is locked" while a transaction is open:
    // the file is then no committed state to copy, and closing the
    // connection would drop the transaction's changes.
    void checkNoTransaction() const;
    // Throws unless the connection is open and a quick check of its file
    // finds it whole (the engine's "database disk image is malformed").
    void checkIntegrity();

    // Hands the bytes of the open database file to read, in order, through
    // the engine's own handle of it: opening the file a second time in this
    // process and closing it would drop the locks the engine holds on it.
    // What the engine has not written to the file yet is not in it.
    void readFile(const std::function<void(const char* data, qint64 size)>& read);

    // The prepared statement for the text, unbound at its start.
    Statement prepare(const QString& sql);
    // Rows the last INSERT, UPDATE or DELETE changed.
    int changes() const;
    // The identity of the row the last INSERT added.
    long long lastInsertRowId() const;

    // Lets the engine finish with a file whose writer broke off: a journal
    // or write-ahead log left beside it is played back and removed, so the
    // file may be copied or replaced as a whole.
    static void settle(const QString& path);

    // What the engine keeps beside a database file while it writes to it
    // (the journal, the write-ahead log and its index): they belong to it.
    static constexpr std::array<const char*, 3> SideFiles{"-journal", "-wal", "-shm"};
    // Deletes a database file and those of its side files that exist.
    static void deleteDatabase(const QString& path);

    // Writes a compacted copy of a closed database file to a new file.
    static void compactDatabase(const QString& source, const QString& destination);

    // Hears of every statement before it is prepared (its text), so that a
    // running DataCommand can get the writes it holds back into the file
    // first. Statements the listener runs itself do not reach it again.
    // An empty function removes the listener.
    void setStatementListener(std::function<void(const QString& sql)> listener);
    // Hears once that the connection is about to close, while it is still
    // open (a running DataCommand commits its work first). Must not throw.
    void setCloseListener(std::function<void()> listener);

private:
    friend class Statement;
    friend class Transaction;
    // The error the engine reports for a call that returned resultCode.
    RuntimeError error(int resultCode) const;
    // Takes a lent statement back (cached: nullptr for one of its own).
    void giveBack(sqlite3_stmt* handle, Statement::Cached* cached);
    void openFile(const QString& path, int flags);

    sqlite3* m_db = nullptr;
    QString m_path;
    // The transactions open on the connection, the outermost first.
    std::vector<Transaction*> m_transactions;
    std::function<void(const QString&)> m_listener;
    std::function<void()> m_closeListener;
    bool m_notifying = false;
    std::unordered_map<QString, std::unique_ptr<Statement::Cached>> m_statements;
    // Statements lent when the connection closed, finalized when given back.
    std::vector<std::unique_ptr<Statement::Cached>> m_orphans;
};
