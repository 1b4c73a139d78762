/*
 * Records the hand-over to the frame program in the settings and in the ADMIN table of ARCHIV.mdb,
 * and lays out a demo installation on disk. layOutDemo makes the folders and copies the program
 * files when a source is given. It writes the presets, the information system and two project
 * databases only where their files are missing, and ends with writeHandOver so the hand-over names
 * the demo's folders. writeProject serves both projects: it turns specimen measurements into
 * stored masses and volumes and stores each record's sample fields. A folder that cannot be made
 * is reported as a RuntimeError with PathNotFound.
 */
#include "FrameProgram.h"

#include "Connection.h"
#include "FileSystem.h"
#include "ProgramLayout.h"
#include "Recordset.h"
#include "RuntimeError.h"
#include "SampleIdentification.h"
#include "Schema.h"
#include "SystemEnvironment.h"
#include "Transaction.h"
#include "WorkingContext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <map>
#include <cmath>

namespace {
void ensureFolder(const QString& path)
{
    // mkpath also returns true when the folder already exists, so only a folder that cannot be
    // made throws.
    if (!QDir().mkpath(path))
        throw RuntimeError::concerning(RuntimeError::PathNotFound, path);
}

}

bool FrameProgram::hasHandOver(SystemEnvironment& environment)
{
    const QString databaseFolder = environment.setting("Datenbankpfad");
    const QString archive = databaseFolder + "/ARCHIV.mdb";
    // The empty setting is tested first, so no relative "/ARCHIV.mdb" path is ever probed.
    if (databaseFolder.isEmpty() || !FileSystem::fileExists(archive))
        return false;
    // The user comes from a WorkingContext with no project path. writeHandOver uses the same
    // lookup, so both look for the same ADMIN row.
    const QString user = WorkingContext(QString(), &environment).BENUTZER();
    Connection connection;
    connection.open(Connection::connectionString(archive));
    return !Recordset(connection, "SELECT [BENUTZER] FROM [ADMIN] WHERE [BENUTZER]=?", {Value(user)}).IsEOF();
}

void FrameProgram::writeHandOver(const HandOver& handOver, SystemEnvironment& environment)
{
    environment.setSetting("Datenbankpfad", handOver.databaseFolder);
    const QString archive = handOver.databaseFolder + "/ARCHIV.mdb";
    if (!FileSystem::fileExists(archive))
        Schema::createCentralDatabase(archive);
    const QString user = WorkingContext(QString(), &environment).BENUTZER();
    Connection connection;
    connection.open(Connection::connectionString(archive));
    Recordset admin(connection, "SELECT * FROM [ADMIN] WHERE [BENUTZER]=?", {Value(user)});
    // The ADMIN row is keyed by user: a missing one is added, an existing one is overwritten field
    // by field. Writing the hand-over twice therefore adds no second row.
    if (admin.IsEOF()) {
        admin.AddNew();
        admin.Collect("BENUTZER", user);
    }
    admin.Collect("PROG", "TERRAVIS");
    admin.Collect("PROJEKTSPFAD", handOver.projectsFolder);
    admin.Collect("PROJEKT", handOver.project);
    admin.Collect("BEARBEITER", handOver.responsible);
    admin.Update();
}

FrameProgram::HandOver FrameProgram::layOutDemo(const QString& folder, const QString& programSource,
                                                SystemEnvironment& environment)
{
    // The folder is made absolute, so the hand-over stores full paths whatever form the caller
    // passed.
    const QString root = QDir(folder).absolutePath();
    if (!programSource.isEmpty())
        copyProgram(root, programSource);

    // The responsible person written into the hand-over and into KENINF.mdb is the current user
    // name.
    HandOver handOver{root + "/DATEN", root + "/PROJEKTE", "TE0000.00",
                      WorkingContext(QString(), &environment).BENUTZER()};
    ensureFolder(handOver.databaseFolder);
    const QString projectFolder = handOver.projectsFolder + "/" + handOver.project;
    ensureFolder(projectFolder);
    // Each database is created only when its file is missing, so a second layout in the same
    // folder leaves existing databases as they are.
    if (!FileSystem::fileExists(handOver.databaseFolder + "/VORGABE.mdb"))
        writeSamplePresets(handOver.databaseFolder + "/VORGABE.mdb");
    if (!FileSystem::fileExists(handOver.databaseFolder + "/KENINF.mdb"))
        writeSampleInformationSystem(handOver.databaseFolder + "/KENINF.mdb", handOver.responsible);
    if (!FileSystem::fileExists(projectFolder + "/VALDOR.mdb"))
        writeSampleProject(projectFolder + "/VALDOR.mdb");
    // The neighbouring project gets its own folder beside the demo project under the same projects
    // folder.
    const QString siblingFolder = handOver.projectsFolder + "/" + SiblingProject;
    ensureFolder(siblingFolder);
    if (!FileSystem::fileExists(siblingFolder + "/VALDOR.mdb"))
        writeSiblingProject(siblingFolder + "/VALDOR.mdb");
    // The hand-over is written last, when every file and folder it names exists.
    writeHandOver(handOver, environment);
    return handOver;
}

QString FrameProgram::layOutDemoOf(const QString& folder, const QString& programFolder,
                                   SystemEnvironment& environment)
{
    // A system installation's program stays where it is: only data is laid out and the given
    // program folder is returned. Otherwise the program is copied into <folder>/VALDOR and that
    // copy is returned.
    if (ProgramLayout::isSystemInstallation(programFolder)) {
        layOutDemo(folder, QString(), environment);
        return programFolder;
    }
    layOutDemo(folder, programFolder, environment);
    return QDir(folder).absolutePath() + "/VALDOR";
}

void FrameProgram::copyProgram(const QString& root, const QString& programSource)
{
    const QString programFolder = root + "/VALDOR";
    ensureFolder(programFolder);
    const QDir source(programSource);
    // Only files directly inside programSource are copied, not subfolders. Existing targets are
    // overwritten and take the source's permissions, so executables stay executable.
    for (const QString& name : source.entryList(QDir::Files)) {
        const QString target = programFolder + "/" + name;
        FileSystem::copyFile(source.filePath(name), target, true);
        QFile::setPermissions(target, QFile(source.filePath(name)).permissions());
    }
    const QString frame = root + "/" + SystemEnvironment::executableName("TERRAVIS");
    const QString self = FileSystem::join(FileSystem::parentFolder(programSource),
                                          SystemEnvironment::executableName("TERRAVIS"));
    // The frame executable is looked for beside the program folder. Canonical paths are compared
    // so a file is never copied onto itself. A target that does not exist yet has an empty
    // canonical path, so it is then always copied.
    if (FileSystem::fileExists(self) && QFileInfo(self).canonicalFilePath() != QFileInfo(frame).canonicalFilePath()) {
        FileSystem::copyFile(self, frame, true);
        QFile::setPermissions(frame, QFile(self).permissions());
    }
}

void FrameProgram::writeSamplePresets(const QString& path)
{
    Schema::createPresetsDatabase(path);
    Connection connection;
    connection.open(Connection::connectionString(path));
    const struct { const char* name; float mass; } containers[] = {
        {"S01", 42.15f}, {"S02", 41.87f}, {"S03", 43.02f}, {"S04", 42.56f},
        {"A11", 18.34f}, {"A12", 18.71f}, {"Z7", 105.40f},
    };
    Transaction transaction(connection);
    // IDC numbers the containers from 0 in list order: S01 gets 0 and Z7 gets 6.
    std::int16_t number = 0;
    for (const auto& container : containers)
        connection.execute("INSERT INTO [VALDOR_V1] ([IDC],[CONT],[MC]) VALUES (?,?,?)",
                           {Value(number++), Value(container.name), Value(container.mass)});
    transaction.commit();
}

void FrameProgram::writeSampleProject(const QString& path)
{
    // Only B1-3.2 is written active. Every specimen uses a container that the presets also list.
    writeProject(path, {
        {1, "B1-3.2", "Ton, steif, Bohrung B1 3,2 m", true, 2.70f,
         {{"S01", 78.54, 0.214, 5.0, 2.0}, {"S02", 77.91, 0.221, 5.0, 2.0}, {"S03", 79.02, 0.209, 5.0, 2.0}}, {}},
        {2, "B2-1.5", "Schluff, sandig, Bohrung B2 1,5 m", false, 2.67f,
         {{"S04", 72.80, 0.168, 5.0, 2.0}, {"A11", 71.95, 0.174, 5.0, 2.0},
          {"A12", 73.40, 0.161, 5.0, 2.0}, {"Z7", 72.10, 0.170, 5.0, 2.0}}, {}},
    });
}

// The neighbouring project: records to import, one of them under a code the
// demo project uses too.
void FrameProgram::writeSiblingProject(const QString& path)
{
    writeProject(path, {
        {1, "B1-3.2", "Ton, weich, Bohrung B1 3,2 m", false, 2.71f,
         {{"S01", 80.12, 0.262, 5.0, 2.0}, {"S02", 79.40, 0.255, 5.0, 2.0}}, {}},
        {2, "S4-0.8", "Sand, schluffig, Schurf S4 0,8 m", false, 2.65f,
         {{"S03", 70.25, 0.112, 5.0, 2.0}, {"S04", 69.80, 0.118, 5.0, 2.0}, {"A11", 70.90, 0.109, 5.0, 2.0}},
         {"Raster=1;Massstab=1:50"}},
        {3, "K2-2.4", "Kies, sandig, Bohrung K2 2,4 m", false, 2.66f,
         {{"A12", 75.10, 0.081, 5.0, 2.0}, {"Z7", 74.65, 0.085, 5.0, 2.0},
          {"S01", 75.80, 0.079, 5.0, 2.0}, {"S02", 74.95, 0.083, 5.0, 2.0}}, {}},
    });
}

// The information system with one record sent earlier from the neighbouring
// project, so that its list shows only the current project's records.
void FrameProgram::writeSampleInformationSystem(const QString& path, const QString& responsible)
{
    Schema::createInfoSystemDatabase(path);
    Connection connection;
    connection.open(Connection::connectionString(path));
    Transaction transaction(connection);
    // The E0 row names the neighbouring project as PROJ with source "IG". Its E1 code S4-0.8
    // equals record 2 of that project.
    connection.execute("INSERT INTO [E0] ([ID],[QART],[PROJ],[QUELLE],[BEARBEITER],[DATUM]) VALUES (?,?,?,?,?,?)",
                       {Value(1), Value(std::int16_t(0)), Value(SiblingProject), Value("IG"), Value(responsible),
                        Value("01.12.26")});
    connection.execute("INSERT INTO [E1] ([ID],[KEN],[KOM]) VALUES (?,?,?)",
                       {Value(1), Value("S4-0.8"), Value("Sand, schluffig, Schurf S4 0,8 m")});
    connection.execute("INSERT INTO [E3] ([ID],[RHD],[WG],[EG]) VALUES (?,?,?,?)",
                       {Value(1), Value(1.62f), Value(11.3f), Value(0.636f)});
    transaction.commit();
}

void FrameProgram::writeProject(const QString& path, const std::vector<SampleRecord>& records)
{
    Schema::createProjectDatabase(path);
    Connection connection;
    connection.open(Connection::connectionString(path));
    // These masses repeat the presets' list, so MC matches VORGABE.mdb. A container not listed
    // here makes at() throw std::out_of_range and ends the layout.
    const std::map<QString, float> masses = {{"S01", 42.15f}, {"S02", 41.87f}, {"S03", 43.02f},
                                             {"S04", 42.56f}, {"A11", 18.34f}, {"A12", 18.71f},
                                             {"Z7", 105.40f}};
    Transaction transaction(connection);
    for (const SampleRecord& record : records) {
        // RHW is 1.0 for every record. AKT takes the record's flag, so only active records start
        // active.
        connection.execute("INSERT INTO [E1] ([ID],[KEN],[KOM],[AKT],[RHS],[RHW]) VALUES (?,?,?,?,?,?)",
                           {Value(record.id), Value(record.code), Value(record.comment),
                            Value(record.active), Value(record.grainDensity), Value(1.0f)});
        std::int16_t number = 0;
        for (const SampleSpecimen& specimen : record.specimens) {
            const float container = masses.at(specimen.container);
            // Water is a fraction of the dry mass, so dry = wet / (1 + w). For S01 of B1-3.2:
            // 78.54 / 1.214 ≈ 64.695 g.
            const double drySoil = specimen.wetSoil / (1.0 + specimen.water);
            // Cylinder volume π·d²/4·h. With d 5 and h 2 this gives 39.27 once rounded to
            // hundredths.
            const double volume = M_PI * specimen.diameter * specimen.diameter / 4.0 * specimen.height;
            // M1 and M2 are container plus wet or dry soil, rounded to hundredths. For S01: 42.15
            // + 78.54 = 120.69, and 42.15 + 64.695 ≈ 106.85.
            connection.execute(
                "INSERT INTO [E2] ([ID],[I1],[CONT],[M1],[M2],[MC],[D],[H],[V]) VALUES (?,?,?,?,?,?,?,?,?)",
                {Value(record.id), Value(number++), Value(specimen.container),
                 Value(float(std::round((container + specimen.wetSoil) * 100) / 100)),
                 Value(float(std::round((container + drySoil) * 100) / 100)), Value(container),
                 Value(float(specimen.diameter)), Value(float(specimen.height)),
                 Value(float(std::round(volume * 100) / 100))});
        }
        // Drawing settings become G0 rows numbered from 0 within each record. Of the sample
        // records only S4-0.8 has one.
        std::int16_t setting = 0;
        for (const char* drawing : record.drawingSettings)
            connection.execute("INSERT INTO [G0] ([ID],[I1],[EINST]) VALUES (?,?,?)",
                               {Value(record.id), Value(setting++), Value(drawing)});
        // Every code reads <location>-<depth>: the sample fields "AGS4-Export"
        // needs, as confirmed by the user, with the sample's number.
        SampleFields sample = *SampleIdentification::fromCode(record.code);
        // The reference becomes the record's id as text, e.g. "2" for record 2, whatever fromCode
        // filled in.
        sample.reference = QString::number(record.id);
        SampleIdentification::store(connection, record.id, sample);
    }
    transaction.commit();
}
