/*
 * Reads, writes and copies a record's sample fields in table P1, creating the table the first time
 * a row is stored or copied there. Reads join P1 to E1 on both ID and KEN, so a row a deleted
 * record left behind is ignored once a new record reuses its ID. stored() and storedAll() decode
 * rows through fieldsOf(), and forRecord() falls back to parsing the code with fromCode(). store()
 * and copy() first delete what P1 holds under the target ID, then insert one row whose KEN comes
 * from an E1 row.
 */
#include "SampleIdentification.h"

#include "Connection.h"
#include "Value.h"

#include <charconv>

namespace {
std::optional<float> depth(const Value& value)
{
    // A Null or empty value gives no depth, which is kept apart from a stored 0 m.
    if (value.isNull() || value.isEmpty())
        return std::nullopt;
    return value.toSingle();
}

Value depthValue(const std::optional<float>& depth)
{
    return depth ? Value(*depth) : Value::null();
}
}

bool SampleIdentification::tableExists(Connection& connection, const QString& schema)
{
    // Looking in the schema's own sqlite_master lets the same check see an attached file (as
    // "SRC") instead of the main database.
    Statement statement =
        connection.prepare("SELECT 1 FROM [" + schema + "].[sqlite_master] WHERE [type]='table' AND [name]=?");
    statement.bind(1, Value(Schema::sampleTable().name));
    return statement.step();
}

void SampleIdentification::ensureTable(Connection& connection)
{
    if (tableExists(connection))
        return;
    for (const QString& sql : Schema::statements(Schema::sampleTable()))
        connection.execute(sql);
}

namespace {
const QString Columns = QStringLiteral("[P1].[LOCA_ID],[P1].[SAMP_TOP],[P1].[SAMP_REF],[P1].[SAMP_TYPE],[P1].[SAMP_ID],"
                                       "[P1].[SPEC_DPTH],[P1].[RHSM]");
// A row counts for the record of its ID only while that record has the code
// it had when the row was stored: a record deleted leaves its row behind,
// and a new record may get its ID.
const QString OfItsRecord = QStringLiteral(" FROM [P1] JOIN [E1] ON [E1].[ID]=[P1].[ID] AND [E1].[KEN]=[P1].[KEN]");

// The fields from the columns above, from the first column given on.
SampleFields fieldsOf(const Statement& row, int first)
{
    // first is 0 for a SELECT of Columns alone, and 1 in storedAll(), whose column 0 is the ID;
    // the seven fields follow the order of Columns.
    SampleFields fields;
    fields.location = row.value(first, ColumnType::Text).toText();
    fields.top = depth(row.value(first + 1, ColumnType::Single));
    fields.reference = row.value(first + 2, ColumnType::Text).toText();
    fields.type = row.value(first + 3, ColumnType::Text).toText();
    fields.sampleId = row.value(first + 4, ColumnType::Text).toText();
    fields.specimenDepth = depth(row.value(first + 5, ColumnType::Single));
    // A Null RHSM counts as not measured.
    const Value measured = row.value(first + 6, ColumnType::Boolean);
    fields.grainDensityMeasured = !measured.isNull() && measured.toBoolean();
    return fields;
}
}

std::optional<SampleFields> SampleIdentification::stored(Connection& connection, std::int32_t id)
{
    if (!tableExists(connection))
        return std::nullopt;
    Statement row = connection.prepare("SELECT " + Columns + OfItsRecord + " WHERE [P1].[ID]=?");
    row.bind(1, Value(id));
    if (!row.step())
        return std::nullopt;
    return fieldsOf(row, 0);
}

QHash<std::int32_t, SampleFields> SampleIdentification::storedAll(Connection& connection)
{
    QHash<std::int32_t, SampleFields> all;
    if (!tableExists(connection))
        return all;
    Statement rows = connection.prepare("SELECT [P1].[ID]," + Columns + OfItsRecord);
    while (rows.step())
        all.insert(std::int32_t(rows.integer(0)), fieldsOf(rows, 1));
    return all;
}

std::optional<SampleFields> SampleIdentification::fromCode(const QString& code)
{
    // The last dash splits the code, so a location may contain dashes: "B-1-3.2" gives location
    // "B-1" and top 3.2.
    const qsizetype dash = code.lastIndexOf('-');
    if (dash <= 0)
        return std::nullopt;
    const QString location = code.left(dash).trimmed();
    // A decimal comma becomes a point: "K2-2,4" parses as 2.4.
    QByteArray number = code.mid(dash + 1).trimmed().toLatin1().replace(',', '.');
    float top = 0;
    const auto [end, error] = std::from_chars(number.constData(), number.constData() + number.size(), top);
    // The whole number must parse, and it must start with a digit: "3.2m", "-1", "+1" and ".5" all
    // propose nothing.
    if (location.isEmpty() || number.isEmpty() || error != std::errc() || end != number.constData() + number.size()
        || top < 0 || number.startsWith('+') || !(number[0] >= '0' && number[0] <= '9'))
        return std::nullopt;
    SampleFields fields;
    fields.location = location;
    fields.top = top;
    // specimenDepth stays unset, so SampleFields::depth() yields the top.
    fields.type = "U";
    fields.sampleId = code;
    return fields;
}

std::optional<SampleFields> SampleIdentification::forRecord(Connection& connection, std::int32_t id,
                                                             const QString& code)
{
    // Stored fields win even when the code would also parse.
    if (std::optional<SampleFields> fields = stored(connection, id))
        return fields;
    return fromCode(code);
}

void SampleIdentification::store(Connection& connection, std::int32_t id, const SampleFields& fields)
{
    ensureTable(connection);
    // With at most one row per ID, the old row goes first; the INSERT takes KEN from E1 and writes
    // nothing when E1 has no row for the ID.
    connection.execute("DELETE FROM [P1] WHERE [ID]=?", {Value(id)});
    connection.execute("INSERT INTO [P1] ([ID],[KEN],[LOCA_ID],[SAMP_TOP],[SAMP_REF],[SAMP_TYPE],[SAMP_ID],[SPEC_DPTH],"
                       "[RHSM]) SELECT [ID],[KEN],?,?,?,?,?,?,? FROM [E1] WHERE [ID]=?",
                       {Value(fields.location), depthValue(fields.top), Value(fields.reference), Value(fields.type),
                        Value(fields.sampleId), depthValue(fields.specimenDepth), Value(fields.grainDensityMeasured),
                        Value(id)});
}

void SampleIdentification::copy(Connection& destination, const QString& sourceSchema, std::int32_t id,
                                std::int32_t newId)
{
    if (!tableExists(destination, sourceSchema))
        return;
    ensureTable(destination);
    // A row a deleted record left under newId would otherwise stand beside the copied one.
    remove(destination, newId);
    const QString source = "[" + sourceSchema + "]";
    // The join with the source's E1 copies a source row only while it still belongs to its record;
    // ?1 is the new ID, ?2 the source ID.
    destination.execute("INSERT INTO [main].[P1] ([ID],[KEN],[LOCA_ID],[SAMP_TOP],[SAMP_REF],[SAMP_TYPE],[SAMP_ID],"
                        "[SPEC_DPTH],[RHSM]) SELECT ?1,[P1].[KEN]," + Columns + " FROM " + source + ".[P1] JOIN "
                            + source + ".[E1] ON [E1].[ID]=[P1].[ID] AND [E1].[KEN]=[P1].[KEN] WHERE [P1].[ID]=?2",
                        {Value(newId), Value(id)});
}

void SampleIdentification::remove(Connection& connection, std::int32_t id)
{
    // Without the table there are no fields to remove, and nothing is created.
    if (tableExists(connection))
        connection.execute("DELETE FROM [main].[P1] WHERE [ID]=?", {Value(id)});
}
