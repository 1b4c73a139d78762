#pragma once
// Transaction: work on a connection as one unit, so that a command that
// writes several rows either writes them all or leaves the file as it was.
// It is the only way to begin, commit or roll back.
//
// Transactions nest. One begun while another is open on the connection is a
// savepoint inside it: committing it keeps its work for the outer one to
// commit or roll back, rolling it back undoes its own work only and the
// outer one goes on. Only the outermost commit writes to the file.
//
// Either scoped — begun by the object, rolled back when it goes out of scope
// uncommitted, so that leaving a scope by an exception undoes that level
// only — or run(): committed when the work reports success, rolled back
// when it reports failure or throws (the exception then goes on to the
// caller).
//
// End nested transactions before the one around them; ending one ends those
// begun inside it with it. A transaction must not outlive its connection;
// closing the connection rolls back those still open.
#include <cstddef>
#include <functional>

class Connection;
class QString;

class Transaction {
public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // Throws the engine's error (the transaction then stays open, and its
    // destructor rolls it back), or error 4 when the transaction has ended
    // without being committed: rolled back with the one around it, or by
    // the engine itself after a failure such as a full disk.
    void commit();
    void rollback();

    // Whether no other transaction was open when it began: its commit is
    // the one that writes to the file.
    bool isOutermost() const { return m_level == 0; }

    // Returns what the work returned.
    static bool run(Connection& connection, const std::function<bool()>& work);

private:
    friend class Connection;   // closing ends the open transactions
    enum class State { Open, Committed, RolledBack };

    QString savepoint() const;
    // Ends this transaction and those begun inside it.
    void end(State state);
    // Ends every transaction on the connection as rolled back when the
    // engine holds none open any more.
    void noticeLoss();

    Connection& m_connection;
    std::size_t m_level;   // the number of transactions open around it
    State m_state = State::Open;
};
