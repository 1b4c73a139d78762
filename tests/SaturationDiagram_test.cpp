// SaturationDiagram: the saturation lines against hand-computed points, the
// round axis limits of point clouds, the points above the 100 % line and the
// line sets of several records.
#include "SaturationDiagram.h"
#include "TestMain.h"

#include <QtTest>
#include <cmath>

using Diagram = SaturationDiagram;

namespace {
Diagram::Record record(double rhoS, const QList<std::pair<double, double>>& points, double rhoW = 1.0,
                       const QString& code = "B1")
{
    Diagram::Record r;
    r.code = code;
    r.rhoS = rhoS;
    r.rhoW = rhoW;
    int number = 0;
    for (const auto& [wPercent, rhoD] : points)
        r.specimens.push_back({number++, wPercent / 100, rhoD});
    return r;
}

// Whether the axis covers the value and its limits are multiples of its step.
bool covers(const Diagram::Axis& axis, double value)
{
    return value >= axis.low - 1e-9 && value <= axis.high + 1e-9;
}
bool round(const Diagram::Axis& axis)
{
    const auto multiple = [&](double v) { return std::fabs(v / axis.step - std::round(v / axis.step)) < 1e-9; };
    return multiple(axis.low) && multiple(axis.high);
}
}

class SaturationDiagram_test : public QObject {
    Q_OBJECT

private slots:
    void lineFormula_data()
    {
        QTest::addColumn<double>("w");
        QTest::addColumn<double>("Sr");
        QTest::addColumn<double>("rhoS");
        QTest::addColumn<double>("rhoW");
        QTest::addColumn<double>("rhoD");
        // ρd = ρs / (1 + w·ρs / (Sr·ρw)), worked by hand.
        QTest::newRow("Sr 100 %, w 20 %") << 0.20 << 1.0 << 2.65 << 1.0 << 1.7320;
        QTest::newRow("Sr 90 %, w 20 %") << 0.20 << 0.9 << 2.65 << 1.0 << 1.6678;
        QTest::newRow("Sr 80 %, w 20 %") << 0.20 << 0.8 << 2.65 << 1.0 << 1.5940;
        QTest::newRow("dry soil is the grain density") << 0.0 << 1.0 << 2.65 << 1.0 << 2.6500;
        QTest::newRow("wet clay, w 100 %") << 1.0 << 1.0 << 2.70 << 1.0 << 0.7297;
        QTest::newRow("water density 1.025") << 0.20 << 1.0 << 2.65 << 1.025 << 1.7468;
    }
    void lineFormula()
    {
        QFETCH(double, w);
        QFETCH(double, Sr);
        QFETCH(double, rhoS);
        QFETCH(double, rhoW);
        QFETCH(double, rhoD);
        QCOMPARE(std::round(Diagram::dryDensity(w, Sr, rhoS, rhoW) * 10000) / 10000, rhoD);
        // The way back gives the water content again.
        QVERIFY(std::fabs(Diagram::waterContent(Diagram::dryDensity(w, Sr, rhoS, rhoW), Sr, rhoS, rhoW) - w) < 1e-12);
    }

    void lineUndefined()
    {
        QVERIFY(std::isnan(Diagram::dryDensity(0.2, 1.0, 0, 1.0)));
        QVERIFY(std::isnan(Diagram::dryDensity(0.2, 1.0, 2.65, 0)));
        // 1 + w·ρs/(Sr·ρw) ≤ 0: far below a water content of 0.
        QVERIFY(std::isnan(Diagram::dryDensity(-0.5, 1.0, 2.65, 1.0)));
    }

    void axes_data()
    {
        QTest::addColumn<QList<double>>("w");
        QTest::addColumn<QList<double>>("rhoD");
        QTest::addColumn<double>("rhoS");
        QTest::addColumn<double>("wLow");
        QTest::addColumn<double>("wHigh");
        QTest::addColumn<double>("wStep");
        QTest::addColumn<double>("rhoLow");
        QTest::addColumn<double>("rhoHigh");
        QTest::addColumn<double>("rhoStep");
        // Limits worked out from the rule: the points, the 80 % line at both
        // ends (from w 0 on) and the 100 % line at the right end, 4 % more
        // at each end, widened to round steps. One point: w 17.5-22.5 by
        // the narrowest range; ρd from 1.504 (80 % at w 23 %) to 1.70.
        QTest::newRow("one point") << QList<double>{20} << QList<double>{1.70} << 2.65
                                   << 17.0 << 23.0 << 1.0 << 1.45 << 1.75 << 0.05;
        QTest::newRow("all equal") << QList<double>{20, 20, 20} << QList<double>{1.70, 1.70, 1.70} << 2.65
                                   << 17.0 << 23.0 << 1.0 << 1.45 << 1.75 << 0.05;
        QTest::newRow("usual cloud") << QList<double>{14.2, 18.5, 21.3, 16.0} << QList<double>{1.78, 1.71, 1.62, 1.75}
                                     << 2.65 << 12.0 << 22.0 << 2.0 << 1.5 << 2.0 << 0.1;
        QTest::newRow("negative w") << QList<double>{-2.0, 5.0, 8.0} << QList<double>{1.80, 1.85, 1.90} << 2.65
                                    << -4.0 << 10.0 << 2.0 << 1.6 << 2.8 << 0.2;
        QTest::newRow("very wet clay") << QList<double>{85.0, 102.0, 120.0} << QList<double>{0.85, 0.75, 0.68} << 2.70
                                       << 80.0 << 130.0 << 10.0 << 0.4 << 0.9 << 0.1;
        QTest::newRow("dry density above grain density") << QList<double>{10.0, 12.0} << QList<double>{2.90, 1.95}
                                                         << 2.65 << 8.0 << 14.0 << 1.0 << 1.6 << 3.0 << 0.2;
    }
    void axes()
    {
        QFETCH(QList<double>, w);
        QFETCH(QList<double>, rhoD);
        QFETCH(double, rhoS);
        QList<std::pair<double, double>> points;
        for (qsizetype i = 0; i < w.size(); ++i)
            points << std::pair{w[i], rhoD[i]};
        const Diagram diagram({record(rhoS, points)});
        const Diagram::Axis& wAxis = diagram.wAxis();
        const Diagram::Axis& rhoAxis = diagram.rhoAxis();
        QTEST(wAxis.low, "wLow");
        QTEST(wAxis.high, "wHigh");
        QTEST(wAxis.step, "wStep");
        QTEST(std::round(rhoAxis.low * 1000) / 1000, "rhoLow");
        QTEST(std::round(rhoAxis.high * 1000) / 1000, "rhoHigh");
        QTEST(std::round(rhoAxis.step * 1000) / 1000, "rhoStep");
        // Whatever the cloud: round limits, at most eight intervals, every
        // point inside and off the frame, the 80 % line at both ends inside.
        for (const Diagram::Axis* axis : {&wAxis, &rhoAxis}) {
            QVERIFY(round(*axis));
            QVERIFY(axis->ticks().size() >= 2 && axis->ticks().size() <= 9);
        }
        for (qsizetype i = 0; i < w.size(); ++i) {
            QVERIFY(w[i] > wAxis.low && w[i] < wAxis.high);
            QVERIFY(rhoD[i] > rhoAxis.low && rhoD[i] < rhoAxis.high);
        }
        for (double end : {std::max(wAxis.low, 0.0), wAxis.high})
            QVERIFY(covers(rhoAxis, Diagram::dryDensity(end / 100, 0.8, rhoS, 1.0)));
        QVERIFY(covers(rhoAxis, Diagram::dryDensity(wAxis.high / 100, 1.0, rhoS, 1.0)));
    }

    void ticksAndDecimals_data()
    {
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        QTest::addColumn<QList<double>>("ticks");
        QTest::addColumn<int>("decimals");
        QTest::newRow("step 0.05") << 1.52 << 1.78 << QList<double>{1.5, 1.55, 1.6, 1.65, 1.7, 1.75, 1.8} << 2;
        QTest::newRow("step 2.5") << 1.0 << 18.0 << QList<double>{0, 2.5, 5, 7.5, 10, 12.5, 15, 17.5, 20} << 1;
        QTest::newRow("step 10") << 3.0 << 71.0 << QList<double>{0, 10, 20, 30, 40, 50, 60, 70, 80} << 0;
    }
    void ticksAndDecimals()
    {
        QFETCH(double, low);
        QFETCH(double, high);
        const Diagram::Axis axis = Diagram::roundAxis(low, high, 0);
        QTEST(axis.ticks(), "ticks");
        QTEST(axis.decimals(), "decimals");
    }

    void pointsAboveTheFullLine()
    {
        // At w 20 % the 100 % line is at 1.7320 g/cm³.
        const Diagram diagram({record(2.65, {{20, 1.70}, {20, 1.75}, {10, 2.80}, {20, 1.7320 - 1e-4}})});
        const Diagram::Record& r = diagram.records().front();
        QCOMPARE(diagram.above(r, r.specimens[0]), false);
        QCOMPARE(diagram.above(r, r.specimens[1]), true);
        QCOMPARE(diagram.above(r, r.specimens[2]), true);   // above the grain density
        QCOMPARE(diagram.above(r, r.specimens[3]), false);
        // Without a grain density there is no line to lie above.
        const Diagram noGrain({record(0, {{20, 2.5}})});
        QCOMPARE(noGrain.above(noGrain.records().front(), noGrain.records().front().specimens[0]), false);
    }

    void lineSets()
    {
        // Records sharing a grain density share one set; one without none.
        Diagram::Record none = record(0, {{20, 1.7}}, 1.0, "C");
        const Diagram shared({record(2.65, {{20, 1.7}}, 1.0, "A"), record(2.65, {{22, 1.6}}, 1.0, "B"), none});
        QCOMPARE(shared.lineSets().size(), 1);
        QCOMPARE(shared.lineSetOf(shared.records()[1]), 0);
        QCOMPARE(shared.lineSetOf(shared.records()[2]), -1);
        const Diagram distinct({record(2.65, {{20, 1.7}}, 1.0, "A"), record(2.72, {{22, 1.6}}, 1.0, "B"),
                                record(2.65, {{18, 1.8}}, 1.0, "C")});
        QCOMPARE(distinct.lineSets().size(), 2);
        QCOMPARE(distinct.lineSets()[1].rhoS, 2.72);
        QCOMPARE(distinct.lineSetOf(distinct.records()[2]), 0);
    }

    void leftOutAndEmpty()
    {
        Diagram::Record r = record(2.65, {});
        r.leftOut = 3;
        const Diagram diagram({r});
        QCOMPARE(diagram.leftOut(), 3);
        QCOMPARE(diagram.pointCount(), 0);
        // Without points the axes still have a sensible range with the lines in it.
        QVERIFY(diagram.wAxis().high > diagram.wAxis().low);
        QVERIFY(covers(diagram.rhoAxis(), Diagram::dryDensity(diagram.wAxis().high / 100, 0.8, 2.65, 1.0)));
    }
};

VALDOR_TEST_MAIN(SaturationDiagram_test)
#include "SaturationDiagram_test.moc"
