#pragma once
// Ags4Reader: reads an AGS4 file into its groups — name, headings, units,
// types and data rows, each row with its line number — and notes where the
// file breaks the rules of its form: ASCII only (rule 1), at least one data
// row per group (2), CR LF line ends (2a), the descriptor rows GROUP,
// HEADING, UNIT, TYPE in this order (2b), a known descriptor first (3), the
// number of fields (4), quoting (5) and commas between fields (6).
#include "Ags4Violation.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

class Ags4Reader {
public:
    struct Row {
        QStringList fields;   // without the descriptor
        int line = 0;
    };
    struct Group {
        QString name;
        int line = 0;         // of its GROUP row
        QStringList headings, units, types;
        std::vector<Row> rows;

        // The column of a heading; -1 when the group has none.
        int column(const QString& heading) const { return int(headings.indexOf(heading)); }
    };

    explicit Ags4Reader(const QByteArray& file);

    const std::vector<Group>& groups() const { return m_groups; }
    const Group* group(const QString& name) const;
    const std::vector<Ags4Violation>& violations() const { return m_violations; }

private:
    void readLine(const QByteArray& line, int number);
    bool splitFields(const QByteArray& line, int number, QStringList& fields);
    void endGroup();
    void violation(const char* rule, int line, const QString& text);

    std::vector<Group> m_groups;
    Group* m_current = nullptr;
    std::vector<Ags4Violation> m_violations;
};
