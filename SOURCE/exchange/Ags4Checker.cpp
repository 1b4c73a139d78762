/*
 * Checks an AGS4 data file against a given standard dictionary and against the dictionary built
 * from the file itself, collecting violations with rule number, line and text. check parses the
 * bytes and hands the reader to a Check. Its constructor gathers the reader's own violations, the
 * file's UNIT, TYPE and ABBR entries and the concatenator from TRAN. run then sends every group in
 * file order through heading, presence, value, key and parent checks, and finally requires PROJ
 * and TRAN to have exactly one DATA row each.
 */
#include "Ags4Checker.h"

#include "Ags4Dictionary.h"
#include "Ags4Reader.h"

#include <QDateTime>
#include <QSet>
#include <unordered_set>

namespace {
// How a column's values are checked, taken from its TYPE entry; Free values are not checked.
enum Kind { Free, Decimals, Figures, Date, YesNo, Abbreviation, Type, Unit };

bool isDigit(QChar c)
{
    return c >= '0' && c <= '9';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A number with exactly `decimals` digits after the point (none: no point).
bool hasDecimals(QByteArrayView value, int decimals)
{
    // Example: "-12.50" with 2 decimals: digits run to the point at index 3, then two digits
    // follow, so the value passes. "12" passes only with 0 decimals, and "12." never passes.
    qsizetype i = value.startsWith('-') ? 1 : 0;
    const qsizetype digitsFrom = i;
    while (i < value.size() && isDigit(value[i]))
        ++i;
    if (i == digitsFrom)
        return false;
    if (i == value.size())
        return decimals == 0;
    if (value[i] != '.' || decimals == 0)
        return false;
    const qsizetype point = i++;
    while (i < value.size() && isDigit(value[i]))
        ++i;
    // At least one digit before the point is required, so ".5" fails.
    return i == value.size() && i - point - 1 == decimals;
}

// A number with `figures` significant figures; trailing zeros of a whole
// number without a point may or may not be significant.
bool hasFigures(QByteArrayView value, int figures)
{
    QByteArray digits;
    bool point = false;
    for (qsizetype i = value.startsWith('-') ? 1 : 0; i < value.size(); ++i) {
        if (value[i] == '.' && !point)
            point = true;
        else if (isDigit(value[i]))
            digits += value[i];
        else
            return false;
    }
    // Only digits and one point may follow an optional minus; a trailing point fails.
    if (digits.isEmpty() || value.endsWith('.'))
        return false;
    // Leading zeros are skipped, but the last digit is kept, so "000" leaves "0".
    qsizetype first = 0;
    while (first < digits.size() - 1 && digits[first] == '0')
        ++first;
    const QByteArray significant = digits.mid(first);
    // Example: "0.0120" leaves "120", which has 3 figures. With a point, every digit after the
    // leading zeros counts.
    if (point || significant == "0")
        return significant.size() == figures || (significant == "0" && digits.size() == figures);
    qsizetype last = significant.size();
    while (last > 1 && significant[last - 1] == '0')
        --last;
    // Example: "1200" has at least 2 and at most 4 significant figures, so both 2 and 4 pass,
    // while 1 and 5 fail.
    return last <= figures && figures <= significant.size();
}

bool isDate(const QString& value, const QString& unit)
{
    static const QHash<QString, QString> formats = {
        {"yyyy-mm-dd", "yyyy-MM-dd"},
        {"yyyy-mm-ddThh:mm", "yyyy-MM-ddThh:mm"},
        {"yyyy-mm-ddThh:mm:ss", "yyyy-MM-ddThh:mm:ss"},
        {"hh:mm", "hh:mm"},
        {"hh:mm:ss", "hh:mm:ss"},
    };
    const auto format = formats.constFind(unit);
    // A unit that is not one of these date forms accepts any value.
    return format == formats.constEnd() || QDateTime::fromString(value, *format).isValid()
        || QTime::fromString(value, *format).isValid();
}

bool isName(const QString& name, qsizetype longest, bool underscore)
{
    if (name.isEmpty() || name.size() > longest)
        return false;
    for (QChar c : name)
        if (!((c >= 'A' && c <= 'Z') || isDigit(c) || (underscore && c == '_')))
            return false;
    return true;
}

// The key fields of a row, found by their columns; rows of a parent and a
// child group compare by their own columns of the same headings.
struct Key {
    // Pointers into the row and the column list, which must outlive the set that holds the key.
    const std::vector<QByteArrayView>* fields;
    const std::vector<int>* columns;
};

struct KeyHash {
    std::size_t operator()(const Key& key) const
    {
        std::size_t hash = 0;
        // Each key field in turn is folded into the running hash.
        for (int column : *key.columns)
            hash = qHash((*key.fields)[std::size_t(column)], hash);
        return hash;
    }
};

struct KeyEqual {
    bool operator()(const Key& a, const Key& b) const
    {
        // Compares the fields position by position through each side's own column list, which is
        // how a child row is matched against a parent row.
        for (std::size_t i = 0; i < a.columns->size(); ++i)
            if ((*a.fields)[std::size_t((*a.columns)[i])] != (*b.fields)[std::size_t((*b.columns)[i])])
                return false;
        return true;
    }
};

using KeySet = std::unordered_set<Key, KeyHash, KeyEqual>;

class Check {
public:
    // The file's own dictionary is built once here; m_violations starts with the reader's own
    // findings.
    Check(const Ags4Reader& file, const Ags4Dictionary& standard)
        : m_file(file), m_standard(standard), m_user(Ags4Dictionary::fromFile(file))
    {
        m_violations = file.violations();
        // Only the first TRAN row's TRAN_RCON is used, and an empty one keeps the default "+".
        if (const Ags4Reader::Group* tran = file.group("TRAN"); tran && !tran->rows.empty()) {
            const int column = tran->column("TRAN_RCON");
            if (column >= 0 && !tran->rows.front().text(column).isEmpty())
                m_concatenator = tran->rows.front().text(column).toLatin1();
        }
        collect("UNIT", "UNIT_UNIT", m_units);
        collect("TYPE", "TYPE_TYPE", m_types);
        // Codes are collected per heading, so a code is valid only for the heading ABBR lists it
        // under.
        if (const Ags4Reader::Group* abbr = file.group("ABBR")) {
            const int heading = abbr->column("ABBR_HDNG"), code = abbr->column("ABBR_CODE");
            if (heading >= 0 && code >= 0)
                for (const Ags4Reader::Row& row : abbr->rows)
                    m_abbreviations[row.text(heading)].insert(row.text(code).toLatin1());
        }
    }

    std::vector<Ags4Violation> run()
    {
        QSet<QString> seen;
        for (const Ags4Reader::Group& group : m_file.groups()) {
            // A repeated group is reported and still checked a second time.
            if (seen.contains(group.name))
                add("2", group.line, "group " + group.name + " appears more than once");
            seen.insert(group.name);
            checkGroup(group);
        }
        // These run after all groups, so their violations come last.
        checkSingleRow("PROJ", "13");
        checkSingleRow("TRAN", "14");
        return std::move(m_violations);
    }

private:
    void add(const char* rule, int line, const QString& text)
    {
        m_violations.push_back({QString::fromLatin1(rule), line, text});
    }

    void collect(const char* group, const char* heading, QSet<QString>& into)
    {
        if (const Ags4Reader::Group* found = m_file.group(QString::fromLatin1(group))) {
            const int column = found->column(QString::fromLatin1(heading));
            if (column >= 0)
                for (const Ags4Reader::Row& row : found->rows)
                    into.insert(row.text(column));
        }
    }

    void checkSingleRow(const char* name, const char* rule)
    {
        const Ags4Reader::Group* group = m_file.group(QString::fromLatin1(name));
        if (!group)
            add(rule, 0, QString("the file has no %1 group").arg(name));
        else if (group->rows.size() != 1)
            add(rule, group->line, QString("group %1 has %2 DATA rows instead of one").arg(name).arg(group->rows.size()));
    }

    // The standard dictionary wins when both define the heading.
    const Ags4Heading* definition(const QString& group, const QString& heading) const
    {
        if (const Ags4Heading* found = m_standard.heading(group, heading))
            return found;
        return m_user.heading(group, heading);
    }

    void checkGroup(const Ags4Reader::Group& group)
    {
        // No TYPE row means the reader could not make out the group's structure.
        if (group.types.isEmpty())
            return;   // its form is broken; the reader has said so
        // isName already limits the name to four characters; the size test adds that it must be
        // exactly four.
        if (!isName(group.name, 4, false) || group.name.size() != 4)
            add("19", group.line, "group name \"" + group.name + "\" is not four capital letters or digits");
        const Ags4Group* standard = m_standard.group(group.name);
        const Ags4Group* user = m_user.group(group.name);
        if (!standard && !user) {
            add("9", group.line, "group " + group.name + " is neither in the standard dictionary nor in DICT");
            return;
        }
        checkHeadings(group, standard, user);
        checkPresence(group, standard ? standard : user);
        checkValues(group);
        checkKeys(group, standard ? standard : user);
        const QString parent = standard ? standard->parent : user->parent;
        if (!parent.isEmpty() && parent != "-")
            checkParent(group, parent);
    }

    void checkHeadings(const Ags4Reader::Group& group, const Ags4Group* standard, const Ags4Group* user)
    {
        int lastStandard = -1, lastUser = -1;
        QSet<QString> names;
        for (const QString& heading : group.headings) {
            if (names.contains(heading))
                add("7", group.line + 1, "heading " + heading + " appears more than once");
            names.insert(heading);
            if (!isName(heading, 9, true) || !heading.contains('_'))
                add("19a", group.line + 1, "heading name \"" + heading + "\" is not up to nine capitals, digits and \"_\"");
            const int standardAt = standard ? standard->position(heading) : -1;
            const int userAt = user ? user->position(heading) : -1;
            if (standardAt >= 0) {
                // Standard headings must keep the dictionary's order and must come before any
                // heading defined only by the file.
                if (standardAt < lastStandard || lastUser >= 0)
                    add("7", group.line + 1, "heading " + heading + " is out of the dictionary's order");
                lastStandard = standardAt;
            } else if (userAt >= 0) {
                if (userAt < lastUser)
                    add("7", group.line + 1, "heading " + heading + " is out of the order of DICT");
                lastUser = userAt;
                // The part before the first "_" must name a known group.
                const QString prefix = heading.section('_', 0, 0);
                if (!m_standard.group(prefix) && !m_user.group(prefix))
                    add("19b", group.line + 1, "heading " + heading + " does not begin with a group's name");
            } else {
                add("9", group.line + 1, "heading " + group.name + "." + heading
                                             + " is neither in the standard dictionary nor in DICT");
            }
        }
    }

    void checkPresence(const Ags4Reader::Group& group, const Ags4Group* dictionary)
    {
        // Only presence is checked here; empty values of required headings are reported per row in
        // checkValues.
        for (const Ags4Heading& heading : dictionary->headings)
            if ((heading.isKey() || heading.isRequired()) && group.column(heading.name) < 0)
                add(heading.isKey() ? "10a" : "10b", group.line + 1,
                    "group " + group.name + " lacks its " + (heading.isKey() ? "key" : "required") + " heading "
                        + heading.name);
    }

    void checkValues(const Ags4Reader::Group& group)
    {
        struct Column {
            Kind kind = Free;
            int count = 0;
            bool required = false;
            const QSet<QByteArray>* codes = nullptr;   // of an abbreviation
        };
        // Each heading's kind and count are worked out once before the rows are read.
        std::vector<Column> columns(std::size_t(group.headings.size()));
        for (qsizetype i = 0; i < group.headings.size(); ++i) {
            const QString& type = group.types[i];
            const QString& unit = group.units[i];
            Column& column = columns[std::size_t(i)];
            if (!m_types.contains(type))
                add("17", group.line + 3, "type " + (type.isEmpty() ? "\"\"" : type) + " of " + group.headings[i]
                                              + " is not in the TYPE group");
            if (!unit.isEmpty() && !m_units.contains(unit))
                add("15", group.line + 2, "unit " + unit + " of " + group.headings[i] + " is not in the UNIT group");
            bool number = false;
            // Example: "2DP" gives 2 decimals and "3SF" 3 figures. A bare "DP" has no number and
            // is left unchecked.
            const int count = type.left(type.size() - 2).toInt(&number);
            if (type.endsWith("DP") && number)
                column = {Decimals, count};
            else if (type.endsWith("SF") && number)
                column = {Figures, count};
            else if (type == "DT")
                column.kind = Date;
            else if (type == "YN")
                column.kind = YesNo;
            else if (type == "PA") {
                column.kind = Abbreviation;
                // operator[] inserts an empty set for a heading without ABBR entries, so each of
                // its codes is reported.
                column.codes = &m_abbreviations[group.headings[i]];
            }
            else if (type == "PT")
                column.kind = Type;
            else if (type == "PU")
                column.kind = Unit;
            const Ags4Heading* heading = definition(group.name, group.headings[i]);
            column.required = heading && heading->isRequired();
        }
        for (const Ags4Reader::Row& row : group.rows)
            for (std::size_t i = 0; i < columns.size(); ++i) {
                const QByteArrayView value = row.fields[i];
                const QString& heading = group.headings[qsizetype(i)];
                // An empty value is only an error when the heading is required; otherwise it skips
                // all checks.
                if (value.isEmpty()) {
                    if (columns[i].required)
                        add("10b", row.line, "required " + heading + " is empty");
                    continue;
                }
                if (columns[i].kind == Abbreviation)
                    checkCodes(row.line, heading, value, *columns[i].codes);
                else
                    checkValue(row.line, heading, group.units[qsizetype(i)], value, columns[i].kind, columns[i].count);
            }
    }

    void checkValue(int line, const QString& heading, const QString& unit, QByteArrayView value, Kind kind, int count)
    {
        const auto quoted = [&] { return "\"" + QString::fromLatin1(value) + "\""; };
        switch (kind) {
        case Decimals:
            if (!hasDecimals(value, count))
                add("8", line, heading + " " + quoted() + " is not a number with " + QString::number(count) + " decimals");
            break;
        case Figures:
            if (!hasFigures(value, count))
                add("8", line, heading + " " + quoted() + " is not a number of " + QString::number(count) + " significant figures");
            break;
        case Date:
            if (!isDate(QString::fromLatin1(value), unit))
                add("8", line, heading + " " + quoted() + " is not a date of the form " + unit);
            break;
        case YesNo:
            // Accepts Y, N, Yes and No in any case.
            if (!QStringList{"Y", "N", "Yes", "No"}.contains(QString::fromLatin1(value), Qt::CaseInsensitive))
                add("8", line, heading + " " + quoted() + " is neither Y nor N");
            break;
        case Type:
            if (!m_types.contains(QString::fromLatin1(value)))
                add("17", line, heading + " " + quoted() + " is not in the TYPE group");
            break;
        case Unit:
            if (!m_units.contains(QString::fromLatin1(value)))
                add("15", line, heading + " " + quoted() + " is not in the UNIT group");
            break;
        case Free:
        case Abbreviation:   // checkCodes
            break;
        }
    }

    // Each code of the value (codes joined by the concatenator) in ABBR.
    void checkCodes(int line, const QString& heading, QByteArrayView value, const QSet<QByteArray>& codes)
    {
        // A value listed as a whole in ABBR passes without being split.
        if (codes.contains(QByteArray::fromRawData(value.data(), value.size())))
            return;
        // Splits on the first character of the concatenator, so "A+B" is checked as "A" and "B".
        for (const QByteArray& code : value.toByteArray().split(m_concatenator.isEmpty() ? '+' : m_concatenator[0]))
            if (!codes.contains(code))
                add("16", line, heading + " \"" + QString::fromLatin1(code) + "\" is not in the ABBR group");
    }

    std::vector<int> keyColumns(const Ags4Reader::Group& group, const Ags4Group& dictionary) const
    {
        std::vector<int> columns;
        for (const Ags4Heading& heading : dictionary.headings)
            if (heading.isKey() && group.column(heading.name) >= 0)
                columns.push_back(group.column(heading.name));
        return columns;
    }

    void checkKeys(const Ags4Reader::Group& group, const Ags4Group* dictionary)
    {
        // A group whose dictionary has no key headings, or lacks all of them, skips this check.
        const std::vector<int> columns = keyColumns(group, *dictionary);
        if (columns.empty())
            return;
        KeySet keys;
        keys.reserve(group.rows.size());
        // The insert fails when an earlier row has the same key fields, so only the later rows are
        // reported.
        for (const Ags4Reader::Row& row : group.rows)
            if (!keys.insert({&row.fields, &columns}).second)
                add("10a", row.line, "the key of this " + group.name + " row is a duplicate");
    }

    void checkParent(const Ags4Reader::Group& group, const QString& parentName)
    {
        const Ags4Reader::Group* parent = m_file.group(parentName);
        if (!parent) {
            add("10c", group.line, "group " + group.name + " without its parent group " + parentName);
            return;
        }
        // The parent's key headings come from its own dictionary entry, the standard one first.
        const Ags4Group* dictionary = m_standard.group(parentName);
        if (!dictionary)
            dictionary = m_user.group(parentName);
        if (!dictionary)
            return;
        std::vector<int> inParent, inChild;
        for (const Ags4Heading& heading : dictionary->headings)
            if (heading.isKey() && parent->column(heading.name) >= 0 && group.column(heading.name) >= 0) {
                inParent.push_back(parent->column(heading.name));
                inChild.push_back(group.column(heading.name));
            }
        if (inChild.empty())
            return;
        KeySet keys;
        keys.reserve(parent->rows.size());
        for (const Ags4Reader::Row& row : parent->rows)
            keys.insert({&row.fields, &inParent});
        // Each child row must match some parent row on those shared key headings.
        for (const Ags4Reader::Row& row : group.rows)
            if (!keys.contains({&row.fields, &inChild}))
                add("10c", row.line, "this " + group.name + " row has no parent row in " + parentName);
    }

    const Ags4Reader& m_file;
    const Ags4Dictionary& m_standard;
    const Ags4Dictionary m_user;
    // The default concatenator, replaced only by a non-empty TRAN_RCON.
    QByteArray m_concatenator = "+";
    QSet<QString> m_units, m_types;
    QHash<QString, QSet<QByteArray>> m_abbreviations;   // codes by heading
    std::vector<Ags4Violation> m_violations;
};
}

std::vector<Ags4Violation> Ags4Checker::check(const QByteArray& file, const Ags4Dictionary& dictionary)
{
    // The reader lives until run returns, because the keys and violations are built from its rows.
    const Ags4Reader reader(file);
    return Check(reader, dictionary).run();
}
