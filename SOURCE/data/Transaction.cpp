#include "Transaction.h"

#include "Connection.h"

Transaction::Transaction(Connection& connection) : m_connection(connection)
{
    m_connection.beginTransaction();
}

Transaction::~Transaction()
{
    // Leaving by an exception: that exception is what the caller learns.
    if (m_open)
        try {
            m_connection.rollback();
        } catch (const std::exception&) {
        }
}

void Transaction::commit()
{
    m_connection.commit();
    m_open = false;
}

void Transaction::rollback()
{
    m_open = false;
    m_connection.rollback();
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
