// PRefRegistrator: the one place where the code parser turns a resolved identifier at a syntactic
// position into a reference in the element's reference list (read, set, passed as var parameter,
// typecast, reached through a with statement ...). Besides adding the reference it marks the uses-clause
// entry of the declaring unit as used, records identifiers spelled with another letter case than their
// declaration, records calls of overloaded subprogram whose overload is not known yet, links a member
// access to the reference of the structured variable before the point, and notes which class reference
// a variable was last assigned. Nothing is raised.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/model/elements/element_flags.h"
#include "engine/model/references/reference_kind.h"
#include "engine/model/source_location.h"
#include "engine/parser/uses_status.h"
#include "foundation/auto_string_list.h"
#include "foundation/parser_vocabulary.h"

namespace rux {

class TAbsBaseElement;
class TAbsSubprog;
class TCodeStructures;
class TOverloadCallsStack;
class TParserContext;
class TPascalParameter;

class TRefRegistrator {
public:
    // The uses lists carry each unit's module index as the object of its entry; the status arrays are
    // the parser's own, filled here. Structures (may be nil) receives the identifiers of bad case.
    TRefRegistrator(TParserContext& Context, TOverloadCallsStack* OverloadCalls, TModuleIndex ModIndex,
                    bool Reported, TCodeStructures* Structures, IAutoStringList UsesImpl,
                    IAutoStringList UsesIntf, IUsesStatusArray StatusUsesImpl,
                    IUsesStatusArray StatusUsesIntf);

    void SetModIndex(TModuleIndex M) {
        FModIndex = M;
        ForgetMarkedUnits();
    }
    void SetReported(bool V) { FReported = V; }

    void AddDeclarationBegins(TLoc Loc, TAbsBaseElement* Obj);
    void AddImplementationBegins(TLoc Loc, TAbsSubprog* Sub);
    void AddPlainRead(TLoc Loc, TAbsBaseElement* Obj, bool IsAsmCode, bool IsSafeRead);
    // Obj passed as actual parameter ParamNum (0 = first) to the formal parameter Param (nil: none). Through
    // holds the kinds that the way Obj is reached gives (kfNotSelf for a member of a with object).
    void AddParamRef(TLoc Loc, TAbsBaseElement* Obj, TPascalParameter* Param, std::string_view Name,
                     int32_t ParamNum, TKindSet Through = {});
    // Obj passed to a parameter of which only the kind is known (a call through a procedural variable).
    void AddParamRefOfKind(TLoc Loc, TAbsBaseElement* Obj, TElementFlags ParamKind, std::string_view Name,
                           TKindSet Through = {});
    // A read or call of Obj; Prior is the element found just before it.
    void AddReadRef(TLoc Loc, TAbsBaseElement* Obj, TKindSet Kind, TAbsBaseElement* Prior,
                    std::string_view Name);
    void AddSetRef(TLoc Loc, TAbsBaseElement* Obj, TKindSet Kind, std::string_view Name);
    void AddRefToElement(TLoc Loc, TAbsBaseElement* Obj, std::string_view Name, TKindSet Kind);
    void CheckNameCase(TLoc Loc, const TAbsBaseElement* Obj, std::string_view Name);
    void MarkUnitUsed(TModuleIndex ModIndex);
    // The overload chosen for Receiver.Method(...) is the member used at Receiver's reference RefIndex.
    void LinkResolvedOverload(TAbsBaseElement* Receiver, int32_t RefIndex, TAbsSubprog* Chosen);
    // The uses lists' module indexes have changed: every unit is marked afresh.
    void ForgetMarkedUnits() { FMarkedUnits.clear(); }

private:
    // The reference of an argument whose parameter kind is Kind (Inc and Dec steps included).
    void AddArgumentRef(TLoc Loc, TAbsBaseElement* Obj, TKindSet Kind, TPascalParameter* Param,
                        std::string_view Name, int32_t ParamNum);
    // The argument of the intrinsic Inc or Dec; false when this step did nothing.
    bool IncDecStep(TMinorCodeType CodeType, TLoc Loc, TAbsBaseElement* Obj, TPascalParameter* Param,
                    std::string_view Name, int32_t ParamNum, TKindSet Through);
    void TypecastMark(const TAbsBaseElement* Obj, TKindSet& Kind) const;
    // A member referenced inside a with block: its owner is read there too (WithBlockOwnerRead).
    bool InWithBlockAsMember(const TAbsBaseElement* Obj) const;
    [[gnu::noinline]] void WithBlockOwnerRead(TLoc Loc, const TAbsBaseElement* Obj, TKindSet Kind);
    // A member of a structure read or set right after the element found before it: that element's last
    // reference is marked as a member access through it. The common case, no structure member or
    // nothing found before, is decided inline; the rest is out of line.
    void MemberLink(TAbsBaseElement* Obj);
    [[gnu::noinline]] void LinkMemberToLastFound(TAbsBaseElement* Obj);
    // Obj is a member of the type of the element found before the point.
    bool IsMemberOfLastFound(const TAbsBaseElement* Obj) const;
    void ClassRefToLastAssigned(const TAbsBaseElement* Prior);

    TParserContext& FContext;
    TOverloadCallsStack* FOverloadCalls;
    TModuleIndex FModIndex;
    bool FReported;
    TCodeStructures* FStructures;
    IAutoStringList FUsesImpl;
    IAutoStringList FUsesIntf;
    IUsesStatusArray FStatusUsesImpl;
    IUsesStatusArray FStatusUsesIntf;
    // The units that MarkUnitUsed has marked (by module index) while the section group and the sizes
    // of the uses lists were those of FMarkedFor: marking such a unit again would change nothing.
    struct TMarkedFor {
        int Group = -1;
        int32_t NumIntf = -1;
        int32_t NumImpl = -1;
        bool operator==(const TMarkedFor&) const = default;
    };
    TMarkedFor FMarkedFor;
    std::vector<bool> FMarkedUnits;
};
using IRefRegistrator = std::shared_ptr<TRefRegistrator>;

} // namespace rux
