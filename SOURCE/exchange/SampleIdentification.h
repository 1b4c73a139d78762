#pragma once
// SampleIdentification: where a record's specimens were taken — the
// location (LOCA_ID), the depth of the sample's top in m, the sample's
// reference, type and ID, the depth of the specimens — and whether the
// record's grain density was measured rather than assumed. AGS4 files name
// every result by these.
//
// They are kept in a table of the program's own in the project database,
// P1 (Schema::sampleTable()), one row per record (key ID, with the record's
// code KEN). The table is created when first needed: a project without it
// is a project whose records have no sample fields yet. A row counts only while its record
// still has the code it was stored under: deleting a record leaves its rows
// behind, and a new record may get its ID.
//
// A code of the form <location>-<depth> ("B1-3.2", "K2-2,4") proposes the
// fields: location B1, top 3.2 m, sample type "U", sample ID the code,
// specimen depth the top.
#include "Schema.h"

#include <QHash>
#include <QString>
#include <cstdint>
#include <optional>

class Connection;

struct SampleFields {
    QString location;               // LOCA_ID
    std::optional<float> top;       // SAMP_TOP, m
    QString reference;              // SAMP_REF
    QString type;                   // SAMP_TYPE, a code of ABBR
    QString sampleId;               // SAMP_ID
    std::optional<float> specimenDepth;   // SPEC_DPTH, m; none: the top
    bool grainDensityMeasured = false;

    bool operator==(const SampleFields&) const = default;
    // Whether the fields name a sample: a location and a top depth.
    bool complete() const { return !location.trimmed().isEmpty() && top.has_value(); }
    float depth() const { return specimenDepth.value_or(top.value_or(0)); }
};

class SampleIdentification {
public:
    // Whether the database (or the one attached under the schema name) has the table.
    static bool tableExists(Connection& connection, const QString& schema = QStringLiteral("main"));
    // Creates the table when the project has none.
    static void ensureTable(Connection& connection);

    // The record's stored fields; none when it has none (or the project has no table).
    static std::optional<SampleFields> stored(Connection& connection, std::int32_t id);
    // The stored fields of every record, by record ID.
    static QHash<std::int32_t, SampleFields> storedAll(Connection& connection);
    // The fields a record's code proposes; none when it is not <location>-<depth>.
    static std::optional<SampleFields> fromCode(const QString& code);
    // The stored fields, or else those of the code.
    static std::optional<SampleFields> forRecord(Connection& connection, std::int32_t id, const QString& code);
    // Stores the fields of an existing record (creating the table when needed).
    static void store(Connection& connection, std::int32_t id, const SampleFields& fields);

    // Copies a record's fields from the database attached under the schema
    // name, as the record newId of the connection's own (main) database,
    // whose E1 row is copied already: nothing when the source has none, the
    // table made when the destination has none.
    static void copy(Connection& destination, const QString& sourceSchema, std::int32_t id, std::int32_t newId);
    // Removes the fields stored under an ID (a record taken out again).
    static void remove(Connection& connection, std::int32_t id);
};
