#pragma once
// leaveHotJournal: leaves a database file and its journal as a run that
// broke off in the middle of a large transaction would. Committed first:
// record 2 deleted with its specimens, 400 specimens added (so 1 record and
// 403 specimens). Then a transaction writes "halb" into every specimen's
// container, so many pages that they reach the file before the end, and the
// run breaks off there.
#include "Connection.h"
#include "Transaction.h"
#include "Value.h"

#include <QFile>
#include <QTest>
#include <cstdint>

inline void leaveHotJournal(const QString& path)
{
    const QString crashed = path + ".crashed";
    {
        Connection connection;
        connection.open(Connection::connectionString(path));
        connection.execute("DELETE FROM [E1] WHERE [ID]=2");
        connection.execute("DELETE FROM [E2] WHERE [ID]=2");
        Transaction filling(connection);
        for (int i = 0; i < 400; ++i)
            connection.execute("INSERT INTO [E2] ([ID],[I1],[CONT]) VALUES (?,?,?)",
                               {Value(3 + i), Value(std::int16_t(0)), Value(QString(200, 'x'))});
        filling.commit();
        connection.execute("PRAGMA cache_size=1");
        Transaction halfDone(connection);
        connection.execute("UPDATE [E2] SET [CONT]='halb'");
        QVERIFY(QFile::exists(path + "-journal"));
        QVERIFY(QFile::copy(path, crashed));
        QVERIFY(QFile::copy(path + "-journal", crashed + "-journal"));
        halfDone.rollback();
    }
    QVERIFY(QFile::remove(path));
    QVERIFY(QFile::rename(crashed, path));
    QVERIFY(QFile::rename(crashed + "-journal", path + "-journal"));
}
