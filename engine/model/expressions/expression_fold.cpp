// Folding: the processed texts of an expression, after substitution and after its children have
// written their values, become one value through the comparison rules, the Boolean folder or the
// numeric evaluator. Parentheses stay in the folded text, so that a group the tree did not split off
// still binds as written: (1 + 2) * Length('ab') folds to 6.
#include <cmath>

#include "engine/model/expressions/expr_text.h"
#include "engine/model/expressions/expression.h"
#include "engine/model/well_known_names.h"
#include "foundation/ascii_case.h"
#include "foundation/crash_context.h"
#include "foundation/num_evaluator.h"
#include "foundation/string_table.h"
#include "foundation/string_utils.h"

namespace rux {

namespace {

using ET = TExprToken;

// Tokens that stand for a name, a type or a call rather than a literal value. A single one left
// among the processed tokens makes ProduceResult give the unknown value.
bool BlocksFolding(ET t) {
    switch (t) {
    case ET::etSymbol:
    case ET::etConstSymbol:
    case ET::etSubCall:
    case ET::etType:
    case ET::etVar:
        return true;
    default:
        return IsHandledFuncToken(t);
    }
}

// Tokens that do not count as operands or operators. etNone is here because EmptyProcessed leaves
// it in the slots a folded child has given up.
bool IsGroupingToken(ET t) {
    return t == ET::etNone || t == ET::etLeftParen || t == ET::etRightParen || t == ET::etLeftSubParen ||
           t == ET::etRightSubParen;
}

enum class TOrder { Less, Equal, Greater };

// Turns a three-way order into the verdict of one operator, so integers and floats share the same
// table. A token that is not a comparison gives false.
bool Decide(ET token, TOrder order) {
    switch (token) {
    case ET::etEqual:
        return order == TOrder::Equal;
    case ET::etGreater:
        return order == TOrder::Greater;
    case ET::etGreaterOrEqual:
        return order != TOrder::Less;
    case ET::etLess:
        return order == TOrder::Less;
    case ET::etLessOrEqual:
        return order != TOrder::Greater;
    case ET::etNotEqual:
        return order != TOrder::Equal;
    default:
        return false;
    }
}

// The run-time library's tolerant comparison of extended values.
TOrder CompareFloats(long double a, long double b) {
    // The tolerance grows with the smaller magnitude but never drops below 1E-16. Around 1000000
    // it is about 1E-10, while for values below 1 the fixed floor applies.
    const long double smaller = std::min(std::fabs(a), std::fabs(b));
    const long double epsilon = std::max(1E-16L, smaller * 1E-16L);
    if (std::fabs(a - b) <= epsilon) return TOrder::Equal;
    return a < b ? TOrder::Less : TOrder::Greater;
}

bool CompareTexts(ET token, std::string_view left, std::string_view right) {
    if (token == ET::etEqual) return SameTextAscii(left, right);
    if (token == ET::etNotEqual) return !SameTextAscii(left, right);
    return false;
}

// --- the Boolean folder over a list of words

bool IsTrue(std::string_view w) {
    return SameTextAscii(w, "True");
}
bool IsBoolWord(std::string_view w) {
    return IsTrue(w) || SameTextAscii(w, "False");
}

// Reduces a list without parentheses to one word, by precedence: not, then and, then or and xor.
// For True or False and not True, the steps are True or False and False, True or False, True. Any
// word that does not fit makes it return false, and value is written only on success. The list is
// consumed on the way.
bool FoldWords(std::vector<std::string_view>& words, bool& value) {
    // Going from the right lets stacked negations fold: in not not True, the inner pair becomes
    // False first, and the outer not then finds a Boolean word beside it.
    for (std::size_t i = words.size(); i-- > 0;) {
        if (!SameTextAscii(words[i], "not")) continue;
        if (i + 1 >= words.size() || !IsBoolWord(words[i + 1])) return false;
        // The views may point at these literals because literals live as long as the program. A
        // view of a local string would dangle.
        words[i] = IsTrue(words[i + 1]) ? "False" : "True";
        words.erase(words.begin() + static_cast<std::ptrdiff_t>(i) + 1);
    }
    // The result replaces the left operand, and the operator and right operand are erased, so each
    // step shortens the list by two. In True and False, i is 1: slot 0 becomes False and slots 1
    // and 2 go.
    const auto foldBinary = [&words](auto isOp, auto apply) {
        for (std::size_t i = words.size(); i-- > 0;) {
            if (!isOp(words[i])) continue;
            if (i == 0 || i + 1 >= words.size() || !IsBoolWord(words[i - 1]) || !IsBoolWord(words[i + 1]))
                return false;
            // The operator and both operands are read here, before the next lines overwrite and
            // erase their slots.
            const bool r = apply(words[i], IsTrue(words[i - 1]), IsTrue(words[i + 1]));
            words[i - 1] = r ? "True" : "False";
            words.erase(words.begin() + static_cast<std::ptrdiff_t>(i),
                        words.begin() + static_cast<std::ptrdiff_t>(i) + 2);
            if (i > words.size()) i = words.size();
        }
        return true;
    };
    if (!foldBinary([](std::string_view w) { return SameTextAscii(w, "and"); },
                    [](std::string_view, bool a, bool b) { return a && b; }))
        return false;
    if (!foldBinary([](std::string_view w) { return SameTextAscii(w, "or") || SameTextAscii(w, "xor"); },
                    [](std::string_view op, bool a, bool b) {
                        return SameTextAscii(op, "or") ? (a || b) : (a != b);
                    }))
        return false;
    // Leftovers mean the text was no Boolean expression: True False still has two words here, and
    // an empty list has none.
    if (words.size() != 1 || !IsBoolWord(words[0])) return false;
    value = IsTrue(words[0]);
    return true;
}

} // namespace

// Splits the text into words, folds the groups from the inside out and then the rest. Returns
// false for unbalanced parentheses, an empty group or an unknown word, and leaves Value untouched
// then. The words are views into Text, which must stay alive during the call.
bool FoldBooleanText(std::string_view Text, bool& Value) {
    std::vector<std::string_view> words;
    const std::string_view text = TrimView(Text);
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (static_cast<unsigned char>(c) <= ' ') {
            ++i;
        } else if (c == '(' || c == ')') {
            words.push_back(text.substr(i, 1));
            ++i;
        } else {
            // A word ends at a blank or a parenthesis, so not(True) splits into four words even
            // without spaces.
            std::size_t j = i;
            while (j < text.size() && static_cast<unsigned char>(text[j]) > ' ' && text[j] != '(' &&
                   text[j] != ')')
                ++j;
            words.push_back(text.substr(i, j - i));
            i = j;
        }
    }
    // Innermost groups first; each folds to one word.
    while (true) {
        // The list size stands for not found. The scan stops at the first closing parenthesis, and
        // open then holds the last opening one before it, which makes the pair an innermost group.
        std::size_t open = words.size();
        std::size_t close = words.size();
        for (std::size_t k = 0; k < words.size(); ++k) {
            if (words[k] == "(") {
                open = k;
            } else if (words[k] == ")") {
                close = k;
                break;
            }
        }
        if (open == words.size() && close == words.size()) break;
        // One parenthesis without its partner cannot be folded.
        if (open == words.size() || close == words.size() || close < open) return false;
        std::vector<std::string_view> inner(words.begin() + static_cast<std::ptrdiff_t>(open) + 1,
                                            words.begin() + static_cast<std::ptrdiff_t>(close));
        bool v = false;
        if (!FoldWords(inner, v)) return false;
        // The opening parenthesis becomes the result and the rest of the group is erased, so not
        // (True and False) goes on as not False. Each round removes one pair, which ends the loop.
        words[open] = v ? "True" : "False";
        words.erase(words.begin() + static_cast<std::ptrdiff_t>(open) + 1,
                    words.begin() + static_cast<std::ptrdiff_t>(close) + 1);
    }
    return FoldWords(words, Value);
}

// Splits the text at the operator, evaluates both sides and compares them as numbers where
// possible, else as text.
bool EvaluateComparison(TExprToken Token, std::string_view Text) {
    const std::string_view op = ExprTokenText(Token);
    // Cutting at the operator can tear a surrounding pair apart: (1 < 2) leaves (1 and 2), and
    // dropping the unmatched parentheses gives 1 and 2.
    const std::string left = Trim(RemoveUnmatchedParens(TextBeforeSub(op, Text)));
    const std::string right = Trim(RemoveUnmatchedParens(TextAfterSub(op, Text)));
    // Identical operands are equal without evaluation, so this also holds for text the evaluator
    // cannot read.
    if (Token == ET::etEqual && SameTextAscii(left, right)) return true;
    std::string folded[2];
    const std::string* operands[2] = {&left, &right};
    for (int k = 0; k < 2; ++k) {
        SetThreadErrorDetail(*operands[k]);
        bool failed = false;
        folded[k] = EvaluateToText(*operands[k], failed);
        // An operand that is no number (a string literal) is compared as text, so that 'a' <> 'b'
        // is true rather than false.
        if (failed || folded[k].empty()) return CompareTexts(Token, left, right);
    }
    long double a = 0, b = 0;
    if ((folded[0].find('.') != std::string::npos || folded[1].find('.') != std::string::npos) &&
        TryTextToFloat(folded[0], a) && TryTextToFloat(folded[1], b))
        return Decide(Token, CompareFloats(a, b));
    // Signed and exponent forms are numbers too: -1 < 0 is true.
    std::int64_t i = 0, j = 0;
    // Integers are compared exactly before the float reading is tried. With the float tolerance,
    // two different values near 9000000000000000000 would count as equal, as the tolerance there
    // is about 900.
    if (TryStrToInt64(folded[0], i) && TryStrToInt64(folded[1], j))
        return Decide(Token, i < j ? TOrder::Less : (i > j ? TOrder::Greater : TOrder::Equal));
    if (TryTextToFloat(folded[0], a) && TryTextToFloat(folded[1], b))
        return Decide(Token, CompareFloats(a, b));
    return CompareTexts(Token, folded[0], folded[1]);
}

// Chooses one way of folding from the processed tokens, stores the final value and passes it to
// the parent. Children must have run before, since their values are read from this node's
// processed arrays. The result flag is set even when nothing folds; the return value tells whether
// a value was found.
bool TExpression::ProduceResult() {
    SetHasResult(true);
    TExprValue value;
    bool found = false;
    const TExprTokenView tokens = ProcessedTokens();
    // A comma at this level separates several values, so there is no single one to compute.
    bool foldable = !RawTokens().empty() && !HasRawComma();
    if (foldable)
        for (ET t : tokens)
            if (BlocksFolding(t)) {
                foldable = false;
                break;
            }
    std::string text;
    if (foldable) {
        TTextKeyReader texts;
        for (std::int32_t key : ProcessedStringsKey()) {
            texts.Append(text, key);
            // The blank keeps neighbouring texts apart; without it, not and True would run
            // together into one word.
            text += ' ';
        }
        text = Trim(RemoveUnmatchedParens(Trim(text)));
        // A lone pair of brackets joins to exactly this text because of the separating blank, and
        // it holds no value to fold.
        if (text.empty() || text == "[ ]") foldable = false;
    }
    if (foldable) {
        int realCount = 0, nilCount = 0, relational = -1, stringCount = 0;
        bool allBoolean = true, anyFloat = false;
        for (std::size_t i = 0; i < tokens.size(); ++i) {
            const ET t = tokens[i];
            if (!IsGroupingToken(t)) {
                ++realCount;
                if (t == ET::etNil) ++nilCount;
            }
            // Only the first comparison operator is remembered; EvaluateComparison later splits
            // the text at that one.
            if (relational < 0 && IsRelationalToken(t)) relational = static_cast<int>(i);
            if (!IsBooleanOperatorToken(t) && t != ET::etConstBoolean && t != ET::etLeftParen &&
                t != ET::etRightParen)
                allBoolean = false;
            if (t == ET::etConstString) ++stringCount;
            if (t == ET::etConstFloat) anyFloat = true;
        }
        // Grouping tokens are not counted, so nil in parentheses is still recognised, and its
        // stored text is plain nil.
        if (realCount == 1 && nilCount == 1) {
            value.VType = TExprValueType::vtNil;
            value.VStringKey = InternText(Trim(StripParens(text)));
            found = true;
        } else if (relational >= 0) {
            const bool b = EvaluateComparison(tokens[static_cast<std::size_t>(relational)], text);
            value.VType = TExprValueType::vtBoolean;
            value.VBoolean = b;
            value.VStringKey = PreparedTextKey(b ? TPreparedText::ptTrue : TPreparedText::ptFalse);
            found = true;
        } else if (allBoolean) {
            bool b = false;
            if (FoldBooleanText(text, b)) {
                value.VType = TExprValueType::vtBoolean;
                value.VBoolean = b;
                value.VStringKey = PreparedTextKey(b ? TPreparedText::ptTrue : TPreparedText::ptFalse);
                found = true;
            }
        } else if (tokens.size() == 1 && tokens[0] == ET::etConstString) {
            value.VType = TExprValueType::vtString;
            // The literal's own key is taken, not the joined text, which has been trimmed and had
            // unmatched parentheses removed and might no longer match the literal.
            value.VStringKey = RawStringsKey()[0];
            found = true;
        } else if (stringCount == 0) {
            SetThreadErrorDetail(text);
            bool failed = false;
            const std::string result = EvaluateToText(text, failed);
            // Infinite and not-a-number results are no usable constants, so the expression stays
            // unknown.
            if (!failed && !SameTextAscii(result, "INF") && !SameTextAscii(result, "-INF") &&
                !SameTextAscii(result, "NAN") && !SameTextAscii(result, "-NAN")) {
                value.VStringKey = InternText(result);
                long double f = 0;
                // The operands decide the type, not the look of the result: 1.5 + 0.5 is a float
                // even if the evaluator writes it as 2.
                if (anyFloat) {
                    value.VType = TExprValueType::vtFloat;
                    found = TryTextToFloat(result, f);
                    value.VFloat = f;
                } else {
                    value.VType = TExprValueType::vtInt64;
                    std::int64_t i = 0;
                    // The float reading is slow and only needed for a result that is no integer.
                    if (TryStrToInt64(result, i))
                        value.VInt64 = i;
                    else if (TryTextToFloat(result, f) && std::fabs(f) < 9.2E18L)
                        value.VInt64 = static_cast<std::int64_t>(f); // truncated, as Trunc would
                    found = true;
                }
            }
        }
    }
    if (found) {
        SetFinalValue(value);
        if (TExpression* parent = Parent()) {
            // The range this node covers in the parent shrinks to one value. If 1 + 2 fills slots
            // 1 to 3 of (1 + 2) * 3, slot 1 becomes 3 and slots 2 and 3 are emptied, so the parent
            // reads (3) * 3.
            const std::int32_t first = FirstParentIndex();
            const std::int32_t last = std::min(LastParentIndex(), parent->Count() - 1);
            if (first >= 0 && first < parent->Count()) {
                parent->ProcessedStringsKey()[static_cast<std::size_t>(first)] = ValueAsStringKey();
                parent->ProcessedTokens()[static_cast<std::size_t>(first)] = ValueAsToken();
                parent->EmptyProcessed(first + 1, last);
            }
        }
        return true;
    }
    // The parent's slots are left as they were, so a name that blocked folding here is still there
    // to block it in the parent.
    TExprValue unknown;
    unknown.VStringKey = PreparedTextKey(TPreparedText::ptUnknown);
    SetFinalValue(unknown);
    return false;
}

// Both ends are inclusive and clamped to the arrays; a reversed range, as after a child of one
// token, does nothing. Slots are blanked rather than removed, because children address their
// parent by index.
void TExpression::EmptyProcessed(std::int32_t From, std::int32_t To) {
    if (From < 0) From = 0;
    To = std::min(To, Count() - 1);
    for (std::int32_t i = From; i <= To; ++i) {
        ProcessedStringsKey()[static_cast<std::size_t>(i)] = 0;
        ProcessedTokens()[static_cast<std::size_t>(i)] = ET::etNone;
    }
}

void TExpression::WriteInteger(std::int32_t Pos, std::int64_t Value) {
    if (Pos < 0 || Pos >= Count()) return;
    // Text and token have to change together: ProduceResult picks the way of folding from the
    // tokens but computes from the texts.
    ProcessedStringsKey()[static_cast<std::size_t>(Pos)] = InternText(std::to_string(Value));
    ProcessedTokens()[static_cast<std::size_t>(Pos)] = ET::etConstInteger;
}

} // namespace rux
