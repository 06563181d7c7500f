#include "engine/predefined/predefined_table_runner.h"

#include <vector>

#include "engine/model/elements/pascal_type.h"
#include "engine/model/elements/subprogram.h"
#include "engine/predefined/intrinsic_routine.h"
#include "engine/predefined/intrinsic_types.h"
#include "engine/predefined/predefined_build_ops.h"
#include "engine/predefined/predefined_table.h"

namespace rux {

namespace {

using K = TPredefEntryKind;

class TRunner {
public:
    explicit TRunner(const TPredefTable& Table)
        : FTable(Table), FTypes(Table.Entries.size(), nullptr), FFound(Table.TypeNames.size(), nullptr) {}

    void Run() {
        for (std::size_t i = 0; i < FTable.Entries.size(); ++i)
            Apply(i, FTable.Entries[i]);
        LinkPointerTargets();
    }

private:
    const TPredefTable& FTable;
    // The type made by each type or root entry, for the owner and outer columns of later entries.
    std::vector<TPascalType*> FTypes;
    // The first registered type of each type name, once found: later types of the same name never
    // displace it, so a found answer holds for the rest of the build. Fallbacks are not cached.
    std::vector<TPascalType*> FFound;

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
        if (e.Kind == K::pkRoot)
            return e.TypeKind == TPascalKindOfType::ktClass ? PredefRootClass() : PredefRootInterface();
        return FTypes[static_cast<std::size_t>(Entry)];
    }

    // A pointer type is often declared before the type it points to (PGUID before TGUID), so its target
    // is looked up once the whole table is made: the first type of that name, or none when no type bears
    // it (no fallback to the type made last, which would dereference to an unrelated type).
    void LinkPointerTargets() {
        for (std::size_t i = 0; i < FTable.Entries.size(); ++i) {
            const TPredefEntry& e = FTable.Entries[i];
            if (e.Kind != K::pkType || e.Target == 0 || !FTypes[i]) continue;
            if (TPascalType* target = Target(FTable.TypeNames[e.Target])) FTypes[i]->SetBaseType(target);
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
            predef::MakeParameter(Sub, p.Kind, Resolve(p.Type), p.HasDefault, Intrinsic);
        }
    }

    static void Store(int16_t Slot, TAbsElement* Element) {
        if (Slot != kNoSlot) IntrinsicRoutineVars[static_cast<std::size_t>(Slot)] = Element;
    }

    void Apply(std::size_t Index, const TPredefEntry& e) {
        switch (e.Kind) {
        case K::pkVar:
            predef::MakeVariable(e.Name, Resolve(e.Type), e.Directives, e.Intrinsic);
            break;
        case K::pkConst:
            predef::MakeConstant(e.Name, e.TypeKind, e.Intrinsic, TypeOf(e.Owner), e.HasValue, e.Value);
            break;
        case K::pkType:
            FTypes[Index] =
                predef::MakeType(e.Name, e.TypeKind, e.Intrinsic, e.GenericCount, TypeOf(e.Outer));
            break;
        case K::pkRoot:
            FTypes[Index] = predef::MakeRootType(e.Name, e.TypeKind);
            break;
        case K::pkField:
            predef::MakeField(e.Name, Resolve(e.Type), TypeOf(e.Owner),
                              static_cast<TElementFlags>(e.Visibility), e.Directives);
            break;
        case K::pkMember: {
            TAbsSubprog* m =
                predef::TakeMember(e.IdKind, e.Name, static_cast<TElementFlags>(e.Visibility), e.ClassMethod);
            Params(m, e, false);
            if (e.Type != 0 && (m->IsExactlyStrucFunction() || m->IsExactlyOperator())) {
                const predef::TResolvedType result = Resolve(e.Type);
                predef::FinishMember(m, e.Directives, &result, TypeOf(e.Owner));
            } else {
                predef::FinishMember(m, e.Directives, nullptr, TypeOf(e.Owner));
            }
            break;
        }
        case K::pkFunc: {
            TPascalFunction* f = predef::MakeFunction(e.Name, Resolve(e.Type), e.Directives, e.Intrinsic);
            Params(f, e, e.Intrinsic);
            Store(e.Slot, f);
            break;
        }
        case K::pkProc: {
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

} // namespace rux
