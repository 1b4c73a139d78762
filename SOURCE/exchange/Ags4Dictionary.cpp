/*
 * Holds AGS4 groups and headings in the order they were added, with m_index mapping each group
 * name to its place in m_groups so lookups by name don't scan. standard() builds the built-in
 * subset once, on first use, from the tables in makeStandard(); fromFile() builds a dictionary of
 * the same shape from a file's DICT rows. Adding a group whose name is already there merges into
 * it rather than adding a second entry, so headings can arrive before or after their group row.
 * The static description functions are separate lookup tables that neither standard() nor
 * fromFile() reads.
 */
#include "Ags4Dictionary.h"

#include "Ags4Reader.h"

namespace {
// The key headings every laboratory group carries from its sample and specimen.
std::vector<Ags4Heading> specimenKeys()
{
    // Each laboratory group below starts with these nine headings, in this order, before its own;
    // rows must give the seven KEY values in this order. All are "KEY" rather than "KEY+REQUIRED",
    // so isRequired() is false for each of them.
    return {
        {"LOCA_ID", "KEY", "ID", "", "Location identifier"},
        {"SAMP_TOP", "KEY", "2DP", "m", "Depth to top of sample"},
        {"SAMP_REF", "KEY", "X", "", "Sample reference"},
        {"SAMP_TYPE", "KEY", "PA", "", "Sample type"},
        {"SAMP_ID", "KEY", "ID", "", "Sample unique identifier"},
        {"SPEC_REF", "KEY", "X", "", "Specimen reference"},
        {"SPEC_DPTH", "KEY", "2DP", "m", "Depth to top of test specimen"},
        {"SPEC_DESC", "OTHER", "X", "", "Specimen description"},
        {"SPEC_PREP", "OTHER", "X", "", "Details of specimen preparation including time between preparation and testing"},
    };
}

// Takes the first list by value and appends to that copy, so a call like with(specimenKeys(),
// {...}) yields the shared keys followed by the group's own headings.
std::vector<Ags4Heading> with(std::vector<Ags4Heading> first, const std::vector<Ags4Heading>& more)
{
    first.insert(first.end(), more.begin(), more.end());
    return first;
}

// The order of addGroup calls sets the order of groups() and the order of headings within each
// group. Each group here is added once, so none of these calls takes the merge path of addGroup.
Ags4Dictionary makeStandard()
{
    Ags4Dictionary dictionary;
    // The parent "-" marks a group with no parent, as the header notes. The other such groups are
    // ABBR, DICT, TRAN, TYPE and UNIT.
    dictionary.addGroup({"PROJ", "-", "Project Information", {
        {"PROJ_ID", "KEY+REQUIRED", "ID", "", "Project identifier"},
        {"PROJ_NAME", "OTHER", "X", "", "Project title"},
        {"PROJ_LOC", "OTHER", "X", "", "Location of site"},
        {"PROJ_CLNT", "OTHER", "X", "", "Client name"},
        {"PROJ_CONT", "OTHER", "X", "", "Contractors name"},
        {"PROJ_ENG", "OTHER", "X", "", "Project Engineer"},
        {"PROJ_MEMO", "OTHER", "X", "", "General project comments"},
        {"FILE_FSET", "OTHER", "X", "", "Associated file reference"},
    }});
    dictionary.addGroup({"ABBR", "-", "Abbreviation Definitions", {
        {"ABBR_HDNG", "KEY+REQUIRED", "X", "", "Field heading in group"},
        {"ABBR_CODE", "KEY+REQUIRED", "X", "", "Abbreviation used"},
        {"ABBR_DESC", "REQUIRED", "X", "", "Description of abbreviation"},
        {"ABBR_LIST", "OTHER", "X", "", "Source of abbreviation"},
        {"ABBR_REM", "OTHER", "X", "", "Remarks"},
        {"FILE_FSET", "OTHER", "X", "", "Associated file reference"},
    }});
    dictionary.addGroup({"DICT", "-", "User Defined Groups and Headings", {
        {"DICT_TYPE", "KEY+REQUIRED", "PA", "", "Flag to indicate definition is a GROUP or HEADING"},
        {"DICT_GRP", "KEY+REQUIRED", "X", "", "Group name"},
        {"DICT_HDNG", "KEY", "X", "", "Heading name"},
        {"DICT_STAT", "OTHER", "PA", "", "Heading status KEY, REQUIRED or OTHER"},
        {"DICT_DTYP", "OTHER", "PT", "", "Type of data and format"},
        {"DICT_DESC", "REQUIRED", "X", "", "Description"},
        {"DICT_UNIT", "OTHER", "PU", "", "Units"},
        {"DICT_EXMP", "OTHER", "X", "", "Example"},
        {"DICT_PGRP", "OTHER", "X", "", "Parent group name"},
        {"DICT_REM", "OTHER", "X", "", "Remarks"},
        {"FILE_FSET", "OTHER", "X", "", "Associated file reference"},
    }});
    dictionary.addGroup({"TRAN", "-", "Data File Transmission Information / Data Status", {
        {"TRAN_ISNO", "KEY+REQUIRED", "X", "", "Issue sequence reference"},
        {"TRAN_DATE", "REQUIRED", "DT", "yyyy-mm-dd", "Date of production of data file"},
        {"TRAN_PROD", "REQUIRED", "X", "", "Data file producer"},
        {"TRAN_STAT", "REQUIRED", "X", "", "Status of data within submission"},
        {"TRAN_DESC", "OTHER", "X", "", "Description of data transferred"},
        {"TRAN_AGS", "REQUIRED", "X", "", "AGS Edition Reference"},
        {"TRAN_RECV", "REQUIRED", "X", "", "Data file recipient"},
        {"TRAN_DLIM", "OTHER", "X", "", "Record Link data type Delimiter"},
        {"TRAN_RCON", "OTHER", "X", "", "Concatenator"},
        {"TRAN_REM", "OTHER", "X", "", "Remarks"},
        {"FILE_FSET", "OTHER", "X", "", "Associated file reference"},
    }});
    dictionary.addGroup({"TYPE", "-", "Definition of Data Types", {
        {"TYPE_TYPE", "KEY+REQUIRED", "X", "", "Data type code"},
        {"TYPE_DESC", "REQUIRED", "X", "", "Description"},
        {"FILE_FSET", "OTHER", "X", "", "Associated file reference"},
    }});
    dictionary.addGroup({"UNIT", "-", "Definition of Units", {
        {"UNIT_UNIT", "KEY+REQUIRED", "X", "", "Unit"},
        {"UNIT_DESC", "REQUIRED", "X", "", "Description"},
        {"UNIT_REM", "OTHER", "X", "", "Remarks"},
        {"FILE_FSET", "OTHER", "X", "", "Associated file reference"},
    }});
    // LOCA names PROJ as its parent, SAMP names LOCA, and the three laboratory groups name SAMP.
    // These parent names are what a checker can follow from a row up to its parent group.
    dictionary.addGroup({"LOCA", "PROJ", "Location Details", {
        {"LOCA_ID", "KEY", "ID", "", "Location identifier"},
        {"LOCA_TYPE", "OTHER", "PA", "", "Type of activity"},
        {"LOCA_STAT", "OTHER", "PA", "", "Status of information relating to this position"},
        {"LOCA_NATE", "OTHER", "2DP", "m", "National Grid Easting of location or start of traverse"},
        {"LOCA_NATN", "OTHER", "2DP", "m", "National Grid Northing of location or start of traverse"},
        {"LOCA_GREF", "OTHER", "PA", "", "National grid referencing system used"},
        {"LOCA_GL", "OTHER", "2DP", "m", "Ground level relative to datum of location or start of traverse"},
        {"LOCA_REM", "OTHER", "X", "", "General remarks"},
    }});
    dictionary.addGroup({"SAMP", "LOCA", "Sample Information", {
        {"LOCA_ID", "KEY", "ID", "", "Location identifier"},
        {"SAMP_TOP", "KEY", "2DP", "m", "Depth to top of sample"},
        {"SAMP_REF", "KEY", "X", "", "Sample reference"},
        {"SAMP_TYPE", "KEY", "PA", "", "Sample type"},
        {"SAMP_ID", "KEY", "ID", "", "Sample unique identifier"},
        {"SAMP_BASE", "OTHER", "2DP", "m", "Depth to base of sample"},
        {"SAMP_DTIM", "OTHER", "DT", "yyyy-mm-ddThh:mm", "Date and time sample taken"},
        {"SAMP_UBLO", "OTHER", "0DP", "", "Number of blows required to drive sampler"},
        {"SAMP_CONT", "OTHER", "X", "", "Sample container"},
        {"SAMP_PREP", "OTHER", "X", "", "Details of sample preparation at time of sampling"},
        {"SAMP_SDIA", "OTHER", "0DP", "mm", "Sample diameter"},
        {"SAMP_WDEP", "OTHER", "2DP", "m", "Depth to water below ground surface at time of sampling"},
        {"SAMP_RECV", "OTHER", "0DP", "%", "Percentage of sample recovered"},
        {"SAMP_TECH", "OTHER", "X", "", "Sampling technique/method"},
        {"SAMP_MATX", "OTHER", "X", "", "Sample matrix"},
        {"SAMP_TYPC", "OTHER", "X", "", "Sample QA type (Normal, blank or spike)"},
        {"SAMP_WHO", "OTHER", "X", "", "Samplers initials or name"},
        {"SAMP_WHY", "OTHER", "X", "", "Reason for sampling"},
        {"SAMP_REM", "OTHER", "X", "", "Sample remarks"},
        {"SAMP_DESC", "OTHER", "X", "", "Sample/specimen description"},
    }});
    // LNMC_MC is listed with type "X" (text) although it holds a percentage, so its values are
    // text rather than a fixed number of decimals.
    dictionary.addGroup({"LNMC", "SAMP", "Water/moisture Content Tests", with(specimenKeys(), {
        {"LNMC_MC", "OTHER", "X", "%", "Water/moisture content"},
        {"LNMC_TEMP", "OTHER", "0DP", "DegC", "Temperature sample dried at"},
        {"LNMC_STAB", "OTHER", "2SF", "%", "Amount of stabiliser added"},
        {"LNMC_STYP", "OTHER", "X", "", "Type of stabiliser added"},
        {"LNMC_ISNT", "OTHER", "YN", "", "Is test result assumed to be a natural water/moisture content"},
        {"LNMC_COMM", "OTHER", "X", "", "Reason water/moisture content is assumed to be other than natural"},
        {"LNMC_REM", "OTHER", "X", "", "Remarks"},
    })});
    dictionary.addGroup({"LDEN", "SAMP", "Density Tests", with(specimenKeys(), {
        {"LDEN_TYPE", "OTHER", "PA", "", "Type of test performed"},
        {"LDEN_COND", "OTHER", "PA", "", "Sample condition"},
        {"LDEN_SMTY", "OTHER", "PA", "", "Type of sample"},
        {"LDEN_MC", "OTHER", "X", "%", "Water/moisture content"},
        {"LDEN_BDEN", "OTHER", "2DP", "Mg/m3", "Bulk density"},
        {"LDEN_DDEN", "OTHER", "2DP", "Mg/m3", "Dry density"},
        {"LDEN_REM", "OTHER", "X", "", "Remarks"},
    })});
    // LPDN_PDEN is "XN", so a value can carry the leading # that the description uses to mark an
    // assumed particle density.
    dictionary.addGroup({"LPDN", "SAMP", "Particle Density Tests", with(specimenKeys(), {
        {"LPDN_PDEN", "OTHER", "XN", "Mg/m3", "Particle density with prefix # if value assumed"},
        {"LPDN_TYPE", "OTHER", "PA", "", "Type of test"},
        {"LPDN_REM", "OTHER", "X", "", "Remarks"},
    })});
    return dictionary;
}
}

// Returns a pointer into this group's headings vector. It points at the first heading with that
// name and stays valid only while that vector is not grown.
const Ags4Heading* Ags4Group::heading(const QString& name) const
{
    const int at = position(name);
    return at < 0 ? nullptr : &headings[std::size_t(at)];
}

// Linear search in declaration order. If two headings share a name, the first one's index is
// returned, e.g. "LOCA_ID" in LNMC gives 0.
int Ags4Group::position(const QString& name) const
{
    for (std::size_t i = 0; i < headings.size(); ++i)
        if (headings[i].name == name)
            return int(i);
    return -1;
}

const Ags4Dictionary& Ags4Dictionary::standard()
{
    // A function-local static, built on the first call only (C++ makes that first initialisation
    // thread-safe) and returned by reference for the program's lifetime.
    static const Ags4Dictionary dictionary = makeStandard();
    return dictionary;
}

// A file without a DICT group gives an empty dictionary rather than a failure.
Ags4Dictionary Ags4Dictionary::fromFile(const Ags4Reader& file)
{
    Ags4Dictionary dictionary;
    const Ags4Reader::Group* dict = file.group("DICT");
    if (!dict)
        return dictionary;
    // Column indices are looked up once by heading name, not by fixed position, so DICT columns
    // may appear in any order in the file.
    const auto column = [&](const char* heading) { return dict->column(QString::fromLatin1(heading)); };
    const int type = column("DICT_TYPE"), group = column("DICT_GRP"), name = column("DICT_HDNG"),
              status = column("DICT_STAT"), dataType = column("DICT_DTYP"), description = column("DICT_DESC"),
              unit = column("DICT_UNIT"), parent = column("DICT_PGRP");
    const auto field = [](const Ags4Reader::Row& row, int at) { return row.text(at); };
    // Rows are taken in file order. A HEADING row for a group that has no GROUP row yet makes
    // addHeading create that group with empty parent and description. A later GROUP row then goes
    // through addGroup's merge path: it fills in parent and description and keeps the headings
    // already added. Rows whose DICT_TYPE is neither "GROUP" nor "HEADING" are ignored.
    for (const Ags4Reader::Row& row : dict->rows) {
        if (field(row, type) == "GROUP")
            dictionary.addGroup({field(row, group), field(row, parent), field(row, description), {}});
        else if (field(row, type) == "HEADING")
            dictionary.addHeading(field(row, group), {field(row, name), field(row, status), field(row, dataType),
                                                      field(row, unit), field(row, description)});
    }
    return dictionary;
}

// The pointer points into m_groups. Adding a new group name can reallocate that vector and move
// it, so callers should not hold it across addGroup or addHeading.
const Ags4Group* Ags4Dictionary::group(const QString& name) const
{
    const auto found = m_index.constFind(name);
    return found == m_index.constEnd() ? nullptr : &m_groups[*found];
}

// nullptr both when the group is unknown and when the group has no heading of that name.
const Ags4Heading* Ags4Dictionary::heading(const QString& group, const QString& name) const
{
    const Ags4Group* found = this->group(group);
    return found ? found->heading(name) : nullptr;
}

// For an existing name, the incoming parent and description overwrite the stored ones, even when
// they are empty, and the incoming headings are appended after those already there. No check is
// made for duplicate heading names.
void Ags4Dictionary::addGroup(Ags4Group group)
{
    if (const auto found = m_index.constFind(group.name); found != m_index.constEnd()) {
        Ags4Group& existing = m_groups[*found];
        existing.parent = group.parent;
        existing.description = group.description;
        for (Ags4Heading& heading : group.headings)
            existing.headings.push_back(std::move(heading));
        return;
    }
    // The index is recorded before push_back, so it equals the new group's position: with three
    // groups stored, the fourth gets index 3.
    m_index.insert(group.name, m_groups.size());
    m_groups.push_back(std::move(group));
}

void Ags4Dictionary::addHeading(const QString& group, Ags4Heading heading)
{
    // A group made here has empty parent, description and headings. A later addGroup of the same
    // name supplies the rest.
    if (!m_index.contains(group))
        addGroup({group, {}, {}, {}});
    m_groups[m_index.value(group)].headings.push_back(std::move(heading));
}

// Covers only the units written to files, including "yyyy-mm-dd", which TRAN_DATE lists as its
// unit. Any other unit gives an empty QString, since QHash::value returns a default-constructed
// value for a missing key.
QString Ags4Dictionary::unitDescription(const QString& unit)
{
    static const QHash<QString, QString> units = {
        {"%", "percentage"},
        {"m", "metre"},
        {"Mg/m3", "megagrams per cubic metre"},
        {"yyyy-mm-dd", "year month day"},
    };
    return units.value(unit);
}

// One entry for each data type code the export may place in its TYPE group. A code outside this
// table gives an empty description.
QString Ags4Dictionary::typeDescription(const QString& type)
{
    static const QHash<QString, QString> types = {
        {"0DP", "Value; required number of decimal places, 0"},
        {"1DP", "Value; required number of decimal places, 1"},
        {"2DP", "Value; required number of decimal places, 2"},
        {"3DP", "Value; required number of decimal places, 3"},
        {"2SF", "Value; required number of significant figures, 2"},
        {"3SF", "Value; required number of significant figures, 3"},
        {"DT", "Date time in international format"},
        {"ID", "Unique Identifier"},
        {"PA", "Text listed in ABBR Group"},
        {"PT", "Text listed in TYPE Group"},
        {"PU", "Text listed in UNIT Group"},
        {"X", "Text"},
        {"XN", "Text/numeric"},
        {"YN", "Yes or No"},
    };
    return types.value(type);
}

// A vector rather than a hash, so the sample types keep this order wherever they are offered.
const std::vector<std::pair<QString, QString>>& Ags4Dictionary::sampleTypes()
{
    static const std::vector<std::pair<QString, QString>> types = {
        {"U", "Undisturbed sample - open drive"},
        {"UT", "Thin wall open drive tube sampler"},
        {"TW", "Thin walled push in sample"},
        {"P", "Piston sample"},
        {"BLK", "Block sample"},
        {"C", "Core sample"},
        {"CBR", "CBR mould sample"},
        {"B", "Bulk disturbed sample"},
        {"LB", "Large bulk disturbed sample (for earthworks testing)"},
        {"D", "Small disturbed sample"},
        {"L", "Liner sample (dynamic)"},
        {"M", "Mazier type sample"},
        {"W", "Water sample"},
    };
    return types;
}

// SAMP_TYPE codes are looked up in sampleTypes(), so that list and ABBR descriptions cannot
// disagree. Other pairs are looked up under the key heading + "|" + code. For example,
// ("DICT_STAT", "KEY") becomes "DICT_STAT|KEY" and gives "Key field", while ("LDEN_TYPE", "OTHER")
// gives an empty QString.
QString Ags4Dictionary::abbreviation(const QString& heading, const QString& code)
{
    if (heading == "SAMP_TYPE") {
        for (const auto& [type, description] : sampleTypes())
            if (type == code)
                return description;
        return {};
    }
    static const QHash<QString, QString> codes = {
        {"LDEN_TYPE|LINEAR", "Linear measurement"},
        {"DICT_TYPE|GROUP", "Flag to indicate definition is a GROUP"},
        {"DICT_TYPE|HEADING", "Flag to indicate definition is a HEADING"},
        {"DICT_STAT|KEY", "Key field"},
        {"DICT_STAT|OTHER", "Other field"},
        {"DICT_STAT|REQUIRED", "Required field"},
    };
    return codes.value(heading + "|" + code);
}
