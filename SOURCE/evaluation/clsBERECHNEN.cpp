#include "clsBERECHNEN.h"

#include "DataCommand.h"
#include "ErrorHandler.h"
#include "ProgressReporter.h"
#include "RuntimeError.h"
#include "WorkingContext.h"
#include "clsDATEN.h"

#include <cmath>
#include <limits>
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

// Division as the classic run time checks it: 0/0 is an invalid operation
// (reported as an overflow), anything else over 0 a division by zero.
double divide(double dividend, double divisor)
{
    if (divisor == 0) {
        if (dividend == 0)
            throw RuntimeError(RuntimeError::Overflow, "Overflow");
        throw RuntimeError(RuntimeError::DivisionByZero, "Division by zero");
    }
    return dividend / divisor;
}

// A result stored as a single-precision value.
float single(double value)
{
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max())
        throw RuntimeError(RuntimeError::Overflow, "Overflow");
    return static_cast<float>(value);
}

// Runs one step as ErrorHandler::step does, without wrapping it in a
// std::function (the run takes thousands of steps). True unless cancelled.
template <typename Step>
bool attempt(ErrorHandler& handler, Step&& step)
{
    try {
        step();
        return true;
    } catch (const RuntimeError& error) {
        return handler.report(error);
    } catch (const std::exception&) {
        // Reported with the number ErrorHandler gives it, by rethrowing there.
        return handler.step([] { throw; });
    }
}
}

clsBERECHNEN::clsBERECHNEN(WorkingContext& context, ProgressReporter& progress)
    : m_context(context), m_progress(progress)
{
}

bool clsBERECHNEN::BERECHNUNG()
{
    ErrorHandler handler(Title, Prefix);
    const auto step = [&](auto&& body) { return attempt(handler, body); };

    m_progress.setProgress(0);
    std::optional<DataCommand> command;
    if (!step([&] { command.emplace(m_context.cnnX()); }))
        return false;
    clsDATEN e1(m_context), e2(m_context), a1(m_context), a2(m_context);
    e1.setETABELLE("E1");
    e2.setETABELLE("E2");
    a1.setETABELLE("A1");
    a2.setETABELLE("A2");

    float rhoS = 0, rhoW = 0;
    if (!step([&] { e1.DTVS(Column::RHS, rhoS); }) || !step([&] { e1.DTVS(Column::RHW, rhoW); }))
        return false;

    std::int16_t first = 0, n = 0, count = 0;
    if (!step([&] { e2.Index(first, n, count, Column::I1); }))
        return false;

    const std::size_t size = n < 0 ? 0 : std::size_t(n) + 1;
    std::vector<float> M1(size), M2(size), MC(size);
    std::vector<Value> D(size), H(size), V(size);
    for (int i = 0; i <= int(n); ++i) {
        if (!step([&] { e2.DTVS(Column::M1, M1[i], Column::I1, i); }) || !step([&] { e2.DTVS(Column::M2, M2[i], Column::I1, i); })
            || !step([&] { e2.DTVS(Column::MC, MC[i], Column::I1, i); }) || !step([&] { e2.DTVV(Column::D, D[i], Column::I1, i); })
            || !step([&] { e2.DTVV(Column::H, H[i], Column::I1, i); }) || !step([&] { e2.DTVV(Column::V, V[i], Column::I1, i); }))
            return false;
    }
    m_progress.setProgress(30);

    std::vector<float> W(size), RHD(size), RH(size), SR(size), RHSR(size), WSR(size), E(size);
    const double rs = rhoS;
    const double rw = rhoW;
    for (std::size_t i = 0; i < size; ++i) {
        if (!step([&] { W[i] = single(divide(double(M1[i]) - M2[i], double(M2[i]) - MC[i])); }))
            return false;
        // An empty or Null volume counts as 0: without a volume only W is computed.
        const double volume = V[i].isEmpty() || V[i].isNull() ? 0 : V[i].toDouble();
        if (volume == 0)
            continue;
        if (!step([&] { RHD[i] = single(divide(double(M2[i]) - MC[i], volume)); })
            || !step([&] { RH[i] = single((double(W[i]) + 1) * RHD[i]); }))
            return false;
        if (rs == 0)
            continue;
        if (!step([&] { SR[i] = single(divide(W[i], (divide(1, RHD[i]) - 1 / rs) * rw)); })
            || !step([&] { RHSR[i] = single((rs - rw) * RHD[i] / rs + rw); })
            || !step([&] { WSR[i] = single((divide(1, RHD[i]) - 1 / rs) * rw); })
            || !step([&] { E[i] = single(divide(rs, RHD[i]) - 1); }))
            return false;
    }
    m_progress.setProgress(60);

    // The transfers report their own failures; the run goes on regardless.
    for (int i = 0; i <= int(n); ++i) {
        a2.DVTS(Column::RHD, RHD[i], Column::I1, i);
        a2.DVTS(Column::W, W[i], Column::I1, i);
        a2.DVTS(Column::RH, RH[i], Column::I1, i);
        a2.DVTS(Column::E, E[i], Column::I1, i);
        a2.DVTS(Column::SR, SR[i], Column::I1, i);
        a2.DVTS(Column::RHSR, RHSR[i], Column::I1, i);
        a2.DVTS(Column::WSR, WSR[i], Column::I1, i);
    }
    if (command && !step([&] { command->end(); }))
        return false;
    m_progress.setProgress(100);
    return true;
}
