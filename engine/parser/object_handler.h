// PObjectHandler: creates the code-model element of each declaration the code parser meets. Every
// element is taken from the element pool of its class, named, located and scoped, entered in the
// run's identifier list of its kind and, where the kind is visible by plain name, registered as a symbol
// (a pending local in local scope, else straight into the symbol table). Interface declarations are also
// listed among the module's InterfacedIds, which other modules import. The code model uses it to copy
// the members of a generic type (AddAnObject). It owns nothing.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/model/elements/element_flags.h"
#include "engine/model/services/parser_services.h"
#include "engine/model/source_location.h"

namespace rux {

class TAbsBaseElement;
class TAbsSubprog;
class TJumpLabel;
class TModule;
class TParserContext;
class TPascalConstant;
class TPascalConstructor;
class TPascalDestructor;
class TPascalField;
class TPascalOperator;
class TPascalParameter;
class TPascalProperty;
class TPascalStrucFunction;
class TPascalStrucProcedure;
class TPascalType;
class TPascalVariable;
class TRefRegistrator;
class TSymbolFinder;

class TObjectHandler final : public IElementFactory {
public:
    TObjectHandler(TParserContext& Context, TRefRegistrator* RefRegistrator, TSymbolFinder* SymbolFinder);

    // The element named by the context's current token text.
    TPascalConstant* AddConst(TLoc Loc, TPascalType* ClassOwner, bool IsResource);
    TPascalConstant* AddEnumConst(TLoc Loc, TAbsBaseElement* Owner);
    TPascalVariable* AddVar(TLoc Loc);
    TPascalParameter* AddParameter(TLoc Loc, TElementFlags TypeOfParam);
    // A parameter read before its subprogram was known becomes Sub's next parameter.
    void AdoptParameter(TPascalParameter* P, TAbsSubprog* Sub);
    TJumpLabel* AddLabel(TLoc Loc);
    // Elements named by the caller.
    TPascalType* AddType(std::string_view Name, TPascalType* ClassOwner, TLoc Loc);
    TPascalField* AddField(TLoc Loc, std::string_view Name, TElementFlags StrucScope, bool IsClassData);
    TPascalProperty* AddProperty(std::string_view Name, TLoc Loc, TElementFlags StrucScope);
    TModule* AddModule(std::string_view Name, TLoc Loc, TElementFlags ModuleType);
    TAbsSubprog* AddProc(std::string_view Name, TLoc Loc);
    TAbsSubprog* AddFunc(std::string_view Name, TLoc Loc);
    TPascalConstructor* AddConstructor(std::string_view Name, TLoc Loc, TElementFlags StrucScope);
    TPascalDestructor* AddDestructor(std::string_view Name, TLoc Loc, TElementFlags StrucScope);
    TPascalStrucProcedure* AddStrucProcedure(std::string_view Name, TLoc Loc, TElementFlags StrucScope);
    TPascalStrucFunction* AddStrucFunction(std::string_view Name, TLoc Loc, TElementFlags StrucScope,
                                           bool OwnerIsInterface);
    // A record operator is chained with the last operator of the same record (Owner), both marked
    // overload, and both appended to Overloads (may be nil).
    TPascalOperator* AddStrucOperator(std::string_view Name, TLoc Loc, TElementFlags StrucScope,
                                      TPascalType* Owner, std::vector<TAbsBaseElement*>* Overloads);

    // By exact element class: types, methods, fields, constructors, destructors, operators, properties
    // and constants; any other class raises "ERROR in AddObject".
    TAbsBaseElement* AddAnObject(TElementClass ElementClass, std::string_view Name, TLoc Loc,
                                 TElementFlags ClassScope, bool OwnerIsInterface) override;

    TRefRegistrator* RefRegistrator() const { return FRefRegistrator; }

private:
    bool ClassMemberFlag() const;
    void Interfaced(TAbsBaseElement* Obj);

    TParserContext& FContext;
    TRefRegistrator* FRefRegistrator;
    TSymbolFinder* FSymbolFinder;
};
using IObjectHandler = std::shared_ptr<TObjectHandler>;

} // namespace rux
