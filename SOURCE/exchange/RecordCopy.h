#pragma once
// RecordCopy: copies whole records from one project database into another
// (export and import between projects). A record is its E1 row with its rows
// in E2, A1 and G0, copied in that order, and its sample fields (P1, when
// the source has them; the destination gets the table when it needs it);
// its results (A2) and the multiple evaluation's header (M1) are not copied. In the destination the record
// gets the next free record ID: the largest E1 ID plus one, 1 when there is
// none.
//
// The source file is attached to the destination's connection for a run of
// copies (the destination must not be in a transaction of its own then),
// and each table of a record goes over in one statement; copyUnasked() takes
// a whole run of records over with one statement per table. Each record
// arrives whole or not at all. Copies run in one transaction on the
// destination (a commit per record would cost a write to the disk each);
// a record whose copy fails is taken out again, and the records copied
// before it are committed, so nothing stays locked while the caller reports
// the failure or asks the user. commit() ends the transaction. Values are
// copied exactly as stored.
//
// Rows that a record deleted earlier left under the new ID in E2, A1, A2 or
// G0 belong to no record; they are removed with the copy, so the copy
// holds exactly the source record's rows. The copied A1 row marks the
// record for a new calculation: its results are not copied.
//
// Only the columns of our own tables are copied, named as we name them:
// another file's column names never reach a statement, and a file lacking
// one of our columns is refused before anything is written.
//
// Failures throw a RuntimeError whose description begins with the path of
// the file concerned.
#include "Transaction.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

class Connection;

class RecordCopy {
public:
    // The tables that make up a record, in the order they are copied.
    static const QStringList& Tables();
    // The first column ("E2.V") of the tables a copy reads or writes that
    // the database lacks; empty when it has them all. A missing table throws
    // the engine's error, with the file named.
    static QString missingColumn(Connection& database);

    RecordCopy(Connection& source, Connection& destination);
    // Commits what was copied; a failure here is only logged (call commit()).
    ~RecordCopy();
    RecordCopy(const RecordCopy&) = delete;
    RecordCopy& operator=(const RecordCopy&) = delete;

    // The code (KEN) of a source record; error 3021 when there is none.
    QString code(std::int32_t id);
    // Whether a destination record carries the code (compared as the
    // engine compares codes: without regard to case).
    bool exists(const QString& code);
    // Copies the record; returns its ID in the destination.
    std::int32_t copy(std::int32_t id);
    // Copies records from the front of the list as copy() would one after
    // the other, under the same IDs, up to the first one that needs a word
    // with the user: one whose code the destination holds (or may hold: a
    // code like one copied before it in the call), one the source lacks,
    // one that would get no ID, or one whose copy fails; nor does it copy
    // one whose new ID holds rows a deleted record left. Returns how many it
    // copied; the caller goes on with the next one through code(), exists()
    // and copy(), which report it. Throws nothing: a failure takes the
    // call's records back, and from then on the calls copy nothing until a
    // copy() has failed, so that the record reported is the one that fails.
    std::size_t copyUnasked(std::span<const std::int32_t> ids);
    // Commits the records copied so far.
    void commit();

private:
    void begin();
    static void requireLayout(Connection& database);
    std::int32_t nextId();
    std::vector<std::int32_t> unasked(std::span<const std::int32_t> ids);
    void copyAll(const std::vector<std::int32_t>& ids);
    // Whose rows a table's copy statement takes: one record's, or the
    // listed records' in the source's order, or in their key's order.
    enum class Rows { OfOne, Listed, ListedByKey };
    bool keyKeepsOrder(const QString& table);
    const QString& tableCopy(const QString& table, Rows rows);
    void remove(std::int32_t newId);
    void endWithRollback();
    void detach();

    Connection& m_source;
    Connection& m_destination;
    std::optional<Transaction> m_transaction;   // on the destination while copying
    std::int64_t m_nextId = 0;          // 0: to be read from the destination
    std::int64_t m_leftOversUpTo = 0;   // no left-over rows above this ID
    QHash<QString, QString> m_tables;   // the copy statements of each table
    bool m_sourceHasSamples = false;    // the source has the sample fields' table
    bool m_oneByOne = false;            // a run of copies failed: one record at a time
};
