/*
 * Builds an AGS4 file from laboratory records and saves it only when it passes Ags4Checker against
 * the standard dictionary. DataGroups first writes the data groups (LOCA, SAMP, LNMC, LDEN, and
 * LPDN when any particle density was measured) into a separate body writer, collecting the sample
 * types as it goes. file() then writes PROJ, TRAN, UNIT, TYPE, ABBR and, with derived values, DICT
 * into a second writer. Those groups list exactly the units, data types and abbreviations that the
 * written headings and sample rows use, and the body is appended last. read() loads one record
 * from the database, with container names when specimens are to be referenced by container.
 */
#include "Ags4Export.h"

#include "Ags4Checker.h"
#include "Ags4Dictionary.h"
#include "Ags4Writer.h"
#include "Connection.h"
#include "ReplacementFile.h"

#include <QSet>

namespace {
using Format = Ags4Writer::Format;

// The headings of the program's own, for the values without a standard one.
const std::vector<Ags4Heading>& derivedHeadings()
{
    // These headings are not in the standard dictionary. When derived values are written they are
    // declared in the file's DICT group, one HEADING row each, so the check accepts them. Their
    // order is the order of the values array in writeDensities.
    static const std::vector<Ags4Heading> headings = {
        {"LDEN_VR", "OTHER", "3DP", "", "Void ratio"},
        {"LDEN_SATR", "OTHER", "1DP", "%", "Degree of saturation"},
        {"LDEN_SBDN", "OTHER", "2DP", "Mg/m3", "Bulk density at full saturation"},
        {"LDEN_SMC", "OTHER", "2DP", "%", "Water/moisture content at full saturation"},
    };
    return headings;
}

// Headings of a standard group, in the dictionary's order.
std::vector<const Ags4Heading*> standardHeadings(const char* group, const QStringList& names)
{
    // The result follows the dictionary's order, not the order of names: asking LDEN for
    // {"LDEN_DDEN", "LDEN_TYPE"} yields LDEN_TYPE first. Names the group lacks are skipped without
    // notice.
    const Ags4Group* found = Ags4Dictionary::standard().group(QString::fromLatin1(group));
    std::vector<const Ags4Heading*> headings;
    for (const Ags4Heading& heading : found->headings)
        if (names.contains(heading.name))
            headings.push_back(&heading);
    return headings;
}

const QStringList SpecimenKeys = {"LOCA_ID", "SAMP_TOP", "SAMP_REF", "SAMP_TYPE", "SAMP_ID", "SPEC_REF", "SPEC_DPTH"};
// The first five specimen keys, LOCA_ID to SAMP_ID, which are the key headings of SAMP.
const QStringList SampleKeys = SpecimenKeys.mid(0, 5);

const Format Depth{Format::Decimals, 2};
const Format Percent{Format::Decimals, 2};   // as the result sheet shows water contents
const Format Density{Format::Decimals, 2};

// Multiplies in double and rounds to float once, e.g. a fraction of 0.253 becomes 25.3 before
// being formatted to two decimals as "25.30".
float percent(float fraction)
{
    return float(double(fraction) * 100);
}

// The lines of the data groups, and what they use.
class DataGroups {
public:
    // Keeps references to records and transmission, so both must outlive this object. Heading
    // lists are fixed here, and each row written later must give its values in the same order as
    // its list.
    DataGroups(const std::vector<Ags4Export::Record>& records, const Ags4Transmission& transmission)
        : m_records(records), m_transmission(transmission)
    {
        m_lden = standardHeadings("LDEN", SpecimenKeys + QStringList{"LDEN_TYPE", "LDEN_MC", "LDEN_BDEN", "LDEN_DDEN"});
        // With derived values, LDEN gets LDEN_REM, which holds the assumed particle density note,
        // and then the four derived headings. Both follow the standard headings in this order,
        // which writeDensities repeats.
        if (transmission.derivedValues) {
            m_lden.push_back(Ags4Dictionary::standard().heading("LDEN", "LDEN_REM"));
            for (const Ags4Heading& heading : derivedHeadings())
                m_lden.push_back(&heading);
        }
        m_lnmc = standardHeadings("LNMC", SpecimenKeys + QStringList{"LNMC_MC"});
        m_lpdn = standardHeadings("LPDN", SpecimenKeys + QStringList{"LPDN_PDEN"});
        m_loca = standardHeadings("LOCA", {"LOCA_ID"});
        m_samp = standardHeadings("SAMP", SampleKeys);
    }

    // The sample keys of every record are formatted once, up front, and reused by SAMP and by
    // every specimen row. This fills m_types as a side effect, so sampleTypes() is complete only
    // after write().
    void write(Ags4Writer& out)
    {
        m_sampleKeys.reserve(m_records.size());
        for (const Ags4Export::Record& record : m_records)
            m_sampleKeys.push_back(sampleKeys(record.sample));
        writeLocations(out);
        writeSamples(out);
        writeSpecimens(out, "LNMC", m_lnmc, [&](Ags4Writer& row, const Ags4Export::Record& record, std::size_t i) {
            row.number(percent(record.values.specimens[i].W), Percent);
        });
        writeSpecimens(out, "LDEN", m_lden, [&](Ags4Writer& row, const Ags4Export::Record& record, std::size_t i) {
            writeDensities(row, record, i);
        });
        writeParticleDensities(out);
    }

    // LPDN's headings are included only when that group is actually written, so its units and
    // types appear in UNIT and TYPE only then.
    std::vector<std::vector<const Ags4Heading*>> headingLists() const
    {
        std::vector<std::vector<const Ags4Heading*>> lists{m_loca, m_samp, m_lnmc, m_lden};
        if (hasParticleDensities())
            lists.push_back(m_lpdn);
        return lists;
    }

    const QSet<QString>& sampleTypes() const { return m_types; }

private:
    static QByteArray field(const QByteArray& ascii)
    {
        // Produces a comma, then the value in double quotes with any inner quote doubled. For
        // example, a"b becomes ,"a""b". Each field thus carries its own separator, and the five
        // can be joined into one piece.
        return ",\"" + QByteArray(ascii).replace('"', "\"\"") + '"';
    }

    // The five sample keys of a row, written once per record.
    QByteArray sampleKeys(const SampleFields& sample)
    {
        // Every record's sample type is collected here, so ABBR can later list each code used
        // under SAMP_TYPE.
        m_types.insert(sample.type);
        // A missing top depth is written as 0 in the two-decimal depth format, i.e. "0.00".
        return field(Ags4Writer::toAscii(sample.location).toLatin1()) + field(Ags4Writer::formatted(sample.top.value_or(0), Depth))
             + field(Ags4Writer::toAscii(sample.reference).toLatin1()) + field(Ags4Writer::toAscii(sample.type).toLatin1())
             + field(Ags4Writer::toAscii(sample.sampleId).toLatin1());
    }

    QByteArray specimenReference(const Ags4Export::Record& record, std::size_t i) const
    {
        // QList::value returns an empty string for an index with no container, so such a specimen
        // gets an empty reference. Without containers, references count from 1: specimen index 0
        // is "1".
        if (m_transmission.containerAsSpecimen)
            return Ags4Writer::toAscii(record.containers.value(qsizetype(i))).toLatin1();
        return QByteArray::number(qulonglong(i + 1));
    }

    void writeLocations(Ags4Writer& out)
    {
        out.group("LOCA", m_loca);
        // Locations are compared after ASCII conversion, so two names that convert to the same
        // text give a single LOCA row. Rows keep the order of first appearance.
        QSet<QString> written;
        for (const Ags4Export::Record& record : m_records) {
            const QString location = Ags4Writer::toAscii(record.sample.location);
            if (written.contains(location))
                continue;
            written.insert(location);
            out.beginRow();
            out.text(location);
            out.endRow();
        }
    }

    void writeSamples(Ags4Writer& out)
    {
        out.group("SAMP", m_samp);
        QSet<QByteArray> written;
        // Duplicates are detected on the complete formatted key bytes, so two records of the same
        // sample produce one SAMP row.
        for (const QByteArray& keys : m_sampleKeys) {
            if (written.contains(keys))
                continue;
            written.insert(keys);
            out.beginRow();
            out.raw(keys);
            out.endRow();
        }
    }

    template <typename Values>
    void writeSpecimens(Ags4Writer& out, const char* group, const std::vector<const Ags4Heading*>& headings,
                        Values values)
    {
        out.group(QString::fromLatin1(group), headings);
        for (std::size_t r = 0; r < m_records.size(); ++r) {
            const Ags4Export::Record& record = m_records[r];
            // All specimens of a record share the sample's depth as SPEC_DPTH, formatted once per
            // record.
            const QByteArray depth = Ags4Writer::formatted(record.sample.depth(), Depth);
            for (std::size_t i = 0; i < record.values.specimens.size(); ++i) {
                beginSpecimenRow(out, r, specimenReference(record, i), depth);
                values(out, record, i);
                out.endRow();
            }
        }
    }

    // Writes the seven key fields in SpecimenKeys order: the five preformatted sample keys, then
    // the specimen reference and depth. The caller appends its group's remaining fields and ends
    // the row.
    void beginSpecimenRow(Ags4Writer& out, std::size_t record, const QByteArray& reference, const QByteArray& depth)
    {
        out.beginRow();
        out.raw(m_sampleKeys[record]);
        out.ascii(reference);
        out.ascii(depth);
    }

    void writeDensities(Ags4Writer& row, const Ags4Export::Record& record, std::size_t i) const
    {
        const RecordValues::Specimen& specimen = record.values.specimens[i];
        // Bulk and dry densities are written only when the record's values say they are shown for
        // this specimen; otherwise those fields are left empty so the column count still matches.
        const bool densities = record.values.showsDensities(specimen);
        row.ascii("LINEAR");
        row.number(percent(specimen.W), Percent);
        const auto shown = [&](bool show, float value, Format format) {
            if (show)
                row.number(value, format);
            else
                row.empty();
        };
        shown(densities, specimen.RH, Density);
        shown(densities, specimen.RHD, Density);
        // Without derived values the row ends after LDEN_DDEN, matching the shorter heading list
        // built in the constructor.
        if (!m_transmission.derivedValues)
            return;
        const bool saturation = record.values.showsSaturation(specimen);
        // The remark is written only when saturation values appear and the particle density was
        // not measured. For example, RHS of 2.65 gives "Particle density assumed: #2.65 Mg/m3".
        if (saturation && !record.sample.grainDensityMeasured)
            row.ascii("Particle density assumed: #" + Ags4Writer::formatted(record.values.RHS, Density) + " Mg/m3");
        else
            row.empty();
        const std::vector<Ags4Heading>& derived = derivedHeadings();
        // Order matches derivedHeadings(): void ratio, saturation as a percentage, saturated bulk
        // density, saturated water content as a percentage.
        const float values[] = {specimen.E, percent(specimen.SR), specimen.RHSR, percent(specimen.WSR)};
        for (std::size_t k = 0; k < derived.size(); ++k) {
            Format format;
            // The format is taken from each derived heading's type string, so the number of
            // decimals written follows that heading's declared type.
            Format::of(derived[k].type, format);
            shown(saturation, values[k], format);
        }
    }

    static bool measured(const Ags4Export::Record& record)
    {
        // A zero RHS counts as not measured even when the flag is set, so such a record gets no
        // LPDN row.
        return record.sample.grainDensityMeasured && record.values.RHS != 0;
    }

    bool hasParticleDensities() const
    {
        return std::any_of(m_records.begin(), m_records.end(), measured);
    }

    // One row per record whose grain density was measured, under its first specimen.
    void writeParticleDensities(Ags4Writer& out)
    {
        if (!hasParticleDensities())
            return;
        out.group("LPDN", m_lpdn);
        for (std::size_t r = 0; r < m_records.size(); ++r) {
            const Ags4Export::Record& record = m_records[r];
            if (!measured(record))
                continue;
            // The particle density belongs to the sample, so it is written once, keyed to the
            // record's first specimen reference (specimen index 0).
            beginSpecimenRow(out, r, specimenReference(record, 0), Ags4Writer::formatted(record.sample.depth(), Depth));
            out.number(record.values.RHS, Density);
            out.endRow();
        }
    }

    const std::vector<Ags4Export::Record>& m_records;
    const Ags4Transmission& m_transmission;
    std::vector<const Ags4Heading*> m_loca, m_samp, m_lnmc, m_lden, m_lpdn;
    std::vector<QByteArray> m_sampleKeys;
    QSet<QString> m_types;
};

// QSet has no defined order; sorting gives the UNIT, TYPE and ABBR rows a fixed order from one run
// to the next.
QStringList sorted(const QSet<QString>& set)
{
    QStringList list(set.begin(), set.end());
    list.sort();
    return list;
}
}

// Container names are read only when asked for. record.containers has one slot per specimen,
// filled by specimen index I1.
Ags4Export::Record Ags4Export::read(Connection& connection, std::int32_t id, const SampleFields& sample,
                                    bool containers)
{
    Record record{RecordValues::read(connection, id), sample, {}};
    if (!containers)
        return record;
    record.containers.resize(qsizetype(record.values.specimens.size()));
    // The SQL itself bounds I1 to [0, specimen count), so each returned index addresses an
    // existing slot. Specimens with no row keep an empty name.
    Statement rows = connection.prepare("SELECT [I1],[CONT] FROM [E2] WHERE [ID]=? AND [I1]>=0 AND [I1]<?");
    rows.bind(1, Value(id));
    rows.bindInteger(2, record.containers.size());
    while (rows.step())
        record.containers[rows.integer(0)] = rows.value(1, ColumnType::Text).toText();
    return record;
}

QByteArray Ags4Export::file(const std::vector<Record>& records, const Ags4Transmission& transmission, QDate date)
{
    // The body is written first, because the header groups need what it collects: the sample types
    // for ABBR and the heading lists for UNIT and TYPE.
    DataGroups data(records, transmission);
    Ags4Writer body;
    std::size_t specimens = 0;
    for (const Record& record : records)
        specimens += record.values.specimens.size();
    // A rough capacity hint of 200 bytes per specimen, e.g. 10 specimens reserve 2000 bytes. It
    // affects only allocation, not output.
    body.reserve(specimens * 2 * 100);   // an LNMC and an LDEN line of about 60 to 140 bytes each
    data.write(body);

    const std::vector<const Ags4Heading*> proj = standardHeadings("PROJ", {"PROJ_ID", "PROJ_NAME"});
    const std::vector<const Ags4Heading*> tran = standardHeadings(
        "TRAN", {"TRAN_ISNO", "TRAN_DATE", "TRAN_PROD", "TRAN_STAT", "TRAN_AGS", "TRAN_RECV", "TRAN_DLIM", "TRAN_RCON"});
    const std::vector<const Ags4Heading*> unit = standardHeadings("UNIT", {"UNIT_UNIT", "UNIT_DESC"});
    const std::vector<const Ags4Heading*> type = standardHeadings("TYPE", {"TYPE_TYPE", "TYPE_DESC"});
    const std::vector<const Ags4Heading*> abbr = standardHeadings("ABBR", {"ABBR_HDNG", "ABBR_CODE", "ABBR_DESC", "ABBR_LIST"});
    const std::vector<const Ags4Heading*> dict = standardHeadings(
        "DICT", {"DICT_TYPE", "DICT_GRP", "DICT_HDNG", "DICT_STAT", "DICT_DTYP", "DICT_DESC", "DICT_UNIT"});

    std::vector<std::vector<const Ags4Heading*>> lists = data.headingLists();
    lists.insert(lists.end(), {proj, tran, unit, type, abbr});
    if (transmission.derivedValues)
        lists.push_back(dict);
    // Each unit and type used by any written heading is collected once. Empty units are skipped,
    // so a heading without a unit adds nothing to UNIT.
    QSet<QString> units, types;
    for (const auto& list : lists)
        for (const Ags4Heading* heading : list) {
            if (!heading->unit.isEmpty())
                units.insert(heading->unit);
            types.insert(heading->type);
        }

    Ags4Writer out;
    out.reserve(std::size_t(body.bytes().size()) + 4096);
    out.group("PROJ", proj);
    out.beginRow();
    out.text(transmission.projectId);
    out.text(transmission.projectName);
    out.endRow();

    out.group("TRAN", tran);
    out.beginRow();
    // The values follow the order of the tran headings, which is the dictionary's order. The date
    // is formatted as yyyy-MM-dd to fit TRAN_DATE's unit, and "|" and "+" are given as the
    // delimiter and concatenator.
    for (const QString& value : {transmission.issue, date.toString("yyyy-MM-dd"), transmission.producer,
                                 transmission.status, QStringLiteral("4.1.1"), transmission.recipient,
                                 QStringLiteral("|"), QStringLiteral("+")})
        out.text(value);
    out.endRow();

    out.group("UNIT", unit);
    for (const QString& name : sorted(units)) {
        out.beginRow();
        out.text(name);
        out.text(Ags4Dictionary::unitDescription(name));
        out.endRow();
    }

    out.group("TYPE", type);
    for (const QString& name : sorted(types)) {
        out.beginRow();
        out.text(name);
        out.text(Ags4Dictionary::typeDescription(name));
        out.endRow();
    }

    std::vector<std::pair<QString, QString>> codes;
    // The DICT_STAT and DICT_TYPE codes are needed only when the DICT group is written, with its
    // OTHER status and HEADING type values. LINEAR is always needed because every LDEN row carries
    // it.
    if (transmission.derivedValues)
        codes.insert(codes.end(), {{"DICT_STAT", "OTHER"}, {"DICT_TYPE", "HEADING"}});
    codes.push_back({"LDEN_TYPE", "LINEAR"});
    for (const QString& code : sorted(data.sampleTypes()))
        codes.push_back({"SAMP_TYPE", code});
    out.group("ABBR", abbr);
    for (const auto& [heading, code] : codes) {
        out.beginRow();
        out.text(heading);
        out.text(code);
        out.text(Ags4Dictionary::abbreviation(heading, code));
        out.text("AGS4");
        out.endRow();
    }

    if (transmission.derivedValues) {
        // One HEADING row per derived heading of LDEN, with values in the order of the dict
        // headings, so the file defines these headings itself.
        out.group("DICT", dict);
        for (const Ags4Heading& heading : derivedHeadings()) {
            out.beginRow();
            for (const QString& value : {QStringLiteral("HEADING"), QStringLiteral("LDEN"), heading.name,
                                         heading.status, heading.type, heading.description, heading.unit})
                out.text(value);
            out.endRow();
        }
    }
    // The header groups come first in the file; a CRLF is written before the data groups built
    // earlier in body.
    out.raw("\r\n" + body.bytes());
    return out.bytes();
}

std::vector<Ags4Violation> Ags4Export::write(const QByteArray& file, const QString& path)
{
    // The file is saved only when the checker reports no violations. Otherwise the violations are
    // returned and nothing is written to path. An empty result means the file was written and
    // committed.
    std::vector<Ags4Violation> violations = Ags4Checker::check(file, Ags4Dictionary::standard());
    if (!violations.empty())
        return violations;
    ReplacementFile output(path);
    output.write(file);
    output.commit();
    return {};
}
