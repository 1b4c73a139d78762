#pragma once
// mdiMSEITE1: the result page of a multiple evaluation — one table with the
// specimens of all active records one below the other, each record's block
// headed by its code, the statistics over all of them, the density line of
// the first active record and the header and footer with every code and the
// multiple evaluation's comment.
#include "mdiERGEBNIS.h"

#include <vector>

class mdiMSEITE1 : public mdiERGEBNIS {
public:
    explicit mdiMSEITE1(PageHost& host, QWidget* parent = nullptr);

    void BILD110(short target, float dx, float dy) { drawTable(target, dx, dy); }
    void BILD120(short target, float dx, float dy) { drawDensityLine(target, dx, dy); }

protected:
    void readData() override;
    TableCells body() const override { return m_cells; }
    void densities(float& water, float& grain) override;
    QStringList codes() const override { return m_codes; }
    QString comment() const override { return m_kom; }
    QString note() override;
    // Without key preview the page's keys act only while it has the focus itself.
    bool keyPreview() const override { return false; }

private:
    std::vector<std::int32_t> m_ids;
    QStringList m_codes;
    QString m_kom;
    float m_firstRhs = 0;
    float m_firstRhw = 0;
    TableCells m_cells;
};
