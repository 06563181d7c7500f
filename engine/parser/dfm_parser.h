// PDfmPars: the reader of text form files (object Form1: TForm1 ... end). It builds one form-control
// element per form, frame and component with the properties that the form checks need (position and
// size, tab order, caption, font name, hint and shortcut settings, border style and icons, form style
// and position, focus control, OnClick handler, action), links every component to the field of the
// same name in the form's class, marks the units named in qualified values as used, and links
// inherited forms to their ancestor forms. Binary forms are converted to this text form first
// (binary_form_converter.h).
//
// The parser borrows the symbol finder of its module's code parser and runs after the unit has been
// parsed. A malformed form ends in a "DFM Syntax error" (EOwnHandledError); the objects read so far
// stay. Every loop consumes a token per turn, so truncated files end in an error, never in a hang.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/parser/abstract_parser.h"
#include "engine/parser/uses_status.h"
#include "foundation/auto_string_list.h"

namespace rux {

class TAbsElement;
class TDfmObject;
class TSymbolFinder;

class TDfmParser final : public TAbstractParser {
public:
    // The uses lists carry each unit's module index as the object of its entry; the status arrays are
    // the module's own and are marked 1 (interface) or 2 (implementation) for units that form values
    // name. None of them is owned.
    TDfmParser(TCompilerVersion Compiler, TSymbolFinder& SymbolFinder, IAutoStringList UsesIntf,
               IAutoStringList UsesImpl, IUsesStatusArray StatusUsesIntf, IUsesStatusArray StatusUsesImpl);

    // Reads the whole form text (it must outlive the call) of module ModIndex; DfmName is the form
    // file's name for error messages.
    void Parse(std::string_view Source, TModuleIndex ModIndex, std::string_view DfmName);

    // "DFM Syntax error #<n> (<token>) at <file> row <line>" and the form lines before the error.
    [[noreturn]] void SyntaxError(int ErrorNumber) override;

    // The top-level object of the file (nil before one was read).
    TDfmObject* Form() const { return FForm; }

private:
    // The objects of the file, up to its end or the end of its last object.
    void ReadObjects();
    void ReadObject(TDfmObject* Parent, bool Inherited);
    void ReadProperties(TDfmObject* Obj, bool ReadFirstName);
    void SetObjectType(TDfmObject* Obj, std::string_view TypeName, int32_t NameKey);
    bool ReadProperty(TDfmObject* Obj, bool& ReadName);
    void ReadIdentifierValue(TDfmObject* Obj, std::string_view Name, const std::string& Value);
    void ReadStringValue(TDfmObject* Obj, std::string_view Name, const std::string& Value);
    void ReadIntegerValue(TDfmObject* Obj, std::string_view Name, const std::string& Value);
    bool ReadCollectionItem(TDfmObject* Parent);
    void LinkInheritedForms();
    void ReportProgress();
    // The element that a form value names: a member of the form's class, else the symbol of its part
    // before the first point (whose unit is then marked used).
    TAbsElement* LookUpValue(const std::string& Value);
    void MarkUnitUsed(TModuleIndex Module);
    bool IsObjectWord(std::string_view Word, bool& Inherited) const;
    std::string ErrorContextLines(TExpandedLine Line) const;

    TSymbolFinder& FSymbolFinder;
    IAutoStringList FUsesIntf;
    IAutoStringList FUsesImpl;
    IUsesStatusArray FStatusUsesIntf;
    IUsesStatusArray FStatusUsesImpl;
    std::string_view FSource;
    std::string FDfmName;
    int32_t FCurrLevel = 0;
    // Objects and items being read, one inside the other.
    int32_t FDepth = 0;
    static constexpr int32_t kMaxDepth = 1000;
    struct TDepthGuard {
        TDepthGuard(TDfmParser& P);
        ~TDepthGuard() { --P.FDepth; }
        TDfmParser& P;
    };
    TDfmObject* FForm = nullptr;
    // The objects of this file follow this position of the run's form-object list: only they can be
    // inherited forms of this module, so linking does not walk the objects of every form read before.
    int32_t FFirstObjectIndex = 0;
};

} // namespace rux
