#pragma once
// mdiSEITE1: the result page of one record — a table of all specimens of
// the active record with their measured and computed values and the
// statistics over them, the line with the water and the grain density, and
// the page header and footer.
#include "mdiERGEBNIS.h"

#include <vector>

class mdiSEITE1 : public mdiERGEBNIS {
public:
    explicit mdiSEITE1(PageHost& host, QWidget* parent = nullptr);

    // The results table and the density line on the screen (0) or the printer (1).
    void BILD11(short target, float dx, float dy) { drawTable(target, dx, dy); }
    void BILD12(short target, float dx, float dy) { drawDensityLine(target, dx, dy); }

    std::int32_t ID() const { return m_id; }

protected:
    void readData() override;
    TableCells body() const override;
    void densities(float& water, float& grain) override;
    QStringList codes() const override { return {m_ken}; }
    QString comment() const override { return m_kom; }
    QString note() override;

private:
    std::int32_t m_id = 0;
    QString m_ken;
    QString m_kom;
    float m_rhs = 0;
    float m_rhw = 0;
    std::vector<Specimen> m_specimens;
};
