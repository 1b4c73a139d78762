#pragma once
// FrameProgram: the least of the family's frame program that VALDOR relies
// on. It records the hand-over — the settings entry "Datenbankpfad" and the
// user's ADMIN row in ARCHIV.mdb — and lays out a complete demo installation.
#include <QString>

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
    // programSource, the database folder with ARCHIV.mdb, VORGABE.mdb (a few
    // containers) and KENINF.mdb, and project "TE0000.00" with two sample
    // records; then writes the hand-over. Files that exist are kept, except
    // the program's own, which are refreshed. Returns the hand-over written.
    static HandOver layOutDemo(const QString& folder, const QString& programSource,
                               SystemEnvironment& environment);

    // The program's executable below an installation folder.
    static QString programPath(const QString& installationFolder);

private:
    static void writeSamplePresets(const QString& path);
    static void writeSampleProject(const QString& path);
};
