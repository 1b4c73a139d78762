/*
 * Loads and stores a project's PROJ and TRAN values and export options in the per-user settings
 * store, one key per field under "AGS4/<project>/". remembered fills any unset field with a
 * proposal, and remember writes every field back.
 */
#include "Ags4Transmission.h"

#include "SystemEnvironment.h"

namespace {
QString key(const QString& project, const char* field)
{
    return "AGS4/" + project + "/" + QString::fromLatin1(field);
}
}

Ags4Transmission Ags4Transmission::remembered(const QString& project)
{
    const SystemEnvironment& settings = SystemEnvironment::instance();
    // An empty stored value counts as unset, so a field saved empty comes back as its proposal
    // next time.
    const auto value = [&](const char* field, const QString& proposed) {
        const QString stored = settings.setting(key(project, field));
        return stored.isEmpty() ? proposed : stored;
    };
    Ags4Transmission transmission;
    transmission.projectId = value("PROJ_ID", project);
    transmission.projectName = value("PROJ_NAME", project);
    transmission.producer = value("TRAN_PROD", "VALDOR");
    transmission.recipient = value("TRAN_RECV", "Client");
    transmission.status = value("TRAN_STAT", "Draft");
    transmission.issue = value("TRAN_ISNO", "1");
    // Flags are stored as "1" or "0"; any other stored text reads as false.
    transmission.derivedValues = value("DERIVED", "0") == "1";
    transmission.containerAsSpecimen = value("CONTAINER", "0") == "1";
    return transmission;
}

void Ags4Transmission::remember(const QString& project) const
{
    SystemEnvironment& settings = SystemEnvironment::instance();
    settings.setSetting(key(project, "PROJ_ID"), projectId);
    settings.setSetting(key(project, "PROJ_NAME"), projectName);
    settings.setSetting(key(project, "TRAN_PROD"), producer);
    settings.setSetting(key(project, "TRAN_RECV"), recipient);
    settings.setSetting(key(project, "TRAN_STAT"), status);
    settings.setSetting(key(project, "TRAN_ISNO"), issue);
    settings.setSetting(key(project, "DERIVED"), derivedValues ? "1" : "0");
    settings.setSetting(key(project, "CONTAINER"), containerAsSpecimen ? "1" : "0");
}
