#pragma once
// clsADRESSE: the maker's address block, shown by the start screen and the
// info dialog. All values are kept here, in one place, so that a lab can put
// in its own. The first three depend on the interface language (SPRACHE:
// 3 German, 1 English; any other value gives empty text).
#include <QString>

class clsADRESSE {
public:
    explicit clsADRESSE(short sprache) : m_sprache(sprache) {}

    QString FIRMA1() const;
    QString FIRMA2() const;
    QString PLZ() const;
    QString STR() const;
    QString VORSITZ() const;
    QString TEL() const;
    QString FAX() const;
    QString EMAIL() const;
    QString URL() const;

private:
    QString byLanguage(const char* german, const char* english) const;

    short m_sprache;
};
