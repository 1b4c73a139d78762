#pragma once
// ChangedRecords: which records the program changed in the working copy
// since it was made or last saved, so that a save looks at those alone
// instead of comparing every row with the base copy.
//
// Triggers of the connection itself (TEMP: they never reach the file) put
// the ID of every row written to a record table (E1, E2, A1, A2, G0, P1;
// 0 for M1) into a table of the connection. The log only knows what went
// through that connection since start(): once the connection was closed and
// opened again (its TEMP objects are gone), another connection committed to
// the file, or a table was created or altered, it no longer answers, and
// the save compares the files whole.
#include <QList>
#include <optional>

class Connection;

class ChangedRecords {
public:
    // Begins an empty log on the connection, whose file then holds, record
    // for record, what the base copy holds.
    void start(Connection& connection);
    // Forgets the log: until the next start() nothing is known.
    void stop() { m_started = false; }
    // The IDs of the records changed since start(), in order; nothing when
    // the log cannot tell.
    std::optional<QList<qint64>> records(Connection& connection);

private:
    // Whether every record table has its three triggers (a save may have
    // added the table of sample fields).
    static bool triggersComplete(Connection& connection);
    static void makeTriggers(Connection& connection);
    static qint64 pragma(Connection& connection, const char* name);

    bool m_started = false;
    qint64 m_schemaVersion = 0;
    qint64 m_dataVersion = 0;
};
