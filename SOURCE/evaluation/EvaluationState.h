#pragma once
// EvaluationState: a record's evaluation state, its A1 row, whose BONEU
// says whether its results are not (yet) valid, and the pseudo-record
// (ID 0, code "M") that stands for a multiple evaluation. The window's
// evaluation commands and the command line change them the same way.
#include <QString>
#include <cstdint>
#include <functional>

class Connection;

class EvaluationState {
public:
    // The record's A1 row made anew, BONEU true ("Neuberechnen").
    static void renew(Connection& cnnX, std::int32_t id);
    // The record's A1 row with BONEU true when there is none.
    static void ensure(Connection& cnnX, std::int32_t id);
    // The record's results valid: BONEU false (error 3021 without an A1 row).
    static void setCalculated(Connection& cnnX, std::int32_t id);
    // The multiple evaluation's pseudo-record in E1 when there is none.
    static void ensureMultipleRecord(Connection& cnnX);
    // The multiple evaluation's row in M1 (IDM 1) when there is none, its
    // comment KOM from askComment, asked only then (Null without it).
    static void ensureMultipleComment(Connection& cnnX, const std::function<QString()>& askComment = {});
};
