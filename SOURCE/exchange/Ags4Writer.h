#pragma once
// Ags4Writer: writes an AGS4 file line by line — ASCII only, every line
// ending in CR LF, every field in double quotes (a quote inside one
// doubled), fields separated by commas; each group its GROUP, HEADING, UNIT
// and TYPE rows, then one DATA row per row, a blank line between groups.
//
// Numbers are written as their heading's data type asks: "nDP" with exactly
// n decimals, "nSF" with n significant figures, rounded half away from zero.
// A number is a single-precision value, and it is rounded from its shortest
// decimal form (the digits that read back as the same value, as the result
// sheet and the CSV show it): 1.005 gives "1.01" with two decimals.
#include <QByteArray>
#include <QString>
#include <vector>

struct Ags4Heading;

class Ags4Writer {
public:
    // How a number is written: n decimals or n significant figures.
    struct Format {
        enum Kind { Decimals, Figures } kind = Decimals;
        int count = 2;
        // The format of a data type ("2DP", "3SF"); false for another type.
        static bool of(const QString& type, Format& format);
    };

    // Starts a group: its GROUP, HEADING, UNIT and TYPE rows.
    void group(const QString& name, const std::vector<const Ags4Heading*>& headings);

    // A DATA row: begin, one field per heading, end.
    void beginRow();
    void text(const QString& text);
    // An ASCII text that needs no transliteration (a number already written).
    void ascii(const QByteArray& text);
    void number(float value, Format format);
    void empty();
    void endRow();
    // Bytes already in the file's form (fields written before, whole lines).
    void raw(const QByteArray& bytes) { m_bytes += bytes; }

    const QByteArray& bytes() const { return m_bytes; }
    void reserve(std::size_t bytes) { m_bytes.reserve(qsizetype(bytes)); }

    // The number as the format writes it; empty for a value that is not finite.
    static QByteArray formatted(float value, Format format);
    // The text in ASCII: umlauts and ß spelt out (ä "ae", ß "ss"), accents
    // dropped, "³" "3", "°" "deg", any other character "?".
    static QString toAscii(const QString& text);

private:
    void field(const QByteArray& ascii);
    // Writes the number into out (MaxNumber bytes at least); returns its length.
    static constexpr int MaxNumber = 128;
    static int write(float value, Format format, char* out);

    QByteArray m_bytes;
};
