#pragma once
// WorkingContext: who works on which project, in which language, on which
// working copy — built once at start-up and kept for the whole run by the
// main window, which also owns the three connections. Every command reads it
// through the main window; nothing computes it again.
//
// start() runs the start-up steps up to showing the active records;
// endRun() ends the run (the hand-over row back to "TERRAVIS", connections
// closed, working copy deleted). Neither needs a window: the main window's
// part is behind StartupView.
#include "ChangedRecords.h"
#include "Connection.h"

#include <QString>
#include <QStringList>
#include <memory>

class QLocale;
class QLockFile;
class StartupView;
class SystemEnvironment;

class WorkingContext {
public:
    static inline const QString ProgramTitle = QStringLiteral("VALDOR");
    static inline const QString ProductName = QStringLiteral("Valdor");
    static constexpr short English = 1;
    static constexpr short German = 3;

    // programFolder: the folder of the executable; its parent is the
    // installation folder.
    explicit WorkingContext(QString programFolder, SystemEnvironment* environment = nullptr);
    ~WorkingContext();

    // Public properties.
    QString BENUTZER() const;
    QString DATENBANKPFAD() const;
    void setDATENBANKPFAD(const QString& path);
    QString XMDBPFAD() const;
    const QString& PROJEKT() const { return m_projekt; }
    const QString& PROJEKTSPFAD() const { return m_projektspfad; }
    const QString& BEARBEITER() const { return m_bearbeiter; }
    short SPRACHE() const { return m_sprache; }
    const QString& DEZIMALPUNKT() const { return m_dezimalpunkt; }
    bool EBOINF() const { return false; }
    // The other users whose hand-over rows name this program and project,
    // read at start-up; none in the development context.
    const QStringList& otherUsers() const { return m_otherUsers; }
    // The message that names them, shown once at start.
    QString otherUsersMessage() const;
    Connection& cnnX() { return m_cnnX; }
    Connection& cnnX_V() { return m_cnnX_V; }

    // Changes in the working copy not yet written back to the project.
    bool GEAENDERT = false;
    // Whether closing the main window starts the frame program again.
    bool RUECKKEHR = false;

    const QString& programFolder() const { return m_programFolder; }
    QString installationFolder() const;
    QString templatePath() const;
    QString projectDatabasePath() const;
    // The base copy: the project as this run read it, or as its last save
    // left it, beside the working copy (a save compares the project with it
    // and merges what others saved meanwhile). Removed with the working copy.
    QString baseCopyPath() const;
    // The fingerprint of the project file the base copy stands for
    // (ProjectFingerprint); a save that finds the project file with another
    // one merges.
    const QByteArray& baseFingerprint() const { return m_baseFingerprint; }
    void setBaseFingerprint(const QByteArray& fingerprint) { m_baseFingerprint = fingerprint; }
    // Copies of a project database's committed state, from one reading
    // under the engine's read lock; returns its fingerprint.
    static QByteArray copyCommitted(const QString& project, const QStringList& destinations);
    // The records changed in the working copy since it was made from the
    // base copy or last saved (through cnnX, which keeps the log).
    ChangedRecords& changedRecords() { return m_changedRecords; }
    // The compacted copy of a database file, beside it: the path before the
    // first ".mdb" (in any case) of its file name, followed by "TEMP.mdb".
    static QString compactedCopyPath(const QString& source);
    // Removes the working copy's compacted copy (and its journal) that a
    // compaction which broke off left behind.
    void removeCompactedCopy();
    // Throws unless the working copy holds the project's tables and columns,
    // from which a save reads the records it writes into the project.
    void checkWorkingCopy();
    // Run from below a folder named "SOURCE" (in any case): no central or presets
    // database; the presets come from the working copy.
    bool developmentContext() const;
    bool isEnglish() const { return m_sprache == English; }
    // Picks the German or the English twin of a text.
    const QString& text(const QString& german, const QString& english) const
    {
        return isEnglish() ? english : german;
    }

    enum class StartResult {
        Started,     // every step ran (some perhaps after an error answered OK)
        Ended,       // a fatal message was shown: end the program at once
        Abandoned,   // an error was answered Cancel: the rest of start-up is skipped
    };
    StartResult start(StartupView& view);

    // Shows the active records of the working copy in panel 6.
    void AKTANZEIGEN(StartupView& view);

    // The end of the run after every window is unloaded: the hand-over row
    // back to "TERRAVIS", the connections closed, the working copy deleted
    // unless it holds unsaved changes (GEAENDERT), the run's lock released.
    void endRun();

    // The project path as panel 1 shows it (without the closing separator).
    static QString shortenedPath(const QString& path);

    // A run without the frame program and without a window (the command-line
    // evaluation): the project is the folder holding projectDatabase, the
    // editor the given responsible person, the language (English or else
    // German) and the decimal separator those of the given locale, and cnnX
    // is opened on file (the project database itself or a private copy of
    // it). A file that is missing or no database throws.
    void startUnattended(const QString& projectDatabase, const QString& file, const QLocale& locale,
                         const QString& bearbeiter);

private:
    QString LAENDEREINSTELLUNG(bool languageName) const;
    void readHandOver(bool& found);
    // Marks the user's hand-over row with this program, durably.
    void writeHandOver();
    // Panel 2's tooltip: the responsible person and the other users.
    QString projectToolTip() const;
    // Locks the working copy for this run (a lock file beside it); false
    // when another run for the same user holds it. A lock whose run is gone
    // (it broke off) is taken over.
    bool lockWorkingCopy();
    // Returns true when the working copy of a run that broke off was kept.
    bool makeWorkingCopy();
    // Whether a database file holds a project database's tables and columns.
    static bool isProjectDatabase(const QString& path);
    // Moves a working copy that cannot be kept out of the way, beside it
    // under a new name, and tells the user where.
    void putAside(const QString& workingCopy);
    // The working copy and the base copy made anew from the project, with
    // the base's fingerprint.
    void copyProjectDatabase(const QString& workingCopy);
    // A kept working copy holds changes against what its run read: that
    // run's base copy stays. Without one the project as it is now is the base.
    void takeOverBaseCopy();

    SystemEnvironment& m_environment;
    QString m_programFolder;
    QString m_projekt;
    QString m_projektspfad;
    QString m_bearbeiter;
    QStringList m_otherUsers;
    short m_sprache = German;
    QString m_dezimalpunkt = QStringLiteral(",");
    Connection m_cnnARCHIV;
    Connection m_cnnX;
    Connection m_cnnX_V;
    // Set once this run has made or kept the working copy; only then is it
    // this run's to delete at the end.
    bool m_workingCopyOwned = false;
    // Held from start-up to the end of the run.
    std::unique_ptr<QLockFile> m_lock;
    QByteArray m_baseFingerprint;
    ChangedRecords m_changedRecords;
};
