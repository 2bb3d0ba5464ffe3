#include "store/Predicate.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "base/Exception.h"

namespace store {

namespace {

enum class TokenKind { Word, Number, Text, Placeholder, Symbol, End };

struct Token {
    TokenKind kind = TokenKind::End;
    std::string text;  // word, symbol, text (unquoted), number, or the placeholder's letters
};

[[noreturn]] void fail(const std::string& format, const std::string& why) {
    throw base::Exception(kInvalidPredicateException,
                          "predicate \"" + format + "\": " + why);
}

std::string upper(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::vector<Token> tokenize(const std::string& format) {
    std::vector<Token> tokens;
    size_t i = 0;
    while (i < format.size()) {
        unsigned char c = static_cast<unsigned char>(format[i]);
        if (std::isspace(c)) {
            ++i;
        } else if (std::isalpha(c) || c == '_' || c == '@') {
            size_t start = i++;
            while (i < format.size() &&
                   (std::isalnum(static_cast<unsigned char>(format[i])) || format[i] == '_'))
                ++i;
            tokens.push_back({TokenKind::Word, format.substr(start, i - start)});
        } else if (std::isdigit(c) || (c == '-' && i + 1 < format.size() &&
                                       std::isdigit(static_cast<unsigned char>(format[i + 1])))) {
            size_t start = i++;
            while (i < format.size() &&
                   (std::isdigit(static_cast<unsigned char>(format[i])) || format[i] == '.'))
                ++i;
            tokens.push_back({TokenKind::Number, format.substr(start, i - start)});
        } else if (c == '"' || c == '\'') {
            char quote = static_cast<char>(c);
            std::string text;
            ++i;
            while (i < format.size() && format[i] != quote) {
                if (format[i] == '\\' && i + 1 < format.size())
                    ++i;
                text += format[i++];
            }
            if (i >= format.size())
                fail(format, "unclosed quote");
            ++i;
            tokens.push_back({TokenKind::Text, text});
        } else if (c == '%') {
            size_t start = ++i;
            while (i < format.size() && (format[i] == 'l' || format[i] == 'q'))
                ++i;
            if (i >= format.size())
                fail(format, "a placeholder without its letter");
            ++i;
            std::string letters = format.substr(start, i - start);
            char last = letters.back();
            if (last != '@' && last != 'd' && last != 'i' && last != 'u' && last != 'f')
                fail(format, "placeholder %" + letters + " is not understood");
            tokens.push_back({TokenKind::Placeholder, letters});
        } else {
            static constexpr std::string_view symbols[] = {"==", "!=", "<>", "<=", ">=", "=<", "=>",
                                                           "&&", "||", "=",  "<",  ">",  "!",  "(",
                                                           ")",  ".",  "[",  "]"};
            bool matched = false;
            for (std::string_view symbol : symbols) {
                if (symbol[0] == format[i] && format.compare(i, symbol.size(), symbol) == 0) {
                    tokens.push_back({TokenKind::Symbol, std::string(symbol)});
                    i += symbol.size();
                    matched = true;
                    break;
                }
            }
            if (!matched)
                fail(format, std::string("unexpected character '") + format[i] + "'");
        }
    }
    tokens.push_back({TokenKind::End, ""});
    return tokens;
}

// An argument as its placeholder's letter takes it: %f a number as a double, %d, %i, %u (with
// their l and q sizes) a number as an integer, %@ any value as it is.
Value argumentFor(char letter, Value argument) {
    if (letter == 'f' && argument.isNumber())
        return argument.toDouble();
    if (letter != '@' && letter != 'f' && argument.isNumber())
        return argument.toInt64();
    return argument;
}

class Parser {
public:
    Parser(const std::string& format, std::vector<Value> arguments)
        : format_(format), tokens_(tokenize(format)), arguments_(std::move(arguments)) {}
    // Parses the format alone, its placeholders left empty: `placeholders` gets, for each
    // comparison in the order of the format, its placeholder's letter, or 0 for a value written
    // in the format. Each comparison has one value at most.
    Parser(const std::string& format, std::vector<char>& placeholders)
        : format_(format), tokens_(tokenize(format)), placeholders_(&placeholders) {}

    PredicateNode parse() {
        PredicateNode root = parseOr();
        if (peek().kind != TokenKind::End)
            fail(format_, "unexpected \"" + peek().text + "\"");
        if (!placeholders_ && nextArgument_ != arguments_.size())
            fail(format_, "more arguments than placeholders");
        return root;
    }

private:
    const Token& peek() const { return tokens_[position_]; }
    const Token& take() { return tokens_[position_++]; }
    // Whether the next token is the word, in any case; `word` is upper case. Compared in
    // place: each comparison asks for several words in turn.
    bool isWord(const char* word) const {
        if (peek().kind != TokenKind::Word)
            return false;
        const std::string& text = peek().text;
        if (text.size() != std::char_traits<char>::length(word))
            return false;
        for (size_t i = 0; i < text.size(); ++i)
            if (std::toupper(static_cast<unsigned char>(text[i])) != static_cast<unsigned char>(word[i]))
                return false;
        return true;
    }
    bool isSymbol(const char* symbol) const {
        return peek().kind == TokenKind::Symbol && peek().text == symbol;
    }

    PredicateNode parseOr() {
        PredicateNode first = parseAnd();
        if (!isWord("OR") && !isSymbol("||"))
            return first;
        PredicateNode node;
        node.kind = PredicateNode::Kind::Or;
        node.children.push_back(std::move(first));
        while (isWord("OR") || isSymbol("||")) {
            take();
            node.children.push_back(parseAnd());
        }
        return node;
    }

    PredicateNode parseAnd() {
        PredicateNode first = parseNot();
        if (!isWord("AND") && !isSymbol("&&"))
            return first;
        PredicateNode node;
        node.kind = PredicateNode::Kind::And;
        node.children.push_back(std::move(first));
        while (isWord("AND") || isSymbol("&&")) {
            take();
            node.children.push_back(parseNot());
        }
        return node;
    }

    PredicateNode parseNot() {
        if (isWord("NOT") || isSymbol("!")) {
            take();
            PredicateNode node;
            node.kind = PredicateNode::Kind::Not;
            node.children.push_back(parseNot());
            return node;
        }
        if (isSymbol("(")) {
            take();
            PredicateNode inner = parseOr();
            if (!isSymbol(")"))
                fail(format_, "missing )");
            take();
            return inner;
        }
        if (isWord("TRUEPREDICATE") || isWord("FALSEPREDICATE")) {
            PredicateNode node;
            node.kind = PredicateNode::Kind::Constant;
            node.constant = upper(take().text) == "TRUEPREDICATE";
            return node;
        }
        return parseComparison();
    }

    PredicateNode parseComparison() {
        PredicateNode node;
        node.kind = PredicateNode::Kind::Comparison;
        PredicateExpression left = parseExpression();
        node.op = parseOperator(node.caseInsensitive);
        PredicateExpression right = parseExpression();
        if (left.isKeyPath == right.isKeyPath)
            fail(format_, "a comparison needs one key path and one value");
        if (!left.isKeyPath) {
            std::swap(left, right);
            switch (node.op) {
            case PredicateOperator::Less: node.op = PredicateOperator::Greater; break;
            case PredicateOperator::LessEqual: node.op = PredicateOperator::GreaterEqual; break;
            case PredicateOperator::Greater: node.op = PredicateOperator::Less; break;
            case PredicateOperator::GreaterEqual: node.op = PredicateOperator::LessEqual; break;
            case PredicateOperator::Contains: fail(format_, "CONTAINS needs the key path first");
            default: break;
            }
        }
        node.left = std::move(left);
        node.right = std::move(right);
        if (placeholders_)
            placeholders_->push_back(std::exchange(placeholderLetter_, 0));
        return node;
    }

    PredicateOperator parseOperator(bool& caseInsensitive) {
        const Token& token = take();
        if (token.kind == TokenKind::Symbol) {
            if (token.text == "==" || token.text == "=") return PredicateOperator::Equal;
            if (token.text == "!=" || token.text == "<>") return PredicateOperator::NotEqual;
            if (token.text == "<") return PredicateOperator::Less;
            if (token.text == "<=" || token.text == "=<") return PredicateOperator::LessEqual;
            if (token.text == ">") return PredicateOperator::Greater;
            if (token.text == ">=" || token.text == "=>") return PredicateOperator::GreaterEqual;
        }
        if (token.kind == TokenKind::Word && upper(token.text) == "CONTAINS") {
            if (isSymbol("[")) {
                take();
                const Token& flags = take();
                if (flags.kind != TokenKind::Word || (flags.text != "c" && flags.text != "C"))
                    fail(format_, "only the [c] option is understood");
                if (!isSymbol("]"))
                    fail(format_, "missing ]");
                take();
                caseInsensitive = true;
            }
            return PredicateOperator::Contains;
        }
        fail(format_, "an operator was expected, not \"" + token.text + "\"");
    }

    PredicateExpression parseExpression() {
        PredicateExpression expression;
        const Token& token = take();
        switch (token.kind) {
        case TokenKind::Placeholder: {
            if (placeholders_) {
                placeholderLetter_ = token.text.back();
                return expression;
            }
            if (nextArgument_ >= arguments_.size())
                fail(format_, "more placeholders than arguments");
            expression.constant = argumentFor(token.text.back(), std::move(arguments_[nextArgument_++]));
            return expression;
        }
        case TokenKind::Number:
            if (token.text.find('.') != std::string::npos)
                expression.constant = std::strtod(token.text.c_str(), nullptr);
            else
                expression.constant = static_cast<int64_t>(std::strtoll(token.text.c_str(), nullptr, 10));
            return expression;
        case TokenKind::Text:
            expression.constant = token.text;
            return expression;
        case TokenKind::Word: {
            std::string word = upper(token.text);
            if (word == "YES" || word == "TRUE") {
                expression.constant = true;
                return expression;
            }
            if (word == "NO" || word == "FALSE") {
                expression.constant = false;
                return expression;
            }
            if (word == "NIL" || word == "NULL")
                return expression;
            if (token.text[0] == '@')
                fail(format_, "a key path cannot start with " + token.text);
            expression.isKeyPath = true;
            expression.keyPath.push_back(token.text);
            while (isSymbol(".")) {
                take();
                const Token& part = take();
                if (part.kind != TokenKind::Word)
                    fail(format_, "a key path part was expected after '.'");
                if (part.text == "@count") {
                    expression.count = true;
                    break;
                }
                if (part.text[0] == '@')
                    fail(format_, part.text + " is not understood");
                expression.keyPath.push_back(part.text);
            }
            return expression;
        }
        default:
            fail(format_, "a key path or a value was expected");
        }
    }

    const std::string& format_;
    std::vector<Token> tokens_;
    std::vector<Value> arguments_;
    size_t position_ = 0;
    size_t nextArgument_ = 0;
    std::vector<char>* placeholders_ = nullptr;  // parsing the format alone
    char placeholderLetter_ = 0;                 // of the comparison being parsed
};

// A format parsed once, for the arguments of each use.
struct ParsedFormat {
    PredicateNode root;
    std::vector<char> placeholders;  // see Parser's second constructor
    size_t argumentCount = 0;
};

// The formats parsed on this thread (null for one that does not parse): callers make the same
// few predicates again and again with new arguments, and parsing costs more than most of the
// fetches they are for. Formats are code's own text, so the cache stays small; it is emptied
// should a caller make formats without end.
const ParsedFormat* parsedFormat(const std::string& format) {
    constexpr size_t kMostFormats = 128;
    thread_local std::unordered_map<std::string, std::unique_ptr<const ParsedFormat>> parsed;
    if (auto found = parsed.find(format); found != parsed.end())
        return found->second.get();
    if (parsed.size() >= kMostFormats)
        parsed.clear();
    auto made = std::make_unique<ParsedFormat>();
    try {
        made->root = Parser(format, made->placeholders).parse();
        made->argumentCount = made->placeholders.size() -
                              static_cast<size_t>(std::count(made->placeholders.begin(), made->placeholders.end(), 0));
    } catch (const base::Exception&) {
        made.reset();
    }
    return parsed.emplace(format, std::move(made)).first->second.get();
}

// Puts the arguments in the comparisons of a copy of a parsed format's tree, in order.
void fillIn(PredicateNode& node, const std::vector<char>& placeholders, size_t& comparison,
            std::vector<Value>& arguments, size_t& next) {
    if (node.kind == PredicateNode::Kind::Comparison) {
        if (char letter = placeholders[comparison++])
            node.right.constant = argumentFor(letter, std::move(arguments[next++]));
        return;
    }
    for (auto& child : node.children)
        fillIn(child, placeholders, comparison, arguments, next);
}

}  // namespace

std::shared_ptr<const Predicate> Predicate::predicateWithFormat(const std::string& format,
                                                                std::vector<Value> arguments) {
    auto predicate = std::make_shared<Predicate>();
    predicate->format_ = format;
    const ParsedFormat* parsed = parsedFormat(format);
    if (parsed && parsed->argumentCount == arguments.size()) {
        predicate->root_ = parsed->root;
        size_t comparison = 0, next = 0;
        fillIn(predicate->root_, parsed->placeholders, comparison, arguments, next);
    } else {
        // A format that does not parse, or the wrong count of arguments: parsed with them, to
        // throw as it says.
        predicate->root_ = Parser(format, std::move(arguments)).parse();
    }
    return predicate;
}

}  // namespace store
