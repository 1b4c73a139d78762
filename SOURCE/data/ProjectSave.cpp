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

#include <QUrl>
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

qint64 dataVersion(Connection& project)
{
    // Changes when another connection commits to the file.
    Statement statement = project.prepare("PRAGMA main.data_version");
    return statement.step() ? statement.integer(0) : 0;
}

// A file's name for attaching it to be read only.
QString readOnly(const QString& path)
{
    return QString::fromLatin1(QUrl::fromLocalFile(path).toEncoded()) + "?mode=ro";
}
}

ProjectSave::ProjectSave(WorkingContext& context, QString title) : m_context(context), m_title(std::move(title)) {}

bool ProjectSave::save()
{
    m_context.cnnX().checkNoTransaction();
    m_context.checkWorkingCopy();
    ChangedRecords& log = m_context.changedRecords();
    // The records I changed, when the log knows them: only those are compared.
    std::optional<QList<qint64>> mine = log.records(m_context.cnnX());
    const QString base = m_context.baseCopyPath();
    if (!FileSystem::fileExists(base)) {
        // Without a base nothing tells what others changed: the project as
        // it is now stands for it, and my version of every record wins.
        WorkingContext::copyCommitted(m_context.projectDatabasePath(), {base});
        m_context.setBaseFingerprint({});
        mine.reset();
    }
    Connection project;
    project.open(Connection::connectionString(m_context.projectDatabasePath()));
    // Only what the save reads of the working copy goes into the project:
    // every page read is checked closely, so a damaged one ends the save
    // before anything is committed.
    project.execute("PRAGMA cell_size_check=ON");
    // Only read: the transaction then takes the project's lock alone, and
    // its commit is that of one file.
    project.execute("ATTACH DATABASE ? AS [MINE]", {Value(readOnly(m_context.XMDBPFAD()))});
    project.execute("ATTACH DATABASE ? AS [BASIS]", {Value(readOnly(base))});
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
    qint64 version = 0;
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
        copyProjectOver = merge.copyProjectOver();
        version = dataVersion(project);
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
    lock.reset();
    takeCopies(project, copyProjectOver, version);
    log.start(m_context.cnnX());
    return true;
}

void ProjectSave::takeCopies(Connection& project, bool copyProjectOver, qint64 version)
{
    // The project is read under its lock again. Had another program written
    // it in between, the copy holds that program's records as well, and the
    // working copy must get them too, or the base would show them as mine.
    ReplacementFile baseCopy(m_context.baseCopyPath());
    std::optional<ReplacementFile> workingCopy;
    QByteArray saved;
    try {
        Transaction reading(project);
        std::vector<ReplacementFile*> copies{&baseCopy};
        if (copyProjectOver || dataVersion(project) != version)
            copies.push_back(&workingCopy.emplace(m_context.XMDBPFAD()));
        saved = ProjectFingerprint::copied(project, copies);
        reading.commit();
    } catch (const RuntimeError& error) {
        if (!isLocked(error))
            throw;
        // The project is saved but cannot be read again now. The working
        // copy holds what this run saved, so it serves as the base (what
        // others saved meanwhile then shows as theirs), and without a
        // fingerprint the next save merges against it.
        project.close();
        FileSystem::copyFile(m_context.XMDBPFAD(), m_context.baseCopyPath(), true);
        m_context.setBaseFingerprint({});
        return;
    }
    project.close();
    baseCopy.commit();
    m_context.setBaseFingerprint(saved);
    if (!workingCopy)
        return;
    // Others' records reach the working copy here, as the project holds them.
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
