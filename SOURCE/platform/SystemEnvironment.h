#pragma once
// SystemEnvironment: what the program asks of the operating system — the
// log-on name, the locale, the warning-beep setting, the per-user settings
// store and starting another program. Tests derive from it to inject values.
#include <QString>

class SystemEnvironment {
public:
    virtual ~SystemEnvironment() = default;

    // Log-on name of the user as the system gives it (not upper-cased);
    // empty when it cannot be found.
    virtual QString logOnName() const;

    // ISO 639 language name and decimal separator of the user's locale.
    virtual QString languageName() const;
    virtual QString decimalSeparator() const;

    // The warning-beep setting. There is no such setting on this platform, so
    // the state is only kept here: the query succeeds and reports what was
    // last switched (on, initially).
    virtual bool queryBeep(bool& on) const;
    virtual bool switchBeep(bool on);

    // Per-user settings store: application "TERRAVIS", section "Extras".
    // A missing entry reads as empty text.
    virtual QString setting(const QString& key) const;
    virtual void setSetting(const QString& key, const QString& value);

    // Starts a program detached, in a normal window. Returns false on failure.
    virtual bool startProgram(const QString& path);

    // Opens a document with the desktop's default application for its kind.
    // Returns false when no application could be started for it.
    virtual bool openDocument(const QString& path);

    // The process-wide environment (a real one unless a test installed another).
    static SystemEnvironment& instance();
    static void install(SystemEnvironment* environment);

    // Executables carry the platform's suffix ("" here, ".exe" on Windows).
    static QString executableName(const QString& baseName);

protected:
    bool m_beep = true;
};
