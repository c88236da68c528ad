/*
 * Rewrites a query so that each relational comparison with a single quoted text on one side
 * becomes a call to a named function. Tokenise splits the query into coarse tokens. OperandStart
 * and OperandEnd walk outward from a relational token to the bounds of its two operands, stepping
 * over bracketed groups. IsSingleLiteral decides whether a side is just one quoted text.
 * RewriteStringComparisons repeats this until no such comparison is left.
 */
#include "platform/xml/XslPattern.h"

#include <cctype>
#include <cstddef>
#include <string_view>
#include <vector>

namespace pixtora {
namespace {

enum class TokenKind { Space, Literal, Name, Open, Close, Separator, Relational, Other };

struct Token {
    TokenKind kind;
    std::string text;
};

// '/' and '@' are not name characters, so a path such as a/@b becomes several tokens. They still
// form one operand, because only separators, relational tokens and unmatched brackets end an
// operand.
bool IsNameChar(char c) {
    const auto u = static_cast<unsigned char>(c);
    return std::isalnum(u) || c == '_' || c == '-' || c == '.' || c == ':' || c == '*' || c == '$' ||
           u >= 0x80;
}

// Every character lands in exactly one token, so joining all tokens gives back the query
// unchanged. A quote that is never closed makes a literal that runs to the end of the query.
std::vector<Token> Tokenise(std::string_view query) {
    std::vector<Token> tokens;
    std::size_t i = 0;
    while (i < query.size()) {
        const char c = query[i];
        const std::size_t start = i;
        TokenKind kind = TokenKind::Other;
        if (std::isspace(static_cast<unsigned char>(c))) {
            while (i < query.size() && std::isspace(static_cast<unsigned char>(query[i]))) ++i;
            kind = TokenKind::Space;
        } else if (c == '"' || c == '\'') {
            const std::size_t end = query.find(c, i + 1);
            i = end == std::string_view::npos ? query.size() : end + 1;
            kind = TokenKind::Literal;
        } else if (c == '(' || c == '[') {
            ++i;
            kind = TokenKind::Open;
        } else if (c == ')' || c == ']') {
            ++i;
            kind = TokenKind::Close;
        } else if (c == '<' || c == '>') {
            // "<=" and ">=" stay one token: "a<=b" gives Name "a", Relational "<=", Name "b".
            i += (i + 1 < query.size() && query[i + 1] == '=') ? 2 : 1;
            kind = TokenKind::Relational;
        } else if (c == '=' || c == ',' || c == '|' || c == '+') {
            ++i;
            kind = TokenKind::Separator;
        } else if (c == '!' && i + 1 < query.size() && query[i + 1] == '=') {
            i += 2;
            kind = TokenKind::Separator;
        } else if (IsNameChar(c)) {
            while (i < query.size() && IsNameChar(query[i])) ++i;
            const std::string_view word = query.substr(start, i - start);
            // Only a whole run of name characters that reads "and" or "or" separates operands, so
            // a name such as "band" stays a Name.
            kind = (word == "and" || word == "or") ? TokenKind::Separator : TokenKind::Name;
        } else {
            ++i;
        }
        tokens.push_back({kind, std::string(query.substr(start, i - start))});
    }
    return tokens;
}

// The first token of the operand that ends just before position.
std::size_t OperandStart(const std::vector<Token>& tokens, std::size_t position) {
    // A Close raises the depth, so a predicate such as x[@k] stays inside the operand. An
    // unmatched Open ends it: in "(a < 'b')", walking back from "<" passes the space and "a", then
    // stops at "(", giving the index of "a".
    int depth = 0;
    std::size_t start = position;
    while (start > 0) {
        const Token& token = tokens[start - 1];
        if (token.kind == TokenKind::Close) ++depth;
        if (token.kind == TokenKind::Open) {
            if (depth == 0) break;
            --depth;
        }
        if (depth == 0 && (token.kind == TokenKind::Separator || token.kind == TokenKind::Relational)) break;
        --start;
    }
    return start;
}

// One past the last token of the operand that begins at position.
std::size_t OperandEnd(const std::vector<Token>& tokens, std::size_t position) {
    // The mirror of OperandStart. In "(a < 'b')", walking forward from after "<" passes the space
    // and "'b'", then stops at the unmatched ")".
    int depth = 0;
    std::size_t end = position;
    while (end < tokens.size()) {
        const Token& token = tokens[end];
        if (token.kind == TokenKind::Open) ++depth;
        if (token.kind == TokenKind::Close) {
            if (depth == 0) break;
            --depth;
        }
        if (depth == 0 && (token.kind == TokenKind::Separator || token.kind == TokenKind::Relational)) break;
        ++end;
    }
    return end;
}

std::string Join(const std::vector<Token>& tokens, std::size_t first, std::size_t last) {
    std::string text;
    for (std::size_t i = first; i < last; ++i) text += tokens[i].text;
    return text;
}

// Spaces around the literal are allowed. An empty range, or two literals, gives false.
bool IsSingleLiteral(const std::vector<Token>& tokens, std::size_t first, std::size_t last) {
    int literals = 0;
    for (std::size_t i = first; i < last; ++i) {
        if (tokens[i].kind == TokenKind::Literal) {
            ++literals;
        } else if (tokens[i].kind != TokenKind::Space) {
            return false;
        }
    }
    return literals == 1;
}

std::string FunctionFor(const std::string& relational) {
    if (relational == "<") return "pixtora-lt";
    if (relational == "<=") return "pixtora-le";
    if (relational == ">") return "pixtora-gt";
    // Only ">=" reaches here, since Tokenise makes relational tokens of just these four texts.
    return "pixtora-ge";
}

}  // namespace

std::string RewriteStringComparisons(const std::string& query) {
    std::string current = query;
    // One comparison at a time, from the left, until none that compares with a quoted
    // text is left.
    for (;;) {
        const std::vector<Token> tokens = Tokenise(current);
        bool rewritten = false;
        // After one rewrite the string is tokenised again, because every position has moved. Each
        // rewrite turns one relational token into a comma, so each pass removes one and the loop
        // ends.
        for (std::size_t i = 0; i < tokens.size() && !rewritten; ++i) {
            if (tokens[i].kind != TokenKind::Relational) continue;
            const std::size_t first = OperandStart(tokens, i);
            const std::size_t last = OperandEnd(tokens, i + 1);
            // When neither side is a single literal, as in "@a < @b", the comparison is left as it
            // is.
            if (!IsSingleLiteral(tokens, first, i) && !IsSingleLiteral(tokens, i + 1, last)) continue;
            // For "[a < 'b']" the operands are "a " and " 'b'", and the result is "[pixtora-lt(a ,
            // 'b')]".
            current = Join(tokens, 0, first) + FunctionFor(tokens[i].text) + "(" + Join(tokens, first, i) + "," +
                      Join(tokens, i + 1, last) + ")" + Join(tokens, last, tokens.size());
            rewritten = true;
        }
        if (!rewritten) return current;
    }
}

}  // namespace pixtora
