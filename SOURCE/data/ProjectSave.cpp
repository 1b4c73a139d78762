#include "ProjectSave.h"

#include "ChangedRecords.h"
#include "Connection.h"
#include "DialogService.h"
#include "FileSystem.h"
#include "ProjectFingerprint.h"
#include "ReplacementFile.h"
#include "RuntimeError.h"
#include "Transaction.h"
#include "WorkingContext.h"

#include <QFile>
#include <memory>
#include <optional>
#include <sqlite3.h>
#include <vector>

namespace {
constexpr int CodeLength = 8;
constexpr int TimeOutSeconds = 30;   // the connection time-out

bool isLocked(const RuntimeError& error)
{
    return (error.number() & 0xff) == SQLITE_BUSY || (error.number() & 0xff) == SQLITE_LOCKED;
}

// The project's file as the commit will leave it, copied into each of the
// replacements, and its fingerprint. Called inside the save's transaction,
// once every change is made: the engine writes its pages into the file (the
// originals are in its journal), so the copies hold exactly what the commit
// saves, and nothing another writer adds after it.
QByteArray copyProject(Connection& project, const std::vector<ReplacementFile*>& copies)
{
    project.writeCache();
    std::vector<std::unique_ptr<QFile>> files;
    const auto failed = [&](std::size_t i) {
        return RuntimeError::concerning(RuntimeError::PathFileAccessError, copies[i]->destination());
    };
    for (std::size_t i = 0; i < copies.size(); ++i) {
        files.push_back(std::make_unique<QFile>(copies[i]->path()));
        if (!files[i]->open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw failed(i);
    }
    ProjectFingerprint fingerprint;
    project.readFile([&](const char* data, qint64 size) {
        fingerprint.add(data, size);
        // A short write (disk full) sets no error on the file.
        for (std::size_t i = 0; i < files.size(); ++i)
            if (files[i]->write(data, size) != size)
                throw failed(i);
    });
    for (std::size_t i = 0; i < files.size(); ++i)
        if (!files[i]->flush())
            throw failed(i);
    return fingerprint.result();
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
    // The base and, when others' records are to reach it, the working copy
    // become copies of the saved project, written beside them and moved
    // into place once the project is committed.
    ReplacementFile baseCopy(base);
    std::optional<ReplacementFile> workingCopy;
    QByteArray saved;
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
        std::vector<ReplacementFile*> copies{&baseCopy};
        if (merge.copyProjectOver())
            copies.push_back(&workingCopy.emplace(m_context.XMDBPFAD()));
        saved = copyProject(project, copies);
        lock->commit();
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
    project.close();
    baseCopy.commit();
    m_context.setBaseFingerprint(saved);
    if (workingCopy) {
        // The records others saved reach the working copy here, as the project holds them.
        Connection& cnnX = m_context.cnnX();
        const QString connectionString = Connection::connectionString(m_context.XMDBPFAD());
        cnnX.close();
        try {
            workingCopy->commit();
        } catch (const RuntimeError&) {
            cnnX.open(connectionString);
            throw;
        }
        cnnX.open(connectionString);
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
