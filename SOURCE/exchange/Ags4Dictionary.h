#pragma once
// Ags4Dictionary: groups and headings of the AGS4 data format (version
// 4.1.1) — for each heading its status (KEY, REQUIRED, OTHER), data type,
// unit and description, in the order the headings must appear in a file —
// and the descriptions of the units, types and abbreviations the program
// writes.
//
// standard() holds the part of the standard dictionary the program writes
// and checks (PROJ, TRAN, UNIT, TYPE, ABBR, DICT, LOCA, SAMP, LNMC, LDEN,
// LPDN), as data of the program; fromFile() reads the groups a file defines
// in its DICT group (the standard dictionary file itself is such a file).
#include <QHash>
#include <QString>
#include <vector>

class Ags4Reader;

struct Ags4Heading {
    QString name;
    QString status;        // "KEY", "REQUIRED", "KEY+REQUIRED" or "OTHER"
    QString type;          // "2DP", "X", "PA", ...
    QString unit;          // empty for none
    QString description;

    bool isKey() const { return status.contains("KEY"); }
    bool isRequired() const { return status.contains("REQUIRED"); }
};

struct Ags4Group {
    QString name;
    QString parent;        // "-" or empty for none
    QString description;
    std::vector<Ags4Heading> headings;

    const Ags4Heading* heading(const QString& name) const;
    // The heading's place in the group's order; -1 when it is not there.
    int position(const QString& name) const;
};

class Ags4Dictionary {
public:
    // The part of the standard dictionary v4.1.1 the program uses.
    static const Ags4Dictionary& standard();
    // The groups and headings a file's DICT group defines.
    static Ags4Dictionary fromFile(const Ags4Reader& file);

    const Ags4Group* group(const QString& name) const;
    const Ags4Heading* heading(const QString& group, const QString& name) const;
    const std::vector<Ags4Group>& groups() const { return m_groups; }

    // Adds a group, or a heading at the end of a group (adding its group
    // when it is not there yet).
    void addGroup(Ags4Group group);
    void addHeading(const QString& group, Ags4Heading heading);

    // Descriptions of the units, data types and abbreviations (heading and
    // code) the program writes; empty for an unknown one.
    static QString unitDescription(const QString& unit);
    static QString typeDescription(const QString& type);
    static QString abbreviation(const QString& heading, const QString& code);
    // The sample types offered for SAMP_TYPE, with their descriptions.
    static const std::vector<std::pair<QString, QString>>& sampleTypes();

private:
    std::vector<Ags4Group> m_groups;
    QHash<QString, std::size_t> m_index;
};
