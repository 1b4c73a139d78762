#include "DataCommand.h"

#include "CachedRows.h"
#include "Connection.h"

#include <QDebug>
#include <QScopedValueRollback>
#include <algorithm>

namespace {
// The commands running now, one per connection at most.
std::vector<DataCommand*>& runningCommands()
{
    static std::vector<DataCommand*> commands;
    return commands;
}

// Marks a stretch in which the command runs statements of its own.
using Busy = QScopedValueRollback<bool>;
}

DataCommand::DataCommand(Connection& connection) : m_connection(connection)
{
    if (running(connection)) {
        m_joined = true;
        return;
    }
    m_outermost = !m_connection.inTransaction();
    m_connection.beginTransaction();
    runningCommands().push_back(this);
    ++s_generation;
    m_connection.setStatementListener([this](const QString& sql) { beforeStatement(sql); });
    m_connection.setCloseListener([this] { beforeClose(); });
}

DataCommand::~DataCommand()
{
    if (m_ended)
        return;
    try {
        end();
    } catch (const std::exception& error) {
        qWarning("A data command could not be completed: %s", error.what());
    }
}

DataCommand* DataCommand::running(const Connection& connection)
{
    for (DataCommand* command : runningCommands())
        if (&command->m_connection == &connection)
            return command;
    return nullptr;
}

CachedRows& DataCommand::rows(const QString& table, const QString& keyColumn, std::int32_t keyValue)
{
    for (const auto& rows : m_rows)
        if (rows->holds(table, keyColumn, keyValue))
            return *rows;
    Busy busy(m_busy, true);
    ++s_generation;
    // Rows of one table are cached under one key column only, so no row is
    // held twice.
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        if ((*it)->table().compare(table, Qt::CaseInsensitive) == 0) {
            (*it)->flush();
            it = m_rows.erase(it);
        } else {
            ++it;
        }
    }
    m_rows.push_back(std::make_unique<CachedRows>(m_connection, table, keyColumn, keyValue));
    return *m_rows.back();
}

void DataCommand::flush()
{
    Busy busy(m_busy, true);
    for (const auto& rows : m_rows)
        rows->flush();
}

void DataCommand::beforeStatement(const QString& sql)
{
    if (m_busy || m_rows.empty())
        return;
    flush();
    static const QString select = QStringLiteral("SELECT");
    if (!sql.trimmed().startsWith(select, Qt::CaseInsensitive)) {
        m_rows.clear();
        ++s_generation;
    }
}

// Closing the connection would roll the transaction back and leave the
// cached rows describing another file: the command's work is committed
// first, as each transfer would have been without a command, and what
// follows runs on its own statements.
void DataCommand::beforeClose()
{
    try {
        flush();
        Busy busy(m_busy, true);
        if (m_outermost)
            m_connection.commit();
    } catch (const std::exception& error) {
        qWarning("A data command could not be completed before its connection closed: %s", error.what());
    }
    finish();
}

void DataCommand::finish()
{
    m_ended = true;
    m_connection.setStatementListener({});
    m_connection.setCloseListener({});
    auto& commands = runningCommands();
    commands.erase(std::remove(commands.begin(), commands.end(), this), commands.end());
    m_rows.clear();
    ++s_generation;
}

void DataCommand::end()
{
    if (m_ended)
        return;
    if (m_joined) {
        m_ended = true;
        return;
    }
    try {
        flush();
        Busy busy(m_busy, true);
        m_connection.commit();
    } catch (...) {
        finish();
        try {
            // A transaction begun before the command is its owner's to end.
            if (!m_outermost)
                m_connection.commit();
            else if (m_connection.inTransaction())
                m_connection.rollback();
        } catch (...) {
        }
        throw;
    }
    finish();
}
