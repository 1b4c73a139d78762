#pragma once
// BalanceCommandSet: one of the five command sets laboratory balances speak —
// the bytes that ask for a stable weight and the parser of the answers.
//
// The parser is fed the bytes as the port delivers them and returns the
// answers of the lines they complete; a line cut in half waits for the rest,
// and a line no set knows is a Garbage answer, never a crash. Lines end with
// CR, LF or both; empty lines are no answers.
#include "BalanceAnswer.h"
#include "SerialLine.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

class BalanceCommandSet {
public:
    enum class Id { A, B, C, D, E };

    explicit BalanceCommandSet(Id id = Id::A) : m_id(id) {}

    Id id() const { return m_id; }
    QByteArray request() const { return request(m_id); }
    // The answers of the lines that the bytes complete, in order.
    QList<BalanceAnswer> take(const QByteArray& bytes);
    // Forgets a cut line (before a new request).
    void reset() { m_buffer.clear(); }

    static QByteArray request(Id id);
    // One line without its end.
    static BalanceAnswer parseLine(Id id, const QByteArray& line);

    static QList<Id> all();
    // "A" … "E", as kept in the settings.
    static QString code(Id id);
    static std::optional<Id> fromCode(const QString& code);
    // The set as a person recognises it from the balance's manual: the
    // request and a typical answer, e.g. "A: S → S S 100.00 g".
    static QString description(Id id);
    // The line settings balances of the set usually leave the factory with
    // (the port stays empty).
    static SerialLine standardLine(Id id);

    // A line longer than this without an end is garbage.
    static constexpr int longestLine = 100;

private:
    Id m_id;
    QByteArray m_buffer;
};
