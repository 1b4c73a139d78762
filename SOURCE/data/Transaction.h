#pragma once
// Transaction: work on a connection as one transaction, so that a command
// that writes several rows either writes them all or leaves the file as it
// was. Either scoped — begun by the object, rolled back when it goes out of
// scope uncommitted — or run(): committed when the work reports success,
// rolled back when it reports failure or throws (the exception then goes on
// to the caller).
#include <functional>

class Connection;

class Transaction {
public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();
    void rollback();

    // Returns what the work returned.
    static bool run(Connection& connection, const std::function<bool()>& work);

private:
    Connection& m_connection;
    bool m_open = true;
};
