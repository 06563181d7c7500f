/*
 * Keeps the records of pending overload calls and reads the literals given as their arguments. The
 * stack's Add hands out a record, AddParam on it hands out parameters, and SetValue fills in a
 * number once the parameter's data type is set. Delete moves a finished record and its parameters
 * to spare lists, from which the next Add and AddParam take them. A pointer handed out earlier may
 * therefore point at a reused object after Delete, and at a freed one after Clear.
 */
#include "engine/parser/overload_call.h"

#include <charconv>
#include <cstdlib>

#include "foundation/num_evaluator.h"

namespace rux {

namespace {

// The integer conversion of the run-time library: optional sign, decimal digits or "$" and hex digits.
bool ReadInt64(std::string_view S, int64_t& Value) {
    if (S.empty()) return false;
    bool negative = false;
    std::size_t i = 0;
    if (S[0] == '+' || S[0] == '-') {
        negative = S[0] == '-';
        ++i;
    }
    int base = 10;
    if (i < S.size() && S[i] == '$') {
        base = 16;
        ++i;
    }
    if (i >= S.size()) return false;
    uint64_t magnitude = 0;
    const char* first = S.data() + i;
    const char* last = S.data() + S.size();
    const auto [ptr, ec] = std::from_chars(first, last, magnitude, base);
    // The whole text must be consumed, so "12+3" stops at the plus, is refused here and goes to
    // the constant evaluator.
    if (ec != std::errc() || ptr != last) return false;
    if (base == 10) {
        // The magnitude is unsigned so that -9223372036854775808 can be read: its digits are one
        // more than the largest positive Int64.
        if (magnitude > (negative ? 9223372036854775808ull : 9223372036854775807ull)) return false;
        Value = negative ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude);
    } else {
        // Hex digits give the bit pattern, not a range-checked number: $FFFFFFFFFFFFFFFF becomes
        // -1.
        const auto v = static_cast<int64_t>(magnitude);
        Value = negative ? -v : v;
    }
    return true;
}

bool ReadFloat(std::string_view S, long double& Value) {
    if (S.empty()) return false;
    double v = 0;
    const char* first = S.data();
    // from_chars accepts a minus but no leading plus.
    if (*first == '+') ++first;
    const auto [ptr, ec] = std::from_chars(first, S.data() + S.size(), v);
    if (ec != std::errc() || ptr != S.data() + S.size()) return false;
    Value = v;
    return true;
}

} // namespace

// The data type must be set first: it picks the conversion, and with a type other than integer or
// float nothing is read.
void TOverloadCallParam::SetValue(std::string_view S) {
    try {
        if (FParamDataType == TOverloadParamDataType::tpInteger) {
            int64_t v = 0;
            if (ReadInt64(S, v)) {
                FIntValue = v;
                return;
            }
            bool failed = false;
            v = EvaluateInt64(S, failed);
            if (!failed) FIntValue = v;
        } else if (FParamDataType == TOverloadParamDataType::tpFloat) {
            long double v = 0;
            if (ReadFloat(S, v)) {
                FFloatValue = v;
                return;
            }
            bool failed = false;
            const double d = EvaluateFloat(S, failed);
            if (!failed) FFloatValue = d;
        }
    } catch (...) {
        // A literal that no conversion reads keeps the value it had.
    }
}

void TOverloadCallParam::Reset() {
    FLocation = TLoc();
    FObjs.clear();
    FObjNames.clear();
    FActiveObjs.clear();
    FAfterAt = false;
    FWholeLocalArray = false;
    FCalled = false;
    FClassNamed = false;
    FCalledOverload = nullptr;
    FIntValue = 0;
    FFloatValue = 0;
    FParamDataType = TOverloadParamDataType::tpUnknown;
    FRefIndex = -1;
    FRefObj = nullptr;
    FWidestOperand = nullptr;
    FPointedType = nullptr;
    FAddressType = nullptr;
    FAnonymousHeading.IsFunction = false;
    FAnonymousHeading.ParamKinds.clear();
    FAnonymousHeading.ParamTypes.clear();
}

TOverloadCallParam* TOverloadCall::AddParam() {
    if (!FSpare || FSpare->empty()) return FParams.emplace_back(std::make_unique<TOverloadCallParam>()).get();
    TOverloadCallParam* p = FParams.emplace_back(std::move(FSpare->back())).get();
    FSpare->pop_back();
    // Reuse moves parameters to the spare list with their old contents; they are wiped only here.
    p->Reset();
    return p;
}

void TOverloadCall::Reuse(TAbsSubprog* ACalledSub, TAbsSubprog* ACalledBySub) {
    FCalledSub = ACalledSub;
    FCalledBySub = ACalledBySub;
    FReceiver = nullptr;
    FReceiverRef = -1;
    if (FSpare)
        for (auto& p : FParams)
            FSpare->push_back(std::move(p));
    // Moving leaves null pointers behind in the list, which must go before AddParam appends.
    FParams.clear();
}

TOverloadCall* TOverloadCallsStack::Add(TAbsSubprog* CalledSub, TAbsSubprog* CalledBySub) {
    ++FPairs[{CalledSub, CalledBySub}];
    if (FSpareCalls.empty())
        return FCalls.emplace_back(std::make_unique<TOverloadCall>(CalledSub, CalledBySub, &FSpareParams))
            .get();
    TOverloadCall* call = FCalls.emplace_back(std::move(FSpareCalls.back())).get();
    FSpareCalls.pop_back();
    call->Reuse(CalledSub, CalledBySub);
    return call;
}

void TOverloadCallsStack::Delete(int32_t Index) {
    if (Index < 0 || Index >= Count()) return;
    const auto it = FCalls.begin() + Index;
    // The pair is looked up before Reuse, which overwrites the two subprograms that form its key.
    auto pair = FPairs.find({(*it)->CalledSub(), (*it)->CalledBySub()});
    if (pair != FPairs.end() && pair->second > 0) --pair->second;
    (*it)->Reuse(nullptr, nullptr);
    FSpareCalls.push_back(std::move(*it));
    FCalls.erase(it);
}

void TOverloadCallsStack::Clear() {
    FCalls.clear();
    FSpareCalls.clear();
    FSpareParams.clear();
    FPairs.clear();
}

bool TOverloadCallsStack::ExistsCall(const TAbsSubprog* CalledSub, const TAbsSubprog* CalledBySub) const {
    const auto pair = FPairs.find({CalledSub, CalledBySub});
    // An entry can remain with count 0 after Delete, so finding the key alone does not prove a
    // recorded call.
    return pair != FPairs.end() && pair->second > 0;
}

} // namespace rux
