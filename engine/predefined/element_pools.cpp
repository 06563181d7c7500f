/*
 * Hands out parser elements from typed pools whose objects lie in one arena per set of pools.
 * There are two sets, one for the current run and one for kept elements, and the takers reach the
 * right one through Pools(), which GTakingPools steers. A taker fetches an empty object and then
 * fills in what its class needs. SetUpElementPools must come before the first take of a run and
 * ReleaseElementPools after the last use of its elements; both detach the kept elements and the
 * predefined references before the run's objects are destroyed.
 */
#include "engine/predefined/element_pools.h"

#include "engine/model/references/ref_block_arena.h"
#include "engine/predefined/kept_predefined.h"
#include "engine/predefined/predefined_state.h"

namespace rux {

namespace {

// The 19 pools, in the order in which they are set up.
struct TElementPools {
    // The memory of every pool's objects, taken back once all of them are destroyed and kept for the
    // next run.
    TChunkArena Memory;
    TObjectPool<TPascalField> Fields;
    TObjectPool<TPascalStrucFunction> StrucFunctions;
    TObjectPool<TPascalStrucProcedure> StrucProcedures;
    TObjectPool<TPascalOperator> Operators;
    TObjectPool<TPascalConstant> Constants;
    TObjectPool<TPascalConstructor> Constructors;
    TObjectPool<TPascalDestructor> Destructors;
    TObjectPool<TDfmObject> DfmObjects;
    TObjectPool<TPascalFunction> Functions;
    TObjectPool<TPascalParameter> Parameters;
    TObjectPool<TPascalProcedure> Procedures;
    TObjectPool<TPascalProperty> Properties;
    TObjectPool<TPascalPropertyInstance> PropertyInstances;
    TObjectPool<TPascalFieldInstance> FieldInstances;
    TObjectPool<TPascalType> Types;
    TObjectPool<TPascalVariable> Variables;
    TObjectPool<TJumpLabel> JumpLabels;
    TObjectPool<TModule> Modules;
    TObjectPool<TModuleBlock> ModuleBlocks;

    // TObjectPool has no destructor of its own that destroys its objects, so this must be done
    // here, while the pools and Memory still exist.
    ~TElementPools() { Release(); }

    // F is called with a different pool type each time, so it has to be a generic callable. A new
    // pool must be added here as well as in SetUp, Release and WithPool; one left out here would
    // be skipped by ForEachKeptElement.
    template <class F> void ForEachPool(F&& f) {
        f(Fields);
        f(StrucFunctions);
        f(StrucProcedures);
        f(Operators);
        f(Constants);
        f(Constructors);
        f(Destructors);
        f(DfmObjects);
        f(Functions);
        f(Parameters);
        f(Procedures);
        f(Properties);
        f(PropertyInstances);
        f(FieldInstances);
        f(Types);
        f(Variables);
        f(JumpLabels);
        f(Modules);
        f(ModuleBlocks);
    }

    void SetUp() {
        // Runs before the first pool is set up because it also resets the shared arena. Each
        // pool's own SetUp destroys only its objects and leaves the arena alone.
        Release();
        // The numbers are the initial capacity and the growth step, both in slots. Nothing is
        // constructed yet: the first take makes 16 objects, not 2048. The 2049th take raises the
        // capacity to 2112 and makes a block of 64.
        Fields.SetUp(2048, 64, Memory);
        StrucFunctions.SetUp(2048, 64, Memory);
        StrucProcedures.SetUp(2048, 64, Memory);
        // A small pool shows the block sizes well: blocks of 16, 16 and 32 fill the 64 slots, and
        // the 65th take raises the capacity to 72 and makes 8 more objects.
        Operators.SetUp(64, 8, Memory);
        Constants.SetUp(2048, 64, Memory);
        Constructors.SetUp(256, 16, Memory);
        Destructors.SetUp(256, 16, Memory);
        DfmObjects.SetUp(1024, 64, Memory);
        Functions.SetUp(2048, 64, Memory);
        Parameters.SetUp(8192, 64, Memory);
        Procedures.SetUp(2048, 64, Memory);
        Properties.SetUp(2048, 64, Memory);
        PropertyInstances.SetUp(2048, 64, Memory);
        FieldInstances.SetUp(8192, 256, Memory);
        Types.SetUp(2048, 64, Memory);
        Variables.SetUp(8192, 64, Memory);
        JumpLabels.SetUp(64, 8, Memory);
        Modules.SetUp(256, 16, Memory);
        ModuleBlocks.SetUp(256, 16, Memory);
    }

    // Goes through the pools in nearly the reverse order of SetUp, except that Properties come
    // before PropertyInstances. The arena is reset last, since the destructors still run on
    // objects in its memory. A second call in a row destroys nothing, because the block lists are
    // already empty.
    void Release() noexcept {
        ModuleBlocks.Release();
        Modules.Release();
        JumpLabels.Release();
        Variables.Release();
        Types.Release();
        FieldInstances.Release();
        Properties.Release();
        PropertyInstances.Release();
        Procedures.Release();
        Parameters.Release();
        Functions.Release();
        DfmObjects.Release();
        Destructors.Release();
        Constructors.Release();
        Constants.Release();
        Operators.Release();
        StrucProcedures.Release();
        StrucFunctions.Release();
        Fields.Release();
        // The memory stays for the next run's objects.
        Memory.Reset();
    }
};

TElementPools& RunPools() {
    // The arena of the elements' reference lists is made first, so that it outlives the pools.
    RunRefBlockArena();
    // Built on the first call and reused afterwards. Function statics are destroyed in the reverse
    // order of their construction, which is why the order of these statements matters.
    static TElementPools pools;
    return pools;
}

// A separate object with its own arena, so that releasing the run's pools leaves the kept elements
// in place.
TElementPools& KeptPools() {
    RunRefBlockArena();
    static TElementPools pools;
    return pools;
}

// The pools the takers take from: the kept ones while a TKeptElementsScope lives.
TElementPools* GTakingPools = nullptr;

// Reads the pointer on each call, so a scope that begins or ends takes effect with the very next
// take.
TElementPools& Pools() {
    return GTakingPools ? *GTakingPools : RunPools();
}

// The common part of most takers. Whatever it does not set is still as the empty constructor left
// it, and the caller adds the parts peculiar to the class.
template <class T> T* Take(TObjectPool<T>& pool, std::string_view Name, TLoc Loc, TElementFlags Scope) {
    T* e = pool.Take();
    e->SetName(Name);
    e->SetDeclarationBeginsLoc(Loc);
    e->SetScope(Scope);
    return e;
}

// The variable comes from the function's ResultVar(), so nothing is taken from the Variables pool
// here. Its scope is local whatever the scope of the function.
void SetUpResultVar(TPascalFunction* f, TLoc Loc) {
    TPascalVariable* r = f->ResultVar();
    r->SetName("Result");
    r->SetDeclarationBeginsLoc(Loc);
    r->SetScope(TElementFlags::efLocal_Scope);
}

// Uses the run's pools directly, not Pools(), so a living TKeptElementsScope does not change the
// answer. The return type is deduced, so f must return the same type for every pool.
template <class F> auto WithPool(TElementClass Class, F&& f) {
    TElementPools& p = RunPools();
    using EC = TElementClass;
    switch (Class) {
    case EC::ecPascalField:
        return f(p.Fields);
    case EC::ecPascalStrucFunction:
        return f(p.StrucFunctions);
    case EC::ecPascalStrucProcedure:
        return f(p.StrucProcedures);
    case EC::ecPascalOperator:
        return f(p.Operators);
    case EC::ecPascalConstant:
        return f(p.Constants);
    case EC::ecPascalConstructor:
        return f(p.Constructors);
    case EC::ecPascalDestructor:
        return f(p.Destructors);
    case EC::ecDfmObject:
        return f(p.DfmObjects);
    case EC::ecPascalFunction:
        return f(p.Functions);
    case EC::ecPascalParameter:
        return f(p.Parameters);
    case EC::ecPascalProcedure:
        return f(p.Procedures);
    case EC::ecPascalProperty:
        return f(p.Properties);
    case EC::ecPascalPropertyInstance:
        return f(p.PropertyInstances);
    case EC::ecPascalFieldInstance:
        return f(p.FieldInstances);
    case EC::ecPascalType:
        return f(p.Types);
    case EC::ecPascalVariable:
        return f(p.Variables);
    case EC::ecJumpLabel:
        return f(p.JumpLabels);
    case EC::ecModule:
        return f(p.Modules);
    case EC::ecModuleBlock:
        return f(p.ModuleBlocks);
    default:
        // Any other class gives a value-initialised result, which is 0 for the two int32_t
        // callers. The call inside decltype only names the type and is not carried out.
        return decltype(f(p.Fields))();
    }
}

} // namespace

void SetUpElementPools() {
    // The kept elements go back to their state before the run while the run's arena still holds what
    // they were given; the references of an earlier run point into the pools that set-up will free.
    RestoreKeptPredefined();
    ClearPredefinedReferences();
    // Also destroys the elements of an earlier run that was not released, which is why the
    // references had to be cleared above.
    RunPools().SetUp();
    RunRefBlockArena().Open();
    InstallPredefinedQueries();
}

void ReleaseElementPools() {
    // The same order as in set-up: kept elements and predefined references let go of the run
    // first, and only then are its elements destroyed.
    RestoreKeptPredefined();
    ClearPredefinedReferences();
    RunPools().Release();
    // Closed after the pools are released, so that the memory of the reference lists is still
    // there while the element destructors run.
    RunRefBlockArena().Close();
}

bool ElementPoolsSetUp() {
    // One pool can answer for the whole set, because SetUp and Release treat all the pools
    // together. The kept set is not considered.
    return RunPools().Fields.IsSetUp();
}

// Destroys the earlier kept elements without touching the predefined references or the reference
// arena, unlike SetUpElementPools. A caller must not go on using pointers to the old kept
// elements.
void SetUpKeptElementPools() {
    KeptPools().SetUp();
}

void ReleaseKeptElementPools() noexcept {
    KeptPools().Release();
}

TKeptElementsScope::TKeptElementsScope() {
    // The kept pools must be set up before anything is taken in the scope, because set-up is what
    // gives each pool its arena.
    GTakingPools = &KeptPools();
}

TKeptElementsScope::~TKeptElementsScope() {
    // Goes back to the run's pools, not to an earlier value. Scopes therefore must not nest: the
    // end of an inner one would send the rest of the outer one's takes to the run's pools.
    GTakingPools = nullptr;
}

void ForEachKeptElement(const std::function<void(TAbsElement*)>& Visit) {
    // The count is read again at each step, so if Visit takes another element from the pool being
    // walked, that element is visited too.
    KeptPools().ForEachPool([&](auto& pool) { pool.ForEachTaken([&](TAbsElement* e) { Visit(e); }); });
}

// Releasing a pool does not reset its count, so after ReleaseElementPools this still gives the
// number of the last run, until the next set-up.
int32_t ElementPoolNumUsed(TElementClass Class) {
    return WithPool(Class, [](auto& pool) { return pool.NumUsed(); });
}

// Counts slots, not constructed objects, and drops to 0 on release.
int32_t ElementPoolSize(TElementClass Class) {
    return WithPool(Class, [](auto& pool) { return pool.Size(); });
}

// Scope and ClassScope have the same type and stand side by side, so swapped arguments would
// compile. The same goes for the other takers that have both.
TPascalField* TakePooledField(std::string_view Name, TLoc Loc, TElementFlags Scope, TElementFlags ClassScope,
                              bool ClassData) {
    TPascalField* e = Take(Pools().Fields, Name, Loc, Scope);
    e->SetClassScope(ClassScope);
    e->SetClassData(ClassData);
    return e;
}

TPascalStrucFunction* TakePooledStrucFunction(std::string_view Name, TLoc Loc, TElementFlags Scope,
                                              bool ClassMethod, TElementFlags ClassScope,
                                              bool OwnerIsInterface) {
    TPascalStrucFunction* e = Take(Pools().StrucFunctions, Name, Loc, Scope);
    e->SetClassMethod(ClassMethod);
    e->SetClassScope(ClassScope);
    // An interface method's result stays as the empty constructor made it, without name and location.
    if (!OwnerIsInterface) SetUpResultVar(e, Loc);
    return e;
}

TPascalStrucProcedure* TakePooledStrucProcedure(std::string_view Name, TLoc Loc, TElementFlags Scope,
                                                bool ClassMethod, TElementFlags ClassScope) {
    TPascalStrucProcedure* e = Take(Pools().StrucProcedures, Name, Loc, Scope);
    e->SetClassMethod(ClassMethod);
    e->SetClassScope(ClassScope);
    return e;
}

TPascalOperator* TakePooledOperator(std::string_view Name, TLoc Loc, TElementFlags Scope,
                                    TElementFlags ClassScope) {
    TPascalOperator* e = Take(Pools().Operators, Name, Loc, Scope);
    e->SetClassScope(ClassScope);
    SetUpResultVar(e, Loc);
    return e;
}

TPascalConstant* TakePooledConstant(std::string_view Name, TLoc Loc, TElementFlags Scope,
                                    TPascalKindOfType Kind) {
    TPascalConstant* e = Take(Pools().Constants, Name, Loc, Scope);
    e->SetPasTypeKind(Kind);
    return e;
}

TPascalConstructor* TakePooledConstructor(std::string_view Name, TLoc Loc, TElementFlags Scope,
                                          bool ClassMethod, TElementFlags ClassScope) {
    TPascalConstructor* e = Take(Pools().Constructors, Name, Loc, Scope);
    e->SetClassMethod(ClassMethod);
    e->SetClassScope(ClassScope);
    return e;
}

TPascalDestructor* TakePooledDestructor(std::string_view Name, TLoc Loc, TElementFlags Scope,
                                        bool ClassMethod, TElementFlags ClassScope) {
    TPascalDestructor* e = Take(Pools().Destructors, Name, Loc, Scope);
    e->SetClassMethod(ClassMethod);
    e->SetClassScope(ClassScope);
    return e;
}

// Does not use the common Take, because there is no scope to pass; the scope stays as the
// constructor made it.
TDfmObject* TakePooledDfmObject(std::string_view Name, TLoc Loc) {
    TDfmObject* e = Pools().DfmObjects.Take();
    e->SetName(Name);
    e->SetDeclarationBeginsLoc(Loc);
    return e;
}

TPascalFunction* TakePooledFunction(std::string_view Name, TLoc Loc, TElementFlags Scope) {
    TPascalFunction* e = Take(Pools().Functions, Name, Loc, Scope);
    SetUpResultVar(e, Loc);
    return e;
}

// Scope and ParamType are both TElementFlags, so their order at the call needs care.
TPascalParameter* TakePooledParameter(std::string_view Name, TLoc Loc, TElementFlags Scope,
                                      TElementFlags ParamType) {
    TPascalParameter* e = Take(Pools().Parameters, Name, Loc, Scope);
    e->SetParamType(ParamType);
    return e;
}

TPascalProcedure* TakePooledProcedure(std::string_view Name, TLoc Loc, TElementFlags Scope) {
    return Take(Pools().Procedures, Name, Loc, Scope);
}

TPascalProperty* TakePooledProperty(std::string_view Name, TLoc Loc, TElementFlags Scope,
                                    TElementFlags ClassScope, bool ClassProperty) {
    TPascalProperty* e = Take(Pools().Properties, Name, Loc, Scope);
    e->SetClassScope(ClassScope);
    e->SetClassProperty(ClassProperty);
    return e;
}

TPascalPropertyInstance* TakePooledPropertyInstance(std::string_view Name, TLoc Loc, TElementFlags Scope) {
    return Take(Pools().PropertyInstances, Name, Loc, Scope);
}

TPascalFieldInstance* TakePooledFieldInstance(std::string_view Name, TLoc Loc, TElementFlags Scope) {
    return Take(Pools().FieldInstances, Name, Loc, Scope);
}

TPascalType* TakePooledRootType(std::string_view Name, TLoc Loc, TElementFlags Scope,
                                TPascalKindOfType Kind) {
    TPascalType* e = Take(Pools().Types, Name, Loc, Scope);
    if (Kind == TPascalKindOfType::ktClass)
        SetPredefRootClass(e);
    else
        SetPredefRootInterface(e);
    e->SetPasTypeKind(Kind);
    return e;
}

// The kind setter links a type to its predefined root, so for a class or interface the root should
// have been taken with TakePooledRootType before.
TPascalType* TakePooledType(std::string_view Name, TLoc Loc, TElementFlags Scope, TPascalKindOfType Kind) {
    TPascalType* e = Take(Pools().Types, Name, Loc, Scope);
    e->SetPasTypeKind(Kind);
    return e;
}

TPascalVariable* TakePooledVariable(std::string_view Name, TLoc Loc, TElementFlags Scope) {
    return Take(Pools().Variables, Name, Loc, Scope);
}

TJumpLabel* TakePooledJumpLabel(std::string_view Name, TLoc Loc, TElementFlags Scope) {
    return Take(Pools().JumpLabels, Name, Loc, Scope);
}

// The last flag is the module type and not a scope; no scope is set here.
TModule* TakePooledModule(std::string_view Name, TLoc Loc, TElementFlags ModuleType) {
    TModule* e = Pools().Modules.Take();
    e->SetName(Name);
    e->SetDeclarationBeginsLoc(Loc);
    e->SetModuleType(ModuleType);
    return e;
}

// A block gets no name. Its declaration and implementation both start at Loc until a caller sets
// something else.
TModuleBlock* TakePooledModuleBlock(TLoc Loc, TElementFlags BlockType) {
    TModuleBlock* e = Pools().ModuleBlocks.Take();
    e->SetDeclarationBeginsLoc(Loc);
    e->SetImplementationBeginsLoc(Loc);
    e->SetBlockType(BlockType);
    return e;
}

} // namespace rux
