#pragma once
// ResultsCsv: the results of records as comma-separated values for
// spreadsheets and scripts (RFC 4180: UTF-8, CRLF line ends, fields with a
// comma, quote or line break in double quotes). One line per specimen under
// a fixed header; numbers with a point whatever the locale, in the shortest
// form that reads back as the same single-precision value (percentages: the
// stored fraction times 100, rounded to single precision); a value the result
// sheet shows as "-" is an empty field. The last field holds the specimen's
// plausibility notes, separated by "; ". A text field that a spreadsheet
// would take for a formula (starting with =, +, -, @, a tab or a carriage
// return) gets a leading "'".
#include <QByteArray>

class RecordValues;

class ResultsCsv {
public:
    static QByteArray header();
    static void append(QByteArray& csv, const RecordValues& record, bool english);
};
