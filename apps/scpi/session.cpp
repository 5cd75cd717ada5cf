#include "session.h"

#include "command_table.h"

#include <exception>

namespace scpi {

void Session::receive(std::string_view message) {
    if (!output_.empty()) {
        output_.clear();
        status().push(-410);
    }
    path_.clear();
    answers_.clear();
    MessageReader reader(message);
    ProgramUnit unit;
    for (;;) {
        try {
            if (!reader.next(unit)) break;
            run(unit);
        } catch (const Error &e) {
            status().push(e.code, e.info);
            if (isCommandError(e.code)) break;
        } catch (const std::exception &e) {
            status().push(-200, e.what());
        }
    }
    if (answers_.empty()) return;
    for (size_t i = 0; i < answers_.size(); ++i)
        output_.append(i ? ";" : "").append(answers_[i]);
    output_ += '\n';
    answers_.clear();
}

std::string Session::takeOutput() {
    std::string out;
    out.swap(output_);
    return out;
}

void Session::endOfInput(std::string_view partial) {
    MessageReader reader(partial);
    ProgramUnit unit;
    try {
        while (reader.next(unit))
            if (unit.header.query) {
                status().push(-420);
                return;
            }
    } catch (const Error &) {
        // Not a query the client could wait for.
    }
}

std::vector<Mnemonic> Session::resolve(const Header &header) const {
    if (header.common || header.absolute) return header.nodes;
    std::vector<Mnemonic> path = path_;
    path.insert(path.end(), header.nodes.begin(), header.nodes.end());
    return path;
}

void Session::run(const ProgramUnit &unit) {
    const Header &header = unit.header;
    const std::vector<Mnemonic> path = resolve(header);
    if (!header.common) path_.assign(path.begin(), path.end() - 1);
    unsigned suffix = 1;
    const CommandEntry *entry = findCommand(header, path, suffix);
    if (!entry || !(entry->forms & (header.query ? kQuery : kCommand))) throw Error{-113, {}};
    const ParameterRule &params = header.query ? entry->ask : entry->set;
    Call call{*this, *entry, header.query, suffix, convertParameters(params, unit.parameters)};
    entry->handler(call);
}

} // namespace scpi
