#include "DataCommand.h"

#include "CachedRows.h"
#include "Connection.h"

#include <QDebug>
#include <QScopedValueRollback>
#include <algorithm>
#include <exception>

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

DataCommand::DataCommand(Connection& connection)
    : m_connection(connection),
      m_joined(running(connection)),
      // Beginning a savepoint gets the running command's held-back writes
      // into the file first, so they lie outside this command's work.
      m_transaction(connection),
      m_exceptions(std::uncaught_exceptions())
{
    if (m_joined)
        return;
    runningCommands().push_back(this);
    ++s_generation;
    m_connection.setStatementListener([this](const QString& sql) { beforeStatement(sql); });
    m_connection.setCloseListener([this] { beforeClose(); });
}

DataCommand::~DataCommand()
{
    if (m_ended)
        return;
    if (std::uncaught_exceptions() > m_exceptions) {
        abandon();
        return;
    }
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

void DataCommand::dropRows()
{
    m_rows.clear();
    ++s_generation;
}

// Another statement sees the held-back writes in the file, and one that is
// not a SELECT may change the rows, which are then read anew. The writes
// held back thus always belong to the innermost transaction open, and a
// rollback drops them unwritten.
void DataCommand::beforeStatement(const QString& sql)
{
    if (m_busy || m_rows.empty())
        return;
    const QString statement = sql.trimmed();
    // What a rollback undoes need not reach the file first.
    if (!statement.startsWith(QLatin1String("ROLLBACK"), Qt::CaseInsensitive))
        flush();
    if (!statement.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive))
        dropRows();
}

// Closing the connection would roll the transaction back and leave the
// cached rows describing another file: the command's work is committed
// first, as each transfer would have been without a command, and what
// follows runs on its own statements. Commands that joined it are
// committed with it.
void DataCommand::beforeClose()
{
    try {
        flush();
        Busy busy(m_busy, true);
        if (m_transaction.isOutermost())
            m_transaction.commit();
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
    dropRows();
}

void DataCommand::end()
{
    if (m_ended)
        return;
    if (ownerEnded()) {
        m_ended = true;
        return;
    }
    DataCommand& rows = owner();
    try {
        rows.flush();
        // The rows stay as they are in the file: the command's own end
        // leaves them valid.
        Busy busy(rows.m_busy, true);
        m_transaction.commit();
    } catch (...) {
        abandon();
        throw;
    }
    m_ended = true;
    if (!m_joined)
        finish();
}

// The held-back writes are this command's (a command that joins gets the
// running one's into the file as it begins): they go unwritten.
void DataCommand::abandon()
{
    m_ended = true;
    if (!m_joined)
        finish();
    else if (!ownerEnded())
        m_joined->dropRows();
    try {
        m_transaction.rollback();
    } catch (const std::exception& error) {
        qWarning("A data command could not be rolled back: %s", error.what());
    }
}
