#include "Compaction.h"

#include "CommandHost.h"
#include "Connection.h"
#include "DialogService.h"
#include "ErrorHandler.h"
#include "FileSystem.h"
#include "Value.h"
#include "WaitCursor.h"
#include "WorkingContext.h"

#include <cmath>

namespace {
float roundedToTenth(double value)
{
    return float(std::round(value * 10.0) / 10.0);
}
}

Compaction::Compaction(WorkingContext& context, QString title)
    : m_context(context), m_title(std::move(title))
{
}

void Compaction::registerIn(CommandHost& host, WorkingContext& context)
{
    host.connectCommand("mnuKOMPRIMIEREN", [&host, &context] {
        Compaction(context, host.caption("mnuKOMPRIMIEREN")).KOMPRIMIEREN();
    });
}

QString Compaction::destinationPath(const QString& source)
{
    return WorkingContext::compactedCopyPath(source);
}

float Compaction::megabytes(qint64 bytes)
{
    return roundedToTenth(double(bytes) / 1e6);
}

float Compaction::reduction(float before, float after)
{
    // A file below 0.05 MB rounds to 0 MB: nothing measurable was gained.
    if (before <= 0)
        return 0;
    return roundedToTenth((double(before) - double(after)) * 100.0 / double(before));
}

QString Compaction::message(float before, float after) const
{
    const QString percent = Value(reduction(before, after)).toText();
    const QString size = Value(after).toText();
    return m_context.text("Datenbank wurde um " + percent + " % auf " + size + " MB komprimiert !",
                          "Database was compact about " + percent + " % to " + size + " MB!");
}

bool Compaction::reopen()
{
    ErrorHandler handler(m_title);
    return handler.step([&] { m_context.cnnX().open(Connection::connectionString(m_context.XMDBPFAD())); })
        != ErrorHandler::Cancelled;
}

bool Compaction::KOMPRIMIEREN()
{
    WaitCursor hourglass;
    ErrorHandler handler(m_title);
    const QString source = m_context.XMDBPFAD();
    const QString destination = destinationPath(source);
    float before = 0;
    float after = 0;
    // Every way out before the end opens the working copy again.
    const auto leave = [&] {
        reopen();
        return false;
    };

    // A command still writing in a transaction would lose its changes when
    // the connection closes: the compaction waits for it, whatever the answer.
    if (handler.step([&] { m_context.cnnX().checkNoTransaction(); }) != ErrorHandler::Succeeded)
        return false;
    if (handler.step([&] { before = megabytes(FileSystem::fileSize(source)); }) == ErrorHandler::Cancelled)
        return leave();
    if (handler.step([&] { m_context.cnnX().close(); }) == ErrorHandler::Cancelled)
        return leave();

    // Only a compacted copy that was written may take the working copy's
    // place: a failure here ends the command whatever the answer.
    if (handler.step([&] {
            // A copy left over from an interrupted compaction is of no use,
            // and its journal must not be played into the new one.
            m_context.removeCompactedCopy();
            Connection::compactDatabase(source, destination);
        }) != ErrorHandler::Succeeded)
        return leave();
    // Taking its place in one step: the working copy is never missing.
    if (handler.step([&] { FileSystem::replaceFile(destination, source); }) != ErrorHandler::Succeeded)
        return leave();

    if (handler.step([&] { after = megabytes(FileSystem::fileSize(source)); }) == ErrorHandler::Cancelled)
        return leave();
    if (handler.step([&] {
            DialogService::instance().msgBox(message(before, after), Msg::OkOnly | Msg::Information, m_title);
        }) == ErrorHandler::Cancelled)
        return leave();
    return reopen();
}
