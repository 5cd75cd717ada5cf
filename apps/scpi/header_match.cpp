// Matching headers and character data against the table's patterns: a word
// matches in its short form (its capitals and digits) or its long form, in
// any case, and in nothing between.
#include "command_table.h"

#include <cctype>
#include <string_view>

namespace scpi {
namespace {

constexpr size_t kMostNodes = 8;

struct PatternNode {
    std::string_view word;
    bool optional = false;
    bool suffix = false; // '#': takes a channel suffix
};

struct Pattern {
    PatternNode nodes[kMostNodes];
    size_t count = 0;
};

Pattern parsePattern(std::string_view text) {
    Pattern p;
    size_t at = 0;
    while (at < text.size() && p.count < kMostNodes) {
        PatternNode node;
        if (text[at] == '[') {
            node.optional = true;
            ++at;
        }
        if (at < text.size() && (text[at] == ':' || text[at] == '*')) ++at;
        const size_t start = at;
        while (at < text.size() && std::isalnum(static_cast<unsigned char>(text[at])))
            ++at;
        node.word = text.substr(start, at - start);
        if (at < text.size() && text[at] == '#') {
            node.suffix = true;
            ++at;
        }
        if (at < text.size() && text[at] == ']') ++at;
        p.nodes[p.count++] = node;
    }
    return p;
}

bool isShortFormChar(char c) {
    return std::isupper(static_cast<unsigned char>(c)) ||
           std::isdigit(static_cast<unsigned char>(c));
}

bool sameUpper(std::string_view pattern, const std::string &word) {
    if (pattern.size() != word.size()) return false;
    for (size_t i = 0; i < word.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(pattern[i])) != word[i]) return false;
    return true;
}

bool wordMatches(std::string_view pattern, const std::string &word) {
    std::string shortForm;
    for (char c : pattern)
        if (isShortFormChar(c)) shortForm += c;
    return word == shortForm || sameUpper(pattern, word);
}

struct Matcher {
    const Pattern &pattern;
    const std::vector<Mnemonic> &path;
    unsigned suffix = 1;
    bool suffixOutOfRange = false;

    bool nodeMatches(const PatternNode &node, const Mnemonic &m) {
        if (!wordMatches(node.word, m.name)) return false;
        if (!m.suffix) return true;
        if (!node.suffix) return false;
        if (*m.suffix < 1 || *m.suffix > kChannels) {
            suffixOutOfRange = true;
            return false;
        }
        suffix = *m.suffix;
        return true;
    }

    bool match(size_t i, size_t j) {
        if (i == pattern.count) return j == path.size();
        const PatternNode &node = pattern.nodes[i];
        if (j < path.size() && nodeMatches(node, path[j]) && match(i + 1, j + 1)) return true;
        return node.optional && match(i + 1, j);
    }
};

std::string_view nthWord(const char *words, int index) {
    std::string_view all(words);
    for (int i = 0; i < index; ++i)
        all.remove_prefix(all.find('|') + 1);
    return all.substr(0, all.find('|'));
}

} // namespace

const CommandEntry *findCommand(const Header &header, const std::vector<Mnemonic> &path,
                                unsigned &suffix) {
    bool suffixOutOfRange = false;
    for (const CommandEntry *c = commandsBegin(); c != commandsEnd(); ++c) {
        if ((c->header[0] == '*') != header.common) continue;
        const Pattern pattern = parsePattern(c->header);
        Matcher m{pattern, path};
        if (m.match(0, 0)) {
            suffix = m.suffix;
            return c;
        }
        suffixOutOfRange = suffixOutOfRange || m.suffixOutOfRange;
    }
    if (suffixOutOfRange) throw Error{-114, {}};
    return nullptr;
}

int findWord(const char *words, const std::string &word) {
    std::string_view all(words);
    for (int i = 0;; ++i) {
        const size_t bar = all.find('|');
        if (wordMatches(all.substr(0, bar), word)) return i;
        if (bar == std::string_view::npos) return -1;
        all.remove_prefix(bar + 1);
    }
}

std::string shortWord(const char *words, int index) {
    std::string out;
    for (char c : nthWord(words, index))
        if (isShortFormChar(c)) out += c;
    return out;
}

} // namespace scpi
