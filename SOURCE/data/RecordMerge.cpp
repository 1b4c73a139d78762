/*
 * Merges, into the project attached as main, the records that differ between the working copy
 * (MINE), the project and the base (BASIS), all read through one connection. prepareTables first
 * builds, for each record table, its column list, its compared column list and its unique key,
 * with bit i of every mask standing for m_tables[i]. changes then fills two masks per record ID,
 * one for mine and one for theirs, each naming the tables that differ from the base. mergeRecord
 * handles the IDs one by one in ascending order. m_tookMine and m_tookTheirs collect across all
 * records whether both sides contributed, and that decides whether the pseudo-record 0 is marked
 * not current.
 */
#include "RecordMerge.h"

#include "Connection.h"
#include "Schema.h"

#include <algorithm>

namespace {
// Schema names of the three attached files, used to qualify every table in the queries.
const QString Project = QStringLiteral("main");
const QString Mine = QStringLiteral("MINE");
const QString Base = QStringLiteral("BASIS");
// The IDs of the records a merge looks at, when not all (a table of the connection).
const QString Logged = QStringLiteral("VALDOR_DATENSAETZE");
// The table that belongs to the pseudo-record 0 as a whole.
const QString Multiple = QStringLiteral("M1");
// proposedCode cuts the code so that code and suffix together stay within this many characters.
constexpr int CodeLength = 8;

// Looks the name up among the project tables and the sample table, building a fresh vector on each
// call; nullopt when no table has that name.
std::optional<TableDefinition> definition(const QString& name)
{
    std::vector<TableDefinition> tables = Schema::projectTables();
    tables.push_back(Schema::sampleTable());
    for (TableDefinition& table : tables)
        if (table.name == name)
            return std::move(table);
    return std::nullopt;
}

// True when the attached file's sqlite_master has a table of that name.
bool hasTable(Connection& db, const QString& file, const QString& table)
{
    Statement statement = db.prepare("SELECT 1 FROM [" + file + "].sqlite_master WHERE type='table' AND name=?");
    statement.bind(1, Value(table));
    return statement.step();
}
}

RecordMerge::RecordMerge(Connection& connection, Question question)
    : m_db(connection), m_question(std::move(question))
{
}

void RecordMerge::prepareTables()
{
    // The order fixes the bits: E1 is bit 0, E2 bit 1, A1 bit 2, A2 bit 3, G0 bit 4, M1 bit 5 and
    // the sample table, when present, bit 6.
    QStringList names{"E1", "E2", "A1", "A2", "G0", Multiple};
    // The sample fields go with their record once any of the files has them.
    const TableDefinition samples = Schema::sampleTable();
    bool sampled = false;
    // Once one file has the table, the short-circuit skips the remaining lookups.
    for (const QString& file : {Project, Mine, Base})
        sampled = sampled || hasTable(m_db, file, samples.name);
    if (sampled) {
        const QStringList statements = Schema::statements(samples);
        // The project gets the table so that rows from mine can be written into it.
        if (!hasTable(m_db, Project, samples.name))
            for (const QString& sql : statements)
                m_db.execute(sql);
        // The working copy and the base are only read: where one has no sample
        // fields, an empty table of the connection stands in for them.
        for (const QString& file : {Mine, Base})
            if (!hasTable(m_db, file, samples.name))
                m_withoutSamples << file;
        // Only the first statement, the CREATE TABLE, is turned into a temporary one; IF NOT
        // EXISTS keeps a second call from failing.
        if (!m_withoutSamples.isEmpty())
            m_db.execute(QString(statements[0]).replace("CREATE TABLE", "CREATE TEMP TABLE IF NOT EXISTS"));
        names << samples.name;
    }
    // Every list gets one entry per table in the same order, so m_columns[i], m_compared[i] and
    // m_keys[i] all belong to m_tables[i].
    for (const QString& name : names) {
        QStringList columns, compared;
        const std::optional<TableDefinition> table = definition(name);
        for (const ColumnDefinition& column : table->columns) {
            const QString bracketed = "[" + column.name + "]";
            columns << bracketed;
            // The text columns compare without regard to case; a change of case is a change all the same.
            compared << (column.type == ColumnType::Text ? bracketed + " COLLATE BINARY AS " + bracketed : bracketed);
        }
        QStringList key;
        for (const QString& column : table->uniqueKey)
            key << "[" + column + "]";
        m_tables << name;
        m_columns << columns.join(",");
        m_compared << compared.join(",");
        m_keys << key.join(",");
    }
}

// For example, MINE without the sample table reads "temp.[name]" for it, while any other case
// gives "[MINE].[E1]" or the like.
QString RecordMerge::source(const QString& file, int table) const
{
    const QString& name = m_tables[table];
    if (m_withoutSamples.contains(file) && name == Schema::sampleTable().name)
        return "temp.[" + name + "]";
    return "[" + file + "].[" + name + "]";
}

bool RecordMerge::run(bool theirsUnchanged, const std::optional<QList<qint64>>& logged)
{
    prepareTables();
    // Whatever of theirs the merge keeps is in the project already: it
    // reaches the working copy when the project is copied over it.
    m_copyProjectOver = !theirsUnchanged;
    // The logged shortcut compares only the listed records, so it is taken only when theirs is
    // unchanged or nothing outside the records differs; otherwise every record is compared.
    if (logged && (theirsUnchanged || sameOutsideRecords()))
        return runFor(*logged, theirsUnchanged);
    Masks mine, theirs;
    changes(theirsUnchanged, {}, mine, theirs);
    // The union of the IDs on both sides; Masks::value gives 0 for an ID a side did not change,
    // which mergeRecord reads as unchanged there.
    QList<qint64> ids = mine.keys();
    for (auto id = theirs.keyBegin(); id != theirs.keyEnd(); ++id)
        if (!mine.contains(*id))
            ids << *id;
    std::sort(ids.begin(), ids.end());
    for (const qint64 id : ids)
        if (!mergeRecord(id, mine.value(id), theirs.value(id)))
            return false;
    // The bits set here come from every record merged so far, not only the last one.
    if (m_tookMine && m_tookTheirs)
        markNotCurrent(0);
    return true;
}

bool RecordMerge::runFor(const QList<qint64>& ids, bool theirsUnchanged)
{
    // The records only they changed are in the project already. Whether
    // their save changed any record is not looked at: it is taken as one that did.
    m_tookTheirs = !theirsUnchanged;
    // With each record, the tables (bits) in which mine differs from the base.
    m_db.execute("CREATE TEMP TABLE IF NOT EXISTS [" + Logged + "] ([ID] INTEGER PRIMARY KEY, [TABELLEN] INTEGER)");
    // The temporary table outlives a run, so it is emptied before being filled with the logged
    // IDs, each with mask 0, which only restricts the among condition.
    m_db.execute("DELETE FROM temp.[" + Logged + "]");
    Statement insert = m_db.prepare("INSERT INTO temp.[" + Logged + "] VALUES (?,?)");
    for (const qint64 id : ids) {
        insert.bindInteger(1, id);
        insert.bindInteger(2, 0);
        insert.run();
    }
    const QString among = " WHERE [ID] IN (SELECT [ID] FROM temp.[" + Logged + "])";
    Masks mine, theirs;
    changes(theirsUnchanged, among, mine, theirs);
    // Mine alone changed them (or changed them back): taken together.
    m_db.execute("DELETE FROM temp.[" + Logged + "]");
    QList<qint64> rest;
    unsigned differ = 0;   // the tables in which any of them differs
    for (auto id = mine.keyBegin(); id != mine.keyEnd(); ++id) {
        if (theirs.contains(*id)) {
            rest << *id;
            continue;
        }
        insert.bindInteger(1, *id);
        insert.bindInteger(2, mine.value(*id));
        insert.run();
        differ |= mine.value(*id);
        m_tookMine = true;
    }
    // One bulk copy per table that any of them changed; for example masks {5: 0b001, 7: 0b100}
    // give differ 0b101, so tables 0 and 2 are copied.
    for (int i = 0; i < m_tables.size(); ++i)
        if (differ & (1u << i))
            copyTables(i);
    std::sort(rest.begin(), rest.end());
    for (const qint64 id : rest)
        if (!mergeRecord(id, mine.value(id), theirs.value(id)))
            return false;
    if (m_tookMine && m_tookTheirs)
        markNotCurrent(0);
    return true;
}

// The bit is tested in SQL on TABELLEN. For M1 the whole table is copied only when record 0 is
// listed. Any other table deletes the project rows of the listed IDs and inserts mine's rows in
// rowid order, so a record that mine deleted ends up deleted.
void RecordMerge::copyTables(int table)
{
    const QString& name = m_tables[table];
    const QString& columns = m_columns[table];
    const QString differing = "SELECT [ID] FROM temp.[" + Logged + "] WHERE [TABELLEN] & " + QString::number(1u << table);
    if (name == Multiple) {
        Statement whole = m_db.prepare(differing + " AND [ID]=0");
        if (whole.step())
            copyTable(table, 0, 0);
        return;
    }
    const QString among = " WHERE [ID] IN (" + differing + ")";
    m_db.execute("DELETE FROM [" + Project + "].[" + name + "]" + among);
    m_db.execute("INSERT INTO [" + Project + "].[" + name + "] (" + columns + ") SELECT " + columns + " FROM "
                 + source(Mine, table) + among + " ORDER BY _rowid_");
}

// The schemas are compared with EXCEPT in both directions on type, name, tbl_name and sql, and any
// difference returns false.
bool RecordMerge::sameOutsideRecords()
{
    const QString schema = "SELECT type,name,tbl_name,sql FROM [%1].sqlite_master";
    Statement tables = m_db.prepare("SELECT EXISTS (" + schema.arg(Mine) + " EXCEPT " + schema.arg(Project)
                                    + ") OR EXISTS (" + schema.arg(Project) + " EXCEPT " + schema.arg(Mine) + ")");
    if (!tables.step() || tables.integer(0) != 0)
        return false;
    QStringList others;
    // Column names come from main alone; the schemas already match, so the same columns exist in
    // MINE.
    for (Statement names = m_db.prepare("SELECT name FROM [main].sqlite_master WHERE type='table'"); names.step();)
        if (!m_tables.contains(names.value(0, ColumnType::Text).toText()))
            others << names.value(0, ColumnType::Text).toText();
    for (const QString& table : others) {
        // Compared as they are stored: a change of case is a change.
        QStringList columns;
        Statement info = m_db.prepare("SELECT name FROM pragma_table_info(?1, 'main')");
        info.bind(1, Value(table));
        while (info.step())
            columns << "[" + info.value(0, ColumnType::Text).toText() + "] COLLATE BINARY";
        const QString a = "SELECT " + columns.join(",") + " FROM [" + Mine + "].[" + table + "]";
        const QString b = "SELECT " + columns.join(",") + " FROM [" + Project + "].[" + table + "]";
        Statement rows = m_db.prepare("SELECT EXISTS (" + a + " EXCEPT " + b + ") OR EXISTS (" + b + " EXCEPT " + a + ")");
        if (!rows.step() || rows.integer(0) != 0)
            return false;
    }
    return true;
}

void RecordMerge::changes(bool theirsUnchanged, const QString& among, Masks& mine, Masks& theirs)
{
    for (int i = 0; i < m_tables.size(); ++i) {
        // A keyed table is walked once for both sides, with theirs passed as null when it is
        // unchanged.
        if (!m_keys[i].isEmpty()) {
            compareInKeyOrder(i, among, mine, theirsUnchanged ? nullptr : &theirs);
            continue;
        }
        exceptions(i, Mine, among, mine);
        if (!theirsUnchanged)
            exceptions(i, Project, among, theirs);
    }
}

// The rows that lie on only one side of the two EXCEPTs are the differences, and each such row's
// ID gets the table's bit. For M1 no ID filter is used, and a single 0 is returned when anything
// differs.
void RecordMerge::exceptions(int table, const QString& file, const QString& among, Masks& masks)
{
    const bool whole = m_tables[table] == Multiple;
    const QString where = whole ? QString() : among;
    const QString a = "SELECT " + m_compared[table] + " FROM " + source(file, table) + where;
    const QString b = "SELECT " + m_compared[table] + " FROM " + source(Base, table) + where;
    const QString sql = whole ? "SELECT 0 WHERE EXISTS (" + a + " EXCEPT " + b + ") OR EXISTS (" + b + " EXCEPT " + a + ")"
                              : "SELECT [ID] FROM (" + a + " EXCEPT " + b + ") UNION SELECT [ID] FROM (" + b + " EXCEPT "
                                    + a + ")";
    for (Statement rows = m_db.prepare(sql); rows.step();)
        masks[rows.integer(0)] |= 1u << table;
}

// A three-way merge over the sorted streams. The first keys columns of each row act as its key,
// counted from the commas in m_keys, and are compared as integers. Column 0 is taken as the record
// ID.
void RecordMerge::compareInKeyOrder(int table, const QString& among, Masks& mine, Masks* theirs)
{
    const auto rows = [&](const QString& file) {
        return m_db.prepare("SELECT " + m_columns[table] + " FROM " + source(file, table) + among + " ORDER BY "
                            + m_keys[table]);
    };
    Statement base = rows(Base);
    Statement my = rows(Mine);
    std::optional<Statement> their;
    if (theirs)
        their.emplace(rows(Project));
    const int keys = int(m_keys[table].count(',')) + 1;
    const int columns = base.columnCount();
    const unsigned bit = 1u << table;
    const auto before = [&](const Statement& a, const Statement& b) {
        for (int k = 0; k < keys; ++k)
            if (a.integer(k) != b.integer(k))
                return a.integer(k) < b.integer(k);
        return false;
    };
    const auto same = [&](const Statement& a, const Statement& b) {
        for (int c = 0; c < columns; ++c)
            if (!a.sameValue(c, b))
                return false;
        return true;
    };
    bool inBase = base.step();
    bool inMine = my.step();
    bool inTheirs = their && their->step();
    while (inBase || inMine || inTheirs) {
        // The rows at the smallest key at hand; a side without one there
        // has no such row.
        const Statement* least = inBase ? &base : inMine ? &my : &*their;
        if (inMine && before(my, *least))
            least = &my;
        if (inTheirs && before(*their, *least))
            least = &*their;
        const qint64 id = least->integer(0);
        // A side is at the key when its current row is not after least. Example: base (3,1), mine
        // (3,2), theirs ended: least is base, atMine is false, so mine[3] gets the bit and only
        // base advances.
        const bool atBase = inBase && !before(*least, base);
        const bool atMine = inMine && !before(*least, my);
        const bool atTheirs = inTheirs && !before(*least, *their);
        if (atMine != atBase || (atMine && !same(my, base)))
            mine[id] |= bit;
        if (theirs && (atTheirs != atBase || (atTheirs && !same(*their, base))))
            (*theirs)[id] |= bit;
        if (atBase)
            inBase = base.step();
        if (atMine)
            inMine = my.step();
        if (atTheirs)
            inTheirs = their->step();
    }
}

// For one record, the bits of the tables whose rows differ between the two files; M1 counts only
// for record 0, and then as a whole.
unsigned RecordMerge::differing(const QString& from, const QString& to, qint64 id)
{
    unsigned mask = 0;
    for (int i = 0; i < m_tables.size(); ++i) {
        const bool whole = m_tables[i] == Multiple;
        if (whole && id != 0)
            continue;
        const QString where = whole ? QString() : QStringLiteral(" WHERE [ID]=?1");
        const QString a = "SELECT " + m_compared[i] + " FROM " + source(from, i) + where;
        const QString b = "SELECT " + m_compared[i] + " FROM " + source(to, i) + where;
        Statement statement =
            m_db.prepare("SELECT EXISTS (" + a + " EXCEPT " + b + ") OR EXISTS (" + b + " EXCEPT " + a + ")");
        if (!whole)
            statement.bindInteger(1, id);
        if (statement.step() && statement.integer(0) != 0)
            mask |= 1u << i;
    }
    return mask;
}

bool RecordMerge::exists(const QString& file, qint64 id)
{
    // The pseudo-record is there for as long as the project is.
    if (id == 0)
        return true;
    Statement statement = m_db.prepare("SELECT 1 FROM [" + file + "].[E1] WHERE [ID]=?");
    statement.bindInteger(1, id);
    return statement.step();
}

bool RecordMerge::mergeRecord(qint64 id, unsigned mine, unsigned theirs)
{
    if (theirs == 0) {
        takeMine(id);
        m_tookMine = true;
        return true;
    }
    if (mine == 0) {
        m_tookTheirs = true;
        return true;
    }
    const unsigned different = differing(Mine, Project, id);
    // Both made the same change, which the project already holds.
    if (different == 0)
        return true;
    const bool inBase = exists(Base, id);
    const bool inMine = exists(Mine, id);
    const bool inTheirs = exists(Project, id);
    m_tookMine = m_tookTheirs = true;
    // Both sides changed the record and their versions differ, yet the base never held it, so each
    // side added it independently.
    if (!inBase) {
        // Two new records that happen to have the same ID.
        keepBoth(id, codeOf(Mine, id));
        return true;
    }
    // Example: mine 0b001, theirs 0b100, different 0b101 gives mine & theirs & different = 0, so
    // E1 comes from mine and A1 stays theirs.
    if (inMine && inTheirs && (mine & theirs & different) == 0) {
        for (int i = 0; i < m_tables.size(); ++i)
            if (mine & (1u << i))
                copyTable(i, id, id);
        markNotCurrent(id);
        return true;
    }
    // A side without the record counts as having deleted it.
    Conflict conflict{inMine ? codeOf(Mine, id) : codeOf(Project, id), !inMine, !inTheirs};
    QString code = proposedCode(conflict.code);
    Choice choice = m_question(conflict, code);
    // Where one side deleted the record, keeping both keeps the one that is left.
    if (choice == Choice::Both && (!inMine || !inTheirs || id == 0))
        choice = inMine ? Choice::Mine : Choice::Theirs;
    switch (choice) {
    case Choice::Mine: takeMine(id); return true;
    case Choice::Theirs: return true;
    // A blank answer is replaced by a fresh proposal.
    case Choice::Both: keepBoth(id, code.trimmed().isEmpty() ? proposedCode(conflict.code) : code.trimmed()); return true;
    case Choice::Cancel: break;
    }
    return false;
}

void RecordMerge::takeMine(qint64 id)
{
    for (int i = 0; i < m_tables.size(); ++i)
        copyTable(i, id, id);
}

// M1 is only ever copied whole, from record 0 to record 0. For any other table, the rows under
// toId are deleted and mine's rows under fromId are inserted; if mine has none, the record is
// removed from the project.
void RecordMerge::copyTable(int table, qint64 fromId, qint64 toId)
{
    const QString& name = m_tables[table];
    const QString& columns = m_columns[table];
    const QString to = "[" + Project + "].[" + name + "]";
    if (name == Multiple) {
        if (fromId != 0 || toId != 0)
            return;
        m_db.execute("DELETE FROM " + to);
        m_db.execute("INSERT INTO " + to + " (" + columns + ") SELECT " + columns + " FROM " + source(Mine, table)
                     + " ORDER BY _rowid_");
        return;
    }
    Statement remove = m_db.prepare("DELETE FROM " + to + " WHERE [ID]=?");
    remove.bindInteger(1, toId);
    remove.run();
    QString values = columns;
    // Example: "[ID],[KEN],[X]" becomes "?1,[KEN],[X]", so the rows are stored under toId.
    values.replace(QStringLiteral("[ID]"), QStringLiteral("?1"));
    Statement insert = m_db.prepare("INSERT INTO " + to + " (" + columns + ") SELECT " + values + " FROM "
                                    + source(Mine, table) + " WHERE [ID]=?2 ORDER BY _rowid_");
    insert.bindInteger(1, toId);
    insert.bindInteger(2, fromId);
    insert.run();
}

void RecordMerge::keepBoth(qint64 id, const QString& code)
{
    // copyTable never reaches M1 here, because id 0 is always found in the base and a Both answer
    // for it is turned into Mine or Theirs.
    const qint64 newId = nextFreeId();
    // Theirs stays under the ID; mine is added under the new one.
    for (int i = 0; i < m_tables.size(); ++i)
        copyTable(i, id, newId);
    for (const QString& table : m_tables)
        if (table == "E1" || table == Schema::sampleTable().name) {
            Statement rename = m_db.prepare("UPDATE [" + Project + "].[" + table + "] SET [KEN]=? WHERE [ID]=?");
            rename.bind(1, Value(code));
            rename.bindInteger(2, newId);
            rename.run();
        }
}

// Sets BONEU in the project's A1 rows of that record.
void RecordMerge::markNotCurrent(qint64 id)
{
    Statement statement = m_db.prepare("UPDATE [" + Project + "].[A1] SET [BONEU]=1 WHERE [ID]=?");
    statement.bindInteger(1, id);
    statement.run();
}

qint64 RecordMerge::nextFreeId()
{
    // The larger of the two maxima; for example 40 in main and 42 in MINE gives 43.
    Statement statement =
        m_db.prepare("SELECT MAX(m) FROM (SELECT MAX([ID]) AS m FROM [main].[E1] UNION ALL SELECT MAX([ID]) FROM [MINE].[E1])");
    return statement.step() ? statement.integer(0) + 1 : 1;
}

QString RecordMerge::proposedCode(const QString& code)
{
    // Tries -2, -3 and so on against both files; for example "PROBE123" gives "PROBE1-2", and
    // "PROBE-10" once the suffix grows longer.
    for (int number = 2;; ++number) {
        const QString suffix = "-" + QString::number(number);
        const QString proposal = code.left(CodeLength - int(suffix.size())) + suffix;
        Statement statement = m_db.prepare("SELECT 1 FROM [main].[E1] WHERE [KEN]=? UNION SELECT 1 FROM [MINE].[E1] WHERE [KEN]=?");
        statement.bind({Value(proposal), Value(proposal)});
        if (!statement.step())
            return proposal;
    }
}

// An empty string when the file has no such record.
QString RecordMerge::codeOf(const QString& file, qint64 id)
{
    Statement statement = m_db.prepare("SELECT [KEN] FROM [" + file + "].[E1] WHERE [ID]=?");
    statement.bindInteger(1, id);
    return statement.step() ? statement.value(0, ColumnType::Text).toText() : QString();
}
