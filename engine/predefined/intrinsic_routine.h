// The routines that the analysis recognises by identity (IntrinsicRoutineVars): one value per routine
// overload, in alphabetical order. Where a routine has several entries they are numbered in the order
// in which the intrinsic lists create them; the older lists' labels map onto the same values:
//   AssignFile (TextFile) = AssignFile_1, AssignFile (File) = AssignFile_2,
//   Eof (untyped) = Eof_1, Eof (Text) = Eof_2, FilePos (File) = FilePos_1, FilePos (TextFile) = FilePos_2,
//   Finalize / Initialize (1 parameter) = _1, (2 parameters) = _2,
//   Rename (string) = Rename_1, Rename (PChar) = Rename_2,
//   SetLength (string) = SetLength_1, SetLength (array) = SetLength_2,
//   SetTextBuf (2 parameters) = SetTextBuf_1, SetTextBuf (3 parameters) = SetTextBuf_2,
//   Read (Text) = Read.
// Break and Continue, which only the path builder asks for, follow the alphabetical ones, so that the
// slot numbers the System-unit tables are documented with stay.
// AllocMem, GetMemory and Move are filled by the System-unit tables, all others by the intrinsic lists.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace rux {

class TAbsElement;

enum class TIntrinsicRoutine : uint8_t {
    irAddr,
    irAllocMem,
    irAppend,
    irAssign_1,
    irAssign_2,
    irAssign_3,
    irAssigned,
    irAssignFile_1,
    irAssignFile_2,
    irAssignFile_3,
    irAtomicCmpExchange_1,
    irAtomicCmpExchange_2,
    irAtomicCmpExchange_3,
    irAtomicCmpExchange_4,
    irAtomicCmpExchange_5,
    irAtomicCmpExchange_6,
    irAtomicDecrement_1,
    irAtomicDecrement_2,
    irAtomicExchange_1,
    irAtomicExchange_2,
    irAtomicExchange_3,
    irAtomicIncrement_1,
    irAtomicIncrement_2,
    irBlockRead,
    irBlockWrite,
    irBuiltInArcTan_1,
    irBuiltInArcTan_2,
    irBuiltInArcTan_3,
    irBuiltInArcTan2_1,
    irBuiltInArcTan2_2,
    irBuiltInArcTan2_3,
    irBuiltInCos_1,
    irBuiltInCos_2,
    irBuiltInCos_3,
    irBuiltInLn_1,
    irBuiltInLn_2,
    irBuiltInLn_3,
    irBuiltInLog10_1,
    irBuiltInLog10_2,
    irBuiltInLog10_3,
    irBuiltInLog2_1,
    irBuiltInLog2_2,
    irBuiltInLog2_3,
    irBuiltInSin_1,
    irBuiltInSin_2,
    irBuiltInSin_3,
    irBuiltInSqrt_1,
    irBuiltInSqrt_2,
    irBuiltInSqrt_3,
    irBuiltInTan_1,
    irBuiltInTan_2,
    irBuiltInTan_3,
    irBuiltInXPlus1_1,
    irBuiltInXPlus1_2,
    irBuiltInXPlus1_3,
    irClose,
    irCloseFile,
    irDec,
    irDefault,
    irDelete,
    irDispose,
    irEof_1,
    irEof_2,
    irEoln,
    irErase,
    irExclude,
    irExit,
    irFail,
    irFilePos_1,
    irFilePos_2,
    irFileSize,
    irFillChar,
    irFinalize_1,
    irFinalize_2,
    irFlush,
    irFreeMem,
    irGetDir,
    irGetMem,
    irGetMemory,
    irGetTypeKind,
    irHalt,
    irHasWeakRef,
    irHi,
    irHigh,
    irInc,
    irInclude,
    irInitialize_1,
    irInitialize_2,
    irIsConstValue,
    irIsManagedType,
    irLength,
    irLo,
    irLow,
    irMemoryBarrier,
    irMove,
    irMulDivInt64_1,
    irMulDivInt64_2,
    irNew,
    irOrd,
    irRead,
    irReadln,
    irReallocMem,
    irRename_1,
    irRename_2,
    irReset,
    irReturnAddress,
    irRewrite,
    irSeek,
    irSeekEof,
    irSeekEoln,
    irSetLength_1,
    irSetLength_2,
    irSetString,
    irSetTextBuf_1,
    irSetTextBuf_2,
    irSizeOf,
    irTruncate,
    irTypeHandle,
    irVal,
    irVarCast,
    irVarCopy,
    irBreak,
    irContinue,
};
inline constexpr int kTIntrinsicRoutineCount = 123;
static_assert(static_cast<int>(TIntrinsicRoutine::irContinue) == kTIntrinsicRoutineCount - 1);
// Slot numbers that the System-unit tables are documented with.
static_assert(static_cast<int>(TIntrinsicRoutine::irAllocMem) == 1);
static_assert(static_cast<int>(TIntrinsicRoutine::irGetMemory) == 78);
static_assert(static_cast<int>(TIntrinsicRoutine::irMove) == 94);

// IntrinsicRoutineVars: the routine element of each value for the current run, or nil. Emptied at the
// start of every build and when the pools are released, so that no run sees an element of an earlier
// one. Kept in this header alone (no library symbol), so that the code model may read it too.
inline std::array<TAbsElement*, kTIntrinsicRoutineCount> IntrinsicRoutineVars{};

inline TAbsElement* IntrinsicRoutineVar(TIntrinsicRoutine r) {
    return IntrinsicRoutineVars[static_cast<std::size_t>(r)];
}
// Identity with the run's element of that routine; nil matches nothing.
inline bool IsIntrinsicRoutineVar(const TAbsElement* Routine, TIntrinsicRoutine r) {
    return Routine != nullptr && Routine == IntrinsicRoutineVars[static_cast<std::size_t>(r)];
}

// The name of a value without its prefix ("AssignFile_1"), as the entry tables write it.
std::string_view IntrinsicRoutineName(TIntrinsicRoutine r);
// The value of such a name (exact spelling); false when there is none.
bool FindIntrinsicRoutine(std::string_view name, TIntrinsicRoutine& r);

} // namespace rux
