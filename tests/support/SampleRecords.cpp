/*
 * Writes test records straight into the project database. clearRecords empties the tables of
 * records and results, and addRecord then inserts one E1 row and one E2 row for each specimen, all
 * inside one transaction.
 */
#include "SampleRecords.h"

#include "Connection.h"
#include "Transaction.h"

SampleSpecimen workedExample()
{
    // Fields follow SampleSpecimen's order: M1 118, M2 100, MC 20, D 0, H 0, V 50.
    return {118.0f, 100.0f, 20.0f, 0.0f, 0.0f, 50.0f};
}

void clearRecords(Connection& connection)
{
    for (const char* table : {"E1", "E2", "A1", "A2", "M1"})
        connection.execute(QString("DELETE FROM [%1]").arg(table));
}

void addRecord(Connection& connection, std::int32_t id, const QString& code, float rhs, float rhw,
               const QList<SampleSpecimen>& specimens, bool active, const QString& comment)
{
    Transaction transaction(connection);
    connection.execute("INSERT INTO [E1] ([ID],[KEN],[KOM],[AKT],[RHS],[RHW]) VALUES (?,?,?,?,?,?)",
                       {Value(id), Value(code), comment.isNull() ? Value::null() : Value(comment), Value(active),
                        Value(rhs), Value(rhw)});
    // I1 numbers the specimens 0, 1, 2 and so on, in list order.
    std::int16_t number = 0;
    for (const SampleSpecimen& s : specimens)
        connection.execute("INSERT INTO [E2] ([ID],[I1],[M1],[M2],[MC],[D],[H],[V]) VALUES (?,?,?,?,?,?,?,?)",
                           {Value(id), Value(number++), s.M1, s.M2, s.MC, s.D, s.H, s.V});
    // The record and all its specimens are committed together.
    transaction.commit();
}
