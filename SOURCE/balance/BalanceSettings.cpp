/*
 * Reads the balance's settings from the settings store that SystemEnvironment holds and writes
 * them back, each value under its own key. load reads the command set first, because that set's
 * standard line supplies every fallback. A line value that is not a number, lies outside its range
 * or is not one of the known names takes the standard's value instead. save writes numbers as
 * decimal text and writes parity and flow control by name, which are the same forms load reads
 * back.
 */
#include "BalanceSettings.h"

#include "SystemEnvironment.h"

namespace {
const QString portKey = "BalancePort";
const QString commandSetKey = "BalanceCommandSet";
const QString baudRateKey = "BalanceBaudRate";
const QString dataBitsKey = "BalanceDataBits";
const QString parityKey = "BalanceParity";
const QString stopBitsKey = "BalanceStopBits";
const QString flowControlKey = "BalanceFlowControl";
const QString timeoutKey = "BalanceTimeout";

// A position in these lists is cast straight to the enum by load, and the enum's value indexes the
// list in save, so each list's order is the order of that enum's values.
const QStringList parityNames = {"None", "Even", "Odd"};
const QStringList flowControlNames = {"None", "XonXoff", "RtsCts"};

// The stored number when it lies within [lowest, highest], otherwise standard.
int number(const SystemEnvironment& environment, const QString& key, int lowest, int highest, int standard)
{
    bool ok = false;
    // Text that is not a whole number leaves ok false. For data bits (5 to 8), "7" gives 7, while
    // "9" or "x" gives the standard's data bits.
    const int stored = environment.setting(key).toInt(&ok);
    return ok && stored >= lowest && stored <= highest ? stored : standard;
}

// The position of the stored name in names, otherwise standard.
int choice(const SystemEnvironment& environment, const QString& key, const QStringList& names, int standard)
{
    // The match is exact and case-sensitive, so a stored "even" is not found and the standard
    // parity is used.
    const qsizetype at = names.indexOf(environment.setting(key));
    return at >= 0 ? int(at) : standard;
}
}

BalanceSettings BalanceSettings::load(const SystemEnvironment& environment)
{
    BalanceSettings settings;
    // This has to come before the line is read, since every fallback below comes from this command
    // set's standard line; an unknown code means set A.
    settings.commandSet = BalanceCommandSet::fromCode(environment.setting(commandSetKey)).value_or(BalanceCommandSet::Id::A);
    const SerialLine standard = BalanceCommandSet::standardLine(settings.commandSet);
    SerialLine& line = settings.line;
    // The port is only trimmed, never checked, so an empty entry stays an empty port.
    line.port = environment.setting(portKey).trimmed();
    line.baudRate = number(environment, baudRateKey, 50, 4000000, standard.baudRate);
    line.dataBits = number(environment, dataBitsKey, 5, 8, standard.dataBits);
    line.parity = SerialLine::Parity(choice(environment, parityKey, parityNames, int(standard.parity)));
    line.stopBits = number(environment, stopBitsKey, 1, 2, standard.stopBits);
    line.flowControl =
        SerialLine::FlowControl(choice(environment, flowControlKey, flowControlNames, int(standard.flowControl)));
    // A timeout outside 100 to 600000 ms goes back to 10000, not to the nearer bound; for example,
    // 50 gives 10000, not 100.
    settings.timeoutMs = number(environment, timeoutKey, shortestTimeoutMs, longestTimeoutMs, standardTimeoutMs);
    return settings;
}

void BalanceSettings::save(SystemEnvironment& environment) const
{
    environment.setSetting(portKey, line.port);
    environment.setSetting(commandSetKey, BalanceCommandSet::code(commandSet));
    environment.setSetting(baudRateKey, QString::number(line.baudRate));
    environment.setSetting(dataBitsKey, QString::number(line.dataBits));
    // Stored by name, the form that choice() looks up on load.
    environment.setSetting(parityKey, parityNames[int(line.parity)]);
    environment.setSetting(stopBitsKey, QString::number(line.stopBits));
    environment.setSetting(flowControlKey, flowControlNames[int(line.flowControl)]);
    environment.setSetting(timeoutKey, QString::number(timeoutMs));
}
