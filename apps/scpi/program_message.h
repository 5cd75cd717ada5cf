// Reads one program message (a line without its newline) unit by unit:
// headers, then parameters as the standard's data elements. A malformed unit
// throws Error with the standard's number.
#pragma once

#include "errors.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace scpi {

struct Mnemonic {
    std::string name;               // upper case, without its numeric suffix
    std::optional<unsigned> suffix; // CHANnel2 -> 2
};

struct Header {
    bool common = false;   // *IDN and the like: `nodes` holds its one name
    bool absolute = false; // began with ':'
    bool query = false;
    std::vector<Mnemonic> nodes;
};

enum class DataKind { Numeric, Character, String };

struct Parameter {
    DataKind kind = DataKind::Numeric;
    double number = 0;  // Numeric
    std::string suffix; // Numeric: upper case, as written ("MV", "KHZ"); empty when none
    std::string text;   // Character: upper case; String: the unquoted text
};

struct ProgramUnit {
    Header header;
    std::vector<Parameter> parameters;
};

class MessageReader {
  public:
    explicit MessageReader(std::string_view message) : text_(message) {}
    // The next unit; false at the end of the message.
    bool next(ProgramUnit &unit);

  private:
    void skipSpace();
    bool atUnitEnd() const;
    Header readHeader();
    Mnemonic readMnemonic();
    Parameter readParameter();
    Parameter readNumber();
    Parameter readNonDecimal();
    Parameter readString();
    std::string readWord(size_t longest, int tooLong);

    std::string_view text_;
    size_t at_ = 0;
};

} // namespace scpi
