#include "engine/checks/buffer_arguments.h"

#include <gtest/gtest.h>

#include "engine/predefined/intrinsic_routine.h"
#include "tests/support/element_world.h"

namespace rux {

namespace {

// A routine of the given unit (module 3) with the given name.
TAbsSubprog* Routine(test::ElementWorld& W, std::string_view Unit, std::string_view Name) {
    const TModuleIndex module = static_cast<TModuleIndex>(3 + W.Run.Names.size());
    W.Run.Names[module] = std::string(Unit);
    return W.Declare<TPascalFunction>(Name, 1, TElementFlags::efInterfaced_Scope, module);
}

} // namespace

TEST(BufferArguments, RoutinesByUnitAndPosition) {
    test::ElementWorld W;
    InitBufferRoutineKeys();
    struct TCase {
        const char* Unit;
        const char* Name;
        int Arg;
        bool Buffer;
    };
    const TCase cases[] = {
        {"Winapi.Windows", "GetWindowTextW", 1, true},
        {"Winapi.Windows", "GetWindowTextW", 0, false},
        {"windows", "MOVEMEMORY", 0, true},
        {"Windows", "ReadFile", 1, true},
        {"Windows", "ReadFile", 3, true},
        {"Windows", "ReadFile", 2, false},
        {"Windows", "AccessCheckByTypeAndAuditAlarmW", 15, true},
        {"Windows", "AccessCheckByTypeAndAuditAlarmW", 12, false},
        {"Windows", "CreateProcessW", 9, true},
        {"Windows", "GetWindowTextW", 16, false},
        {"Windows", "GetWindowTextW", -1, false},
        {"System.SysUtils", "StrLCopy", 0, true},
        {"system.sysutils", "strlcopy", 1, false},
        {"SysUtils", "GetWindowTextW", 1, false},
        {"ShlObj", "SHGetSpecialFolderPathW", 1, true},
        {"Vcl.FileCtrl", "SelectDirectory", 2, true},
        {"SHFolder", "SHGetFolderPath", 4, true},
        {"ShLwApi", "PathCanonicalize", 0, true},
        {"MyWindows", "GetWindowTextW", 1, false},
        {"Windows", "NotListed", 0, false},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(IsBufferArgument(Routine(W, c.Unit, c.Name), c.Arg), c.Buffer)
            << c.Unit << "." << c.Name << " " << c.Arg;
    EXPECT_FALSE(IsBufferArgument(nullptr, 0));
}

TEST(BufferArguments, SetStringReadsItsBuffer) {
    test::ElementWorld W;
    InitBufferRoutineKeys();
    const auto saved = IntrinsicRoutineVars;
    TAbsSubprog* setString = W.Declare<TPascalProcedure>("SetString", 1, TElementFlags::efSystem_Scope, 1);
    IntrinsicRoutineVars[static_cast<std::size_t>(TIntrinsicRoutine::irSetString)] = setString;
    // SetString(S, Buffer, Length) copies from the buffer into S: the buffer is read, not written.
    EXPECT_FALSE(IsBufferArgument(setString, 1));
    EXPECT_FALSE(IsBufferArgument(setString, 0));
    // A routine of the program's own that is only named SetString is not the intrinsic one.
    EXPECT_FALSE(IsBufferArgument(Routine(W, "Unit2", "SetString"), 1));
    IntrinsicRoutineVars = saved;
}

TEST(BufferArguments, TablesHoldEveryListedName) {
    test::ElementWorld W;
    const std::int32_t before = NameTable()->Count();
    InitBufferRoutineKeys();
    // 658 names of unit Windows and 19 of the other units, none of them interned before.
    EXPECT_EQ(NameTable()->Count() - before, 658 + 19);
}

} // namespace rux
