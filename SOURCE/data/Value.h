#pragma once
// Value: one value as the data layer moves it between table columns,
// variables and grids. It keeps apart what the program keeps apart: an empty
// value (nothing read yet), Null (a column without value), 0, empty text,
// Booleans, 16- and 32-bit integers, single- and double-precision numbers and
// text. Its default text form uses the working context's decimal separator.
#include <QString>
#include <atomic>
#include <cstdint>

class Value {
public:
    enum class Type : std::uint8_t { Empty, Null, Boolean, Integer, Long, Single, Double, Text };

    Value() = default;                      // empty
    Value(bool value) : m_type(Type::Boolean) { m_data.boolean = value; }
    Value(std::int16_t value) : m_type(Type::Integer) { m_data.integer = value; }
    Value(std::int32_t value) : m_type(Type::Long) { m_data.whole = value; }
    Value(float value) : m_type(Type::Single) { m_data.single = value; }
    Value(double value) : m_type(Type::Double) { m_data.real = value; }
    Value(const QString& text);
    Value(const char* text);
    Value(const Value& other) : m_data(other.m_data), m_type(other.m_type) { share(); }
    Value(Value&& other) noexcept : m_data(other.m_data), m_type(other.m_type) { other.m_type = Type::Empty; }
    Value& operator=(const Value& other)
    {
        other.share();
        release();
        m_data = other.m_data;
        m_type = other.m_type;
        return *this;
    }
    Value& operator=(Value&& other) noexcept
    {
        if (this != &other) {
            release();
            m_data = other.m_data;
            m_type = other.m_type;
            other.m_type = Type::Empty;
        }
        return *this;
    }
    ~Value() { release(); }
    static Value null();

    Type type() const { return m_type; }
    bool isEmpty() const { return type() == Type::Empty; }
    bool isNull() const { return type() == Type::Null; }
    bool isText() const { return type() == Type::Text; }
    bool isNumeric() const { return m_type >= Type::Boolean && m_type <= Type::Double; }   // Boolean, integers and floating numbers

    // Conversions as the classic run time makes them: empty converts to 0,
    // false or empty text; Null raises "Invalid use of Null" (94); a text that
    // is no number raises "Type mismatch" (13); out of range raises
    // "Overflow" (6). Integers round half to even. True converts to -1.
    double toDouble() const
    {
        switch (m_type) {
        case Type::Integer: return m_data.integer;
        case Type::Long: return m_data.whole;
        case Type::Single: return m_data.single;
        case Type::Double: return m_data.real;
        default: return otherToDouble();
        }
    }
    float toSingle() const;
    std::int16_t toInteger() const;
    std::int32_t toLong() const;
    bool toBoolean() const;
    // The default text form; empty and Null give empty text.
    QString toText() const;

    // Same type and the same value (a NaN equals nothing).
    bool operator==(const Value& other) const;

    // Parses a number written with the decimal separator (blanks around it,
    // sign, digits, optional fraction and exponent). Returns false otherwise.
    static bool parseNumber(const QString& text, double& number);

    // The working context's decimal separator, used by every text form.
    static void setDecimalSeparator(const QString& separator);
    static QString decimalSeparator();

private:
    // Text is held shared, counted like a QString's own data, so that a
    // value takes 16 bytes: tables of them are held whole in memory.
    struct SharedText {
        std::atomic<int> references;
        QString string;
    };
    void share() const
    {
        if (m_type == Type::Text)
            m_data.text->references.fetch_add(1, std::memory_order_relaxed);
    }
    void release()
    {
        if (m_type == Type::Text && m_data.text->references.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete m_data.text;
    }
    const QString& text() const { return m_data.text->string; }
    // toDouble() of the values that are no plain numbers.
    double otherToDouble() const;

    union Data {
        bool boolean;
        std::int16_t integer;
        std::int32_t whole;
        float single;
        double real;
        SharedText* text;
    } m_data{};
    Type m_type = Type::Empty;
};
