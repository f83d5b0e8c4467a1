#include "preview/xml_lines.h"

namespace {

struct Token {
    enum Kind { kStart, kEnd, kEmpty, kOther, kText } kind = kText;
    std::string text;  // the tag or the text as it goes on its line
    std::string name;  // the element's name (tags)
};

bool IsBlank(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n';
}

// Runs of blanks and line breaks become one blank.
std::string Spaced(const std::string& text) {
    std::string out;
    for (char ch : text) {
        if (!IsBlank(ch)) {
            out += ch;
        } else if (out.empty() || out.back() != ' ') {
            out += ' ';
        }
    }
    return out;
}

std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Runs of blanks and line breaks become one blank; none stays at either end.
std::string Collapsed(const std::string& text) {
    return Trimmed(Spaced(text));
}

// A tag on one line, without blanks before its closing ">" or "/>".
std::string OneLineTag(const std::string& tag) {
    std::string out = Collapsed(tag);
    for (const char* end : {"/>", ">"}) {
        const std::string close = end;
        if (out.size() > close.size() &&
            out.compare(out.size() - close.size(), close.size(), close) == 0) {
            std::string head = out.substr(0, out.size() - close.size());
            while (!head.empty() && head.back() == ' ') head.pop_back();
            return head + close;
        }
    }
    return out;
}

std::string NameOf(const std::string& tag, std::size_t from) {
    std::size_t end = from;
    while (end < tag.size() && !IsBlank(tag[end]) && tag[end] != '>' && tag[end] != '/') ++end;
    return tag.substr(from, end - from);
}

// The tokens of the text; false when a tag, comment or CDATA is not closed.
bool Tokenize(const std::string& text, std::vector<Token>& tokens) {
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '<') {
            const std::size_t next = text.find('<', i);
            const std::string words =
                Spaced(text.substr(i, next == std::string::npos ? next : next - i));
            if (!Trimmed(words).empty())
                tokens.push_back({Token::kText, words, {}});
            i = next == std::string::npos ? text.size() : next;
            continue;
        }
        if (text.compare(i, 4, "<!--") == 0) {
            const std::size_t end = text.find("-->", i + 4);
            if (end == std::string::npos)
                return false;
            i = end + 3;
            continue;
        }
        if (text.compare(i, 9, "<![CDATA[") == 0) {
            const std::size_t end = text.find("]]>", i + 9);
            if (end == std::string::npos)
                return false;
            const std::string words = Spaced(text.substr(i + 9, end - i - 9));
            if (!Trimmed(words).empty())
                tokens.push_back({Token::kText, words, {}});
            i = end + 3;
            continue;
        }
        // A ">" inside a quoted attribute value does not end the tag.
        char quote = 0;
        std::size_t j = i + 1;
        for (; j < text.size(); ++j) {
            const char ch = text[j];
            if (quote) {
                if (ch == quote)
                    quote = 0;
            } else if (ch == '"' || ch == '\'') {
                quote = ch;
            } else if (ch == '>') {
                break;
            }
        }
        if (j >= text.size())
            return false;
        const std::string tag = OneLineTag(text.substr(i, j - i + 1));
        Token token;
        token.text = tag;
        if (tag.compare(0, 2, "</") == 0) {
            token.kind = Token::kEnd;
            token.name = NameOf(tag, 2);
        } else if (tag.compare(0, 2, "<?") == 0 || tag.compare(0, 2, "<!") == 0) {
            token.kind = Token::kOther;
        } else {
            token.name = NameOf(tag, 1);
            token.kind = tag.size() >= 2 && tag.compare(tag.size() - 2, 2, "/>") == 0
                             ? Token::kEmpty
                             : Token::kStart;
        }
        tokens.push_back(std::move(token));
        i = j + 1;
    }
    return true;
}

// For each start tag the index of its end tag; false when the tags do not pair up.
bool TagsPair(const std::vector<Token>& tokens, std::vector<std::size_t>& endOf) {
    endOf.assign(tokens.size(), 0);
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (t.kind == Token::kStart) {
            if (t.name.empty())
                return false;
            open.push_back(i);
        } else if (t.kind == Token::kEnd) {
            if (open.empty() || tokens[open.back()].name != t.name)
                return false;
            endOf[open.back()] = i;
            open.pop_back();
        }
    }
    return open.empty();
}

// Whether the element from `start` to `end` holds text of its own, beside
// or between its child elements ("a <b>x</b>").
bool HoldsText(const std::vector<Token>& tokens, const std::vector<std::size_t>& endOf,
               std::size_t start, std::size_t end) {
    for (std::size_t k = start + 1; k < end; ++k) {
        if (tokens[k].kind == Token::kText)
            return true;
        if (tokens[k].kind == Token::kStart)
            k = endOf[k];
    }
    return false;
}

}  // namespace

std::optional<std::vector<std::string>> WellFormedXmlLines(const std::string& text) {
    std::vector<Token> tokens;
    std::vector<std::size_t> endOf;
    if (!Tokenize(text, tokens) || !TagsPair(tokens, endOf))
        return std::nullopt;
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (t.kind == Token::kEmpty) {
            lines.push_back(t.text.substr(0, t.text.size() - 2) + "></" + t.name + ">");
        } else if (t.kind == Token::kStart &&
                   (endOf[i] == i + 1 || HoldsText(tokens, endOf, i, endOf[i]))) {
            // An element of text, with whatever it holds, is one line; line
            // breaks around its text are no part of it.
            std::string inner;
            for (std::size_t k = i + 1; k < endOf[i]; ++k) inner += tokens[k].text;
            lines.push_back(t.text + Trimmed(inner) + tokens[endOf[i]].text);
            i = endOf[i];
        } else {
            lines.push_back(Trimmed(t.text));
        }
    }
    return lines;
}
