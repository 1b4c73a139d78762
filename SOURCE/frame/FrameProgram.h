#pragma once
// FrameProgram: the least of the family's frame program that VALDOR relies
// on. It records the hand-over — the settings entry "Datenbankpfad" and the
// user's ADMIN row in ARCHIV.mdb — and lays out a complete demo installation.
#include <QString>
#include <cstdint>
#include <vector>

class SystemEnvironment;

class FrameProgram {
public:
    struct HandOver {
        QString databaseFolder;   // "Datenbankpfad": ARCHIV.mdb, VORGABE.mdb, KENINF.mdb
        QString projectsFolder;   // PROJEKTSPFAD
        QString project;          // PROJEKT
        QString responsible;      // BEARBEITER
    };

    // Writes the settings entry and the current user's ADMIN row (PROG
    // "TERRAVIS"), creating ARCHIV.mdb when it is missing.
    static void writeHandOver(const HandOver& handOver, SystemEnvironment& environment);

    // Lays out an installation in folder: the program folder copied from
    // programSource (none when it is empty: a system installation's program
    // is not copied, the demo then holds the data only), the database folder with ARCHIV.mdb, VORGABE.mdb (a few
    // containers) and KENINF.mdb (one record of the neighbouring project),
    // project "TE0000.00" with two sample records and its neighbour
    // "TE0001.00" with three, every record with its sample fields; then
    // writes the hand-over. Files that exist are kept, except the program's
    // own, which are refreshed. Returns the hand-over written.
    static HandOver layOutDemo(const QString& folder, const QString& programSource,
                               SystemEnvironment& environment);

    // Lays out a demo in folder for the program whose program folder is
    // given and returns the program folder to start it from: a system
    // installation's own, or else the copy in the demo.
    static QString layOutDemoOf(const QString& folder, const QString& programFolder,
                                SystemEnvironment& environment);

    // Whether the settings name a database folder whose ARCHIV.mdb holds a
    // hand-over row for the current user.
    static bool hasHandOver(SystemEnvironment& environment);

    // The demo's neighbouring project, with records to import.
    static inline const QString SiblingProject = QStringLiteral("TE0001.00");

private:
    struct SampleSpecimen {
        const char* container;
        double wetSoil;    // g
        double water;      // fraction of the dry mass
        double diameter;   // cm
        double height;     // cm
    };
    struct SampleRecord {
        std::int32_t id;
        const char* code;
        const char* comment;
        bool active;
        float grainDensity;
        std::vector<SampleSpecimen> specimens;
        std::vector<const char*> drawingSettings;   // G0 rows
    };

    static void copyProgram(const QString& root, const QString& programSource);
    static void writeSamplePresets(const QString& path);
    static void writeSampleProject(const QString& path);
    static void writeSiblingProject(const QString& path);
    static void writeSampleInformationSystem(const QString& path, const QString& responsible);
    static void writeProject(const QString& path, const std::vector<SampleRecord>& records);
};
