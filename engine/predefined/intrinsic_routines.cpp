/*
 * Answers what the analysis needs to know about calls to intrinsic routines: whether an argument
 * is read, updated, created or freed, and whether the result is an integer. AddIntrinsicRoutines
 * prepares a run by clearing the shared IntrinsicRoutineVars and running the target's table; until
 * then the identity tests find nothing. Most predicates then compare the given element with a
 * fixed set of those entries. Supports, FreeAndNil and the text input and output procedures are
 * recognised by name and origin instead.
 */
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

using IR = TIntrinsicRoutine;

// Empty entries are null and Routine is not, so a list may name routines that the current target
// lacks; they simply never match.
bool IsAny(const TAbsElement* Routine, std::initializer_list<IR> Entries) {
    if (!Routine) return false;
    for (IR r : Entries)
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
    // Both spellings of the unit are compared whole, so a Supports in a unit called MySysUtils is
    // not accepted.
    const std::string module = Routine->ModuleName();
    return SameTextAscii(module, "SysUtils") || SameTextAscii(module, "System.SysUtils");
}

// Tries each start position at which Part still fits, ignoring ASCII case. For "System.SysUtils"
// (15 characters) and "SysUtils" (8) the positions are 0 to 7, and the match comes at 7.
bool ContainsTextAscii(std::string_view Text, std::string_view Part) {
    if (Part.size() > Text.size()) return false;
    for (std::size_t i = 0; i + Part.size() <= Text.size(); ++i)
        if (SameTextAscii(Text.substr(i, Part.size()), Part)) return true;
    return false;
}

} // namespace

// The target must be set before the call, since it selects the table. The clearing also drops
// AllocMem, GetMemory and Move, which the System-unit tables fill, so those tables have to run
// afterwards.
void AddIntrinsicRoutines() {
    IntrinsicRoutineVars.fill(nullptr);
    const std::string_view name = IntrinsicRoutineTableName(PredefinedTarget());
    // Without a table name the entries stay null, and every test by identity answers false for the
    // run.
    if (!name.empty()) RunPredefTableNamed(name);
}

bool IsIntrinsicDec(const TAbsElement* Routine) {
    return IsIntrinsicRoutineVar(Routine, IR::irDec);
}

bool IsIntrinsicInc(const TAbsElement* Routine) {
    return IsIntrinsicRoutineVar(Routine, IR::irInc);
}

bool IsIntrinsicRoutine(const TAbsElement* Routine) {
    if (!Routine) return false;
    // Walks the whole enumeration, so a value added to it counts as intrinsic unless it joins the
    // exceptions below.
    for (int i = 0; i < kTIntrinsicRoutineCount; ++i) {
        const auto r = static_cast<IR>(i);
        if (r == IR::irAddr || r == IR::irHalt || r == IR::irMove || r == IR::irBreak || r == IR::irContinue)
            continue;
        if (IsIntrinsicRoutineVar(Routine, r)) return true;
    }
    return false;
}

bool OnlyReadsFirstArgument(const TAbsElement* Routine, int32_t ArgIndex) {
    if (ArgIndex != 0) return false;
    // Dispose and FreeMem free what the pointer points to and leave the pointer as it was.
    return IsAny(Routine,
                 {IR::irAppend,       IR::irAssigned,     IR::irBlockRead, IR::irBlockWrite, IR::irClose,
                  IR::irCloseFile,    IR::irDispose,      IR::irEof_1,     IR::irEof_2,      IR::irEoln,
                  IR::irErase,        IR::irFilePos_1,    IR::irFilePos_2, IR::irFileSize,   IR::irFlush,
                  IR::irFreeMem,      IR::irRead,         IR::irReadln,    IR::irRename_1,   IR::irRename_2,
                  IR::irReset,        IR::irRewrite,      IR::irSeek,      IR::irSeekEof,    IR::irSeekEoln,
                  IR::irSetTextBuf_1, IR::irSetTextBuf_2, IR::irTruncate});
}

// The set shares no entry with that of OnlyReadsFirstArgument. Routines in neither, such as GetMem
// or SetLength, answer false to both, so a false here does not mean that the argument is only
// read.
bool UpdatesFirstArgument(const TAbsElement* Routine, int32_t ArgIndex) {
    if (ArgIndex != 0) return false;
    return IsAny(Routine, {IR::irAtomicDecrement_1, IR::irAtomicDecrement_2, IR::irAtomicExchange_1,
                           IR::irAtomicExchange_2, IR::irAtomicExchange_3, IR::irAtomicIncrement_1,
                           IR::irAtomicIncrement_2, IR::irDec, IR::irExclude, IR::irInc, IR::irInclude,
                           IR::irReallocMem});
}

bool CountsAsSafeReference(const TAbsElement* Routine) {
    if (IsAny(Routine, {IR::irAddr, IR::irAssigned, IR::irGetMem, IR::irGetMemory, IR::irHigh, IR::irLength,
                        IR::irLow, IR::irSetLength_1, IR::irSetLength_2, IR::irSizeOf}))
        return true;
    // Supports has no value in TIntrinsicRoutine, so it can only be found by name and unit.
    return IsSysUtilsSupports(Routine);
}

void MarkCreatedOrFreedArgument(const TPascalParameter* Param, TKindSet& Kinds) {
    if (!Param || !Param->IsExactlyParameter()) return;
    const TAbsSubprog* owner = Param->SubProgOwner();
    if (!owner) return;
    // FreeAndNil has no entry either. Here the module name need only contain SysUtils, which is
    // looser than the whole-name test for Supports.
    if (owner->NameKey() == NameKeyFreeAndNil() && ContainsTextAscii(owner->ModuleName(), "SysUtils")) {
        Kinds.Include(TKindType::kfFreed);
        return;
    }
    // For FreeMem and GetMem only parameter 0 is the pointer; a size passed as a further argument
    // must not be marked. Dispose and New are accepted for any parameter index.
    if (IsIntrinsicRoutineVar(owner, IR::irDispose) ||
        (IsIntrinsicRoutineVar(owner, IR::irFreeMem) && Param->ParamIndex() == 0))
        Kinds.Include(TKindType::kfFreed);
    else if ((IsIntrinsicRoutineVar(owner, IR::irGetMem) && Param->ParamIndex() == 0) ||
             IsIntrinsicRoutineVar(owner, IR::irNew))
        Kinds.Include(TKindType::kfCreated);
}

// Only the routine is looked at, not its argument: High and Low count as integer-valued whatever
// type they are applied to.
bool IsIntegerValuedIntrinsic(const TAbsElement* Routine) {
    return IsAny(Routine, {IR::irHi, IR::irHigh, IR::irLength, IR::irLo, IR::irLow, IR::irOrd, IR::irSizeOf});
}

// The result points to one of two static constants, so it stays valid for the whole program and
// null is free to mean that the routine is none of the four.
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
