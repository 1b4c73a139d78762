#include "ProjectSave.h"

#include "ChangedRecords.h"
#include "Connection.h"
#include "DialogService.h"
#include "FileSystem.h"
#include "ProjectFingerprint.h"
#include "RuntimeError.h"
#include "Transaction.h"
#include "WorkingContext.h"

#include <memory>
#include <optional>
#include <sqlite3.h>

namespace {
constexpr int CodeLength = 8;
constexpr int TimeOutSeconds = 30;   // the connection time-out

bool isLocked(const RuntimeError& error)
{
    return (error.number() & 0xff) == SQLITE_BUSY || (error.number() & 0xff) == SQLITE_LOCKED;
}

using Handle = std::unique_ptr<sqlite3, decltype(&sqlite3_close)>;

Handle opened(const QString& path, int flags)
{
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db, flags, nullptr);
    Handle handle(db, &sqlite3_close);
    if (rc != SQLITE_OK)
        throw RuntimeError(rc, path + ": " + QString::fromUtf8(sqlite3_errstr(rc)));
    sqlite3_busy_timeout(db, TimeOutSeconds * 1000);
    return handle;
}

// Replaces the database in the file at destination with the committed one
// of the file at source (the engine's backup, one transaction on the
// destination), waiting for a commit on the source as long as the connection
// time-out.
void copyDatabase(const QString& source, const QString& destination)
{
    const Handle from = opened(source, SQLITE_OPEN_READONLY);
    const Handle to = opened(destination, SQLITE_OPEN_READWRITE);
    sqlite3_backup* backup = sqlite3_backup_init(to.get(), "main", from.get(), "main");
    if (!backup)
        throw RuntimeError(sqlite3_extended_errcode(to.get()),
                           destination + ": " + QString::fromUtf8(sqlite3_errmsg(to.get())));
    constexpr int Pause = 10;
    int rc = SQLITE_OK;
    for (int waited = 0; waited <= TimeOutSeconds * 1000; waited += Pause) {
        rc = sqlite3_backup_step(backup, -1);
        if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED)
            break;
        sqlite3_sleep(Pause);
    }
    const int finished = sqlite3_backup_finish(backup);
    if (rc == SQLITE_DONE)
        rc = finished;
    if (rc != SQLITE_OK)
        throw RuntimeError(rc, destination + ": " + QString::fromUtf8(sqlite3_errstr(rc)));
}
}

ProjectSave::ProjectSave(WorkingContext& context, QString title) : m_context(context), m_title(std::move(title)) {}

bool ProjectSave::save()
{
    m_context.cnnX().checkNoTransaction();
    // Only a project database the engine can read whole may go into the project.
    m_context.checkWorkingCopy();
    ChangedRecords& log = m_context.changedRecords();
    // The records I changed, when the log knows them: only those are compared.
    std::optional<QList<qint64>> mine = log.records(m_context.cnnX());
    const QString base = m_context.baseCopyPath();
    if (!FileSystem::fileExists(base)) {
        // Without a base nothing tells what others changed: the project as
        // it is now stands for it, and my version of every record wins.
        FileSystem::copyFile(m_context.projectDatabasePath(), base, true);
        m_context.setBaseFingerprint({});
        mine.reset();
    }
    Connection project;
    project.open(Connection::connectionString(m_context.projectDatabasePath()));
    project.execute("ATTACH DATABASE ? AS [MINE]", {Value(m_context.XMDBPFAD())});
    project.execute("ATTACH DATABASE ? AS [BASIS]", {Value(base)});
    std::optional<Transaction> lock;
    try {
        lock.emplace(project);
    } catch (const RuntimeError& error) {
        if (!isLocked(error))
            throw;
        reportLocked();
        return false;
    }
    bool copyProjectOver = false;
    try {
        const bool unchanged = !m_context.baseFingerprint().isEmpty()
                            && ProjectFingerprint::of(project) == m_context.baseFingerprint();
        RecordMerge merge(project, [this](const RecordMerge::Conflict& conflict, QString& code) {
            return ask(conflict, code);
        });
        if (!merge.run(unchanged, mine)) {
            lock->rollback();
            return false;
        }
        // The file as the commit leaves it, but for the counters a commit changes.
        project.writeCache();
        const QByteArray saved = ProjectFingerprint::of(project);
        lock->commit();
        m_context.setBaseFingerprint(saved);
        copyProjectOver = merge.copyProjectOver();
    } catch (const RuntimeError& error) {
        if (!isLocked(error)) {
            log.stop();
            throw;
        }
        // Rolled back: what the log knew still holds.
        lock.reset();
        reportLocked();
        return false;
    }
    // Until the working copy and the base hold what was saved, the log cannot tell what differs.
    log.stop();
    if (copyProjectOver) {
        // The records others saved reach the working copy and the base here, as the project holds them.
        project.close();
        copyDatabase(m_context.projectDatabasePath(), m_context.XMDBPFAD());
        copyDatabase(m_context.projectDatabasePath(), base);
    }
    log.start(m_context.cnnX());
    return true;
}

RecordMerge::Choice ProjectSave::ask(const RecordMerge::Conflict& conflict, QString& code)
{
    const WorkingContext& c = m_context;
    const QString& ken = conflict.code;
    QString text;
    if (conflict.mineDeleted)
        text = c.text("Den Datensatz " + ken + " haben Sie gelöscht; ein anderer Benutzer hat ihn seit dem Laden "
                      "des Projekts geändert.",
                      "You deleted record " + ken + "; another user changed it since the project was loaded.");
    else if (conflict.theirsDeleted)
        text = c.text("Den Datensatz " + ken + " haben Sie geändert; ein anderer Benutzer hat ihn seit dem Laden "
                      "des Projekts gelöscht.",
                      "You changed record " + ken + "; another user deleted it since the project was loaded.");
    else
        text = c.text("Den Datensatz " + ken + " haben Sie und ein anderer Benutzer seit dem Laden des Projekts "
                      "geändert.",
                      "Record " + ken + " was changed by you and by another user since the project was loaded.");
    text += c.text("\nWelche Fassung soll gespeichert werden?", "\nWhich version do you want to save?");
    const QStringList buttons{c.text("&Meine behalten", "Keep &mine"), c.text("&Andere behalten", "Keep &theirs"),
                              c.text("&Beide behalten", "Keep &both"), c.text("Abbrechen", "Cancel")};
    const int answer = DialogService::instance().choose(
        text, m_title, buttons,
        c.text("Kennung meiner Fassung, wenn beide behalten werden:", "Code of my version when both are kept:"), code,
        CodeLength);
    switch (answer) {
    case 0: return RecordMerge::Choice::Mine;
    case 1: return RecordMerge::Choice::Theirs;
    case 2: return RecordMerge::Choice::Both;
    default: return RecordMerge::Choice::Cancel;
    }
}

void ProjectSave::reportLocked()
{
    const QString& project = m_context.PROJEKT();
    const QString seconds = QString::number(TimeOutSeconds);
    DialogService::instance().msgBox(
        m_context.text("Das Projekt " + project + " wird gerade von einem anderen Programm geschrieben und ist nach "
                           + seconds + " Sekunden noch nicht frei.\nDie Änderungen sind nicht gespeichert; bitte "
                                       "später noch einmal speichern.",
                       "Project " + project + " is being written by another program and is still not free after "
                           + seconds + " seconds.\nThe changes are not saved; please save again later."),
        Msg::OkOnly | Msg::Exclamation, m_title);
}
