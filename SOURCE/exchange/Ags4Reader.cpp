#include "Ags4Reader.h"

namespace {
enum class Descriptor { Group, Heading, Unit, Type, Data, Unknown };

Descriptor descriptor(const QString& text)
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
{
    int number = 1;
    qsizetype start = 0;
    const qsizetype size = file.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char c = file[i];
        if (static_cast<unsigned char>(c) > 127 || (c < 32 && c != '\r' && c != '\n'))
            violation("1", number, QString("character %1 is not printable ASCII").arg(int(static_cast<unsigned char>(c))));
        if (c != '\r' && c != '\n')
            continue;
        if (c == '\r' && i + 1 < size && file[i + 1] == '\n') {
            readLine(file.mid(start, i - start), number);
            ++i;
        } else {
            violation("2a", number, c == '\n' ? "line ends in LF without CR" : "line ends in CR without LF");
            readLine(file.mid(start, i - start), number);
        }
        start = i + 1;
        ++number;
    }
    if (start < size) {
        violation("2a", number, "last line does not end in CR LF");
        readLine(file.mid(start), number);
    }
    endGroup();
}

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
bool Ags4Reader::splitFields(const QByteArray& line, int number, QStringList& fields)
{
    qsizetype i = 0;
    const qsizetype size = line.size();
    while (true) {
        if (i >= size || line[i] != '"') {
            violation("5", number, "field " + QString::number(fields.size() + 1) + " does not begin with a double quote");
            return false;
        }
        QByteArray field;
        ++i;
        bool closed = false;
        while (i < size) {
            if (line[i] == '"') {
                if (i + 1 < size && line[i + 1] == '"') {
                    field += '"';
                    i += 2;
                    continue;
                }
                closed = true;
                ++i;
                break;
            }
            field += line[i++];
        }
        if (!closed) {
            violation("5", number, "field " + QString::number(fields.size() + 1) + " does not end with a double quote");
            return false;
        }
        fields << QString::fromLatin1(field);
        if (i == size)
            return true;
        if (line[i] != ',') {
            // Blanks or another separator between the fields: a comma is
            // missing; anything else: a quote inside the field was not doubled.
            const bool separator = line[i] == ' ' || line[i] == '\t' || line[i] == ';';
            violation(separator ? "6" : "5", number,
                      "field " + QString::number(fields.size())
                          + (separator ? " is not followed by a comma" : " holds a quote that is not doubled"));
            return false;
        }
        ++i;
    }
}

void Ags4Reader::readLine(const QByteArray& line, int number)
{
    if (line.isEmpty()) {
        if (m_current && m_current->types.isEmpty())
            violation("2b", number, "group " + m_current->name + " ends before its HEADING, UNIT and TYPE rows");
        endGroup();
        return;
    }
    QStringList fields;
    if (!splitFields(line, number, fields))
        return;
    const QString first = fields.takeFirst();
    switch (descriptor(first)) {
    case Descriptor::Unknown:
        violation("3", number, "\"" + first + "\" is not a data descriptor");
        return;
    case Descriptor::Group:
        endGroup();
        if (fields.size() != 1)
            violation("4", number, "a GROUP row has one field besides its descriptor");
        m_groups.push_back({fields.value(0), number, {}, {}, {}, {}});
        m_current = &m_groups.back();
        return;
    default:
        break;
    }
    if (!m_current) {
        violation("2b", number, first + " row outside a group");
        return;
    }
    const Descriptor kind = descriptor(first);
    const bool expected = (kind == Descriptor::Heading && m_current->headings.isEmpty() && m_current->units.isEmpty())
                       || (kind == Descriptor::Unit && !m_current->headings.isEmpty() && m_current->units.isEmpty())
                       || (kind == Descriptor::Type && !m_current->units.isEmpty() && m_current->types.isEmpty())
                       || (kind == Descriptor::Data && !m_current->types.isEmpty());
    if (!expected) {
        violation("2b", number, first + " row out of order in group " + m_current->name);
        return;
    }
    if (kind != Descriptor::Heading && fields.size() != m_current->headings.size()) {
        violation("4", number, QString("%1 fields where the HEADING row has %2").arg(fields.size()).arg(m_current->headings.size()));
        return;
    }
    switch (kind) {
    case Descriptor::Heading: m_current->headings = fields; break;
    case Descriptor::Unit: m_current->units = fields; break;
    case Descriptor::Type: m_current->types = fields; break;
    default: m_current->rows.push_back({fields, number}); break;
    }
}

void Ags4Reader::endGroup()
{
    if (m_current && m_current->rows.empty() && !m_current->types.isEmpty())
        violation("2", m_current->line, "group " + m_current->name + " has no DATA row");
    m_current = nullptr;
}
