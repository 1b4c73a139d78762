#include "clsDATEN.h"

#include "Connection.h"
#include "DataCommand.h"
#include "DialogService.h"
#include "ErrorHandler.h"
#include "FileSystem.h"
#include "Grid.h"
#include "RuntimeError.h"
#include "Schema.h"
#include "Transaction.h"
#include "WorkingContext.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cmath>

const QString clsDATEN::DataErrorTitle = QStringLiteral("Datenfehler");

namespace {
// Lets pending window events run, so windows repaint during long transfers;
// at most every few milliseconds, which is all a repaint needs.
void letEventsRun()
{
    static QElapsedTimer sinceLast;
    static unsigned calls = 0;
    constexpr qint64 Interval = 15;
    // Reading the clock costs more than a cached transfer: look every few calls.
    if ((++calls & 15) != 0 || (sinceLast.isValid() && sinceLast.elapsed() < Interval))
        return;
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
    sinceLast.start();
}

// What the value column receives: an empty text stores Null.
Value stored(const Value& value)
{
    return value.isText() && value.toText().isEmpty() ? Value::null() : value;
}

// Copies a text unless the target already shares it (a transfer names the
// same columns again and again).
void assign(QString& target, const QString& text)
{
    if (target.constData() != text.constData() || target.size() != text.size())
        target = text;
}

bool sameText(const QString& a, const QString& b)
{
    return a.constData() == b.constData() && a.size() == b.size();
}

// What decides whether a key can select among cached rows: none, text,
// a number, or another value (which the statements select).
int keyKind(const clsDATEN::Key& key)
{
    if (!key)
        return 0;
    if (key->isText())
        return 1;
    return key->isNumeric() && key->type() != Value::Type::Boolean ? 2 : 3;
}

void dataError(const QString& text)
{
    DialogService::instance().msgBox(text, Msg::OkOnly | Msg::Exclamation, clsDATEN::DataErrorTitle);
}
}

// ---------------------------------------------------------------- statements

void clsDATEN::Query::add(const QString& part)
{
    text += part;
    sql += part;
}

void clsDATEN::Query::addValue(const Value& value, const QString& shown)
{
    text += shown;
    sql += QLatin1Char('?');
    parameters.push_back(value);
}

clsDATEN::KeyPairs clsDATEN::keyPairs(const QString& SPI1, const Key& SPI1W, const QString& SPI2,
                                      const Key& SPI2W, const QString& SPI3, const Key& SPI3W,
                                      const QString& SPI4, const Key& SPI4W)
{
    return {KeyPair{SPI1, SPI1W}, KeyPair{SPI2, SPI2W}, KeyPair{SPI3, SPI3W}, KeyPair{SPI4, SPI4W}};
}

clsDATEN::Query clsDATEN::selection(const Binding& binding, const QString& SPV, const KeyPairs& keys)
{
    Query query;
    query.add("SELECT [" + SPV + "]");
    if (!binding.ESPID.isEmpty())
        query.add(",[" + binding.ESPID + "]");
    for (const KeyPair& key : keys)
        if (!key.name.isEmpty())
            query.add(",[" + key.name + "]");
    for (const QString& column : binding.ESPK)
        if (!column.isEmpty())
            query.add(",[" + column + "]");
    query.add(" FROM [" + binding.ETABELLE + "]");

    bool condition = false;
    if (!binding.ESPID.isEmpty()) {
        query.add(" WHERE [" + binding.ESPID + "] = ");
        query.addValue(Value(binding.ESPIDW), QString::number(binding.ESPIDW));
        condition = true;
    }
    for (const KeyPair& key : keys) {
        if (!key.value)
            continue;
        query.add(" AND [" + key.name + "]=");
        query.addValue(*key.value, key.value->toText());
        condition = true;
    }
    const QString textKeyStart[3] = {condition ? " AND [" : " WHERE [", " AND [", "  AND ["};
    for (int k = 0; k < 3; ++k) {
        if (binding.ESPK[k].isEmpty())
            continue;
        query.add(textKeyStart[k] + binding.ESPK[k] + "] =");
        query.addValue(Value(binding.ESPKW[k]), "'" + binding.ESPKW[k] + "'");
    }

    if (!keys[0].name.isEmpty()) {
        query.add(" ORDER BY [" + keys[0].name + "]");
        for (int k = 1; k < 4; ++k)
            if (!keys[k].name.isEmpty())
                query.add(",[" + keys[k].name + "]");
    }
    return query;
}

const clsDATEN::KeyPairs& clsDATEN::reportSelection(const QString& SPV, const KeyPairs& keys)
{
    m_reported.isSelection = true;
    if (m_reported.bindingVersion != m_bindingVersion) {
        m_reported.binding = m_binding;
        m_reported.bindingVersion = m_bindingVersion;
    }
    assign(m_reported.SPV, SPV);
    if (&keys != &m_reported.keys)
        m_reported.keys = keys;
    return m_reported.keys;
}

const clsDATEN::KeyPairs& clsDATEN::reportSelection(const QString& SPV, const QString& SPI1, const Key& SPI1W,
                                                    const QString& SPI2, const Key& SPI2W, const QString& SPI3,
                                                    const Key& SPI3W, const QString& SPI4, const Key& SPI4W)
{
    KeyPairs& keys = m_reported.keys;
    const QString* names[] = {&SPI1, &SPI2, &SPI3, &SPI4};
    const Key* values[] = {&SPI1W, &SPI2W, &SPI3W, &SPI4W};
    for (int k = 0; k < 4; ++k) {
        assign(keys[k].name, *names[k]);
        keys[k].value = *values[k];
    }
    return reportSelection(SPV, keys);
}

void clsDATEN::report(const Query& query)
{
    m_reported.isSelection = false;
    m_reported.text = query.text;
}

QString clsDATEN::lastStatement() const
{
    if (m_reported.isSelection)
        return selection(m_reported.binding, m_reported.SPV, m_reported.keys).text;
    return m_reported.text;
}

Recordset clsDATEN::open(const Query& query)
{
    return Recordset(connection(), query.sql, query.parameters);
}

// ---------------------------------------------------------------- creation and binding

clsDATEN::clsDATEN(WorkingContext& context) : m_context(context), m_connection(&context.cnnX())
{
    // A new object is bound to E1 and ID: its statement is always this one.
    static const QString activeRecord = QStringLiteral("SELECT [ID] FROM [E1] WHERE [AKT]=true");
    static const std::optional<ColumnType> idType = Schema::columnType("E1", "ID");
    ErrorHandler handler(DataErrorTitle);
    // One step: after a failure there is nothing to read, whatever the answer.
    handler.step([&] {
        m_reported.isSelection = false;
        m_reported.text = activeRecord;
        // Only the first row counts: a statement stepped once, not a result set.
        Statement active = connection().prepare(activeRecord);
        if (active.step())
            m_binding.ESPIDW = active.value(0, idType).toLong();
    });
}

clsDATEN::~clsDATEN() = default;

void clsDATEN::setEBOV(bool presets)
{
    m_connection = presets && !m_context.developmentContext() ? &m_context.cnnX_V() : &m_context.cnnX();
}

void clsDATEN::setEINFMDB(const QString& name, bool& BOINF)
{
    ErrorHandler handler("Datenzugriff - Datenbank " + name);
    m_einfmdb = name;
    QString path;
    if (handler.step([&] {
            const QString folder = m_context.developmentContext()
                                       ? FileSystem::join(m_context.PROJEKTSPFAD(), m_context.PROJEKT())
                                       : m_context.DATENBANKPFAD();
            path = FileSystem::join(folder, name + ".mdb");
        }) == ErrorHandler::Cancelled)
        return;
    if (!FileSystem::fileExists(path)) {
        BOINF = false;
        return;
    }
    // BOINF tells the truth even after a failed open answered with OK.
    handler.step([&] {
        auto own = std::make_unique<Connection>();
        own->open(Connection::connectionString(path));
        m_ownConnection = std::move(own);
        m_connection = m_ownConnection.get();
        BOINF = true;
    });
}

void clsDATEN::setDatabaseOf(const clsDATEN& other)
{
    m_connection = other.m_connection;
    m_einfmdb = other.m_einfmdb;
}

void clsDATEN::setETABELLE(const QString& table)
{
    m_binding.ETABELLE = table;
    changed();
}

void clsDATEN::setESPID(const QString& column)
{
    m_binding.ESPID = column;
    changed();
}

void clsDATEN::setESPIDW(std::int32_t value)
{
    m_binding.ESPIDW = value;
    changed();
}

void clsDATEN::setTextKey(int number, const QString& column)
{
    m_binding.ESPK[number] = column;
    changed();
}

void clsDATEN::setTextKeyValue(int number, const QString& value)
{
    m_binding.ESPKW[number] = value;
    changed();
}

Recordset clsDATEN::DT(const QString& SPV, const QString& SPI1, const Key& SPI1W, const QString& SPI2,
                       const Key& SPI2W, const QString& SPI3, const Key& SPI3W, const QString& SPI4,
                       const Key& SPI4W)
{
    const Query query = selection(m_binding, SPV, keyPairs(SPI1, SPI1W, SPI2, SPI2W, SPI3, SPI3W, SPI4, SPI4W));
    report(query);
    return open(query);
}

// The value column of the rows DT selects, in its order: the same statement,
// read once without the result set's copies of the other columns and the
// rows' identities.
std::vector<Value> clsDATEN::columnValues(const QString& SPV, const KeyPairs& keys)
{
    const Query query = selection(m_binding, SPV, keys);
    report(query);
    Statement statement = connection().prepare(query.sql);
    statement.bind(query.parameters);
    const QString table = statement.originTable(0);
    const std::optional<ColumnType> type =
        table.isEmpty() ? std::nullopt : Schema::columnType(table, statement.originColumn(0));
    std::vector<Value> values;
    while (statement.step())
        values.push_back(statement.value(0, type));
    return values;
}

// ---------------------------------------------------------------- column routines

bool clsDATEN::SPALTESCHREIBEN(const QString& SPV, std::span<const Value> values, const KeyPairs& selected)
{
    try {
        const KeyPairs& keys = reportSelection(SPV, selected);
        // Every row this routine writes carries the record key.
        if (m_binding.ESPID.isEmpty())
            throw RuntimeError(RuntimeError::ItemNotFound);
        writeColumn(SPV, values, keys);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void clsDATEN::writeColumn(const QString& SPV, std::span<const Value> values, const KeyPairs& keys)
{
    m_element = std::size_t(-1);
    CachedRows* rows = cachedRows(SPV, keys);
    if (rows && !changesUniqueKey(*rows)) {
        writeCached(*rows, SPV, values);
        letEventsRun();
    } else {
        writeSelection(SPV, values, keys);
    }
}

bool clsDATEN::SPALTELESEN(const QString& SPV, std::span<Value> values, const KeyPairs& selected)
{
    const KeyPairs& keys = reportSelection(SPV, selected);
    try {
        if (CachedRows* rows = cachedRows(SPV, keys))
            readCached(*rows, values);
        else
            readSelection(SPV, values, keys);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void clsDATEN::writeSelection(const QString& SPV, std::span<const Value> values, const KeyPairs& selected)
{
    const KeyPairs keys = selected;   // events run between rows; the keys stay ours
    // The rows of one transfer reach the file together, and a failed transfer
    // changes nothing (within a transaction begun before, up to a savepoint).
    Transaction transaction(connection());
    Recordset rows = open(selection(m_binding, SPV, keys));
    for (std::size_t i = 0; i < values.size(); ++i) {
        m_element = i;
        if (rows.IsEOF())
            rows.AddNew();
        else if (i == 0)
            rows.MoveFirst();
        // Fields by name: a key column that is also the value column is
        // one field, and the key's value, stored last, is what it keeps.
        rows.SetField(0, stored(values[i]));
        // A table without a record key (the presets) is written by its keys alone.
        if (!m_binding.ESPID.isEmpty())
            rows.SetField(m_binding.ESPID, Value(m_binding.ESPIDW));
        for (const KeyPair& key : keys)
            if (key.value)
                rows.SetField(key.name, *key.value);
        for (int k = 0; k < 3; ++k)
            if (!m_binding.ESPK[k].isEmpty() && !m_binding.ESPKW[k].isEmpty())
                rows.SetField(m_binding.ESPK[k], Value(m_binding.ESPKW[k]));
        rows.Update();
        if (!rows.IsEOF())
            rows.MoveNext();
        letEventsRun();
    }
    m_element = std::size_t(-1);
    while (!rows.IsEOF()) {
        rows.Delete();
        rows.MoveNext();
    }
    transaction.commit();
}

void clsDATEN::readSelection(const QString& SPV, std::span<Value> values, const KeyPairs& keys)
{
    Recordset rows = open(selection(m_binding, SPV, keys));
    if (rows.IsEOF())
        return;
    rows.MoveFirst();
    for (Value& element : values) {
        const Value value = rows.Field(0);
        if (!value.isNull())
            element = value;
        rows.MoveNext();
        if (rows.IsEOF())
            break;
    }
}

// The rows of the bound record cached by the command running on the
// connection, or nullptr. The answer is kept while neither the binding nor
// the commands' caches change.
CachedRows* clsDATEN::commandRows()
{
    CommandRows& last = m_commandRows;
    if (last.generation == DataCommand::generation() && last.bindingVersion == m_bindingVersion
        && last.connection == m_connection)
        return last.rows;
    CachedRows* rows = nullptr;
    DataCommand* command = DataCommand::running(connection());
    if (command && !m_binding.ESPID.isEmpty()) {
        rows = &command->rows(m_binding.ETABELLE, m_binding.ESPID, m_binding.ESPIDW);
        if (!rows->usable())
            rows = nullptr;
    }
    last = {DataCommand::generation(), m_bindingVersion, m_connection, rows};
    return rows;
}

// The cached rows that serve this transfer while a command runs, or nullptr
// when the statement must run (no command, or a selection the cache does
// not compare exactly as the engine would: the engine then decides).
CachedRows* clsDATEN::cachedRows(const QString& SPV, const KeyPairs& keys)
{
    CachedRows* found = commandRows();
    if (!found)
        return nullptr;
    CachedRows& rows = *found;
    CachedSelection& plan = m_cached;
    plan.valueColumn = rows.column(SPV);
    if (plan.valueColumn < 0)
        return nullptr;
    if (samePlan(rows, keys))
        return &rows;
    m_plan.rows = nullptr;
    plan.recordKeyColumn = rows.column(m_binding.ESPID);
    if (plan.recordKeyColumn < 0 || rows.type(plan.recordKeyColumn) == ColumnType::Text)
        return nullptr;
    plan.conditions.clear();
    plan.order.clear();
    for (const KeyPair& key : keys) {
        if (key.name.isEmpty())
            continue;
        const int column = rows.column(key.name);
        // The cached rows all hold the record key: another value of it is
        // the engine's to select.
        if (column < 0 || (column == plan.recordKeyColumn && key.value))
            return nullptr;
        if (!keys[0].name.isEmpty())
            plan.order.push_back(column);
        if (key.value) {
            if (!rows.comparable(column, *key.value))
                return nullptr;
            plan.conditions.push_back({column, &*key.value});
        }
    }
    plan.givenKeys = plan.conditions.size();
    if (!addTextKeyConditions(rows))
        return nullptr;
    rememberPlan(rows, keys);
    return &rows;
}

bool clsDATEN::samePlan(const CachedRows& rows, const KeyPairs& keys) const
{
    const Plan& plan = m_plan;
    if (plan.rows != &rows || plan.generation != DataCommand::generation() || plan.bindingVersion != m_bindingVersion
        || plan.keys != &keys)
        return false;
    for (std::size_t k = 0; k < keys.size(); ++k)
        if (!sameText(plan.names[k], keys[k].name) || plan.kinds[k] != keyKind(keys[k].value))
            return false;
    return true;
}

void clsDATEN::rememberPlan(CachedRows& rows, const KeyPairs& keys)
{
    m_plan.rows = &rows;
    m_plan.generation = DataCommand::generation();
    m_plan.bindingVersion = m_bindingVersion;
    m_plan.keys = &keys;
    for (std::size_t k = 0; k < keys.size(); ++k) {
        assign(m_plan.names[k], keys[k].name);
        m_plan.kinds[k] = keyKind(keys[k].value);
    }
}

// Whether writing through the cache could give a row in the table another
// unique key: such changes must reach the table in the order they are made
// (one may free the key the next one takes), so the statements write them.
// Numeric keys a selected row holds are not written again.
bool clsDATEN::changesUniqueKey(const CachedRows& rows) const
{
    if (rows.inUniqueKey(m_cached.valueColumn))
        return true;
    return std::any_of(m_cached.conditions.begin(), m_cached.conditions.end(),
                       [&](const CachedRows::Condition& key) { return key.value->isText() && rows.inUniqueKey(key.column); });
}

void clsDATEN::writeCached(CachedRows& rows, const QString& SPV, std::span<const Value> values)
{
    // A failed transfer changes nothing, as with its own statements.
    rows.record();
    try {
        writeCachedRows(rows, SPV, values);
    } catch (...) {
        rows.undo();
        throw;
    }
    rows.keep();
}

void clsDATEN::writeCachedRows(CachedRows& rows, const QString& SPV, std::span<const Value> values)
{
    CachedSelection& plan = m_cached;
    rows.select(plan.conditions, plan.order, plan.rows);
    const auto converted = [&](int column, const Value& value) {
        const Value result = Recordset::convert(value, rows.type(column), SPV);
        // The engine stores a number that is no number as Null.
        return result.isNumeric() && std::isnan(result.toDouble()) ? Value::null() : result;
    };
    std::size_t i = 0;
    for (; i < values.size(); ++i) {
        // Everything a row receives is converted and checked first, so a
        // failing row stays as it was, as the engine leaves it.
        m_element = i;
        const bool selected = i < plan.rows.size();
        std::vector<std::pair<int, Value>>& changes = plan.changes;
        changes.clear();
        changes.emplace_back(plan.valueColumn, converted(plan.valueColumn, stored(values[i])));
        // The keys are stored after the value, so a key written as the value
        // column gets the key's value. A selected row already holds its
        // numeric keys; text keys are stored as given (the selection ignores
        // the case of letters).
        const auto holds = [&](int column) { return selected && column != plan.valueColumn; };
        if (!holds(plan.recordKeyColumn))
            changes.emplace_back(plan.recordKeyColumn, converted(plan.recordKeyColumn, Value(m_binding.ESPIDW)));
        for (std::size_t k = 0; k < plan.conditions.size(); ++k) {
            const CachedRows::Condition& key = plan.conditions[k];
            const bool write = k < plan.givenKeys ? !holds(key.column) || key.value->isText()
                                                  : !key.value->toText().isEmpty();
            if (write)
                changes.emplace_back(key.column, converted(key.column, *key.value));
        }
        rows.checkUnique(selected ? plan.rows[i] : -1, changes);
        const int row = selected ? plan.rows[i] : rows.append();
        for (const auto& [column, value] : changes)
            rows.setValue(row, column, value);
    }
    m_element = std::size_t(-1);
    for (; i < plan.rows.size(); ++i)
        rows.remove(plan.rows[i]);
}

void clsDATEN::readCached(CachedRows& rows, std::span<Value> values)
{
    rows.select(m_cached.conditions, m_cached.order, m_cached.rows);
    for (std::size_t i = 0; i < values.size() && i < m_cached.rows.size(); ++i) {
        const Value& value = rows.value(m_cached.rows[i], m_cached.valueColumn);
        if (!value.isNull())
            values[i] = value;
    }
}

// ---------------------------------------------------------------- value transfers

bool clsDATEN::write(const QString& SPV, const Value& value, const KeyPairs& keys)
{
    if (SPALTESCHREIBEN(SPV, std::span<const Value>(&value, 1), keys))
        return true;
    dataError("Wert " + value.toText() + " kann nicht in die Spalte " + SPV + " der Tabelle " + ETABELLE()
              + " gespeichert werden!");
    return false;
}

bool clsDATEN::read(const QString& SPV, Value& element, const KeyPairs& keys)
{
    if (SPALTELESEN(SPV, std::span<Value>(&element, 1), keys))
        return true;
    dataError("Wert " + element.toText() + " kann nicht aus der Spalte " + SPV + " der Tabelle " + ETABELLE()
              + " eingelesen werden!");
    return false;
}

#define CLSDATEN_KEYS                                                                               \
    const QString &SPI1, const Key &SPI1W, const QString &SPI2, const Key &SPI2W, const QString &SPI3, \
        const Key &SPI3W, const QString &SPI4, const Key &SPI4W
// The transfers report their selection at once, which spares a copy of the keys.
#define CLSDATEN_KEY_PAIRS reportSelection(SPV, SPI1, SPI1W, SPI2, SPI2W, SPI3, SPI3W, SPI4, SPI4W)

bool clsDATEN::DVTS(const QString& SPV, float ZAHL, CLSDATEN_KEYS)
{
    return write(SPV, Value(ZAHL), CLSDATEN_KEY_PAIRS);
}

bool clsDATEN::DVTV(const QString& SPV, const Value& WERT, CLSDATEN_KEYS)
{
    return write(SPV, WERT, CLSDATEN_KEY_PAIRS);
}

bool clsDATEN::DVTT(const QString& SPV, const QString& TXT, CLSDATEN_KEYS)
{
    return write(SPV, Value(TXT), CLSDATEN_KEY_PAIRS);
}

bool clsDATEN::DVTI(const QString& SPV, std::int16_t I, CLSDATEN_KEYS)
{
    return write(SPV, Value(I), CLSDATEN_KEY_PAIRS);
}

bool clsDATEN::DVTB(const QString& SPV, bool BO, CLSDATEN_KEYS)
{
    return write(SPV, Value(BO), CLSDATEN_KEY_PAIRS);
}

// An element left empty (no row, or Null) converts to the absent value of
// each type: 0, empty text, false.
bool clsDATEN::DTVS(const QString& SPV, float& ZAHL, CLSDATEN_KEYS)
{
    return readAs(SPV, ZAHL, &Value::toSingle, CLSDATEN_KEY_PAIRS);
}

bool clsDATEN::DTVV(const QString& SPV, Value& WERT, CLSDATEN_KEYS)
{
    Value element;
    if (!read(SPV, element, CLSDATEN_KEY_PAIRS))
        return false;
    WERT = element;
    return true;
}

bool clsDATEN::DTVT(const QString& SPV, QString& TXT, CLSDATEN_KEYS)
{
    return readAs(SPV, TXT, &Value::toText, CLSDATEN_KEY_PAIRS);
}

bool clsDATEN::DTVL(const QString& SPV, std::int32_t& L, CLSDATEN_KEYS)
{
    return readAs(SPV, L, &Value::toLong, CLSDATEN_KEY_PAIRS);
}

bool clsDATEN::DTVB(const QString& SPV, bool& BO, CLSDATEN_KEYS)
{
    return readAs(SPV, BO, &Value::toBoolean, CLSDATEN_KEY_PAIRS);
}

bool clsDATEN::DFTT(const QString& SPV, const QString& txtX, CLSDATEN_KEYS)
{
    return write(SPV, Value(txtX), CLSDATEN_KEY_PAIRS);
}

bool clsDATEN::DTFT(const QString& SPV, QString& txtX, CLSDATEN_KEYS)
{
    return readAs(SPV, txtX, &Value::toText, CLSDATEN_KEY_PAIRS);
}

#undef CLSDATEN_KEYS
#undef CLSDATEN_KEY_PAIRS

// ---------------------------------------------------------------- grid transfers

namespace {
int gridColumn(const Grid& grid, const QString& SPNR)
{
    bool number = false;
    const int col = SPNR.trimmed().toInt(&number);
    if (!number)
        throw RuntimeError(RuntimeError::TypeMismatch);
    if (col < 0 || col >= grid.Cols())
        throw RuntimeError(RuntimeError::InvalidPropertyArrayIndex);
    return col;
}
}

void clsDATEN::gridError(const QString& SPV, const Grid& grid, const QString& SPNR, const QString& action,
                         const QString& row, const RuntimeError& error)
{
    const QString text = "Werte der Spalte " + SPV + " der Tabelle " + ETABELLE() + " können nicht in die Spalte "
                         + SPNR + "\nder FlexGrid-Tabelle " + QString::number(grid.Index()) + action + "\n" + row
                         + ErrorHandler::message(ErrorHandler::English, error.number(), error.description());
    DialogService::instance().msgBox(text, Msg::OkCancel | Msg::Exclamation, DataErrorTitle);
}

// The whole column is one write: a refused value leaves the table as it was,
// so the transfer ends there whatever the answer (going on would report a
// column as stored that is not).
bool clsDATEN::DFTF(const QString& SPV, Grid& msgFLX, const QString& SPNR, const QString& SPI1, const Key& SPI1W,
                    const QString& SPI2, const Key& SPI2W, const QString& SPI3, const Key& SPI3W,
                    const QString& SPI4)
{
    const KeyPairs& keys = reportSelection(SPV, SPI1, SPI1W, SPI2, SPI2W, SPI3, SPI3W, SPI4, {});
    std::vector<Value> values;
    m_element = std::size_t(-1);
    try {
        const int col = gridColumn(msgFLX, SPNR);
        if (msgFLX.Enabled()) {
            values.reserve(std::size_t(std::max(0, msgFLX.Rows() - msgFLX.FixedRows())));
            for (int r = msgFLX.FixedRows(); r < msgFLX.Rows(); ++r)
                values.emplace_back(msgFLX.TextMatrix(r, col).trimmed());
        }
        if (!holdsAlready(SPV, values, keys))
            writeColumn(SPV, values, keys);
        return true;
    } catch (const std::exception& error) {
        QString row;
        if (m_element < values.size())
            row = "Zeile " + QString::number(msgFLX.FixedRows() + int(m_element)) + ": \"" + values[m_element].toText()
                  + "\"\n";
        gridError(SPV, msgFLX, SPNR, " geschrieben werden!", row, RuntimeError::of(error));
        return false;
    }
}

// Whether the selected rows hold exactly the values a column write would
// store, so that writing them would change nothing: a grid loaded and saved
// again then costs a read per column, not a statement per cell. Only where
// the write would run statements (cached rows compare for themselves) and
// only when the write could not change a key either (text keys are stored
// as given but selected regardless of case).
bool clsDATEN::holdsAlready(const QString& SPV, std::span<const Value> values, const KeyPairs& keys)
{
    if (CachedRows* rows = cachedRows(SPV, keys); rows && !changesUniqueKey(*rows))
        return false;
    const std::optional<ColumnType> type = Schema::columnType(m_binding.ETABELLE, SPV);
    const bool textKey = std::any_of(m_binding.ESPK.begin(), m_binding.ESPK.end(),
                                     [](const QString& column) { return !column.isEmpty(); })
                         || std::any_of(keys.begin(), keys.end(),
                                        [](const KeyPair& key) { return key.value && key.value->isText(); });
    if (!type || textKey || m_binding.ESPID.isEmpty() || SPV.compare(m_binding.ESPID, Qt::CaseInsensitive) == 0)
        return false;
    try {
        Recordset rows = open(selection(m_binding, SPV, keys));
        if (rows.RecordCount() != int(values.size()))
            return false;
        std::size_t i = 0;
        for (rows.MoveFirst(); !rows.IsEOF(); rows.MoveNext(), ++i)
            if (!(Recordset::convert(stored(values[i]), type, SPV) == rows.Field(0)))
                return false;
        return true;
    } catch (const std::exception&) {
        return false;   // the write reports what is wrong
    }
}

bool clsDATEN::DFTFM(const QString& SPV, Grid& msgFLX, const QString& SPNR, const QString& SPI1, const Key& SPI1W,
                     const QString& SPI2, const Key& SPI2W, const QString& SPI3, const Key& SPI3W,
                     const QString& SPI4)
{
    return DFTF(SPV, msgFLX, SPNR, SPI1, SPI1W, SPI2, SPI2W, SPI3, SPI3W, SPI4);
}

bool clsDATEN::DTFF(const QString& SPV, Grid& msgFLX, const QString& SPNR, const QString& SPI1, const Key& SPI1W,
                    const QString& SPI2, const Key& SPI2W, const QString& SPI3, const Key& SPI3W,
                    const QString& SPI4, std::int16_t ZNR)
{
    try {
        const int col = gridColumn(msgFLX, SPNR);
        const std::vector<Value> values = columnValues(SPV, keyPairs(SPI1, SPI1W, SPI2, SPI2W, SPI3, SPI3W, SPI4, {}));
        if (values.empty()) {
            msgFLX.setBackColor(msgFLX.BackColorFixed());
            msgFLX.setEnabled(false);
            return true;
        }
        msgFLX.setBackColor(Grid::WindowBackground);
        msgFLX.setEnabled(true);
        const int first = ZNR <= msgFLX.FixedRows() ? msgFLX.FixedRows() : ZNR + 1;
        const int count = int(values.size());
        GridUpdate update(msgFLX);
        if (msgFLX.Rows() - first < count)
            msgFLX.setRows(first + count);
        int r = first;
        for (const Value& value : values) {
            if (!value.isNull())
                msgFLX.setTextMatrix(r, col, value.toText());
            ++r;
            letEventsRun();
        }
        return true;
    } catch (const std::exception& error) {
        gridError(SPV, msgFLX, SPNR, " eingelesen werden!", QString(), RuntimeError::of(error));
        return false;
    }
}

bool clsDATEN::DTFFM(const QString& SPV, Grid& msgFLX, const QString& SPNR, const QString& SPI1, const Key& SPI1W,
                     const QString& SPI2, const Key& SPI2W, const QString& SPI3, const Key& SPI3W,
                     const QString& SPI4)
{
    return DTFF(SPV, msgFLX, SPNR, SPI1, SPI1W, SPI2, SPI2W, SPI3, SPI3W, SPI4, 0);
}

// ---------------------------------------------------------------- questions about a table

template <typename Number>
void clsDATEN::index(Number& MINI, Number& MAXI, Number& AN, const KeyPairs& keys, const QString& title)
{
    const auto toNumber = [](const Value& value) -> Number {
        if constexpr (sizeof(Number) == sizeof(std::int16_t))
            return value.toInteger();
        else
            return value.toLong();
    };
    // The examined column is the last key given; the keys before it restrict the rows.
    int last = 0;
    while (last + 1 < 4 && !keys[last + 1].name.isEmpty())
        ++last;
    const QString& column = keys[last].name;
    Query query;
    query.add("SELECT [" + column + "] FROM " + m_binding.ETABELLE);
    bool where = false;
    const auto condition = [&](const QString& part) {
        query.add((where ? " AND " : " WHERE ") + part);
        where = true;
    };
    for (int k = 0; k < last; ++k) {
        condition("[" + keys[k].name + "]=");
        const Value value = keys[k].value.value_or(Value::null());
        query.addValue(value, value.toText());
    }
    for (int k = 0; k < 3; ++k) {
        if (m_binding.ESPK[k].isEmpty())
            continue;
        condition("[" + m_binding.ESPK[k] + (k == 0 ? "] =" : "]="));
        query.addValue(Value(m_binding.ESPKW[k]), "'" + m_binding.ESPKW[k] + "'");
    }
    if (!m_binding.ESPID.isEmpty()) {
        condition("[" + m_binding.ESPID + "] = ");
        query.addValue(Value(m_binding.ESPIDW), QString::number(m_binding.ESPIDW));
    }
    query.add(" ORDER BY [" + column + "]");
    report(query);

    ErrorHandler handler(title);
    CachedRows* cached = nullptr;
    try {
        cached = cachedIndex(keys, last);
    } catch (const std::exception&) {
        // Rows that cannot be read are the statement's to report.
    }
    if (CachedRows* rows = cached) {
        Value smallest, largest;
        int number = 0;
        rows->range(m_cached.conditions, m_cached.valueColumn, smallest, largest, number);
        if (number == 0) {
            MINI = MAXI = AN = 0;
            return;
        }
        if (handler.step([&] { MINI = toNumber(smallest); }) == ErrorHandler::Cancelled
            || handler.step([&] { MAXI = toNumber(largest); }) == ErrorHandler::Cancelled)
            return;
        handler.step([&] { AN = toNumber(Value(std::int32_t(number))); });
        return;
    }
    Recordset rows;
    // Without a result set there is nothing to examine, whatever the answer.
    if (handler.step([&] { rows = open(query); }) == ErrorHandler::Cancelled || !rows.IsOpen())
        return;
    if (rows.IsEOF()) {
        MINI = MAXI = AN = 0;
        return;
    }
    if (handler.step([&] {
            rows.MoveFirst();
            MINI = toNumber(rows.Field(0));
        }) == ErrorHandler::Cancelled)
        return;
    if (handler.step([&] {
            rows.MoveLast();
            MAXI = toNumber(rows.Field(0));
        }) == ErrorHandler::Cancelled)
        return;
    handler.step([&] { AN = toNumber(Value(std::int32_t(rows.RecordCount()))); });
}

// The cached rows that answer Index while a command runs (the examined
// column in m_cached.valueColumn, the restricting keys as its conditions),
// or nullptr when the statement must run.
CachedRows* clsDATEN::cachedIndex(const KeyPairs& keys, int last)
{
    CachedRows* found = commandRows();
    if (!found)
        return nullptr;
    CachedRows& rows = *found;
    m_plan.rows = nullptr;   // m_cached now answers Index
    m_cached.valueColumn = rows.column(keys[last].name);
    if (m_cached.valueColumn < 0)
        return nullptr;
    m_cached.conditions.clear();
    for (int k = 0; k < last; ++k) {
        const int column = rows.column(keys[k].name);
        if (column < 0 || !keys[k].value || !rows.comparable(column, *keys[k].value))
            return nullptr;
        m_cached.conditions.push_back({column, &*keys[k].value});
    }
    return addTextKeyConditions(rows) ? &rows : nullptr;
}

bool clsDATEN::addTextKeyConditions(CachedRows& rows)
{
    for (int k = 0; k < 3; ++k) {
        if (m_binding.ESPK[k].isEmpty())
            continue;
        const int column = rows.column(m_binding.ESPK[k]);
        if (column < 0 || rows.type(column) != ColumnType::Text)
            return false;
        m_cached.textKeyValues[k] = Value(m_binding.ESPKW[k]);
        m_cached.conditions.push_back({column, &m_cached.textKeyValues[k]});
    }
    return true;
}

void clsDATEN::Index(std::int16_t& MINI, std::int16_t& MAXI, std::int16_t& AN, const QString& SPI1,
                     const Key& SPI1W, const QString& SPI2, const Key& SPI2W, const QString& SPI3,
                     const Key& SPI3W, const QString& SPI4)
{
    index(MINI, MAXI, AN, keyPairs(SPI1, SPI1W, SPI2, SPI2W, SPI3, SPI3W, SPI4, {}), "Index");
}

void clsDATEN::INDEXL(std::int32_t& MINI, std::int32_t& MAXI, std::int32_t& AN, const QString& SPI1,
                      const Key& SPI1W, const QString& SPI2, const Key& SPI2W, const QString& SPI3,
                      const Key& SPI3W, const QString& SPI4)
{
    index(MINI, MAXI, AN, keyPairs(SPI1, SPI1W, SPI2, SPI2W, SPI3, SPI3W, SPI4, {}), DataErrorTitle);
}

void clsDATEN::LID(std::vector<std::int32_t>& ID, bool AKT)
{
    const QString& key = m_binding.ESPID;
    Query query;
    query.add(AKT ? "SELECT [" + key + "] FROM [" + ETABELLE() + "] WHERE [AKT]=true and [" + key
                            + "]<>0 ORDER BY [" + key + "]"
                      : "SELECT [" + key + "] FROM [" + ETABELLE() + "] WHERE [" + key + "]<>0 ORDER BY [KEN]");
    report(query);
    Recordset rows = open(query);
    if (rows.IsEOF())
        return;
    ID.clear();
    for (; !rows.IsEOF(); rows.MoveNext())
        ID.push_back(rows.Field(0).toLong());
}

void clsDATEN::LKEN(QStringList& KEN, bool AKT)
{
    const QString& key = m_binding.ESPID;
    Query query;
    query.add(AKT ? "SELECT [KEN] FROM [" + ETABELLE() + "] WHERE [AKT]=true and [" + key
                            + "]<>0 ORDER BY [" + key + "]"
                      : "SELECT [KEN] FROM [" + ETABELLE() + "] WHERE [" + key + "]<>0 ORDER BY [KEN]");
    report(query);
    Recordset rows = open(query);
    if (rows.IsEOF())
        return;
    KEN.clear();
    for (; !rows.IsEOF(); rows.MoveNext())
        KEN << rows.Field(0).toText();
}

bool clsDATEN::IDKRIT(std::vector<std::int32_t>& IDKR, std::array<Criterion, 4>& criteria)
{
    static const QStringList comparisons = {"<", ">", "<=", ">=", "<>"};
    for (Criterion& criterion : criteria) {
        if (!criterion.SPFW)
            continue;
        if (criterion.SPFW->isText())
            criterion.SPO = criterion.SPO == "LIKE" ? "LIKE" : "=";
        else if (!comparisons.contains(criterion.SPO))
            criterion.SPO = "=";
    }

    Query query;
    query.add("SELECT [ID]");
    for (const Criterion& criterion : criteria)
        if (!criterion.SPF.isEmpty())
            query.add(",[" + criterion.SPF + "]");
    query.add(" FROM [" + ETABELLE() + "]");
    bool first = true;
    for (const Criterion& criterion : criteria) {
        if (!criterion.SPFW)
            continue;
        query.add((first ? " WHERE [" : " AND [") + criterion.SPF + "]" + criterion.SPO);
        first = false;
        if (criterion.SPFW->isText()) {
            const QString wildcard = criterion.SPO == "LIKE" ? "%" : "";
            const QString pattern = wildcard + criterion.SPFW->toText() + wildcard;
            query.addValue(Value(pattern), "'" + pattern + "'");
        } else {
            query.addValue(*criterion.SPFW, criterion.SPFW->toText());
        }
    }
    if (!criteria[0].SPF.isEmpty()) {
        query.add(" ORDER BY [" + criteria[0].SPF + "]");
        for (int k = 1; k < 4; ++k)
            if (!criteria[k].SPF.isEmpty())
                query.add(",[" + criteria[k].SPF + "]");
    }
    report(query);

    ErrorHandler handler(DataErrorTitle);
    Recordset rows;
    if (handler.step([&] { rows = open(query); }) == ErrorHandler::Cancelled || !rows.IsOpen() || rows.IsEOF())
        return false;
    IDKR.assign(rows.RecordCount(), 0);
    std::size_t i = 0;
    for (rows.MoveFirst(); !rows.IsEOF(); rows.MoveNext(), ++i)
        if (handler.step([&] { IDKR[i] = rows.Field(0).toLong(); }) == ErrorHandler::Cancelled)
            break;   // rows were found: the list stands
    return true;
}
