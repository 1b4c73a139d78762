#pragma once
// Ags4Transmission: what an AGS4 file says about itself and its project —
// the PROJ row (project ID and name) and the TRAN row (issue number,
// producer, recipient, status of the data). The user's choices are
// remembered per project in the per-user settings store, together with the
// export's options.
#include <QString>

struct Ags4Transmission {
    QString projectId;     // PROJ_ID
    QString projectName;   // PROJ_NAME
    QString producer;      // TRAN_PROD
    QString recipient;     // TRAN_RECV
    QString status;        // TRAN_STAT
    QString issue = "1";   // TRAN_ISNO
    // Void ratio, degree of saturation and the values at full saturation as
    // headings of the file's own (defined in DICT).
    bool derivedValues = false;
    // The specimen reference is the container's name instead of the running number + 1.
    bool containerAsSpecimen = false;

    // What was remembered for the project; a project's first export
    // proposes its name as ID and name, "VALDOR" as producer, "Client" as
    // recipient, status "Draft" and issue 1.
    static Ags4Transmission remembered(const QString& project);
    void remember(const QString& project) const;
};
