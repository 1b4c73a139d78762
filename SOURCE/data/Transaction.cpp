#include "Transaction.h"

#include "Connection.h"

bool Transaction::run(Connection& connection, const std::function<bool()>& work)
{
    connection.beginTransaction();
    try {
        if (!work()) {
            connection.rollback();
            return false;
        }
        connection.commit();
        return true;
    } catch (...) {
        connection.rollback();
        throw;
    }
}
