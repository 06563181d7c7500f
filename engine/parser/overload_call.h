// POverloa: calls of overloaded subprograms whose overload the parser cannot tell yet. The reference
// registrator records each call once per (routine, calling subprogram); the code parser attaches the
// actual parameters it sees and later matches them against the candidates.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/model/elements/element_flags.h"
#include "engine/model/source_location.h"

namespace rux {

class TAbsBaseElement;
class TAbsSubprog;
class TPascalType;

// What an actual parameter is.
enum class TOverloadParamDataType : uint8_t {
    tpUnknown,
    tpBrackets,
    tpIdentifier,
    tpInteger,
    tpFloat,
    tpAnsiString,
    tpUnicodeString,
    // An anonymous method written as the whole argument.
    tpAnonymousMethod,
};

// The heading of an anonymous method given as an argument: function or procedure, and the kind and the
// type (nil where not a named type or not found) of each parameter.
struct TAnonymousMethodHeading {
    bool IsFunction = false;
    std::vector<TElementFlags> ParamKinds;
    std::vector<TPascalType*> ParamTypes;
};

class TOverloadCallParam {
public:
    TOverloadCallParam() {
        FObjs.reserve(16);
        FActiveObjs.reserve(16);
    }

    TLoc Location() const { return FLocation; }
    void SetLocation(TLoc Loc) { FLocation = Loc; }
    // Candidate elements that the parameter's identifier denotes, and their names.
    std::vector<TAbsBaseElement*>& Objs() { return FObjs; }
    std::vector<std::string>& ObjNames() { return FObjNames; }
    // The candidates still possible.
    std::vector<TAbsBaseElement*>& ActiveObjs() { return FActiveObjs; }
    bool AfterAt() const { return FAfterAt; }
    void SetAfterAt(bool V) { FAfterAt = V; }
    // The argument is a local static array named alone (Copy(Buffer, S)): for a value parameter of a
    // pointer type the overload chosen gets its address, through which it may fill the array.
    bool WholeLocalArray() const { return FWholeLocalArray; }
    void SetWholeLocalArray(bool V) { FWholeLocalArray = V; }
    // The argument takes an address (@R.Field, @Buffer): its value is an untyped pointer, whatever the
    // element named after the @ is; nil otherwise. ValueObj answers it first.
    void SetAddressType(TAbsBaseElement* T) { FAddressType = T; }
    // The element last named is a function called with an argument list: the argument is its result,
    // not the routine. Of an overloaded function, the overload that the call chose gives the result.
    bool Called() const { return FCalled; }
    void SetCalled(bool V) {
        FCalled = V;
        FCalledOverload = nullptr;
    }
    void SetCalledOverload(TAbsBaseElement* E) { FCalledOverload = E; }
    // The element last named is a class named as a value (Register(TMyTree)): not a cast, an "as" or Self.
    bool ClassNamed() const { return FClassNamed; }
    void SetClassNamed(bool V) { FClassNamed = V; }
    int64_t IntValue() const { return FIntValue; }
    long double FloatValue() const { return FFloatValue; }
    TOverloadParamDataType ParamDataType() const { return FParamDataType; }
    void SetParamDataType(TOverloadParamDataType T) { FParamDataType = T; }
    // Of a tpAnonymousMethod argument.
    const TAnonymousMethodHeading& AnonymousHeading() const { return FAnonymousHeading; }
    void SetAnonymousMethod(TAnonymousMethodHeading Heading) {
        FParamDataType = TOverloadParamDataType::tpAnonymousMethod;
        FAnonymousHeading = std::move(Heading);
    }
    // The reference of RefObj (the first element named, or the one a cast stands around) that the
    // chosen overload's parameter gives its kind.
    int32_t RefIndex() const { return FRefIndex; }
    void SetRefIndex(int32_t I) { FRefIndex = I; }
    TAbsBaseElement* RefObj() const { return FRefObj; }
    void SetRefObj(TAbsBaseElement* E) { FRefObj = E; }
    // The element that stands for the argument's value: the last one named, or, in a sum or product of
    // integers, a wider operand named before it (FPosition + Count is an Int64 when FPosition is one), or
    // the type pointed to when the argument ends in a dereference, or Pointer when it takes an address.
    TAbsBaseElement* ValueObj() const {
        if (FAddressType) return FAddressType;
        if (FPointedType) return FPointedType;
        return FWidestOperand ? FWidestOperand : FObjs.empty() ? nullptr : FObjs.back();
    }
    // The function whose result the argument is, where it is a call.
    TAbsBaseElement* CalledValueObj() const { return FCalledOverload ? FCalledOverload : ValueObj(); }
    // The type that a typed pointer dereferenced at the end of the argument points to (PText(@P)^, and
    // PS^ with PS: PText, pass a TText), nil when the argument ends otherwise; ValueObj answers it first.
    void SetPointedType(TAbsBaseElement* T) { FPointedType = T; }
    TAbsBaseElement* WidestOperand() const { return FWidestOperand; }
    void SetWidestOperand(TAbsBaseElement* E) { FWidestOperand = E; }

    // Back to the state of a new parameter; the lists keep their storage for the next call.
    void Reset();

    // Reads the literal of an integer or float parameter: the plain number first, else the text as a
    // constant expression; when neither reads, the value stays. Never throws.
    void SetValue(std::string_view S);

private:
    TLoc FLocation;
    std::vector<TAbsBaseElement*> FObjs;
    std::vector<std::string> FObjNames;
    std::vector<TAbsBaseElement*> FActiveObjs;
    bool FAfterAt = false;
    bool FWholeLocalArray = false;
    bool FCalled = false;
    bool FClassNamed = false;
    TAbsBaseElement* FCalledOverload = nullptr;
    int64_t FIntValue = 0;
    long double FFloatValue = 0;
    TOverloadParamDataType FParamDataType = TOverloadParamDataType::tpUnknown;
    int32_t FRefIndex = -1;
    TAbsBaseElement* FRefObj = nullptr;
    TAbsBaseElement* FWidestOperand = nullptr;
    TAbsBaseElement* FPointedType = nullptr;
    TAbsBaseElement* FAddressType = nullptr;
    TAnonymousMethodHeading FAnonymousHeading;
};

using TOverloadCallParams = std::vector<std::unique_ptr<TOverloadCallParam>>;

class TOverloadCall {
public:
    // Spare, when given, holds parameters of finished calls that AddParam takes before making one.
    TOverloadCall(TAbsSubprog* ACalledSub, TAbsSubprog* ACalledBySub, TOverloadCallParams* Spare = nullptr)
        : FCalledSub(ACalledSub), FCalledBySub(ACalledBySub), FSpare(Spare) {}

    // The overloaded subprogram as first found.
    TAbsSubprog* CalledSub() const { return FCalledSub; }
    // The subprogram in which the call occurs, nil at module level.
    TAbsSubprog* CalledBySub() const { return FCalledBySub; }
    TOverloadCallParams& Params() { return FParams; }
    const TOverloadCallParams& Params() const { return FParams; }
    TOverloadCallParam* AddParam();
    // The variable before the point (R in R.Add(5)) and the index of its reference there, when the
    // method is one of its type's: the overload chosen is noted on that reference as the member used.
    TAbsBaseElement* Receiver() const { return FReceiver; }
    int32_t ReceiverRef() const { return FReceiverRef; }
    void SetReceiver(TAbsBaseElement* R, int32_t RefIndex) {
        FReceiver = R;
        FReceiverRef = RefIndex;
    }
    // Makes the record that of another call; its parameters go to the spare list.
    void Reuse(TAbsSubprog* ACalledSub, TAbsSubprog* ACalledBySub);

private:
    TAbsSubprog* FCalledSub;
    TAbsSubprog* FCalledBySub;
    TOverloadCallParams* FSpare;
    TOverloadCallParams FParams;
    TAbsBaseElement* FReceiver = nullptr;
    int32_t FReceiverRef = -1;
};

// The overload calls of one module, shared by the code parser and its reference registrator. Whether a
// (routine, caller) pair is recorded is answered from an index, not by walking the list. A call is
// recorded and dropped for nearly every call of an overloaded routine, so the records of dropped calls,
// their parameters and the index entries of their pairs are kept and used again.
class TOverloadCallsStack {
public:
    // The records point at the stack's spare parameters, so the stack stays where it was made.
    TOverloadCallsStack() = default;
    TOverloadCallsStack(const TOverloadCallsStack&) = delete;
    TOverloadCallsStack& operator=(const TOverloadCallsStack&) = delete;

    int32_t Count() const { return static_cast<int32_t>(FCalls.size()); }
    bool AnyItems() const { return !FCalls.empty(); }
    TOverloadCall* At(int32_t Index) const { return FCalls[static_cast<std::size_t>(Index)].get(); }
    TOverloadCall* Top() const { return FCalls.empty() ? nullptr : FCalls.back().get(); }
    TOverloadCall* Add(TAbsSubprog* CalledSub, TAbsSubprog* CalledBySub);
    // Frees the record at Index.
    void Delete(int32_t Index);
    void Clear();
    bool ExistsCall(const TAbsSubprog* CalledSub, const TAbsSubprog* CalledBySub) const;

private:
    struct TPairHash {
        std::size_t operator()(const std::pair<const void*, const void*>& P) const {
            return std::hash<const void*>()(P.first) * 31u ^ std::hash<const void*>()(P.second);
        }
    };

    std::vector<std::unique_ptr<TOverloadCall>> FCalls;
    std::vector<std::unique_ptr<TOverloadCall>> FSpareCalls;
    TOverloadCallParams FSpareParams;
    // Calls recorded per pair; a pair whose calls are all dropped stays with count 0.
    std::unordered_map<std::pair<const void*, const void*>, int32_t, TPairHash> FPairs;
};

} // namespace rux
