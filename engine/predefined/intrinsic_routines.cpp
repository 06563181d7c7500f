#include "engine/predefined/intrinsic_routines.h"

#include "engine/model/elements/abs_element.h"
#include "engine/model/elements/subprogram.h"
#include "engine/model/elements/variables.h"
#include "engine/model/well_known_names.h"
#include "engine/predefined/predefined_dispatch.h"
#include "engine/predefined/predefined_state.h"
#include "engine/predefined/predefined_table.h"
#include "engine/predefined/predefined_table_runner.h"
#include "foundation/ascii_case.h"
#include "foundation/string_table.h"

namespace rux {

namespace {

using R = TIntrinsicRoutine;

bool IsAny(const TAbsElement* Routine, std::initializer_list<R> Entries) {
    if (!Routine) return false;
    for (R r : Entries)
        if (IsIntrinsicRoutineVar(Routine, r)) return true;
    return false;
}

// A Supports function of SysUtils that the sources declare (not a predefined one).
bool IsSysUtilsSupports(const TAbsElement* Routine) {
    if (!Routine || !element_class::IsFunctionFamily(Routine->ElementClass())) return false;
    // The plain name from the table: a generic routine's name carries its parameters and is never
    // Supports, and the table's spelling differs from the routine's in case at most.
    if (Routine->PreDefined() || Routine->HasGenericParams() ||
        !SameTextAscii(NameOfKey(Routine->NameKey()), "Supports"))
        return false;
    const std::string module = Routine->ModuleName();
    return SameTextAscii(module, "SysUtils") || SameTextAscii(module, "System.SysUtils");
}

bool ContainsTextAscii(std::string_view Text, std::string_view Part) {
    if (Part.size() > Text.size()) return false;
    for (std::size_t i = 0; i + Part.size() <= Text.size(); ++i)
        if (SameTextAscii(Text.substr(i, Part.size()), Part)) return true;
    return false;
}

} // namespace

void AddIntrinsicRoutines() {
    IntrinsicRoutineVars.fill(nullptr);
    const std::string_view name = IntrinsicRoutineTableName(PredefinedTarget());
    if (!name.empty()) RunPredefTableNamed(name);
}

bool IsIntrinsicDec(const TAbsElement* Routine) {
    return IsIntrinsicRoutineVar(Routine, R::irDec);
}

bool IsIntrinsicInc(const TAbsElement* Routine) {
    return IsIntrinsicRoutineVar(Routine, R::irInc);
}

bool IsIntrinsicRoutine(const TAbsElement* Routine) {
    if (!Routine) return false;
    for (int i = 0; i < kTIntrinsicRoutineCount; ++i) {
        const auto r = static_cast<R>(i);
        if (r == R::irAddr || r == R::irHalt || r == R::irMove || r == R::irBreak || r == R::irContinue)
            continue;
        if (IsIntrinsicRoutineVar(Routine, r)) return true;
    }
    return false;
}

bool OnlyReadsFirstArgument(const TAbsElement* Routine, int32_t ArgIndex) {
    if (ArgIndex != 0) return false;
    return IsAny(Routine,
                 {R::irAppend,       R::irAssigned,  R::irBlockRead, R::irBlockWrite, R::irClose,
                  R::irCloseFile,    R::irEof_1,     R::irEof_2,     R::irEoln,       R::irErase,
                  R::irFilePos_1,    R::irFilePos_2, R::irFileSize,  R::irFlush,      R::irFreeMem,
                  R::irRead,         R::irReadln,    R::irRename_1,  R::irRename_2,   R::irReset,
                  R::irRewrite,      R::irSeek,      R::irSeekEof,   R::irSeekEoln,   R::irSetTextBuf_1,
                  R::irSetTextBuf_2, R::irTruncate});
}

bool UpdatesFirstArgument(const TAbsElement* Routine, int32_t ArgIndex) {
    if (ArgIndex != 0) return false;
    return IsAny(Routine,
                 {R::irAtomicDecrement_1, R::irAtomicDecrement_2, R::irAtomicExchange_1,
                  R::irAtomicExchange_2, R::irAtomicExchange_3, R::irAtomicIncrement_1,
                  R::irAtomicIncrement_2, R::irDec, R::irExclude, R::irInc, R::irInclude, R::irReallocMem});
}

bool CountsAsSafeReference(const TAbsElement* Routine) {
    if (IsAny(Routine, {R::irAddr, R::irAssigned, R::irGetMem, R::irGetMemory, R::irHigh, R::irLength,
                        R::irLow, R::irSetLength_1, R::irSetLength_2, R::irSizeOf}))
        return true;
    return IsSysUtilsSupports(Routine);
}

void MarkCreatedOrFreedArgument(const TPascalParameter* Param, TKindSet& Kinds) {
    if (!Param || !Param->IsExactlyParameter()) return;
    const TAbsSubprog* owner = Param->SubProgOwner();
    if (!owner) return;
    if (owner->NameKey() == NameKeyFreeAndNil() && ContainsTextAscii(owner->ModuleName(), "SysUtils")) {
        Kinds.Include(TKindType::kfFreed);
        return;
    }
    if (IsIntrinsicRoutineVar(owner, R::irDispose) ||
        (IsIntrinsicRoutineVar(owner, R::irFreeMem) && Param->ParamIndex() == 0))
        Kinds.Include(TKindType::kfFreed);
    else if ((IsIntrinsicRoutineVar(owner, R::irGetMem) && Param->ParamIndex() == 0) ||
             IsIntrinsicRoutineVar(owner, R::irNew))
        Kinds.Include(TKindType::kfCreated);
}

bool IsIntegerValuedIntrinsic(const TAbsElement* Routine) {
    return IsAny(Routine, {R::irHi, R::irHigh, R::irLength, R::irLo, R::irLow, R::irOrd, R::irSizeOf});
}

const TElementFlags* TextIoArgumentKind(const TAbsElement* Routine) {
    static constexpr TElementFlags kRead = TElementFlags::efValue_Param;
    static constexpr TElementFlags kSet = TElementFlags::efVar_Param;
    // Neither Write nor Writeln has an entry of its own among the remembered routines, and Read's
    // untyped entry has none either: the predefined top-level procedure of the name is meant.
    if (!Routine || !Routine->PreDefined() || Routine->ElementClass() != TElementClass::ecPascalProcedure)
        return nullptr;
    const std::string name = NameOfKey(Routine->NameKey());
    if (SameTextAscii(name, "Write") || SameTextAscii(name, "Writeln")) return &kRead;
    if (SameTextAscii(name, "Read") || SameTextAscii(name, "Readln")) return &kSet;
    return nullptr;
}

} // namespace rux
