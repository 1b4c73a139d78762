// The formulas of one specimen, from a table of inputs and their results
// (computed independently in double precision, stored as single precision),
// compared bit for bit, with the error number of each failing value.
#include "SampleCalculation.h"
#include "TestMain.h"

#include <QTest>
#include <bit>

using R = SampleCalculation;
using Values = std::array<float, R::ResultCount>;
using Errors = std::array<long, R::ResultCount>;
Q_DECLARE_METATYPE(R::Inputs)
Q_DECLARE_METATYPE(Values)
Q_DECLARE_METATYPE(Errors)

class SampleCalculation_test : public QObject {
    Q_OBJECT

private slots:
    void results_data()
    {
        // The volume is a double while the other inputs are floats.
        QTest::addColumn<R::Inputs>("inputs");   // M1, M2, MC, V, RHS, RHW
        QTest::addColumn<Values>("values");       // W, RHD, RH, SR, RHSR, WSR, E
        QTest::addColumn<Errors>("errors");
        // Each result has its own error number, and 0 means that value computed without error.
        constexpr long Overflow = RuntimeError::Overflow, DivisionByZero = RuntimeError::DivisionByZero;
        QTest::newRow("complete") << R::Inputs{118, 100, 20, 50, 2.65f, 1}
                                  << Values{0.22499999403953552f, 1.600000023841858f, 1.9600000381469727f,
                                            0.9085713624954224f, 1.99622642993927f, 0.24764151871204376f,
                                            0.6562500596046448f}
                                  << Errors{};
        // The volume is the single-precision 39.27 widened to double, not the double 39.27. The
        // expected values follow from that float.
        QTest::newRow("sample values") << R::Inputs{121.62f, 114.63f, 42.15f, double(39.27f), 2.7f, 1}
                                       << Values{0.09644047915935516f, 1.8456835746765137f, 2.023682117462158f,
                                                 0.5625506043434143f, 2.1620969772338867f, 0.17143431305885315f,
                                                 0.4628726541996002f}
                                       << Errors{};
        // With volume 0 only W is computed. The other values stay 0, because the array's missing
        // entries are zero, and they carry no error.
        QTest::newRow("without volume: W only") << R::Inputs{118, 100, 20, 0, 2.65f, 1}
                                                << Values{0.22499999403953552f} << Errors{};
        QTest::newRow("without grain density: no SR, RHSR, WSR, E")
            << R::Inputs{118, 100, 20, 50, 0, 1}
            << Values{0.22499999403953552f, 1.600000023841858f, 1.9600000381469727f} << Errors{};
        // M2 equal to MC fails W, SR, WSR and E with division by zero, and those values stay 0.
        // RHD, RH and RHSR are still computed from the volume.
        QTest::newRow("dry mass equal to container") << R::Inputs{118, 20, 20, 50, 2.65f, 1}
                                                     << Values{0, 0, 0, 0, 1, 0, 0}
                                                     << Errors{DivisionByZero, 0, 0, DivisionByZero, 0,
                                                               DivisionByZero, DivisionByZero};
        // Only W reports the error (the first entry). Everything else stays 0 without an error,
        // since the volume is 0.
        QTest::newRow("nothing weighed: 0/0") << R::Inputs{0, 0, 0, 0, 2.65f, 1} << Values{}
                                              << Errors{Overflow};
        // W is 3e38 over 0.001, about 3e41, which lies beyond the largest float, so it reports
        // Overflow rather than infinity.
        QTest::newRow("beyond single precision") << R::Inputs{3e38f, 0.001f, 0, 0, 2.65f, 1} << Values{}
                                                 << Errors{Overflow};
        // W is 0 because M1 equals M2. Only SR (the fourth entry) fails, and the remaining values
        // are still computed.
        QTest::newRow("water density 0: SR is 0/0")
            << R::Inputs{100, 100, 20, 50, 2.65f, 0}
            << Values{0, 1.600000023841858f, 1.600000023841858f, 0, 1.600000023841858f, 0, 0.6562500596046448f}
            << Errors{0, 0, 0, Overflow};
    }
    void results()
    {
        QFETCH(R::Inputs, inputs);
        QFETCH(Values, values);
        QFETCH(Errors, errors);
        const R::Results results = R::calculate(inputs);
        for (int k = 0; k < R::ResultCount; ++k) {
            // The results are compared as bit patterns, because QCOMPARE on floats allows a fuzzy
            // match. This way a difference in the last bit, or 0 against -0, fails the test.
            QCOMPARE(std::bit_cast<quint32>(results.values[k]), std::bit_cast<quint32>(values[k]));
            QCOMPARE(results.errors[k], errors[k]);
        }
    }

    void errorsAreReportedAsTheRunShowsThem()
    {
        // error() builds the RuntimeError for an error number, with the text the run shows for it.
        QCOMPARE(R::error(RuntimeError::DivisionByZero).description(), QString("Division by zero"));
        QCOMPARE(R::error(RuntimeError::Overflow).description(), QString("Overflow"));
        QCOMPARE(R::error(RuntimeError::Overflow).number(), long(RuntimeError::Overflow));
    }
};

VALDOR_TEST_MAIN(SampleCalculation_test)
#include "SampleCalculation_test.moc"
