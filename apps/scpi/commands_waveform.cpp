// :WAVeform (this connection's transfer settings and the held record) and
// :DISPlay:DATA?.
#include "commands.h"
#include "handler_support.h"
#include "waveform.h"

namespace scpi::commands {

void waveformSource(Call &call) {
    int &source = call.session.transfer().waveformSource;
    if (call.query) return answerChoice(call, source);
    source = call.values[0].choice;
}

void waveformFormat(Call &call) {
    WaveFormat &format = call.session.transfer().format;
    if (call.query) return answerChoice(call, static_cast<int>(format));
    format = static_cast<WaveFormat>(call.values[0].choice);
}

void waveformByteOrder(Call &call) {
    bool &msbFirst = call.session.transfer().msbFirst;
    if (call.query) return answerChoice(call, msbFirst ? 1 : 0);
    msbFirst = call.values[0].choice == 1;
}

void waveformPointsMode(Call &call) {
    bool &raw = call.session.transfer().rawPoints;
    if (call.query) return answerChoice(call, raw ? 1 : 0);
    raw = call.values[0].choice == 1;
}

void waveformPoints(Call &call) {
    const WaveformRecord r = selectRecord(call.session.instrument(), call.session.transfer());
    answerInteger(call, static_cast<long long>(r.codes->size()));
}

void waveformPreamble(Call &call) {
    const TransferSettings &transfer = call.session.transfer();
    const WaveformRecord r = selectRecord(call.session.instrument(), transfer);
    call.session.answer(formatPreamble(preambleOf(r, transfer.format)));
}

void waveformPreambleField(Call &call) {
    const TransferSettings &transfer = call.session.transfer();
    const Preamble p =
        preambleOf(selectRecord(call.session.instrument(), transfer), transfer.format);
    const double fields[] = {p.xIncrement, p.xOrigin, p.xReference,
                             p.yIncrement, p.yOrigin, p.yReference};
    answerReal(call, fields[call.entry.tag]);
}

void waveformData(Call &call) {
    const TransferSettings &transfer = call.session.transfer();
    call.session.answer(waveformBlock(selectRecord(call.session.instrument(), transfer), transfer));
}

void displayData(Call &call) {
    std::string png;
    if (!call.session.instrument().screenPng(png)) throw Error{-230, "no screen drawn yet"};
    call.session.answer(definiteBlock(png));
}

} // namespace scpi::commands
