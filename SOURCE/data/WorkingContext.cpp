#include "WorkingContext.h"

#include "DialogService.h"
#include "ErrorHandler.h"
#include "FileSystem.h"
#include "Recordset.h"
#include "RuntimeError.h"
#include "StartupView.h"
#include "SystemEnvironment.h"
#include "Value.h"

#include <QDir>
#include <QFileInfo>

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
    const QString users = FileSystem::join(installationFolder(), "BENUTZER");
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

bool WorkingContext::developmentContext() const
{
    return m_programFolder.contains("SOURCE", Qt::CaseInsensitive);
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
    admin.Collect("PROG", ProgramTitle);
    admin.Update();
    m_projektspfad = admin.Field("PROJEKTSPFAD").toText();
    m_projekt = admin.Field("PROJEKT").toText();
    m_bearbeiter = admin.Field("BEARBEITER").toText();
    admin.Close();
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
        throw RuntimeError(RuntimeError::FileNotFound, "File not found: " + project);
    if (FileSystem::fileExists(workingCopy))
        FileSystem::deleteFile(workingCopy);
    for (const char* log : {"-journal", "-wal", "-shm"})
        if (FileSystem::fileExists(workingCopy + log))
            FileSystem::deleteFile(workingCopy + log);
    Connection::settle(project);
    FileSystem::copyFile(project, workingCopy, true);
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

    if (!handler.step([&] {
            bool on = false;
            if (m_environment.queryBeep(on) && on)
                m_environment.switchBeep(false);
        }))
        return abandon;
    if (!handler.step([&] {
            const QString language = LAENDEREINSTELLUNG(true);
            m_sprache = language == "en" ? English : German;
        }))
        return abandon;
    if (!handler.step([&] {
            m_dezimalpunkt = LAENDEREINSTELLUNG(false);
            Value::setDecimalSeparator(m_dezimalpunkt);
        }))
        return abandon;
    if (!handler.step([&] {
            if (isEnglish())
                view.setEnglish();
        }))
        return abandon;

    if (developmentContext()) {
        m_projektspfad = installationFolder();
        m_projekt = "TE0000.00";
        m_bearbeiter = BENUTZER();
    } else {
        const QString databases = DATENBANKPFAD();
        if (!handler.step([&] { m_cnnARCHIV.open(Connection::connectionString(databases + "/ARCHIV.mdb")); }))
            return abandon;
        if (!handler.step([&] { m_cnnX_V.open(Connection::connectionString(databases + "/VORGABE.mdb")); }))
            return abandon;
        bool found = true;
        if (!handler.step([&] { readHandOver(found); }))
            return abandon;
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
    }

    bool keptInterrupted = false;
    const bool completed = handler.run({
        [&] {
            view.setPanel(1, shortenedPath(m_projektspfad) + "/", m_projektspfad);
            view.setPanel(2, m_projekt, m_bearbeiter);
            view.setPanel(4, ProgramTitle, ProductName);
        },
        [&] { keptInterrupted = makeWorkingCopy(); },
        // A kept working copy holds changes the project has not got: closing
        // must offer to save them, not delete them unasked.
        [&] { GEAENDERT = keptInterrupted; },
        [&] {
            m_cnnX.open(Connection::connectionString(XMDBPFAD()));
            // Saving copies the file alone: every committed change must be
            // in it, not in a write-ahead log beside it.
            m_cnnX.execute("PRAGMA journal_mode=DELETE");
        },
        [&] { AKTANZEIGEN(view); },
    });
    return completed ? StartResult::Started : abandon;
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
        if (m_cnnARCHIV.isOpen() && !handler.step([&] {
                Recordset admin(m_cnnARCHIV, "SELECT [PROG] FROM [ADMIN] WHERE [BENUTZER]=?", {Value(BENUTZER())});
                admin.MoveFirst();
                admin.Collect("PROG", "TERRAVIS");
                admin.Update();
            }))
            return;
        if (!handler.step([&] {
                m_cnnARCHIV.close();
                m_cnnX_V.close();
            }))
            return;
    }
    handler.step([&] {
        m_cnnX.close();
        // A working copy this run never made or kept may hold an interrupted
        // run's data, and one with unsaved changes (the session ended without
        // asking) holds this run's: either stays for the next start to ask about.
        if (m_workingCopyOwned && !GEAENDERT && FileSystem::fileExists(XMDBPFAD()))
            FileSystem::deleteFile(XMDBPFAD());
        m_workingCopyOwned = false;
    });
}

void WorkingContext::startUnattended(const QString& projectDatabase, const QString& file,
                                     std::optional<short> language)
{
    m_sprache = language.value_or(LAENDEREINSTELLUNG(true) == "en" ? English : German);
    m_dezimalpunkt = LAENDEREINSTELLUNG(false);
    Value::setDecimalSeparator(m_dezimalpunkt);
    const QString projectFolder = QFileInfo(projectDatabase).absolutePath();
    m_projekt = QDir(projectFolder).dirName();
    m_projektspfad = FileSystem::parentFolder(projectFolder);
    m_bearbeiter = BENUTZER();
    m_cnnX.open(Connection::connectionString(file));
}
