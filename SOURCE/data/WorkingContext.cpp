#include "WorkingContext.h"

#include "DialogService.h"
#include "ErrorHandler.h"
#include "FileSystem.h"
#include "OtherUsers.h"
#include "ProgramLayout.h"
#include "ProjectFingerprint.h"
#include "ReplacementFile.h"
#include "Recordset.h"
#include "RuntimeError.h"
#include "Schema.h"
#include "StartupView.h"
#include "SystemEnvironment.h"
#include "Value.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QLockFile>
#include <algorithm>
#include <sqlite3.h>
#include <vector>

namespace {
constexpr int MaxPanelPath = 20;

void fatal(const QString& text)
{
    DialogService::instance().msgBox(text, Msg::OkOnly | Msg::Exclamation, WorkingContext::ProgramTitle);
}
}

WorkingContext::WorkingContext(QString programFolder, SystemEnvironment* environment)
    : m_environment(environment ? *environment : SystemEnvironment::instance()),
      m_programFolder(QDir::cleanPath(programFolder))
{
}

WorkingContext::~WorkingContext() = default;

QString WorkingContext::BENUTZER() const
{
    const QString name = m_environment.logOnName().left(254);
    return name.isEmpty() ? QStringLiteral("UNBEK.") : name.toUpper();
}

QString WorkingContext::DATENBANKPFAD() const
{
    return m_environment.setting("Datenbankpfad");
}

void WorkingContext::setDATENBANKPFAD(const QString& path)
{
    m_environment.setSetting("Datenbankpfad", path);
}

QString WorkingContext::installationFolder() const
{
    return FileSystem::parentFolder(m_programFolder);
}

QString WorkingContext::XMDBPFAD() const
{
    const QString users = ProgramLayout::usersFolder(m_programFolder);
    if (!FileSystem::folderExists(users))
        FileSystem::createFolder(users);
    const QString own = FileSystem::join(users, BENUTZER());
    if (!FileSystem::folderExists(own))
        FileSystem::createFolder(own);
    return FileSystem::join(own, ProgramTitle + ".mdb");
}

QString WorkingContext::templatePath() const
{
    return FileSystem::join(m_programFolder, ProgramTitle + ".mdb");
}

QString WorkingContext::projectDatabasePath() const
{
    return FileSystem::join(FileSystem::join(m_projektspfad, m_projekt), ProgramTitle + ".mdb");
}

QString WorkingContext::baseCopyPath() const
{
    return FileSystem::join(FileSystem::parentFolder(XMDBPFAD()), ProgramTitle + "BASIS.mdb");
}

QString WorkingContext::compactedCopyPath(const QString& source)
{
    // Looked for in the file's name only: a ".mdb" in a folder's name would
    // put the copy, and the deletion of a left-over one, somewhere else.
    const int name = source.lastIndexOf('/') + 1;
    const int extension = source.indexOf(".mdb", name, Qt::CaseInsensitive);
    return (extension < 0 ? source : source.left(extension)) + "TEMP.mdb";
}

void WorkingContext::removeCompactedCopy()
{
    Connection::deleteDatabase(compactedCopyPath(XMDBPFAD()));
}

void WorkingContext::checkWorkingCopy()
{
    if (!Schema::holdsProjectTables(m_cnnX))
        throw RuntimeError(SQLITE_NOTADB,
                           text("Die Arbeitskopie " + XMDBPFAD()
                                    + " ist keine Projektdatenbank. Das Projekt bleibt unverändert.",
                                "The working copy " + XMDBPFAD()
                                    + " is not a project database. The project stays unchanged."));
}

bool WorkingContext::developmentContext() const
{
    // A whole folder name, with either separator: "resources" or "Sources"
    // in an installation's path is no development folder.
    const QStringList folders = QString(m_programFolder).replace('\\', '/').split('/', Qt::SkipEmptyParts);
    return std::any_of(folders.begin(), folders.end(),
                       [](const QString& folder) { return folder.compare("SOURCE", Qt::CaseInsensitive) == 0; });
}

QString WorkingContext::LAENDEREINSTELLUNG(bool languageName) const
{
    return languageName ? m_environment.languageName() : m_environment.decimalSeparator();
}

QString WorkingContext::shortenedPath(const QString& path)
{
    if (path.size() <= MaxPanelPath)
        return path;
    const QChar separator = '/';
    QString text = path;
    int start = 2;   // 1-based, as the positions below
    while (text.size() > MaxPanelPath && start > 0) {
        text = text.mid(start - 1);
        start = text.indexOf(separator, 2) + 1;   // first separator at or after position 3
    }
    return " ... " + text;
}

void WorkingContext::readHandOver(bool& found)
{
    // The user name is bound as a parameter, so a quote in it cannot change the statement.
    Recordset admin(m_cnnARCHIV, "SELECT * FROM [ADMIN] WHERE [BENUTZER]=?", {Value(BENUTZER())});
    found = !admin.IsEOF();
    if (!found)
        return;
    admin.MoveFirst();
    m_projektspfad = admin.Field("PROJEKTSPFAD").toText();
    m_projekt = admin.Field("PROJEKT").toText();
    m_bearbeiter = admin.Field("BEARBEITER").toText();
    admin.Close();
}

void WorkingContext::writeHandOver()
{
    Recordset admin(m_cnnARCHIV, "SELECT [PROG] FROM [ADMIN] WHERE [BENUTZER]=?", {Value(BENUTZER())});
    admin.MoveFirst();
    admin.Collect("PROG", ProgramTitle);
    admin.Update();
}

QString WorkingContext::projectToolTip() const
{
    if (m_otherUsers.isEmpty())
        return m_bearbeiter;
    return m_bearbeiter + "\n" + text("Außerdem angemeldet: ", "Also signed in: ") + m_otherUsers.join(", ");
}

QString WorkingContext::otherUsersMessage() const
{
    return text("Im Projekt " + m_projekt + " sind außerdem mit " + ProgramTitle + " angemeldet:\n",
                "Also signed in to project " + m_projekt + " with " + ProgramTitle + ":\n")
           + m_otherUsers.join(", ");
}

void WorkingContext::copyProjectDatabase(const QString& workingCopy)
{
    // The journal (or write-ahead log) of a run that broke off belongs to the
    // old file: the engine would play it back into the new one. The old file
    // goes first, so that no step of this leaves a working copy without the
    // journal it needs; but only once there is a project database to take
    // its place.
    const QString project = projectDatabasePath();
    if (!FileSystem::fileExists(project))
        throw RuntimeError::concerning(RuntimeError::FileNotFound, project);
    const QString base = baseCopyPath();
    Connection::deleteDatabase(workingCopy);
    Connection::deleteDatabase(base);
    m_baseFingerprint = copyCommitted(project, {workingCopy, base});
}

QByteArray WorkingContext::copyCommitted(const QString& project, const QStringList& destinations)
{
    // Read under the engine's read lock (a journal left by a writer that
    // broke off is played back first): a save writing the project in place
    // finishes first, so the copy is never half of one.
    Connection source;
    source.open(Connection::connectionString(project));
    Statement reading = source.prepare("SELECT COUNT(*) FROM sqlite_master");
    reading.step();
    std::vector<std::unique_ptr<ReplacementFile>> copies;
    std::vector<ReplacementFile*> files;
    for (const QString& destination : destinations)
        files.push_back(copies.emplace_back(std::make_unique<ReplacementFile>(destination)).get());
    const QByteArray fingerprint = ProjectFingerprint::copied(source, files);
    for (ReplacementFile* copy : files)
        copy->commit();
    return fingerprint;
}

void WorkingContext::takeOverBaseCopy()
{
    const QString base = baseCopyPath();
    if (FileSystem::fileExists(base)) {
        // A save that broke off leaves its journal beside the base: it is played back first.
        Connection::settle(base);
        if (isProjectDatabase(base)) {
            m_baseFingerprint = ProjectFingerprint::ofFile(base);
            return;
        }
    }
    Connection::deleteDatabase(base);
    m_baseFingerprint = copyCommitted(projectDatabasePath(), {base});
}

bool WorkingContext::lockWorkingCopy()
{
    auto lock = std::make_unique<QLockFile>(XMDBPFAD() + ".lock");
    // Held for a whole run: never stale by its age, only when its run is gone.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        if (lock->error() == QLockFile::LockFailedError)
            return false;
        throw RuntimeError::concerning(RuntimeError::PermissionDenied, lock->fileName());
    }
    m_lock = std::move(lock);
    return true;
}

bool WorkingContext::isProjectDatabase(const QString& path)
{
    try {
        Connection connection;
        connection.open(Connection::connectionString(path));
        return Schema::holdsProjectTables(connection);
    } catch (const RuntimeError&) {
        return false;   // not a database the engine can read
    }
}

void WorkingContext::putAside(const QString& workingCopy)
{
    const QString stamp = QDateTime::currentDateTime().toString("yyyyMMdd-hhmmss");
    const QString aside = FileSystem::join(FileSystem::parentFolder(workingCopy),
                                           ProgramTitle + "-" + stamp + ".mdb");
    // The journal belongs to the file: it goes with it.
    for (const char* side : Connection::SideFiles)
        if (FileSystem::fileExists(workingCopy + side))
            FileSystem::moveFile(workingCopy + side, aside + side);
    FileSystem::moveFile(workingCopy, aside);
    DialogService::instance().msgBox(
        text("Die Daten der unterbrochenen Sitzung sind keine Projektdatenbank und können nicht "
             "gespeichert werden.\nDie Datei wurde als " + aside + " aufbewahrt; das Projekt wird neu geladen.",
             "The data of the interrupted session are not a project database and cannot be saved.\n"
             "The file was kept as " + aside + "; the project is loaded again."),
        Msg::OkOnly | Msg::Exclamation, ProgramTitle);
}

bool WorkingContext::makeWorkingCopy()
{
    bool kept = false;
    const QString workingCopy = XMDBPFAD();
    if (!FileSystem::fileExists(workingCopy)) {
        copyProjectDatabase(workingCopy);
    } else {
        const int answer = DialogService::instance().msgBox(
            text("Programm wurde während der Ausführung unterbrochen!\n"
                 "Soll die bis zum Abbruch vorhandenen Daten gepeichert werden?",
                 "Program was interuped during the execution!\n"
                 "Do you want to save the changes till the interuption?"),
            Msg::YesNo | Msg::Question, ProgramTitle);
        kept = answer == Msg::Yes;
        // Only a project database may later replace the project; anything
        // else is the user's to look at, never deleted unasked.
        if (kept && !isProjectDatabase(workingCopy)) {
            putAside(workingCopy);
            kept = false;
        }
        if (!kept)
            copyProjectDatabase(workingCopy);
    }
    m_workingCopyOwned = true;
    return kept;
}

WorkingContext::StartResult WorkingContext::start(StartupView& view)
{
    ErrorHandler handler(ProgramTitle);
    const auto abandon = StartResult::Abandoned;

    if (handler.step([&] {
            bool on = false;
            if (m_environment.queryBeep(on) && on)
                m_environment.switchBeep(false);
        }) == ErrorHandler::Cancelled)
        return abandon;
    if (handler.step([&] {
            const QString language = LAENDEREINSTELLUNG(true);
            m_sprache = language == "en" ? English : German;
        }) == ErrorHandler::Cancelled)
        return abandon;
    if (handler.step([&] {
            m_dezimalpunkt = LAENDEREINSTELLUNG(false);
            Value::setDecimalSeparator(m_dezimalpunkt);
        }) == ErrorHandler::Cancelled)
        return abandon;
    if (handler.step([&] {
            if (isEnglish())
                view.setEnglish();
        }) == ErrorHandler::Cancelled)
        return abandon;

    if (developmentContext()) {
        m_projektspfad = installationFolder();
        m_projekt = "TE0000.00";
        m_bearbeiter = BENUTZER();
    } else {
        const QString databases = DATENBANKPFAD();
        // Without the hand-over there is no project to work on, whatever the
        // answer: the start-up ends after the message.
        if (handler.step([&] { m_cnnARCHIV.open(Connection::connectionString(databases + "/ARCHIV.mdb")); })
            != ErrorHandler::Succeeded)
            return StartResult::Ended;
        if (handler.step([&] { m_cnnX_V.open(Connection::connectionString(databases + "/VORGABE.mdb")); })
            == ErrorHandler::Cancelled)
            return abandon;
        bool found = true;
        if (handler.step([&] { readHandOver(found); }) != ErrorHandler::Succeeded)
            return StartResult::Ended;
        if (!found) {
            fatal(text("Programm ", "Program ") + ProgramTitle
                  + text(" kann nur über das Rahmenprogramm ausgeführt werden!",
                         " can used only via the frame program!"));
            return StartResult::Ended;
        }
        if (!FileSystem::folderExists(FileSystem::join(m_projektspfad, m_projekt))) {
            fatal(text("Projektsverzeichnis ", "Project directory ") + m_projekt
                  + text(" existiert nicht!", " dosn't exist!"));
            return StartResult::Ended;
        }
        if (!FileSystem::fileExists(templatePath())) {
            fatal(text("Die leere Datenbank ", "The empty database ") + ProgramTitle
                  + text(".mdb existiert nicht!\nTerravis muß neu installiert werden!",
                         ".mdb dosn't exist!\nTerravis has to be installed again!"));
            return StartResult::Ended;
        }
        if (handler.step([&] {
                m_otherUsers = OtherUsers::inProject(m_cnnARCHIV, BENUTZER(), ProgramTitle, m_projektspfad, m_projekt);
            }) == ErrorHandler::Cancelled)
            return abandon;
    }

    // A second run for the same user would share the working copy: it
    // changes nothing and ends.
    bool locked = false;
    if (handler.step([&] { locked = lockWorkingCopy(); }) != ErrorHandler::Succeeded)
        return StartResult::Ended;
    if (!locked) {
        fatal(text(ProgramTitle + " läuft bereits für den Benutzer " + BENUTZER() + ".",
                   ProgramTitle + " is already running for user " + BENUTZER() + "."));
        return StartResult::Ended;
    }

    if (handler.step([&] {
            view.setPanel(1, shortenedPath(m_projektspfad) + "/", m_projektspfad);
            view.setPanel(2, m_projekt, projectToolTip());
            view.setPanel(4, ProgramTitle, ProductName);
        }) == ErrorHandler::Cancelled)
        return abandon;
    // The checks that end the program before any window shows are behind:
    // the window need not wait for the writes and syncs below.
    view.showWindow();

    // The row tells the family and the other users of the project that this
    // user works on it: it is durable (the engine's commit) before the
    // working copy is made and used.
    if (!developmentContext() && handler.step([&] { writeHandOver(); }) != ErrorHandler::Succeeded)
        return StartResult::Ended;
    bool keptInterrupted = false;
    const ErrorHandler::Outcome completed = handler.run({
        [&] { removeCompactedCopy(); },
        [&] { keptInterrupted = makeWorkingCopy(); },
        [&] {
            if (keptInterrupted)
                takeOverBaseCopy();
        },
        // A kept working copy holds changes the project has not got: closing
        // must offer to save them, not delete them unasked.
        [&] { GEAENDERT = keptInterrupted; },
        [&] {
            m_cnnX.open(Connection::connectionString(XMDBPFAD()));
            // Saving copies the file alone: every committed change must be
            // in it, not in a write-ahead log beside it.
            m_cnnX.execute("PRAGMA journal_mode=DELETE");
            // A working copy just made holds what the base copy holds; a kept
            // one holds changes no log has seen.
            if (!keptInterrupted)
                m_changedRecords.start(m_cnnX);
        },
        [&] { AKTANZEIGEN(view); },
    });
    return completed != ErrorHandler::Cancelled ? StartResult::Started : abandon;
}

void WorkingContext::AKTANZEIGEN(StartupView& view)
{
    Recordset active(m_cnnX, "SELECT [KEN],[KOM] FROM [E1] WHERE [AKT]=true ORDER BY [KEN]");
    if (active.IsEOF()) {
        view.setPanel(6, "-", QString());
    } else if (active.RecordCount() == 1) {
        view.setPanel(6, active.Field("KEN").toText(), active.Field("KOM").toText());
    } else {
        const QString first = active.Field("KEN").toText();
        QStringList codes;
        for (; !active.IsEOF(); active.MoveNext())
            codes << active.Field("KEN").toText();
        view.setPanel(6, first + ",...", codes.join(", "));
    }
}

void WorkingContext::endRun()
{
    ErrorHandler handler(ProgramTitle);
    if (!developmentContext()) {
        // Only a run that reached the central database has a hand-over row to reset.
        if (m_cnnARCHIV.isOpen() && handler.step([&] {
                Recordset admin(m_cnnARCHIV, "SELECT [PROG] FROM [ADMIN] WHERE [BENUTZER]=?", {Value(BENUTZER())});
                admin.MoveFirst();
                admin.Collect("PROG", "TERRAVIS");
                admin.Update();
            }) == ErrorHandler::Cancelled)
            return;
        if (handler.step([&] {
                m_cnnARCHIV.close();
                m_cnnX_V.close();
            }) == ErrorHandler::Cancelled)
            return;
    }
    handler.step([&] {
        m_cnnX.close();
        // A working copy this run never made or kept may hold an interrupted
        // run's data, and one with unsaved changes (the session ended without
        // asking) holds this run's: either stays for the next start to ask about.
        if (m_workingCopyOwned && !GEAENDERT && FileSystem::fileExists(XMDBPFAD())) {
            FileSystem::deleteFile(XMDBPFAD());
            Connection::deleteDatabase(baseCopyPath());
        }
        m_workingCopyOwned = false;
    });
    m_lock.reset();
}

void WorkingContext::startUnattended(const QString& projectDatabase, const QString& file, const QLocale& locale,
                                     const QString& bearbeiter)
{
    m_sprache = locale.language() == QLocale::English ? English : German;
    m_dezimalpunkt = locale.decimalPoint();
    Value::setDecimalSeparator(m_dezimalpunkt);
    const QString projectFolder = QFileInfo(projectDatabase).absolutePath();
    m_projekt = QDir(projectFolder).dirName();
    m_projektspfad = FileSystem::parentFolder(projectFolder);
    m_bearbeiter = bearbeiter;
    m_cnnX.open(Connection::connectionString(file));
}
