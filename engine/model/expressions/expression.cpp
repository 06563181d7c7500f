/*
 * Turns recorded token texts into classified, index-aligned arrays, copies nodes and whole trees,
 * hands folded values to other threads and prints nodes as text. Construction from tokens follows
 * a fixed chain: read the texts into keys and first readings, classify from left to right, merge
 * empty brackets, remove emptied positions, then copy the raw arrays to the processed ones. Clones
 * skip that chain and take over arrays already classified. The folded value is held twice, as a
 * full record under a lock and as a packed atomic word, and SetFinalValue writes both.
 */
#include "engine/model/expressions/expression.h"

#include <array>
#include <mutex>

#include "engine/model/elements/element_debug_text.h"
#include "engine/model/expressions/expr_text.h"
#include "engine/model/expressions/expression_elements.h"
#include "engine/model/services/run_queries.h"
#include "engine/model/structures/structure.h"
#include "engine/model/well_known_names.h"
#include "foundation/exceptions.h"
#include "foundation/string_table.h"
#include "foundation/string_utils.h"
#include "foundation/text_key_cache.h"

namespace rux {

namespace {

using ET = TExprToken;

// Whole-value writes and copies take one of these locks, chosen by the node's address; key and type
// are also published in one atomic word for readers that need no more.
std::mutex& ValueLock(const void* node) {
    // The shift drops the low six address bits, so nodes are spread by 64-byte blocks. Different
    // nodes can share a mutex, and std::mutex is not recursive, so code holding one of these locks
    // must not ask for another node's FinalValue.
    static std::array<std::mutex, 64> locks;
    return locks[(reinterpret_cast<std::uintptr_t>(node) >> 6) % locks.size()];
}

// Tells a stored value from the initial 0 of FPublished; key and type alone could not, since an
// unknown value with key 0 packs to 0 as well.
constexpr std::uint64_t kProducedBit = std::uint64_t{1} << 40;

// The key takes bits 0 to 31 and the type bits 32 to 39. The key passes through uint32_t first,
// because a negative one would be sign-extended over the type. Key 5 with vtInt64 (ordinal 4)
// gives 0x10400000005.
std::uint64_t Pack(const TExprValue& v) {
    return static_cast<std::uint32_t>(v.VStringKey) |
           (std::uint64_t{static_cast<std::uint8_t>(v.VType)} << 32) | kProducedBit;
}

} // namespace

TExpression::TExpression(TExpression* AParent, bool AnIsElement, bool AnIsParam, TLoc ALoc, bool AnIsReported,
                         TExprType ATyp, std::int32_t AFirstParentIndex, std::int32_t ALastParentIndex,
                         std::span<const TRecordedToken> SL)
    : TBaseExpression(TExprClass::xcTree, ALoc, AnIsReported, ATyp, AFirstParentIndex, ALastParentIndex) {
    SetParent(AParent);
    SetFlag(TExprFlag::eIsElement, AnIsElement);
    SetFlag(TExprFlag::eIsParam, AnIsParam);
    // Children and clones come without tokens and leave here with no arrays; their creator has to
    // fill them.
    if (SL.empty()) return;
    FArrays.Reset(SL.size());
    const std::span<std::int32_t> keys = FArrays.RawKeys();
    const std::span<TAbsElement*> objects = FArrays.RawObjects();
    const std::span<ET> tokens = FArrays.RawTokens();
    TTextKeySlot* const texts = ThreadTextKeys();
    for (std::size_t i = 0; i < SL.size(); ++i) {
        const std::string_view text = SL[i].Text;
        // The length test keeps a lone quote character from counting as both ends of a literal.
        // The key is made from the text between the quotes, so from here on only the token
        // etConstString tells the literal 'A' from the name A.
        if (text.size() > 1 && text.front() == '\'' && text.back() == '\'') {
            keys[i] = CachedTextKey(texts, text.substr(1, text.size() - 2));
            tokens[i] = ET::etConstString;
        } else {
            // Without a slot the text is interned directly, and TokenOfCachedText accepts the null
            // slot.
            TTextKeySlot* const slot = CachedTextSlot(texts, text);
            keys[i] = slot ? slot->Key : InternText(text);
            tokens[i] = TokenOfCachedText(slot, text);
            objects[i] = SL[i].Obj;
        }
    }
    // Classification reads SL by array position, so it must run before anything is removed. It and
    // MarkEmptySets mark positions to remove with key 0, and the processed copy comes last so that
    // both halves start with equal length and indexes.
    ClassifyRawTokens(SL);
    MarkEmptySets();
    DropEmptyRawItems();
    FArrays.CopyRawToProcessed();
}

TExpression::~TExpression() {
    try {
        while (!FChildren.empty())
            FChildren.pop_back();
    } catch (...) {
    }
}

std::unique_ptr<TExpression> TExpression::CreateRoot(std::span<const TRecordedToken> SL, TLoc ALoc,
                                                     bool AnIsReported, TExprType ATyp) {
    return std::make_unique<TExpression>(nullptr, false, false, ALoc, AnIsReported, ATyp, 0, 0, SL);
}

std::unique_ptr<TExpression> TExpression::CreateClone(const TExpression& RawCloned) {
    auto clone = std::make_unique<TExpression>(nullptr, false, false, RawCloned.Loc(), RawCloned.IsReported(),
                                               RawCloned.Typ(), 0, 0);
    if (!clone) throw ERuxError("Bad clone");
    clone->CopyNodeState(RawCloned);
    return clone;
}

// Each flag is written whether set or not, so flags given to the constructor are overridden. The
// folded value is not carried over: the copy reads as vtUnknown until SetFinalValue is called on
// it.
void TExpression::CopyNodeState(const TExpression& From) {
    for (int f = 0; f < kTExprFlagCount; ++f) {
        const auto flag = static_cast<TExprFlag>(f);
        SetFlag(flag, From.HasFlag(flag));
    }
    SetObjBefore(From.ObjBefore());
    SetStructure(From.Structure());
    FArrays = From.FArrays;
}

std::unique_ptr<TExpression> TExpression::CreateTreeClone(const TExpression& Node) {
    std::unique_ptr<TExpression> clone = CreateClone(Node);
    clone->CopyChildTrees(Node);
    return clone;
}

// Expects this node to hold From's arrays already, as both callers ensure with CopyNodeState; only
// then do the copied parent indexes point at the right positions.
void TExpression::CopyChildTrees(const TExpression& From) {
    for (const auto& c : From.FChildren) {
        // Skipped children leave no gap, so a child's index in the copy can differ from its index
        // in From. The IsTree test also makes the cast below valid.
        if (!c || !c->IsTree()) continue;
        const auto& child = static_cast<const TExpression&>(*c);
        auto copy = std::make_unique<TExpression>(this, child.IsElement(), child.IsParam(), child.Loc(),
                                                  child.IsReported(), child.Typ(), child.FirstParentIndex(),
                                                  child.LastParentIndex());
        copy->CopyNodeState(child);
        // The tree was built with a bounded depth, so the copy's recursion is bounded too.
        copy->CopyChildTrees(child);
        FChildren.push_back(std::move(copy));
    }
}

// A single pass, where a token's meaning can depend on the token before it, the parentheses still
// open and the text after it. In Foo((A) + B), with Foo bound to a subprogram, the outer pair
// becomes etLeftSubParen and etRightSubParen, the inner pair etLeftParen and etRightParen.
void TExpression::ClassifyRawTokens(std::span<const TRecordedToken> SL) {
    const std::int32_t keyEqual = PreparedTextKey(TPreparedText::ptEqual);
    const std::int32_t keyGreater = PreparedTextKey(TPreparedText::ptGreater);
    // The kinds of the parentheses open at i; a scratch stack of this thread, kept from call to call and
    // bound once (each use of a thread-local variable of a shared library asks for its address).
    thread_local std::vector<ET> tOpenParens;
    std::vector<ET>& openParens = tOpenParens;
    openParens.clear();
    const std::span<std::int32_t> keys = FArrays.RawKeys();
    const std::span<ET> tokens = FArrays.RawTokens();
    ET previous = ET::etNone;
    const std::size_t n = tokens.size();
    for (std::size_t i = 0; i < n; ++i) {
        // The reading of the recorded text (TokenOfText), which nothing before i rewrites.
        ET token = tokens[i];
        bool skipNext = false;
        switch (token) {
        case ET::etUnkLeftParen:
            // Only a parenthesis directly after a call name opens an argument list; previous must
            // therefore hold the final token, not the first reading.
            if (IsHandledFuncToken(previous) || previous == ET::etSubCall) {
                token = ET::etLeftSubParen;
                SetFlag(TExprFlag::eHasRawSubParens, true);
            } else {
                token = ET::etLeftParen;
                SetFlag(TExprFlag::eHasRawParens, true);
            }
            openParens.push_back(token);
            break;
        case ET::etUnkRightParen:
            // A closing parenthesis with no open partner is read as a grouping one, which also
            // avoids calling back() on an empty stack.
            if (openParens.empty()) {
                token = ET::etRightParen;
            } else {
                token = openParens.back() == ET::etLeftParen ? ET::etRightParen : ET::etRightSubParen;
                openParens.pop_back();
            }
            break;
        case ET::etUnkLeftChevron:
            SetFlag(TExprFlag::eHasRawComparison, true);
            token = ET::etLess;
            // The operator arrives as two texts, "<" then "=" or ">". Literal keys lack their
            // quotes, so without the token test A < '=' would be read as A <= with its operand
            // swallowed.
            if (i + 1 < n && tokens[i + 1] != ET::etConstString) {
                if (keys[i + 1] == keyEqual) {
                    token = ET::etLessOrEqual;
                    keys[i] = PreparedTextKey(TPreparedText::ptLessEqual);
                    skipNext = true;
                } else if (keys[i + 1] == keyGreater) {
                    token = ET::etNotEqual;
                    keys[i] = PreparedTextKey(TPreparedText::ptNotEqual);
                    skipNext = true;
                }
            }
            break;
        case ET::etUnkRightChevron:
            SetFlag(TExprFlag::eHasRawComparison, true);
            token = ET::etGreater;
            if (i + 1 < n && tokens[i + 1] != ET::etConstString && keys[i + 1] == keyEqual) {
                token = ET::etGreaterOrEqual;
                keys[i] = PreparedTextKey(TPreparedText::ptGreaterEqual);
                skipNext = true;
            }
            break;
        case ET::etSymbol:
            // A name without an element, or with one of another class, stays etSymbol and sets no
            // flag.
            token = TokenForElement(RawObjects()[i]);
            if (IsHandledFuncToken(token)) {
                SetFlag(TExprFlag::eHasRawHandledFunc, true);
                SetFlag(TExprFlag::eHasRawAnySubCall, true);
            } else if (token == ET::etConstSymbol) {
                SetFlag(TExprFlag::eHasRawConst, true);
            } else if (token == ET::etSubCall) {
                SetFlag(TExprFlag::eHasRawAnySubCall, true);
            } else if (token == ET::etVar) {
                SetFlag(TExprFlag::eHasRawVariable, true);
            }
            break;
        case ET::etComma:
            SetFlag(TExprFlag::eHasRawComma, true);
            break;
        case ET::etDot:
            SetFlag(TExprFlag::eHasRawDot, true);
            break;
        case ET::etLeftBracket:
            SetFlag(TExprFlag::eHasRawBrackets, true);
            break;
        case ET::etConstHexInteger: {
            std::int64_t v = 0;
            // Stores the decimal text, so $1F gets the key of 31 and equals a decimal 31 when keys
            // are compared. If the conversion fails, the recorded text stays as key.
            if (TryLiteralToInt64(SL[i].Text, v)) keys[i] = InternText(std::to_string(v));
            token = ET::etConstInteger;
            break;
        }
        default:
            break;
        }
        tokens[i] = token;
        previous = token;
        // The second half of a joined operator is emptied and stepped over, so it is never
        // classified by itself. previous remains the joined operator, and in A <= (B) the
        // parenthesis opens a group.
        if (skipNext) {
            keys[i + 1] = 0;
            tokens[i + 1] = ET::etNone;
            ++i;
        }
    }
}

void TExpression::MarkEmptySets() {
    const std::span<std::int32_t> keys = FArrays.RawKeys();
    const std::span<ET> tokens = FArrays.RawTokens();
    // Writing the bound as i + 1 < size avoids the unsigned wrap that size - 1 would give for
    // empty arrays. The closing bracket gets key 0 and disappears in DropEmptyRawItems.
    for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
        if (tokens[i] == ET::etLeftBracket && tokens[i + 1] == ET::etRightBracket) {
            tokens[i] = ET::etEmptySet;
            keys[i] = InternText("[]");
            keys[i + 1] = 0;
        }
    }
}

// Compacts the three raw arrays in place with one write index, which keeps them aligned. out never
// passes i, so no entry is overwritten before it is read.
void TExpression::DropEmptyRawItems() {
    const std::span<std::int32_t> keys = FArrays.RawKeys();
    const std::span<TAbsElement*> objects = FArrays.RawObjects();
    const std::span<ET> tokens = FArrays.RawTokens();
    std::size_t out = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] == 0) continue;
        keys[out] = keys[i];
        objects[out] = objects[i];
        tokens[out] = tokens[i];
        ++out;
    }
    FArrays.Truncate(out);
}

// Works on tokens that are already classified and only adds flags; one that was set before stays
// set even if no token supports it now.
void TExpression::SetFlags() {
    for (ET t : RawTokens()) {
        if (IsHandledFuncToken(t)) {
            SetFlag(TExprFlag::eHasRawAnySubCall, true);
            SetFlag(TExprFlag::eHasRawHandledFunc, true);
        } else if (IsRelationalToken(t)) {
            SetFlag(TExprFlag::eHasRawComparison, true);
        }
        switch (t) {
        case ET::etComma:
            SetFlag(TExprFlag::eHasRawComma, true);
            break;
        case ET::etConstSymbol:
            SetFlag(TExprFlag::eHasRawConst, true);
            break;
        case ET::etDot:
            SetFlag(TExprFlag::eHasRawDot, true);
            break;
        case ET::etLeftSubParen:
        case ET::etRightSubParen:
            SetFlag(TExprFlag::eHasRawSubParens, true);
            break;
        case ET::etLeftBracket:
            SetFlag(TExprFlag::eHasRawBrackets, true);
            break;
        case ET::etLeftParen:
        case ET::etRightParen:
            SetFlag(TExprFlag::eHasRawParens, true);
            break;
        case ET::etSubCall:
            SetFlag(TExprFlag::eHasRawAnySubCall, true);
            break;
        case ET::etVar:
            SetFlag(TExprFlag::eHasRawVariable, true);
            break;
        default:
            break;
        }
    }
}

// --- value

TExprValue TExpression::FinalValue() const {
    // Before a value is published, the default record is returned without taking the lock. Once
    // the bit is seen, the lock makes the copy wait for a writer still inside SetFinalValue.
    if ((FPublished.load(std::memory_order_acquire) & kProducedBit) == 0) return {};
    std::lock_guard lock(ValueLock(this));
    return FFinalValue;
}

void TExpression::SetFinalValue(const TExprValue& Value) {
    std::lock_guard lock(ValueLock(this));
    FFinalValue = Value;
    // Published after the record is written and still under the lock, so whoever sees the produced
    // bit and then locks copies a complete record.
    FPublished.store(Pack(Value), std::memory_order_release);
}

// Gives 0 while there is no value.
std::int64_t TExpression::ValueAsInt64() const {
    return FinalValue().VInt64;
}

// Takes the low 32 bits, 0 before a value exists. This and ValueType are separate loads, so a
// caller needing key and type from the same moment should use FinalValue.
std::int32_t TExpression::ValueAsStringKey() const {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(FPublished.load(std::memory_order_acquire)));
}

TExprValueType TExpression::ValueType() const {
    // The mask cuts off the produced bit, which sits just above the type.
    return static_cast<TExprValueType>((FPublished.load(std::memory_order_acquire) >> 32) & 0xFF);
}

TExprToken TExpression::ValueAsToken() const {
    return ValueTypeToken(ValueType());
}

bool TExpression::HasRawSymbol() const {
    for (ET t : RawTokens())
        if (t == ET::etSymbol) return true;
    return false;
}

bool TExpression::IsEmptySetExpression() const {
    return RawTokens().size() == 2 && RawTokens()[0] == ET::etLeftBracket &&
           RawTokens()[1] == ET::etRightBracket;
}

bool TExpression::IsBracketBetween(TExprTokenView Tokens, std::int32_t Idx1, std::int32_t Idx2) {
    if (Idx1 > Idx2) std::swap(Idx1, Idx2);
    // Starting at -1 makes position 0 the first one examined. Both ends are excluded: positions 4
    // and 1 are swapped and only 2 and 3 are tested.
    if (Idx1 < -1) Idx1 = -1;
    const std::int32_t stop = std::min<std::int32_t>(Idx2, static_cast<std::int32_t>(Tokens.size()));
    for (std::int32_t i = Idx1 + 1; i < stop; ++i) {
        const ET t = Tokens[static_cast<std::size_t>(i)];
        if (t == ET::etLeftBracket || t == ET::etRightBracket) return true;
    }
    return false;
}

// --- texts

namespace {

// The source text of one raw position: string literals get their quotes back.
void AppendRawText(TTextKeyReader& texts, std::string& out, const TExpression& e, std::size_t i) {
    const std::int32_t key = e.RawStringsKey()[i];
    if (e.RawTokens()[i] == ET::etConstString) {
        out += '\'';
        texts.Append(out, key);
        out += '\'';
    } else {
        texts.Append(out, key);
    }
}

} // namespace

namespace {

// Trims Text as Trim would, in place: nearly every joined text has nothing to trim.
void TrimInPlace(std::string& Text) {
    const std::string_view kept = TrimView(Text);
    if (kept.size() == Text.size()) return;
    // The offset is taken while the view still points into unchanged text. The tail is cut before
    // the front: "  A " has offset 2, shrinks to three characters, then loses two and leaves "A".
    const auto from = static_cast<std::size_t>(kept.data() - Text.data());
    Text.resize(from + kept.size());
    Text.erase(0, from);
}

} // namespace

std::string TExpression::JoinRawTexts(const TExpression& E, std::int32_t First, std::int32_t Last) {
    const auto n = static_cast<std::int32_t>(E.RawTokens().size());
    std::string out;
    TTextKeyReader texts;
    // A single-token expression is returned whole, whatever First and Last say.
    if (n == 1) {
        AppendRawText(texts, out, E, 0);
        TrimInPlace(out);
        return out;
    }
    if (First < 0) First = 0;
    if (Last >= n) Last = n - 1;
    for (std::int32_t i = First; i <= Last; ++i) {
        const auto u = static_cast<std::size_t>(i);
        AppendRawText(texts, out, E, u);
        // Looks past Last into the rest of the expression, and etNone after the final token counts
        // as a Boolean operator. Either can add a trailing blank, as for the stretch A of A div 2,
        // which the final trim removes.
        const ET next = i + 1 < n ? E.RawTokens()[u + 1] : ET::etNone;
        if (NeedsBlankBetween(E.RawTokens()[u], next)) out += ' ';
    }
    TrimInPlace(out);
    return out;
}

std::string TExpression::RawStringsToString() const {
    // With no tokens Last is -1, the loop does not run and the result is empty.
    return JoinRawTexts(*this, 0, Count() - 1);
}

std::string TExpression::RawTokensToString() const {
    std::string out;
    AppendRawTokens(out);
    return out;
}

void TExpression::AppendRawTokens(std::string& Out) const {
    const TExprTokenView tokens = RawTokens();
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (i > 0) Out += ' ';
        Out += ExprTokenName(tokens[i]);
    }
}

// Emptied positions are printed as etNone, so the output can be matched by position with the raw
// tokens.
std::string TExpression::ProcessedTokensToString() const {
    if (ProcessedTokens().empty()) return {};
    std::string out = "{";
    for (std::size_t i = 0; i < ProcessedTokens().size(); ++i) {
        if (i > 0) out += ' ';
        out += ExprTokenName(ProcessedTokens()[i]);
    }
    out += '}';
    return out;
}

std::string TExpression::ProcessedStringsToString() const {
    std::string out;
    TTextKeyReader texts;
    for (std::int32_t key : ProcessedStringsKey()) {
        texts.Append(out, key);
        // The blank follows each key, the last included; DebugDisplayAsString relies on it to
        // separate this text from "RStrs=".
        out += ' ';
    }
    return out;
}

std::string TExpression::ShortDebugDisplayAsString() const {
    std::string s = ShortHead();
    s += " \"";
    s += RawStringsToString();
    s += "\" => ";
    s += ValueText();
    return s;
}

std::string TExpression::DebugDisplayAsString() const {
    std::string s = DebugHead();
    s += " VTyp=";
    s += VTypeToString();
    s += " PStrs=";
    s += ProcessedStringsToString();
    s += "RStrs=\"";
    s += RawStringsToString();
    s += "\"\nRToks=[";
    s += RawTokensToString();
    s += "] RObjs={";
    s += RawObjectsToString();
    s += "} ";
    if (ObjBefore()) {
        s += "ObjBef=";
        s += ElementNameText(ObjBefore());
    }
    s += " PToks=";
    s += ProcessedTokensToString();
    if (Structure()) s += " Struc=1";
    // The indexes are positions in the parent's arrays and mean nothing for a root, which
    // CreateRoot gives 0 and 0.
    if (Parent()) {
        s += " FIP=";
        s += std::to_string(FirstParentIndex());
        s += " LIP=";
        s += std::to_string(LastParentIndex());
    }
    s += ' ';
    s += RunQueries().LocToText(Loc());
    return s;
}

} // namespace rux
