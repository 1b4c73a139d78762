#pragma once
// rows: what a statement reads, one text per row, its values' default text
// forms joined by "|" ("Null" for a column without value).
#include "Connection.h"
#include "Recordset.h"

#include <QStringList>

inline QStringList rows(Connection& database, const QString& sql, const std::vector<Value>& parameters = {})
{
    QStringList result;
    for (Recordset set(database, sql, parameters); !set.IsEOF(); set.MoveNext()) {
        QStringList values;
        for (int i = 0; i < set.FieldCount(); ++i)
            values << (set.Field(i).isNull() ? "Null" : set.Field(i).toText());
        result << values.join("|");
    }
    return result;
}
