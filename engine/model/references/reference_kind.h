// The kinds of a reference (read, set, call, creation, free, parameter pass ...) and their 6-byte set.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>

namespace rux {

enum class TKindType : std::uint8_t {
    kfNone,
    kfAfterAt,
    kfInIfElse,
    kfAlsoMemberAccess,
    kfAsmCode,
    kfAssignSource,
    kfAssignTarget,
    kfInIfMain,
    kfBool,
    kfClassRef,
    kfDereferenced,
    kfElementFollows,
    kfForInit1,
    kfForInit2,
    kfImplicit,
    kfInAnonymousCode,
    kfInAssignLeftSide,
    kfInExcept,
    kfInConditionalCode,
    kfInIfCondition,
    kfInLoop,
    kfInRepeatCondition,
    kfInWhileCondition,
    kfIs,
    kfCalledLocal,
    kfCallsLocal,
    kfNotSelf,
    kfPropDeclaration,
    kfCreated,
    kfFreed,
    kfRead,
    kfSafeRead,
    kfSet,
    kfTypecasted,
    kfConstParam,
    kfOutParam,
    kfUnkParam,
    kfValParam,
    kfVarParam,
    // V.M := X where V's type is not known: a member of V is written, which for a record changes V.
    kfMemberWritten,
    // A call that the arguments leave possible: an overload that an argument not known may choose.
    kfPossibleCall,
    // The variable is the whole operand of the typecast that Tag1 names, T(X), not a part of it
    // (T(X + 1), T(A[X])).
    kfCastOperand,
    // The routine is written with its argument list, F(X): it is called there, whatever takes its
    // result (a target of a type not known may take a routine or a value).
    kfWithArguments,
};
inline constexpr int kTKindTypeCount = 43;
static_assert(static_cast<int>(TKindType::kfVarParam) == 38);

// A set of reference kinds stored in 6 bytes: kind n is bit n mod 8 of byte n div 8. Six bytes keep
// TRef at a cache line; every test is one byte test.
class TKindSet {
public:
    static constexpr int kBits = 48;

    constexpr TKindSet() = default;
    constexpr TKindSet(std::initializer_list<TKindType> kinds) {
        for (TKindType k : kinds)
            Include(k);
    }

    constexpr bool Contains(TKindType k) const { return ContainsOrd(static_cast<int>(k)); }
    constexpr bool ContainsOrd(int n) const {
        return n >= 0 && n < kBits && (FBytes[n >> 3] & (1u << (n & 7))) != 0;
    }
    constexpr bool ContainsAny(const TKindSet& o) const {
        for (int i = 0; i < kBytes; ++i)
            if (FBytes[i] & o.FBytes[i]) return true;
        return false;
    }
    constexpr void Include(TKindType k) { IncludeOrd(static_cast<int>(k)); }
    constexpr void Exclude(TKindType k) { ExcludeOrd(static_cast<int>(k)); }
    // Values outside the 48 bits of storage are ignored.
    constexpr void IncludeOrd(int n) {
        if (n >= 0 && n < kBits) FBytes[n >> 3] = static_cast<std::uint8_t>(FBytes[n >> 3] | (1u << (n & 7)));
    }
    constexpr void ExcludeOrd(int n) {
        if (n >= 0 && n < kBits)
            FBytes[n >> 3] = static_cast<std::uint8_t>(FBytes[n >> 3] & ~(1u << (n & 7)));
    }
    constexpr bool Empty() const {
        return (FBytes[0] | FBytes[1] | FBytes[2] | FBytes[3] | FBytes[4] | FBytes[5]) == 0;
    }
    constexpr std::uint8_t Byte(int n) const { return FBytes[n]; }
    constexpr std::uint64_t ToBits() const {
        std::uint64_t bits = 0;
        for (int i = kBytes - 1; i >= 0; --i)
            bits = (bits << 8) | FBytes[i];
        return bits;
    }
    static constexpr TKindSet FromBits(std::uint64_t bits) {
        TKindSet s;
        for (int i = 0; i < kBytes; ++i)
            s.FBytes[i] = static_cast<std::uint8_t>(bits >> (8 * i));
        return s;
    }

    constexpr TKindSet& operator|=(const TKindSet& o) {
        for (int i = 0; i < kBytes; ++i)
            FBytes[i] = static_cast<std::uint8_t>(FBytes[i] | o.FBytes[i]);
        return *this;
    }
    constexpr TKindSet& operator-=(const TKindSet& o) {
        for (int i = 0; i < kBytes; ++i)
            FBytes[i] = static_cast<std::uint8_t>(FBytes[i] & ~o.FBytes[i]);
        return *this;
    }
    friend constexpr TKindSet operator|(TKindSet a, const TKindSet& b) { return a |= b; }
    friend constexpr TKindSet operator-(TKindSet a, const TKindSet& b) { return a -= b; }
    friend constexpr bool operator==(const TKindSet& a, const TKindSet& b) = default;

private:
    static constexpr int kBytes = kBits / 8;
    std::uint8_t FBytes[kBytes] = {0, 0, 0, 0, 0, 0};
};
static_assert(sizeof(TKindSet) == 6);

// Adds K; a value above 47 is ignored.
constexpr void IncludeKind(TKindSet& kind, int k) {
    kind.IncludeOrd(k);
}
constexpr void IncludeKind(TKindSet& kind, TKindType k) {
    kind.Include(k);
}
// A copy without Remove and with Add; a value above 47 is ignored.
constexpr TKindSet ReplaceKind(TKindSet kind, int remove, int add) {
    kind.ExcludeOrd(remove);
    kind.IncludeOrd(add);
    return kind;
}
constexpr TKindSet ReplaceKind(TKindSet kind, TKindType remove, TKindType add) {
    return ReplaceKind(kind, static_cast<int>(remove), static_cast<int>(add));
}

// Value-like parameter kinds read, var-like ones set (the latter win), and every set is an assignment
// target.
TKindSet NormalizeParamKinds(TKindSet kind);
bool HasParamKind(const TKindSet& kind);
inline bool KindHasAlsoMemberAccess(const TKindSet& kind) {
    return kind.Contains(TKindType::kfAlsoMemberAccess);
}
inline bool KindHasTypecasted(const TKindSet& kind) {
    return kind.Contains(TKindType::kfTypecasted);
}

// The kind of a parameter pass for a parameter-kind element flag; the flag is given by its ordinal in
// TElementFlags (efValue_Param = 46 ... efUntypedOut_Param = 52), any other flag gives kfUnkParam.
TKindType KindOfParamFlag(int elementFlagOrdinal);

// The label of a kind in debug texts ("Read", "VarP", "InIfCond" ...); empty for kfNone and
// kfInAnonymousCode, which have none.
std::string_view KindLabel(TKindType k);
// The kind of a label (exact spelling); std::nullopt for an unknown label.
std::optional<TKindType> KindOfLabel(std::string_view label);
// Every labelled kind in the fixed order in which debug texts list them.
std::span<const TKindType> KindLabelOrder();

} // namespace rux
