#include "engine/predefined/predefined_table_runner.h"

#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/model/elements/pascal_type.h"
#include "engine/model/elements/subprogram.h"
#include "engine/predefined/intrinsic_routine.h"
#include "engine/predefined/intrinsic_types.h"
#include "engine/predefined/predefined_build_ops.h"
#include "engine/predefined/predefined_table.h"
#include "foundation/ascii_case.h"
#include "foundation/exceptions.h"

namespace rux {

namespace {

using PEK = TPredefEntryKind;

class TRunner {
public:
    explicit TRunner(const TPredefTable& Table)
        : FTable(Table), FTypes(Table.Entries.size(), nullptr), FFound(Table.TypeNames.size(), nullptr),
          FMadeByTable(Table.TypeNames.size(), false) {}

    void Run() {
        MarkNamesTheTableMakes();
        for (std::size_t i = 0; i < FTable.Entries.size(); ++i)
            Apply(i, FTable.Entries[i]);
        BindForwardNames();
        LinkTargets();
    }

private:
    const TPredefTable& FTable;
    // The type made by each type or root entry, for the owner and outer columns of later entries.
    std::vector<TPascalType*> FTypes;
    // The first registered type of each type name, once found: later types of the same name never
    // displace it, so a found answer holds for the rest of the build. Fallbacks are not cached.
    std::vector<TPascalType*> FFound;
    // The type names that a type or root entry of the table bears (a generic one with its count).
    std::vector<bool> FMadeByTable;
    // Elements whose type name the table makes only after them (TObject.ClassType: TClass), with that
    // name: they take the type made last for now and the named type once the table is made.
    std::vector<std::pair<TAbsTypedElement*, uint16_t>> FForward;

    void MarkNamesTheTableMakes() {
        std::unordered_set<std::string> made;
        for (const TPredefEntry& e : FTable.Entries) {
            if (e.Kind != PEK::pkType && e.Kind != PEK::pkRoot) continue;
            std::string name = AsciiLowerCase(e.Name);
            if (e.GenericCount > 0) {
                name.push_back('<');
                name.append(std::to_string(e.GenericCount));
                name.push_back('>');
            }
            made.insert(std::move(name));
        }
        for (std::size_t i = 1; i < FTable.TypeNames.size(); ++i)
            FMadeByTable[i] = FTable.TypeNames[i].Word == TPredefTypeWord::twLookup &&
                              made.count(FTable.TypeNames[i].Lower) > 0;
    }

    void NoteIfForward(TAbsTypedElement* Element, uint16_t Index) {
        if (Element && Index != 0 && FMadeByTable[Index] && !FFound[Index])
            FForward.emplace_back(Element, Index);
    }

    void BindForwardNames() {
        for (const auto& [element, index] : FForward) {
            const TPredefTypeName& n = FTable.TypeNames[index];
            bool found = false;
            const predef::TResolvedType r = predef::ResolveLookup(n.Lower, n.Text, found);
            if (found) predef::Retype(element, r);
        }
    }

    predef::TResolvedType Resolve(uint16_t Index) {
        if (Index == 0) return {};
        const TPredefTypeName& n = FTable.TypeNames[Index];
        if (n.Word != TPredefTypeWord::twLookup) return predef::ResolveWord(n.Word);
        if (TPascalType* t = FFound[Index]) return {t, t->PasTypeKind()};
        bool found = false;
        const predef::TResolvedType r = predef::ResolveLookup(n.Lower, n.Text, found);
        if (found) FFound[Index] = r.Type;
        return r;
    }

    TPascalType* TypeOf(int32_t Entry) const {
        if (Entry < 0) return nullptr;
        const TPredefEntry& e = FTable.Entries[static_cast<std::size_t>(Entry)];
        // Members of a root go to the root class or interface as it stands when they are made.
        if (e.Kind == PEK::pkRoot)
            return e.TypeKind == TPascalKindOfType::ktClass ? PredefRootClass() : PredefRootInterface();
        return FTypes[static_cast<std::size_t>(Entry)];
    }

    // A pointer type is often declared before the type it points to (PGUID before TGUID), so its target
    // is looked up once the whole table is made: the first type of that name, or none when no type bears
    // it (no fallback to the type made last, which would dereference to an unrelated type). A class
    // reference's class is its owner, as for a class reference declared in source.
    void LinkTargets() {
        for (std::size_t i = 0; i < FTable.Entries.size(); ++i) {
            const TPredefEntry& e = FTable.Entries[i];
            if (e.Kind != PEK::pkType || e.Target == 0 || !FTypes[i]) continue;
            TPascalType* target = Target(FTable.TypeNames[e.Target]);
            if (!target) continue;
            if (e.TypeKind == TPascalKindOfType::ktClassRef)
                FTypes[i]->SetOwner(target);
            else
                FTypes[i]->SetBaseType(target);
        }
    }

    static TPascalType* Target(const TPredefTypeName& n) {
        if (n.Word == TPredefTypeWord::twLookup) {
            bool found = false;
            const predef::TResolvedType r = predef::ResolveLookup(n.Lower, n.Text, found);
            return found ? r.Type : nullptr;
        }
        // "string" points to the string type of the target, "pointer" to Pointer.
        const predef::TResolvedType r = predef::ResolveWord(n.Word);
        return r.Type ? r.Type : PredefinedTypeOfKind(r.Kind);
    }

    void Params(TAbsSubprog* Sub, const TPredefEntry& e, bool Intrinsic) {
        for (uint32_t i = 0; i < e.ParamCount; ++i) {
            const TPredefParam& p = FTable.Params[e.FirstParam + i];
            NoteIfForward(predef::MakeParameter(Sub, p.Kind, Resolve(p.Type), p.HasDefault, Intrinsic),
                          p.Type);
        }
    }

    static void Store(int16_t Slot, TAbsElement* Element) {
        if (Slot != kNoSlot) IntrinsicRoutineVars[static_cast<std::size_t>(Slot)] = Element;
    }

    void Apply(std::size_t Index, const TPredefEntry& e) {
        switch (e.Kind) {
        case PEK::pkVar:
            NoteIfForward(predef::MakeVariable(e.Name, Resolve(e.Type), e.Directives, e.Intrinsic), e.Type);
            break;
        case PEK::pkConst:
            predef::MakeConstant(e.Name, e.TypeKind, e.Intrinsic, TypeOf(e.Owner), e.HasValue, e.Value);
            break;
        case PEK::pkType:
            FTypes[Index] =
                predef::MakeType(e.Name, e.TypeKind, e.Intrinsic, e.GenericCount, TypeOf(e.Outer));
            break;
        case PEK::pkRoot:
            FTypes[Index] = predef::MakeRootType(e.Name, e.TypeKind);
            break;
        case PEK::pkField:
            NoteIfForward(predef::MakeField(e.Name, Resolve(e.Type), TypeOf(e.Owner),
                                            static_cast<TElementFlags>(e.Visibility), e.Directives),
                          e.Type);
            break;
        case PEK::pkMember: {
            TAbsSubprog* m =
                predef::TakeMember(e.IdKind, e.Name, static_cast<TElementFlags>(e.Visibility), e.ClassMethod);
            Params(m, e, false);
            if (e.Type != 0 && (m->IsExactlyStrucFunction() || m->IsExactlyOperator())) {
                const predef::TResolvedType result = Resolve(e.Type);
                predef::FinishMember(m, e.Directives, &result, TypeOf(e.Owner));
                NoteIfForward(static_cast<TPascalFunction*>(m)->ResultVar(), e.Type);
            } else {
                predef::FinishMember(m, e.Directives, nullptr, TypeOf(e.Owner));
            }
            break;
        }
        case PEK::pkFunc: {
            TPascalFunction* f = predef::MakeFunction(e.Name, Resolve(e.Type), e.Directives, e.Intrinsic);
            NoteIfForward(f->ResultVar(), e.Type);
            Params(f, e, e.Intrinsic);
            Store(e.Slot, f);
            break;
        }
        case PEK::pkProc: {
            TPascalProcedure* p = predef::MakeProcedure(e.Name, e.Directives, e.Intrinsic);
            Params(p, e, e.Intrinsic);
            Store(e.Slot, p);
            break;
        }
        }
    }
};

} // namespace

void RunPredefTable(const TPredefTable& Table) {
    predef::Lists();
    TRunner(Table).Run();
}

void RunPredefTableNamed(std::string_view TableName) {
    const TPredefTable* table = FindPredefTable(TableName);
    if (!table) throw EInternalError("The predefined table " + std::string(TableName) + " is not embedded");
    RunPredefTable(*table);
}

} // namespace rux
