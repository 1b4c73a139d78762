#pragma once
// RecordMerge: brings together, record by record, what I changed in my
// working copy and what others saved in the project since I read it.
//
// A record is its E1 row with its rows in E2, A1, A2, G0 (and P1, the sample
// fields, where a file has them) under its ID; the pseudo-record 0 of the
// multiple evaluation takes M1 with it. Each record is compared in three
// versions: the base (the project as I read it), mine and theirs (the
// project now):
// - changed only by me: mine; only by them: theirs; the same change on both
//   sides: that one;
// - deleted on one side and unchanged on the other: deleted;
// - new on both sides under one ID: both are kept, mine under the next free
//   ID (one more than the largest in the project and in the working copy);
// - changed on both sides in different tables (my specimens, their
//   results): each table from the side that changed it, and its results
//   marked not current (A1.BONEU true), since its inputs and results come
//   from two sides;
// - otherwise (changed on both sides in one table, or changed on one side
//   and deleted on the other) the question decides: mine, theirs, or both,
//   mine then stored under the next free ID with the code the answer gives.
// When records of both sides come together, the multiple evaluation's
// results are marked not current as well.
//
// The connection is on the project ("main") with the working copy attached
// as MINE and the base as BASIS, both only read, inside the caller's
// transaction: the result is written into the project alone. What it keeps
// of theirs is there already; when anything of theirs is kept, the caller
// copies the saved project over the working copy (copyProjectOver()), and
// over the base after every save. Cancelling the question stops the merge;
// the caller rolls its transaction back.
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class Connection;

class RecordMerge {
public:
    enum class Choice { Mine, Theirs, Both, Cancel };
    struct Conflict {
        QString code;          // the record's code (mine where I have it)
        bool mineDeleted = false;
        bool theirsDeleted = false;
    };
    // Asked once per record changed on both sides; for Both, code returns
    // the code of my version's new record (it comes in as a proposal).
    using Question = std::function<Choice(const Conflict& conflict, QString& code)>;

    RecordMerge(Connection& connection, Question question);

    // theirsUnchanged: the project still is the base (nobody saved since),
    // so only my changes are looked for. logged: the records I changed, when
    // the working copy's log knows them; only those are compared. Returns
    // false when the question was cancelled.
    bool run(bool theirsUnchanged, const std::optional<QList<qint64>>& logged = std::nullopt);
    // After run: others' records were kept in the project, and the caller is
    // to copy the project over the working copy once it is committed.
    bool copyProjectOver() const { return m_copyProjectOver; }

private:
    using Masks = QHash<qint64, unsigned>;   // changed tables (bits) by record ID

    void prepareTables();
    // Whether the working copy and the project hold the same tables, and
    // the same rows in those that are no record's: copying the project over
    // the working copy then loses nothing of mine.
    bool sameOutsideRecords();
    // Merges the records I changed, taking theirs as they are.
    bool runFor(const QList<qint64>& ids, bool theirsUnchanged);
    // A table of a file in a query: a file without the sample fields reads an empty table instead.
    QString source(const QString& file, int table) const;
    // The records whose rows differ between mine and the base, and between
    // theirs and the base unless theirs is unchanged, and in which tables;
    // among: a condition on the records looked at (M1 is always).
    void changes(bool theirsUnchanged, const QString& among, Masks& mine, Masks& theirs);
    // For a table without a unique key: the rows one file and the base do
    // not have in common.
    void exceptions(int table, const QString& file, const QString& among, Masks& masks);
    // For a table with a unique key: the base's, mine and theirs read side
    // by side in the key's order; a row on one side only or a row that
    // differs marks its record. A row's values compare as stored, so a
    // change of case is a change; so would be a number stored as another
    // type, which the project's strict tables never hold.
    void compareInKeyOrder(int table, const QString& among, Masks& mine, Masks* theirs);
    unsigned differing(const QString& from, const QString& to, qint64 id);
    bool exists(const QString& file, qint64 id);
    // Returns false when cancelled.
    bool mergeRecord(qint64 id, unsigned mine, unsigned theirs);
    // The rows of the records named in the temporary table as differing in
    // that table, from mine into the project.
    void copyTables(int table);
    // A record's rows of one table, from mine into the project.
    void copyTable(int table, qint64 fromId, qint64 toId);
    void takeMine(qint64 id);
    // Mine stored as a new record beside theirs, under the code given.
    void keepBoth(qint64 id, const QString& code);
    void markNotCurrent(qint64 id);
    qint64 nextFreeId();
    QString proposedCode(const QString& code);
    QString codeOf(const QString& file, qint64 id);

    Connection& m_db;
    Question m_question;
    QStringList m_tables;     // the record tables, bit i for m_tables[i]
    QStringList m_columns;    // their column lists
    QStringList m_compared;   // the same, as they are compared
    QStringList m_keys;       // their unique keys' columns; empty for none
    QStringList m_withoutSamples;   // the files read that have no sample fields
    bool m_tookMine = false;
    bool m_tookTheirs = false;
    bool m_copyProjectOver = false;
};
