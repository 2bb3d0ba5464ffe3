// Predicates of fetch requests, parsed from a format text with its arguments.
//
// Contract:
// - The forms understood: comparisons (==, =, !=, <>, <, <=, >, >=) between a key path and a
//   value, CONTAINS and CONTAINS[c] (case-insensitive) on texts, AND / && / and, OR / || / or,
//   NOT / !, parentheses, key paths through to-one relationships ("session.sessionId"), the
//   count of a to-many relationship ("messages.@count"), YES / NO / TRUE / FALSE, nil / NULL,
//   numbers and quoted texts written in the format.
// - Arguments take the place of %@ (any value), %d, %i, %u, %ld, %lu, %lld, %llu (whole
//   numbers) and %f, %lf (doubles), in order. An argument is always a value compared, never
//   part of the query's text: a store binds it as a parameter.
// - A format that does not parse, or whose placeholders and arguments do not match in number,
//   throws base::Exception named kInvalidPredicateException: the format is the caller's code.
// - Comparing with nil: == matches a null value, != any other.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "store/Value.h"

namespace store {

inline constexpr char kInvalidPredicateException[] = "InvalidPredicateFormatException";

enum class PredicateOperator { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual, Contains };

struct PredicateExpression {
    bool isKeyPath = false;
    std::vector<std::string> keyPath;  // relationship names, then the attribute
    bool count = false;                // the path ends in @count of a to-many relationship
    Value constant;
};

struct PredicateNode {
    enum class Kind { And, Or, Not, Comparison, Constant };
    Kind kind = Kind::Constant;
    std::vector<PredicateNode> children;  // And, Or (two or more), Not (one)
    PredicateOperator op = PredicateOperator::Equal;
    bool caseInsensitive = false;
    PredicateExpression left, right;  // a comparison: left is always the key path
    bool constant = true;             // Constant: TRUEPREDICATE / FALSEPREDICATE
};

class Predicate {
public:
    static std::shared_ptr<const Predicate> predicateWithFormat(const std::string& format,
                                                                std::vector<Value> arguments = {});

    const PredicateNode& root() const { return root_; }
    const std::string& predicateFormat() const { return format_; }

private:
    PredicateNode root_;
    std::string format_;
};

}  // namespace store
