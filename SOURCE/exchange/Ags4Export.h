#pragma once
// Ags4Export: the results of records as one AGS4 file (version 4.1.1), the
// exchange format of the geotechnical industry.
//
// The file holds PROJ and TRAN, the UNIT, TYPE and ABBR entries of every
// unit, type and code it uses, LOCA and SAMP for the records' samples, and
// per specimen one LNMC row (water content) and one LDEN row (water content,
// bulk and dry density); LPDN (particle density) for records whose grain
// density was measured. Void ratio, degree of saturation and the values at
// full saturation have no standard heading: on request they are written as
// LDEN_VR, LDEN_SATR, LDEN_SBDN, LDEN_SMC, defined in DICT, and the grain
// density they rest on is named in LDEN_REM when it was assumed ("#2.70").
// A specimen is SPEC_REF running number + 1, or its container's name.
//
// Values come from the stored results as the result sheet reads them
// (RecordValues); what the sheet shows as "-" is empty.
//
// write() checks the file against every rule of the format before it writes
// it (Ags4Checker) and writes nothing when one is broken.
#include "Ags4Transmission.h"
#include "Ags4Violation.h"
#include "RecordValues.h"
#include "SampleIdentification.h"

#include <QByteArray>
#include <QDate>
#include <QStringList>
#include <vector>

class Connection;

class Ags4Export {
public:
    struct Record {
        RecordValues values;
        SampleFields sample;
        QStringList containers;   // CONT of each specimen, by running number
    };

    // Reads a record's values, and its specimens' containers when they name
    // the specimens.
    static Record read(Connection& connection, std::int32_t id, const SampleFields& sample, bool containers);

    // The whole file, produced on the date given.
    static QByteArray file(const std::vector<Record>& records, const Ags4Transmission& transmission, QDate date);

    // Checks the file and writes it whole (beside the destination first);
    // returns the rules it breaks, and writes nothing then. A file that
    // cannot be written throws a RuntimeError.
    static std::vector<Ags4Violation> write(const QByteArray& file, const QString& path);
};
