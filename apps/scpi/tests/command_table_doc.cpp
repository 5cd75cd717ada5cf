// The command table as the documentation shows it, made from the table the
// dispatcher uses. `--check FILE` fails when FILE's table differs from it;
// `--update FILE` writes it there. The table sits between the lines
// "<!-- commands -->" and "<!-- /commands -->".
#include "command_table.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {

using namespace scpi;

const char *unitText(Unit unit) {
    switch (unit) {
    case Unit::Volt:
        return " V";
    case Unit::Second:
        return " s";
    case Unit::Hertz:
        return " Hz";
    case Unit::Percent:
        return " %";
    case Unit::Division:
        return " div";
    case Unit::None:
        break;
    }
    return "";
}

std::string number(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// The parameter as the table shows it, '|' escaped for Markdown.
std::string parameterText(const ParameterRule &p) {
    std::string out;
    switch (p.kind) {
    case ParamKind::None:
        return "";
    case ParamKind::Real:
    case ParamKind::Integer:
        out = p.words ? p.words : number(p.min) + " .. " + number(p.max) + unitText(p.unit);
        out += "|MIN|MAX";
        break;
    case ParamKind::Boolean:
        out = "ON|OFF|1|0";
        break;
    case ParamKind::Choice:
        out = p.words;
        break;
    }
    std::string escaped;
    for (char c : out)
        escaped += c == '|' ? std::string("\\|") : std::string(1, c);
    return p.optional ? "[" + escaped + "]" : escaped;
}

std::string table() {
    std::ostringstream out;
    out << "| header | forms | parameter | query parameter | what |\n";
    out << "|---|---|---|---|---|\n";
    for (const CommandEntry *c = commandsBegin(); c != commandsEnd(); ++c) {
        std::string header = c->header;
        for (size_t at; (at = header.find('#')) != std::string::npos;)
            header.replace(at, 1, "<n>");
        const char *forms = c->forms == kBoth    ? "command, query"
                            : c->forms == kQuery ? "query"
                                                 : "command";
        out << "| `" << header << "` | " << forms << " | " << parameterText(c->set) << " | "
            << parameterText(c->ask) << " | " << c->summary << " |\n";
    }
    return out.str();
}

constexpr const char *kBegin = "<!-- commands -->\n";
constexpr const char *kEnd = "<!-- /commands -->";

} // namespace

int main(int argc, char **argv) {
    if (argc == 1) {
        std::cout << table();
        return 0;
    }
    if (argc != 3 || (std::strcmp(argv[1], "--check") && std::strcmp(argv[1], "--update"))) {
        std::fprintf(stderr, "usage: %s [--check|--update FILE]\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[2], std::ios::binary);
    std::stringstream page;
    page << in.rdbuf();
    std::string text = page.str();
    const size_t begin = text.find(kBegin), end = text.find(kEnd);
    if (begin == std::string::npos || end == std::string::npos || end < begin) {
        std::fprintf(stderr, "%s: no %s ... %s section\n", argv[2], kBegin, kEnd);
        return 1;
    }
    const size_t from = begin + std::strlen(kBegin);
    const std::string expected = table();
    if (std::strcmp(argv[1], "--check") == 0) {
        if (text.compare(from, end - from, expected) == 0) return 0;
        std::fprintf(stderr,
                     "%s: the command table differs from the engine's; run %s --update %s\n",
                     argv[2], argv[0], argv[2]);
        return 1;
    }
    text.replace(from, end - from, expected);
    std::ofstream(argv[2], std::ios::binary) << text;
    return 0;
}
