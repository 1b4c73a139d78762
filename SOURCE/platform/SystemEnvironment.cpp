/*
 * Answers questions about the user and the system through virtual methods that tests can override.
 * instance() hands out either the object installed by install() or a default one. Settings go to a
 * per-user store under the group "Extras", and the beep state is kept only in m_beep.
 */
#include "SystemEnvironment.h"

#include <QDesktopServices>
#include <QLocale>
#include <QProcess>
#include <QSettings>
#include <QSysInfo>
#include <QUrl>

#include <pwd.h>
#include <unistd.h>

namespace {
// Not owned; install(nullptr) goes back to the default object.
SystemEnvironment* installed = nullptr;

QSettings store()
{
    // Native format, per user, with both organization and application "TERRAVIS".
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, "TERRAVIS", "TERRAVIS");
}
}

SystemEnvironment& SystemEnvironment::instance()
{
    static SystemEnvironment standard;
    // The installed environment takes precedence over the default one.
    return installed ? *installed : standard;
}

void SystemEnvironment::install(SystemEnvironment* environment)
{
    installed = environment;
}

QString SystemEnvironment::executableName(const QString& baseName)
{
#ifdef Q_OS_WIN
    return baseName + ".exe";
#else
    return baseName;
#endif
}

QString SystemEnvironment::logOnName() const
{
    // The password database first: as root without a terminal, USER and
    // LOGNAME are empty and getlogin() fails.
    if (const passwd* entry = getpwuid(geteuid()); entry && entry->pw_name && *entry->pw_name)
        return QString::fromLocal8Bit(entry->pw_name);
    // The environment variables are tried only when the password database gives no name.
    for (const char* variable : {"USER", "LOGNAME"})
        if (const QString value = qEnvironmentVariable(variable); !value.isEmpty())
            return value;
    return {};
}

QString SystemEnvironment::languageName() const
{
    const QString name = QLocale::system().name();   // "de_AT", "en_US", "C"
    // The part before "_", lower-cased: "de_AT" gives "de", and "C" gives "c".
    return name.section('_', 0, 0).toLower();
}

QString SystemEnvironment::decimalSeparator() const
{
    return QLocale::system().decimalPoint();
}

bool SystemEnvironment::queryBeep(bool& on) const
{
    // Nothing is asked of the system; this reports the last value stored by switchBeep.
    on = m_beep;
    return true;
}

bool SystemEnvironment::switchBeep(bool on)
{
    m_beep = on;
    return true;
}

QString SystemEnvironment::setting(const QString& key) const
{
    QSettings settings = store();
    settings.beginGroup("Extras");
    return settings.value(key, QString()).toString();
}

void SystemEnvironment::setSetting(const QString& key, const QString& value)
{
    QSettings settings = store();
    settings.beginGroup("Extras");
    settings.setValue(key, value);
    // Writes at once rather than when the QSettings object is destroyed.
    settings.sync();
}

bool SystemEnvironment::startProgram(const QString& path)
{
    // The started program keeps running after this process ends.
    return QProcess::startDetached(path, {});
}

bool SystemEnvironment::openDocument(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
