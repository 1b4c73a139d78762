#pragma once
// Value: one value as the data layer moves it between table columns,
// variables and grids. It keeps apart what the program keeps apart: an empty
// value (nothing read yet), Null (a column without value), 0, empty text,
// Booleans, 16- and 32-bit integers, single- and double-precision numbers and
// text. Its default text form uses the working context's decimal separator.
#include <QString>
#include <cstdint>
#include <variant>

class Value {
public:
    enum class Type { Empty, Null, Boolean, Integer, Long, Single, Double, Text };

    Value() = default;                      // empty
    Value(bool value) : m_data(value) {}
    Value(std::int16_t value) : m_data(value) {}
    Value(std::int32_t value) : m_data(value) {}
    Value(float value) : m_data(value) {}
    Value(double value) : m_data(value) {}
    Value(const QString& text) : m_data(text) {}
    Value(const char* text) : m_data(QString::fromUtf8(text)) {}
    static Value null();

    Type type() const { return static_cast<Type>(m_data.index()); }
    bool isEmpty() const { return type() == Type::Empty; }
    bool isNull() const { return type() == Type::Null; }
    bool isText() const { return type() == Type::Text; }
    bool isNumeric() const;   // Boolean, integers and floating numbers

    // Conversions as the classic run time makes them: empty converts to 0,
    // false or empty text; Null raises "Invalid use of Null" (94); a text that
    // is no number raises "Type mismatch" (13); out of range raises
    // "Overflow" (6). Integers round half to even. True converts to -1.
    double toDouble() const;
    float toSingle() const;
    std::int16_t toInteger() const;
    std::int32_t toLong() const;
    bool toBoolean() const;
    // The default text form; empty and Null give empty text.
    QString toText() const;

    bool operator==(const Value& other) const { return m_data == other.m_data; }

    // Parses a number written with the decimal separator (blanks around it,
    // sign, digits, optional fraction and exponent). Returns false otherwise.
    static bool parseNumber(const QString& text, double& number);

    // The working context's decimal separator, used by every text form.
    static void setDecimalSeparator(const QString& separator);
    static QString decimalSeparator();

private:
    struct NullTag {
        bool operator==(const NullTag&) const { return true; }
    };
    explicit Value(NullTag tag) : m_data(tag) {}

    std::variant<std::monostate, NullTag, bool, std::int16_t, std::int32_t, float, double, QString> m_data;
};
