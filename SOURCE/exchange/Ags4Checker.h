#pragma once
// Ags4Checker: checks an AGS4 file against the rules of the format (1 to
// 20): its form (see Ags4Reader), the order and uniqueness of the headings
// against the dictionary (7), each value against its heading's data type —
// decimals, significant figures, dates (8) —, every group and heading known
// to the dictionary or defined in the file's DICT group (9, 18), key and
// required headings present, key combinations unique, every row's parent in
// the file (10), exactly one PROJ and one TRAN row (13, 14), every unit in
// UNIT (15), every abbreviation in ABBR (16), every type in TYPE (17), and
// the names of groups and headings (19).
//
// The program checks each file it writes against the part of the standard
// dictionary it knows (Ags4Dictionary::standard()); a test may hand over the
// whole standard dictionary instead.
#include "Ags4Violation.h"

#include <QByteArray>
#include <vector>

class Ags4Dictionary;

class Ags4Checker {
public:
    // Every violation, in the order of the file (form first).
    static std::vector<Ags4Violation> check(const QByteArray& file, const Ags4Dictionary& dictionary);
};
