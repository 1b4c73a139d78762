/*
 * Turns an AGS4 file into groups of rows, and records each broken rule as a violation instead of
 * stopping. The constructor cuts the bytes into lines, and readLine splits each line with
 * splitFields and files it into the current group by its descriptor. endGroup closes a group at a
 * blank line, at a new GROUP row and at the file's end. m_current is null or points to the last
 * group. Row fields are views of m_file or m_unquoted, so they stay valid while the reader lives.
 */
#include "Ags4Reader.h"

#include <cstring>

namespace {
enum class Descriptor { Group, Heading, Unit, Type, Data, Unknown };

Descriptor descriptor(QByteArrayView text)
{
    if (text == "GROUP")
        return Descriptor::Group;
    if (text == "HEADING")
        return Descriptor::Heading;
    if (text == "UNIT")
        return Descriptor::Unit;
    if (text == "TYPE")
        return Descriptor::Type;
    if (text == "DATA")
        return Descriptor::Data;
    return Descriptor::Unknown;
}
}

Ags4Reader::Ags4Reader(const QByteArray& file)
    : m_file(file)
{
    // Lines count from 1, and CR LF counts as one line end.
    int number = 1;
    qsizetype start = 0;
    const qsizetype size = file.size();
    const char* const bytes = m_file.constData();
    for (qsizetype i = 0; i < size; ++i) {
        const char c = bytes[i];
        if (c >= 32 && c <= 126)
            continue;
        // Bytes from 128 up are negative as char and fail the test above, so they land here with
        // the other control bytes: each is reported by its unsigned value but kept in the line.
        if (c != '\r' && c != '\n') {
            violation("1", number, QString("character %1 is not printable ASCII").arg(int(static_cast<unsigned char>(c))));
            continue;
        }
        // A lone CR or LF is reported but still ends the line, so later lines keep their numbers.
        if (c == '\r' && i + 1 < size && bytes[i + 1] == '\n') {
            readLine(QByteArrayView(bytes + start, i - start), number);
            ++i;
        } else {
            violation("2a", number, c == '\n' ? "line ends in LF without CR" : "line ends in CR without LF");
            readLine(QByteArrayView(bytes + start, i - start), number);
        }
        start = i + 1;
        ++number;
    }
    if (start < size) {
        violation("2a", number, "last line does not end in CR LF");
        readLine(QByteArrayView(bytes + start, size - start), number);
    }
    // Closes the last group, so a missing DATA row there is reported too.
    endGroup();
}

// Of two groups with one name, the first is returned.
const Ags4Reader::Group* Ags4Reader::group(const QString& name) const
{
    for (const Group& group : m_groups)
        if (group.name == name)
            return &group;
    return nullptr;
}

void Ags4Reader::violation(const char* rule, int line, const QString& text)
{
    m_violations.push_back({QString::fromLatin1(rule), line, text});
}

// Fields in double quotes, a quote inside one doubled, commas between them.
bool Ags4Reader::splitFields(QByteArrayView line, int number, std::vector<QByteArrayView>& fields)
{
    const char* c = line.data();
    const char* const end = c + line.size();
    while (true) {
        if (c == end || *c != '"') {
            violation("5", number, "field " + QString::number(fields.size() + 1) + " does not begin with a double quote");
            return false;
        }
        const char* const start = ++c;
        bool doubled = false;
        while (true) {
            // A quote followed by another is part of the field, and the search goes on after both:
            // in "A""B" the pair is skipped and the last quote closes the field, giving A"B.
            c = static_cast<const char*>(std::memchr(c, '"', std::size_t(end - c)));
            if (!c) {
                violation("5", number, "field " + QString::number(fields.size() + 1) + " does not end with a double quote");
                return false;
            }
            if (c + 1 < end && c[1] == '"') {
                doubled = true;
                c += 2;
                continue;
            }
            break;
        }
        // Only fields with doubled quotes are copied, into m_unquoted; a deque does not move its
        // elements as it grows, so earlier views stay valid.
        if (doubled) {
            m_unquoted.push_back(QByteArray(start, c - start).replace("\"\"", "\""));
            fields.push_back(m_unquoted.back());
        } else {
            fields.push_back(QByteArrayView(start, c - start));
        }
        ++c;
        if (c == end)
            return true;
        if (*c != ',') {
            // Blanks or another separator between the fields: a comma is
            // missing; anything else: a quote inside the field was not doubled.
            const bool separator = *c == ' ' || *c == '\t' || *c == ';';
            violation(separator ? "6" : "5", number,
                      "field " + QString::number(fields.size())
                          + (separator ? " is not followed by a comma" : " holds a quote that is not doubled"));
            return false;
        }
        ++c;
    }
}

void Ags4Reader::readLine(QByteArrayView line, int number)
{
    // A blank line ends the group; a group that never reached its TYPE row is reported here, since
    // endGroup checks only groups that have types.
    if (line.isEmpty()) {
        if (m_current && m_current->types.isEmpty())
            violation("2b", number, "group " + m_current->name + " ends before its HEADING, UNIT and TYPE rows");
        endGroup();
        return;
    }
    std::vector<QByteArrayView> fields;
    fields.reserve(m_current ? std::size_t(m_current->headings.size()) + 1 : 2);
    if (!splitFields(line, number, fields))
        return;
    const QByteArrayView descriptorField = fields.front();
    const Descriptor kind = descriptor(descriptorField);
    const QString first = kind == Descriptor::Data ? QStringLiteral("DATA") : QString::fromLatin1(descriptorField);
    fields.erase(fields.begin());
    const auto texts = [&] {
        QStringList list;
        for (QByteArrayView field : fields)
            list << QString::fromLatin1(field);
        return list;
    };
    switch (kind) {
    case Descriptor::Unknown:
        violation("3", number, "\"" + first + "\" is not a data descriptor");
        return;
    case Descriptor::Group:
        // A GROUP row closes the previous group even without a blank line before it, and opens a
        // new one even with a wrong field count, named by its first field or empty.
        endGroup();
        if (fields.size() != 1)
            violation("4", number, "a GROUP row has one field besides its descriptor");
        m_groups.push_back({texts().value(0), number, {}, {}, {}, {}});
        // Taken after push_back, which may move the vector's elements.
        m_current = &m_groups.back();
        return;
    default:
        break;
    }
    if (!m_current) {
        violation("2b", number, first + " row outside a group");
        return;
    }
    // A repeated or early descriptor row is reported and ignored, and the group keeps what it had.
    const bool expected = (kind == Descriptor::Heading && m_current->headings.isEmpty() && m_current->units.isEmpty())
                       || (kind == Descriptor::Unit && !m_current->headings.isEmpty() && m_current->units.isEmpty())
                       || (kind == Descriptor::Type && !m_current->units.isEmpty() && m_current->types.isEmpty())
                       || (kind == Descriptor::Data && !m_current->types.isEmpty());
    if (!expected) {
        violation("2b", number, first + " row out of order in group " + m_current->name);
        return;
    }
    // A row whose field count differs from the headings is reported and not stored.
    if (kind != Descriptor::Heading && qsizetype(fields.size()) != m_current->headings.size()) {
        violation("4", number, QString("%1 fields where the HEADING row has %2").arg(fields.size()).arg(m_current->headings.size()));
        return;
    }
    switch (kind) {
    case Descriptor::Heading: m_current->headings = texts(); break;
    case Descriptor::Unit: m_current->units = texts(); break;
    case Descriptor::Type: m_current->types = texts(); break;
    default: m_current->rows.push_back({std::move(fields), number}); break;
    }
}

void Ags4Reader::endGroup()
{
    if (m_current && m_current->rows.empty() && !m_current->types.isEmpty())
        violation("2", m_current->line, "group " + m_current->name + " has no DATA row");
    m_current = nullptr;
}
