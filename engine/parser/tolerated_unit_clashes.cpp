/*
 * Decides whether an identifier found in two modules is one of the known pairs that need no
 * report. The data is one constant table of rows, each holding an identifier and two unit names.
 * IsToleratedUnitClash takes the identifier and the two module names from a pair of elements and
 * walks the table. For each row MatchesToleratedClash compares the identifier first and then the
 * units in both orders, with UnitNameMatches testing one unit against one module name. Nothing
 * here is changed at run time, so the answer depends on the arguments alone.
 */
#include "engine/parser/tolerated_unit_clashes.h"

#include <array>

#include "engine/model/elements/abs_element.h"
#include "foundation/ascii_case.h"

namespace rux {

namespace {

// IsEqualGUID has two equal rows; the second changes no answer.
constexpr std::array<TToleratedUnitClash, 145> kRows{{
    {"AnsiStrAlloc", "AnsiStrings", "SysUtils"},
    {"CSIDL_APPDATA", "SHFolder", "ShlObj"},
    {"CSIDL_LOCAL_APPDATA", "SHFolder", "ShlObj"},
    {"CSIDL_PERSONAL", "SHFolder", "ShlObj"},
    {"CSIDL_PROGRAM_FILES", "SHFolder", "ShlObj"},
    {"SHGetFolderPath", "SHFolder", "ShlObj"},
    {"dupIgnore", "Classes", "Types"},
    {"dupAccept", "Classes", "Types"},
    {"dupError", "Classes", "Types"},
    {"Rect", "Classes", "Types"},
    {"Bounds", "Classes", "Types"},
    {"Point", "Classes", "Types"},
    {"crDefault", "Controls", "UITypes"},
    {"crNone", "Controls", "UITypes"},
    {"crArrow", "Controls", "UITypes"},
    {"crCross", "Controls", "UITypes"},
    {"crIBeam", "Controls", "UITypes"},
    {"crSize", "Controls", "UITypes"},
    {"crSizeNESW", "Controls", "UITypes"},
    {"crSizeNS", "Controls", "UITypes"},
    {"crSizeNWSE", "Controls", "UITypes"},
    {"crSizeWE", "Controls", "UITypes"},
    {"crUpArrow", "Controls", "UITypes"},
    {"crHourGlass", "Controls", "UITypes"},
    {"crDrag", "Controls", "UITypes"},
    {"crNoDrop", "Controls", "UITypes"},
    {"crHSplit", "Controls", "UITypes"},
    {"crVSplit", "Controls", "UITypes"},
    {"crMultiDrag", "Controls", "UITypes"},
    {"crSQLWait", "Controls", "UITypes"},
    {"crNo", "Controls", "UITypes"},
    {"crAppStart", "Controls", "UITypes"},
    {"crHelp", "Controls", "UITypes"},
    {"crHandPoint", "Controls", "UITypes"},
    {"crSizeAll", "Controls", "UITypes"},
    {"mbLeft", "Controls", "UITypes"},
    {"mbRight", "Controls", "UITypes"},
    {"mbMiddle", "Controls", "UITypes"},
    {"mrNone", "Controls", "UITypes"},
    {"mrOk", "Controls", "UITypes"},
    {"mrCancel", "Controls", "UITypes"},
    {"mrAbort", "Controls", "UITypes"},
    {"mrRetry", "Controls", "UITypes"},
    {"mrIgnore", "Controls", "UITypes"},
    {"mrYes", "Controls", "UITypes"},
    {"mrNo", "Controls", "UITypes"},
    {"mrAll", "Controls", "UITypes"},
    {"mrNoToAll", "Controls", "UITypes"},
    {"mrYesToAll", "Controls", "UITypes"},
    {"mrClose", "Controls", "UITypes"},
    {"akLeft", "Controls", "UITypes"},
    {"akTop", "Controls", "UITypes"},
    {"akRight", "Controls", "UITypes"},
    {"akBottom", "Controls", "UITypes"},
    {"dkDrag", "Controls", "UITypes"},
    {"dkDock", "Controls", "UITypes"},
    {"dsDragEnter", "Controls", "UITypes"},
    {"dsDragLeave", "Controls", "UITypes"},
    {"dsDragMove", "Controls", "UITypes"},
    {"igiPan", "Controls", "UITypes"},
    {"Failed", "ActiveX", "Windows"},
    {"Succeeded", "ActiveX", "Windows"},
    {"StringToGUID", "SysUtils", "Win.ComObj"},
    {"GUIDToString", "SysUtils", "Win.ComObj"},
    {"FlatSB_SetScrollProp", "CommCtrl", "FlatSB"},
    {"InitializeFlatSB", "CommCtrl", "FlatSB"},
    {"HMETAFILE", "Graphics", "Windows"},
    {"TBitmap", "Graphics", "Windows"},
    {"IsRectEmpty", "Types", "Windows"},
    {"InflateRect", "Types", "Windows"},
    {"OffsetRect", "Types", "Windows"},
    {"PtInRect", "Types", "Windows"},
    {"RT_RCDATA", "Types", "Windows"},
    {"IDOK", "UITypes", "Windows"},
    {"IDCANCEL", "UITypes", "Windows"},
    {"IDABORT", "UITypes", "Windows"},
    {"IDRETRY", "UITypes", "Windows"},
    {"IDIGNORE", "UITypes", "Windows"},
    {"IDYES", "UITypes", "Windows"},
    {"IDNO", "UITypes", "Windows"},
    {"IDCLOSE", "UITypes", "Windows"},
    {"IDHELP", "UITypes", "Windows"},
    {"IDTRYAGAIN", "UITypes", "Windows"},
    {"IDCONTINUE", "UITypes", "Windows"},
    {"IMN_OPENSTATUSWINDOW", "Imm", "Windows"},
    {"IMN_CHANGECANDIDATE", "Imm", "Windows"},
    {"IMN_CLOSECANDIDATE", "Imm", "Windows"},
    {"IMN_OPENCANDIDATE", "Imm", "Windows"},
    {"IMN_SETCONVERSIONMODE", "Imm", "Windows"},
    {"IMN_SETSENTENCEMODE", "Imm", "Windows"},
    {"IMN_SETOPENSTATUS", "Imm", "Windows"},
    {"IMN_SETCANDIDATEPOS", "Imm", "Windows"},
    {"IMN_SETCOMPOSITIONFONT", "Imm", "Windows"},
    {"IMN_SETCOMPOSITIONWINDOW", "Imm", "Windows"},
    {"IMN_SETSTATUSWINDOWPOS", "Imm", "Windows"},
    {"IMN_GUIDELINE", "Imm", "Windows"},
    {"IMN_PRIVATE", "Imm", "Windows"},
    {"IsEqualGUID", "ActiveX", "SysUtils"},
    {"IsEqualGUID", "ActiveX", "SysUtils"},
    {"SInvalidDate", "RTLConsts", "SysConst"},
    {"SInvalidDateTime", "RTLConsts", "SysConst"},
    {"scLineUp", "StdCtrls", "UITypes"},
    {"scLineDown", "StdCtrls", "UITypes"},
    {"scPageUp", "StdCtrls", "UITypes"},
    {"scPageDown", "StdCtrls", "UITypes"},
    {"scPosition", "StdCtrls", "UITypes"},
    {"scTrack", "StdCtrls", "UITypes"},
    {"scTop", "StdCtrls", "UITypes"},
    {"scBottom", "StdCtrls", "UITypes"},
    {"scEndScroll", "StdCtrls", "UITypes"},
    {"ssNone", "StdCtrls", "UITypes"},
    {"ssHorizontal", "StdCtrls", "UITypes"},
    {"ssVertical", "StdCtrls", "UITypes"},
    {"ssBoth", "StdCtrls", "UITypes"},
    {"XFORM", "TpcShrd", "Windows"},
    {"Sleep", "SysUtils", "Windows"},
    {"INVALID_HANDLE_VALUE", "SysUtils", "Windows"},
    {"SIndexOutOfRange", "Consts", "RTLConsts"},
    {"STooManyDeleted", "Consts", "RTLConsts"},
    {"SGridTooLarge", "Consts", "RTLConsts"},
    {"SFixedColTooBig", "Consts", "RTLConsts"},
    {"SFixedRowTooBig", "Consts", "RTLConsts"},
    {"SInvalidStringGridOp", "Consts", "RTLConsts"},
    {"TTrackMouseEvent", "CommCtrl", "Windows"},
    {"HOVER_DEFAULT", "CommCtrl", "Windows"},
    {"TME_LEAVE", "CommCtrl", "Windows"},
    {"TME_NONCLIENT", "CommCtrl", "Windows"},
    {"IMAGE_BITMAP", "CommCtrl", "Windows"},
    {"GUID_NULL", "ActiveX", "Types"},
    {"WM_CONTEXTMENU", "Messages", "RichEdit"},
    {"WM_PRINTCLIENT", "Messages", "RichEdit"},
    {"WM_MOUSELEAVE", "CommCtrl", "Messages"},
    {"SM_XVIRTUALSCREEN", "MultiMon", "Windows"},
    {"SM_YVIRTUALSCREEN", "MultiMon", "Windows"},
    {"SM_CXVIRTUALSCREEN", "MultiMon", "Windows"},
    {"SM_CYVIRTUALSCREEN", "MultiMon", "Windows"},
    {"SM_CMONITORS", "MultiMon", "Windows"},
    {"WM_IME_STARTCOMPOSITION", "Imm", "Messages"},
    {"WM_IME_ENDCOMPOSITION", "Imm", "Messages"},
    {"STATE_SYSTEM_UNAVAILABLE", "OleAcc", "Windows"},
    {"STATE_SYSTEM_INVISIBLE", "OleAcc", "Windows"},
    {"STATE_SYSTEM_CHECKED", "OleAcc", "Windows"},
    {"STATE_SYSTEM_FOCUSED", "OleAcc", "Windows"},
    {"STATE_SYSTEM_FOCUSABLE", "OleAcc", "Windows"},
    {"STATE_SYSTEM_HOTTRACKED", "OleAcc", "Windows"},
}};

} // namespace

// The span views the constant table itself, so it stays valid for the whole run and callers need
// not copy the rows.
std::span<const TToleratedUnitClash> ToleratedUnitClashes() {
    return kRows;
}

// Compares the tail of ModuleName with Unit and then requires that tail to begin the name or to
// follow a point. For "System.Win.ComObj" and "Win.ComObj" the tail starts at 17 - 10 = 7, the
// character at 6 is a point, and the answer is true. A module named just "ComObj" is shorter than
// that unit text and does not match.
bool UnitNameMatches(std::string_view ModuleName, std::string_view Unit) {
    // The size test must come before the subtraction below, which is unsigned and would wrap for a
    // module name shorter than the unit. An empty unit is refused because an empty tail would
    // compare equal to it.
    if (Unit.empty() || ModuleName.size() < Unit.size()) return false;
    const std::size_t start = ModuleName.size() - Unit.size();
    if (!SameTextAscii(ModuleName.substr(start), Unit)) return false;
    return start == 0 || ModuleName[start - 1] == '.';
}

// Tests a single row without touching any element, so it can be called with plain names. The
// identifier and both modules must fit the same row; an identifier that is listed with other units
// gives false.
bool MatchesToleratedClash(std::string_view Name, std::string_view M1, std::string_view M2,
                           const TToleratedUnitClash& Row) {
    // TBitmap is the one row whose identifier must be spelled exactly.
    const bool nameMatches = Row.Name == "TBitmap" ? Name == Row.Name : SameTextAscii(Name, Row.Name);
    // The identifier settles nearly all rows, so the up to four unit comparisons are made only for
    // a row that names it.
    if (!nameMatches) return false;
    // Each unit of the row needs a module of its own. With the row for TBitmap, "Vcl.Graphics" and
    // "Winapi.Windows" match whichever comes first, but two modules that both match "Windows" do
    // not.
    return (UnitNameMatches(M1, Row.UnitA) && UnitNameMatches(M2, Row.UnitB)) ||
           (UnitNameMatches(M1, Row.UnitB) && UnitNameMatches(M2, Row.UnitA));
}

// The two elements are taken to have the same name: only the name of Obj is looked up, and that of
// Other is never compared.
bool IsToleratedUnitClash(const TAbsElement* Obj, const TAbsElement* Other) {
    // The null tests stand first because the other conditions call through both pointers. A module
    // index of -1 marks an element without a module, for which there is no unit name to compare.
    if (!Obj || !Other || Obj->PreDefined() || Other->PreDefined() || Obj->ModuleIndex() == -1 ||
        Other->ModuleIndex() == -1)
        return false;
    // The three texts are fetched once, ahead of the loop, and held in local strings. The
    // comparisons receive views of them, so the strings must live until the loop is done.
    const std::string m1 = Obj->ModuleName();
    const std::string m2 = Other->ModuleName();
    const std::string name = Obj->Name();
    // The first matching row ends the search, so the order of the rows affects only the time taken
    // and not the answer.
    for (const TToleratedUnitClash& row : kRows)
        if (MatchesToleratedClash(name, m1, m2, row)) return true;
    // Also reached when the identifier is listed but the modules are not its pair: Point is
    // tolerated for Classes and Types, not for Classes and Windows.
    return false;
}

} // namespace rux
