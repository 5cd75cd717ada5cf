// The IEEE 488.2 common commands and :SYSTem.
#include "commands.h"
#include "handler_support.h"

#include "SDKVESKDLL.h"

namespace scpi::commands {
namespace {

// *IDN? fields are separated by commas, so none may hold one.
std::string identityField(std::string text) {
    for (char &c : text)
        if (c == ',' || c == ';' || static_cast<unsigned char>(c) < 0x20) c = ' ';
    return text;
}

} // namespace

void clearStatus(Call &call) { call.session.status().clear(); }

void eventEnable(Call &call) {
    Status &status = call.session.status();
    if (call.query) return answerInteger(call, status.eventEnable());
    status.setEventEnable(static_cast<uint8_t>(call.values[0].number));
}

void eventStatus(Call &call) { answerInteger(call, call.session.status().takeEvents()); }

void identify(Call &call) {
    const Instrument &instrument = call.session.instrument();
    call.session.answer("SDKVESKDLL," + identityField(instrument.model()) + "," +
                        std::to_string(instrument.deviceIndex()) + "," + SDKVESKDLL_VERSION_STRING);
}

void operationComplete(Call &call) {
    if (call.query) return call.session.answer("1");
    call.session.status().setEvents(status_bits::kOperationComplete);
}

void reset(Call &call) {
    call.session.instrument().reset();
    call.session.transfer() = TransferSettings{};
}

void serviceEnable(Call &call) {
    Status &status = call.session.status();
    if (call.query) return answerInteger(call, status.serviceEnable());
    status.setServiceEnable(static_cast<uint8_t>(call.values[0].number));
}

void statusByte(Call &call) {
    const bool available = call.session.messageAvailable();
    answerInteger(call, call.session.status().statusByte(available));
}

void selfTest(Call &call) { answerInteger(call, call.session.instrument().selfTest() ? 0 : 1); }

void wait(Call &) {}

void errorNext(Call &call) { call.session.answer(call.session.status().popFormatted()); }

void errorCount(Call &call) {
    answerInteger(call, static_cast<long long>(call.session.status().errorCount()));
}

void version(Call &call) { call.session.answer("1999.0"); }

} // namespace scpi::commands
