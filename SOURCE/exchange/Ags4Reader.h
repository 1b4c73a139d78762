#pragma once
// Ags4Reader: reads an AGS4 file into its groups — name, headings, units,
// types and data rows, each row with its line number — and notes where the
// file breaks the rules of its form: ASCII only (rule 1), at least one data
// row per group (2), CR LF line ends (2a), the descriptor rows GROUP,
// HEADING, UNIT, TYPE in this order (2b), a known descriptor first (3), the
// number of fields (4), quoting (5) and commas between fields (6).
#include "Ags4Violation.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <deque>
#include <vector>

class Ags4Reader {
public:
    // A data row's fields (without the descriptor), as views of the file
    // the reader keeps: a file of many rows is read without a copy of each.
    struct Row {
        std::vector<QByteArrayView> fields;
        int line = 0;

        QString text(int column) const
        {
            return column < 0 || std::size_t(column) >= fields.size() ? QString() : QString::fromLatin1(fields[std::size_t(column)]);
        }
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
    void readLine(QByteArrayView line, int number);
    bool splitFields(QByteArrayView line, int number, std::vector<QByteArrayView>& fields);
    void endGroup();
    void violation(const char* rule, int line, const QString& text);

    QByteArray m_file;
    std::deque<QByteArray> m_unquoted;   // fields with a doubled quote, undoubled
    std::vector<Group> m_groups;
    Group* m_current = nullptr;
    std::vector<Ags4Violation> m_violations;
};
