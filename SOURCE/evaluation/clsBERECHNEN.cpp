#include "clsBERECHNEN.h"

#include "DataCommand.h"
#include "ErrorHandler.h"
#include "ProgressReporter.h"
#include "SampleCalculation.h"
#include "WorkingContext.h"
#include "clsDATEN.h"

#include <array>
#include <optional>
#include <vector>

namespace {
const QString Title = QStringLiteral("Auswerten/Neuberechnen");
const QString Prefix = QStringLiteral("VB-Fehler:");

// Column names, made once: the transfers take them thousands of times.
namespace Column {
const QString RHS = QStringLiteral("RHS"), RHW = QStringLiteral("RHW"), I1 = QStringLiteral("I1");
const QString M1 = QStringLiteral("M1"), M2 = QStringLiteral("M2"), MC = QStringLiteral("MC");
const QString D = QStringLiteral("D"), H = QStringLiteral("H"), V = QStringLiteral("V");
const QString RHD = QStringLiteral("RHD"), W = QStringLiteral("W"), RH = QStringLiteral("RH");
const QString E = QStringLiteral("E"), SR = QStringLiteral("SR"), RHSR = QStringLiteral("RHSR");
const QString WSR = QStringLiteral("WSR");
}
}

clsBERECHNEN::clsBERECHNEN(WorkingContext& context, ProgressReporter& progress)
    : m_context(context), m_progress(progress)
{
}

bool clsBERECHNEN::BERECHNUNG()
{
    ErrorHandler handler(Title, Prefix);
    // True unless the user cancelled.
    const auto step = [&](auto&& body) { return handler.step(body) != ErrorHandler::Cancelled; };

    m_progress.setProgress(0);
    std::optional<DataCommand> command;
    if (!step([&] { command.emplace(m_context.cnnX()); }))
        return false;
    clsDATEN e1(m_context), e2(m_context), a2(m_context);
    e1.setETABELLE("E1");
    e2.setETABELLE("E2");
    a2.setETABELLE("A2");

    float rhoS = 0, rhoW = 0;
    if (!step([&] { e1.DTVS(Column::RHS, rhoS); }) || !step([&] { e1.DTVS(Column::RHW, rhoW); }))
        return false;

    std::int16_t first = 0, n = 0, count = 0;
    if (!step([&] { e2.Index(first, n, count, Column::I1); }))
        return false;

    const std::size_t size = n < 0 ? 0 : std::size_t(n) + 1;
    using R = SampleCalculation;
    std::vector<std::array<float, R::ResultCount>> results(size);
    {
        // The inputs go before the results are written, while a large
        // record's rows are held in memory.
        //
        // D and H are read as every run reads them, but take no part in the
        // formulas: they are not kept. An empty or Null volume counts as 0
        // (without a volume only W is computed).
        std::vector<float> M1(size), M2(size), MC(size);
        std::vector<double> volume(size);
        for (int i = 0; i <= int(n); ++i) {
            Value D, H, V;
            if (!step([&] { e2.DTVS(Column::M1, M1[i], Column::I1, i); }) || !step([&] { e2.DTVS(Column::M2, M2[i], Column::I1, i); })
                || !step([&] { e2.DTVS(Column::MC, MC[i], Column::I1, i); }) || !step([&] { e2.DTVV(Column::D, D, Column::I1, i); })
                || !step([&] { e2.DTVV(Column::H, H, Column::I1, i); }) || !step([&] { e2.DTVV(Column::V, V, Column::I1, i); }))
                return false;
            volume[i] = V.isEmpty() || V.isNull() ? 0 : V.toDouble();
        }
        m_progress.setProgress(30);

        for (std::size_t i = 0; i < size; ++i) {
            const R::Results result = R::calculate({M1[i], M2[i], MC[i], volume[i], rhoS, rhoW});
            for (long number : result.errors)
                if (number && !handler.report(R::error(number)))
                    return false;
            results[i] = result.values;
        }
    }
    m_progress.setProgress(60);

    // The transfers report their own failures; the run goes on regardless.
    for (int i = 0; i <= int(n); ++i) {
        const auto& value = results[i];
        a2.DVTS(Column::RHD, value[R::RHD], Column::I1, i);
        a2.DVTS(Column::W, value[R::W], Column::I1, i);
        a2.DVTS(Column::RH, value[R::RH], Column::I1, i);
        a2.DVTS(Column::E, value[R::E], Column::I1, i);
        a2.DVTS(Column::SR, value[R::SR], Column::I1, i);
        a2.DVTS(Column::RHSR, value[R::RHSR], Column::I1, i);
        a2.DVTS(Column::WSR, value[R::WSR], Column::I1, i);
    }
    // Results that did not reach the file are no results: the run failed,
    // whatever the answer.
    if (command && handler.step([&] { command->end(); }) != ErrorHandler::Succeeded)
        return false;
    m_progress.setProgress(100);
    return true;
}
