/*
 * TestEnvironment installs itself as the system environment while it lives and records the
 * programs started and documents opened instead of running them. TestInstallation builds a
 * complete demo installation in a temporary folder, and openEmptyProject returns a working context
 * open on a fresh project database.
 */
#include "TestEnvironment.h"

#include "Connection.h"
#include "FrameProgram.h"
#include "Schema.h"

#include <QDir>

TestEnvironment::TestEnvironment()
{
    SystemEnvironment::install(this);
}

TestEnvironment::~TestEnvironment()
{
    SystemEnvironment::install(nullptr);
}

bool TestEnvironment::queryBeep(bool& on) const
{
    // The beep state is written even when beepQueryWorks makes the query report failure.
    on = m_beep;
    return beepQueryWorks;
}

bool TestEnvironment::startProgram(const QString& path)
{
    // Starting a program always succeeds; the path is only recorded.
    started << path;
    return true;
}

bool TestEnvironment::openDocument(const QString& path)
{
    // With openWorks false the document is not recorded.
    if (!openWorks)
        return false;
    opened << path;
    return true;
}

TestInstallation::TestInstallation(TestEnvironment& environment)
{
    // The program folder holds the template only; no executables are needed.
    const QString source = m_dir.path() + "/source";
    QDir().mkpath(source);
    // The template database must exist before the frame program lays out the demo from source.
    Schema::createProjectDatabase(source + "/VALDOR.mdb");
    FrameProgram::layOutDemo(m_dir.path(), source, environment);
}

QString TestInstallation::workingCopy(const QString& user) const
{
    // The user name is upper-cased; e.g. "tester" gives BENUTZER/TESTER/VALDOR.mdb.
    return m_dir.path() + "/BENUTZER/" + user.toUpper() + "/VALDOR.mdb";
}

std::unique_ptr<WorkingContext> openEmptyProject(const QTemporaryDir& folder, SystemEnvironment& environment)
{
    const QString path = folder.filePath("VALDOR.mdb");
    Schema::createProjectDatabase(path);
    // The context's folder is VALDOR inside folder, and its connection is opened on the new
    // database before it is returned.
    auto context = std::make_unique<WorkingContext>(folder.filePath("VALDOR"), &environment);
    context->cnnX().open(Connection::connectionString(path));
    return context;
}
