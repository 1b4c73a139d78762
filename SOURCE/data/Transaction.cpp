/*
 * Begins, commits and rolls back nested transactions on a Connection, which keeps the open
 * Transaction objects as a stack in m_transactions, each at index m_level. The outermost one uses
 * BEGIN IMMEDIATE, COMMIT and ROLLBACK, and inner ones use savepoints named after their level.
 * end() gives an object and every one nested inside it a final state and cuts the stack back.
 * noticeLoss() marks the whole stack rolled back once the engine holds no transaction.
 */
#include "Transaction.h"

#include "Connection.h"
#include "RuntimeError.h"

#include <sqlite3.h>

// The level is the stack's size at construction: with two open, this one is level 2 and its
// savepoint is [level2].
Transaction::Transaction(Connection& connection)
    : m_connection(connection), m_level(connection.m_transactions.size())
{
    if (isOutermost()) {
        m_connection.execute(QStringLiteral("BEGIN IMMEDIATE"));
    } else {
        noticeLoss();
        // A savepoint now would begin a transaction of its own.
        if (m_connection.m_transactions.empty())
            throw RuntimeError(SQLITE_ABORT, "The transaction has ended.");
        m_connection.execute("SAVEPOINT " + savepoint());
    }
    m_connection.m_transactions.push_back(this);
}

Transaction::~Transaction()
{
    // Leaving by an exception: that exception is what the caller learns.
    try {
        rollback();
    } catch (const std::exception&) {
    }
}

QString Transaction::savepoint() const
{
    return "[level" + QString::number(m_level) + "]";
}

void Transaction::end(State state)
{
    std::vector<Transaction*>& open = m_connection.m_transactions;
    for (std::size_t level = m_level; level < open.size(); ++level)
        open[level]->m_state = state;
    // Truncating to m_level drops this object and every one begun inside it.
    open.resize(m_level);
}

void Transaction::noticeLoss()
{
    std::vector<Transaction*>& open = m_connection.m_transactions;
    if (!open.empty() && !m_connection.engineInTransaction())
        open.front()->end(State::RolledBack);
}

void Transaction::commit()
{
    if (m_state == State::Committed)
        return;
    if (m_state == State::Open)
        noticeLoss();
    if (m_state == State::RolledBack)
        throw RuntimeError(SQLITE_ABORT, "The transaction has ended.");
    m_connection.execute(isOutermost() ? QStringLiteral("COMMIT") : "RELEASE " + savepoint());
    end(State::Committed);
}

void Transaction::rollback()
{
    if (m_state != State::Open)
        return;
    noticeLoss();
    if (m_state != State::Open)
        return;
    // Marked ended before the statements run, so a failing statement leaves it ended and the
    // destructor does not try again.
    end(State::RolledBack);
    if (isOutermost()) {
        m_connection.execute(QStringLiteral("ROLLBACK"));
        return;
    }
    try {
        m_connection.execute("ROLLBACK TO " + savepoint());
        // ROLLBACK TO undoes the work but keeps the savepoint; RELEASE then removes it.
        m_connection.execute("RELEASE " + savepoint());
    } catch (...) {
        // Work that cannot be undone on its own must not be committed with
        // the transactions around it: they end with it.
        std::vector<Transaction*>& open = m_connection.m_transactions;
        if (!open.empty()) {
            open.front()->end(State::RolledBack);
            m_connection.execute(QStringLiteral("ROLLBACK"));
        }
        throw;
    }
}

bool Transaction::run(Connection& connection, const std::function<bool()>& work)
{
    Transaction transaction(connection);
    if (!work()) {
        transaction.rollback();
        return false;
    }
    transaction.commit();
    return true;
}
