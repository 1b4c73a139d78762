/*
 * Turns a record's stored values into short warnings, in German or English. forSpecimen tests one
 * specimen's masses, volume, water content and densities in a fixed order. sheetLine gathers those
 * notes over all specimens of one or more records, groups the running numbers each note applies
 * to, and joins them into a single line cut to fit under the table.
 */
#include "PlausibilityNotes.h"

#include "RecordValues.h"

#include <QList>
#include <algorithm>
#include <utility>

namespace {
// A line longer than this no longer fits under the table: it ends in "...".
constexpr int LongestLine = 150;

// The German text comes first; english picks the second.
QString pick(bool english, const char* german, const char* english_)
{
    return QString::fromUtf8(english ? english_ : german);
}

// "0-3, 7, 9": running numbers, consecutive ones as a range.
QString numbers(const QList<int>& list)
{
    // Example: 0, 1, 2, 5, 6, 9 gives "0–2, 5, 6, 9". A run of two is written as two numbers, and
    // only three or more become a dash range.
    QStringList parts;
    for (qsizetype k = 0; k < list.size();) {
        qsizetype end = k;
        // Extends end while the next number is exactly one higher, so the list must be sorted with
        // no duplicates.
        while (end + 1 < list.size() && list[end + 1] == list[end] + 1)
            ++end;
        parts << (end == k ? QString::number(list[k])
                           : QString::number(list[k]) + (end == k + 1 ? ", " : "\u2013") + QString::number(list[end]));
        k = end + 1;
    }
    return parts.join(", ");
}
}

QStringList PlausibilityNotes::forSpecimen(const RecordValues& record, std::size_t number, bool english)
{
    // at() throws for a running number the record does not have.
    const RecordValues::Specimen& s = record.specimens.at(number);
    QStringList notes;
    const char* masses[] = {"m1", "m2", "mC"};
    for (int k = 0; k < 3; ++k)
        if (s.massMissing[k])
            notes << QString::fromLatin1(masses[k]) + pick(english, " leer, als 0 gelesen", " empty, read as 0");
    // The masses are compared as read, so a missing mass counts as 0 here. That mass also gets its
    // own "empty" note above.
    if (s.M2 > s.M1)
        notes << pick(english, "m2 größer als m1", "m2 above m1");
    // The negated form also flags a comparison that is not ordered, such as NaN.
    if (!(s.MC < s.M2))
        notes << pick(english, "mC nicht kleiner als m2", "mC not below m2");
    if (s.W < 0)
        notes << pick(english, "Wassergehalt unter 0", "water content below 0");
    // A volume that was never entered is not flagged; only a stored value of 0 or less is.
    if (!s.V.isEmpty() && !s.V.isNull() && s.volume() <= 0)
        notes << pick(english, "Volumen 0 oder kleiner", "volume 0 or less");
    // A missing grain density reads as 0, so this note repeats for every specimen of the record.
    if (record.RHS <= 0)
        notes << pick(english, "Korndichte 0 oder kleiner", "grain density 0 or less");
    if (record.RHS > 0 && record.showsDensities(s) && s.RHD > record.RHS)
        notes << pick(english, "Trockendichte über Korndichte", "dry density above grain density");
    if (record.showsSaturation(s) && s.SR > 1)
        notes << pick(english, "Sr über 100 %", "Sr above 100 %");
    return notes;
}

QString PlausibilityNotes::sheetLine(std::span<const RecordValues> records, bool english)
{
    // Each note with the running numbers it concerns, record by record, in
    // the order the notes first occur.
    QList<std::pair<QString, QStringList>> concerned;
    for (const RecordValues& record : records) {
        QList<std::pair<QString, QList<int>>> inRecord;
        for (std::size_t i = 0; i < record.specimens.size(); ++i)
            for (const QString& note : forSpecimen(record, i, english)) {
                // Linear search keeps the notes in the order they first occur in the record.
                auto it = std::find_if(inRecord.begin(), inRecord.end(), [&](const auto& e) { return e.first == note; });
                if (it == inRecord.end())
                    inRecord.push_back({note, {int(i)}});
                else
                    it->second.push_back(int(i));
            }
        // The record code is added only when the sheet covers several records, for example "P1 no.
        // 0–2".
        const QString prefix = records.size() > 1 ? record.KEN + " " : QString();
        for (const auto& [note, list] : inRecord) {
            auto it = std::find_if(concerned.begin(), concerned.end(), [&](const auto& e) { return e.first == note; });
            // A note first seen in a later record is appended, so the order across records is also
            // first occurrence.
            if (it == concerned.end())
                it = concerned.insert(concerned.end(), {note, {}});
            it->second << prefix + pick(english, "Lfd. Nr. ", "no. ") + numbers(list);
        }
    }
    if (concerned.isEmpty())
        return {};
    QStringList parts;
    for (const auto& [note, where] : concerned)
        parts << note + pick(english, " bei ", " in ") + where.join(pick(english, " und ", " and "));
    QString line = pick(english, "Hinweis: ", "Note: ") + parts.join("; ");
    // Keeps 146 characters and adds " ...", so the result is exactly LongestLine (150) characters
    // long.
    if (line.size() > LongestLine)
        line = line.left(LongestLine - 4) + " ...";
    return line;
}
