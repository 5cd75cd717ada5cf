// The command table: every header the instrument knows, its forms, what its
// parameter may be, and the handler that runs it. One table, which the
// dispatcher searches and the documentation is generated from.
#pragma once

#include "program_message.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace scpi {

class Session;
struct CommandEntry;

enum class Unit : uint8_t { None, Volt, Second, Hertz, Percent, Division };
enum class ParamKind : uint8_t { None, Real, Integer, Boolean, Choice };

struct ParameterRule {
    ParamKind kind = ParamKind::None;
    bool optional = false;
    // Choice: the words, short form in capitals ("POSitive|NEGative");
    // Integer: when set, the only values allowed ("10240|32768").
    const char *words = nullptr;
    double min = 0, max = 0; // Real, Integer: MINimum and MAXimum
    Unit unit = Unit::None;
};

// A parameter as the handler receives it.
struct Value {
    double number = 0; // Real, Integer (rounded)
    int choice = -1;   // Choice: index into the words
    bool flag = false; // Boolean
};

struct Call {
    Session &session;
    const CommandEntry &entry;
    bool query;
    unsigned suffix; // the header's numeric suffix, 1 when it had none
    std::vector<Value> values;
};

using Handler = void (*)(Call &);

enum Form : uint8_t { kCommand = 1, kQuery = 2, kBoth = 3 };

struct CommandEntry {
    // ":CHANnel#:SCALe": the short form in capitals, '#' a channel suffix
    // (1 or 2, 1 when left out), [:NODE] a node that may be left out.
    const char *header;
    uint8_t forms;
    ParameterRule set; // the command form's parameter
    ParameterRule ask; // the query form's parameter
    Handler handler;
    int tag; // tells apart the rows one handler serves
    const char *summary;
};

constexpr unsigned kChannels = 2;

// The whole table, in documentation order.
const CommandEntry *commandsBegin();
const CommandEntry *commandsEnd();

// The row a header names: common headers by their name, others by their
// full path. Returns null when none does; throws -114 when a row matches
// but for a suffix out of range. `suffix` receives the '#' node's suffix.
const CommandEntry *findCommand(const Header &header, const std::vector<Mnemonic> &path,
                                unsigned &suffix);

// The index of `word` (upper case) among '|'-separated words in either form;
// -1 when none.
int findWord(const char *words, const std::string &word);
// The words' i-th short form ("POS").
std::string shortWord(const char *words, int index);

// Checks and converts a unit's parameters against `rule`; throws -104, -108,
// -109, -131, -138, -222 or -224.
std::vector<Value> convertParameters(const ParameterRule &rule,
                                     const std::vector<Parameter> &given);

} // namespace scpi
