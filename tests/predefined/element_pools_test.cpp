/*
 * Checks how the element pools are set up, grow, hand out objects and are released. The pools are
 * shared state: the take functions, the size queries and the two root references all work on the
 * current set, so the fixture sets it up before a test and releases it afterwards. Tests take
 * elements and read back either their attributes or the pool counters. The last test leaves that
 * shared set alone and drives TObjectPool directly, with its own arena, to count constructions and
 * destructions.
 */
#include "engine/predefined/element_pools.h"

#include <gtest/gtest.h>

#include <set>

#include "foundation/string_table.h"

namespace rux {
namespace {

using EF = TElementFlags;
using EC = TElementClass;

// Gives each test unused pools, so expected counts can be absolute numbers. TearDown releases
// whatever set is current, also when the test body has set the pools up again itself.
class ElementPools : public ::testing::Test {
protected:
    void SetUp() override {
        ResetNameTable();
        SetUpElementPools();
    }
    void TearDown() override { ReleaseElementPools(); }
};

TEST_F(ElementPools, SetUpGivesEveryPoolItsInitialCapacity) {
    const std::pair<EC, int32_t> sizes[] = {
        {EC::ecPascalField, 2048},
        {EC::ecPascalStrucFunction, 2048},
        {EC::ecPascalStrucProcedure, 2048},
        {EC::ecPascalOperator, 64},
        {EC::ecPascalConstant, 2048},
        {EC::ecPascalConstructor, 256},
        {EC::ecPascalDestructor, 256},
        {EC::ecDfmObject, 1024},
        {EC::ecPascalFunction, 2048},
        {EC::ecPascalParameter, 8192},
        {EC::ecPascalProcedure, 2048},
        {EC::ecPascalProperty, 2048},
        {EC::ecPascalPropertyInstance, 2048},
        {EC::ecPascalFieldInstance, 8192},
        {EC::ecPascalType, 2048},
        {EC::ecPascalVariable, 8192},
        {EC::ecJumpLabel, 64},
        {EC::ecModule, 256},
        {EC::ecModuleBlock, 256},
    };
    // Size is capacity, not use: a new set offers room for 2048 fields with 0 taken. The class
    // name in the message tells which row failed.
    for (const auto& [cls, size] : sizes) {
        EXPECT_EQ(ElementPoolSize(cls), size) << ElementClassName(cls);
        EXPECT_EQ(ElementPoolNumUsed(cls), 0) << ElementClassName(cls);
    }
    EXPECT_TRUE(ElementPoolsSetUp());
}

TEST_F(ElementPools, PoolsGrowByTheirStepWhenFull) {
    // A set of addresses: its size equals the number of takes only if no object was handed out
    // twice.
    std::set<TPascalField*> seen;
    // Takes exactly the initial capacity. The pool is then full but must not have grown, because
    // growth belongs to the take that finds no room, not to the one that uses the last slot.
    for (int i = 0; i < 2048; ++i)
        seen.insert(TakePooledField("F", BuildLoc(2, i), EF::efLocal_Scope, EF::efPublic_Member, false));
    EXPECT_EQ(seen.size(), 2048u) << "every take hands out another object";
    EXPECT_EQ(ElementPoolSize(EC::ecPascalField), 2048);
    // Take 2049 finds the pool full and adds one step of 64: 2048 + 64 = 2112.
    seen.insert(TakePooledField("F", BuildLoc(2, 1), EF::efLocal_Scope, EF::efPublic_Member, false));
    EXPECT_EQ(ElementPoolSize(EC::ecPascalField), 2112);
    // 63 more takes bring the total to 2112, which fills the step without starting another.
    for (int i = 2049; i < 2112; ++i)
        seen.insert(TakePooledField("F", BuildLoc(2, 1), EF::efLocal_Scope, EF::efPublic_Member, false));
    EXPECT_EQ(ElementPoolSize(EC::ecPascalField), 2112);
    // Take 2113 adds the second step, 2112 + 64 = 2176, while the used count follows the takes.
    seen.insert(TakePooledField("F", BuildLoc(2, 1), EF::efLocal_Scope, EF::efPublic_Member, false));
    EXPECT_EQ(ElementPoolSize(EC::ecPascalField), 2176);
    EXPECT_EQ(ElementPoolNumUsed(EC::ecPascalField), 2113);
    EXPECT_EQ(seen.size(), 2113u);
    // A small pool grows by its own step.
    for (int i = 0; i < 65; ++i)
        TakePooledOperator("Add", BuildLoc(2, 1), EF::efInterfaced_Scope, EF::efPublic_Member);
    // 65 takes against an initial 64 force one growth, and the step here is 8: 64 + 8 = 72.
    EXPECT_EQ(ElementPoolSize(EC::ecPascalOperator), 72);
}

TEST_F(ElementPools, TakersSetTheAttributesOfTheirClass) {
    const TLoc loc = BuildLoc(3, 17);
    TPascalField* f = TakePooledField("FCount", loc, EF::efModuleGlobal_Scope, EF::efPrivate_Member, true);
    EXPECT_EQ(f->Name(), "FCount");
    EXPECT_EQ(f->DeclarationBeginsLoc(), loc);
    EXPECT_EQ(f->Scope(), EF::efModuleGlobal_Scope);
    EXPECT_EQ(f->ClassScope(), EF::efPrivate_Member);
    EXPECT_TRUE(f->ClassData());
    EXPECT_TRUE(f->Declared());

    TPascalFunction* fn = TakePooledFunction("Twice", loc, EF::efInterfaced_Scope);
    // Taking a function also fills in its result variable: the fixed name, the function's own
    // location, and local scope even though the function itself is interfaced.
    EXPECT_EQ(fn->ResultVar()->Name(), "Result");
    EXPECT_EQ(fn->ResultVar()->DeclarationBeginsLoc(), loc);
    EXPECT_EQ(fn->ResultVar()->Scope(), EF::efLocal_Scope);
    TPascalOperator* op = TakePooledOperator("Add", loc, EF::efInterfaced_Scope, EF::efPublic_Member);
    EXPECT_EQ(op->ResultVar()->Name(), "Result");
    TPascalStrucFunction* m =
        TakePooledStrucFunction("Get", loc, EF::efInterfaced_Scope, true, EF::efProtected_Member, false);
    EXPECT_TRUE(m->ClassMethod());
    EXPECT_EQ(m->ClassScope(), EF::efProtected_Member);
    EXPECT_EQ(m->ResultVar()->Name(), "Result");
    // An interface method's result and a constructor's stay as the empty constructor made them.
    TPascalStrucFunction* im =
        TakePooledStrucFunction("Get", loc, EF::efInterfaced_Scope, false, EF::efPublic_Member, true);
    EXPECT_EQ(im->ResultVar()->Name(), "");
    EXPECT_TRUE(im->ResultVar()->DeclarationBeginsLoc() != loc);
    TPascalConstructor* ctor =
        TakePooledConstructor("Create", loc, EF::efInterfaced_Scope, false, EF::efPublic_Member);
    EXPECT_EQ(ctor->ResultVar()->Name(), "");

    TPascalConstant* c = TakePooledConstant("Max", loc, EF::efInterfaced_Scope, TPascalKindOfType::ktInt32);
    EXPECT_EQ(c->PasTypeKind(), TPascalKindOfType::ktInt32);
    // The taker receives a kind but no value, and the key then reads -1.
    EXPECT_EQ(c->ValueKey(), -1);
    TPascalParameter* p = TakePooledParameter("A", loc, EF::efLocal_Scope, EF::efOut_Param);
    EXPECT_EQ(p->ParamType(), EF::efOut_Param);
    TPascalProperty* prop =
        TakePooledProperty("Items", loc, EF::efInterfaced_Scope, EF::efPublished_Member, true);
    EXPECT_TRUE(prop->ClassProperty());
    EXPECT_EQ(prop->ClassScope(), EF::efPublished_Member);

    TModule* mod = TakePooledModule("Unit1", loc, EF::efUnit_Module);
    EXPECT_EQ(mod->ModuleType(), EF::efUnit_Module);
    TModuleBlock* block = TakePooledModuleBlock(loc, EF::efInit_Block);
    // A block is taken without a name and has an empty one. Its single location serves as the
    // start of both declaration and implementation.
    EXPECT_EQ(block->Name(), "");
    EXPECT_EQ(block->DeclarationBeginsLoc(), loc);
    EXPECT_EQ(block->ImplementationBeginsLoc(), loc);
    EXPECT_EQ(block->BlockType(), EF::efInit_Block);
    TDfmObject* dfm = TakePooledDfmObject("Button1", loc);
    EXPECT_EQ(dfm->Name(), "Button1");
    // A predefined location makes no declared element.
    TPascalVariable* v = TakePooledVariable("V", BuildLoc(kPredefinedModule, 0), EF::efSystem_Scope);
    // Contrast with f above, whose location in module 3 made it declared.
    EXPECT_FALSE(v->Declared());
}

// Order matters when a root is taken: it is recorded as the root first and gets its kind second.
// An ordinary class type ends up owned by the recorded root, while the root itself must stay
// without an owner.
TEST_F(ElementPools, RootTypesAreSetBeforeTheirKind) {
    TPascalType* obj =
        TakePooledRootType("TObject", BuildLoc(1, 0), EF::efSystem_Scope, TPascalKindOfType::ktClass);
    EXPECT_EQ(PredefRootClass(), obj);
    EXPECT_EQ(obj->Owner(), nullptr);
    EXPECT_EQ(obj->PasTypeKind(), TPascalKindOfType::ktClass);
    TPascalType* intf =
        TakePooledRootType("IInterface", BuildLoc(1, 0), EF::efSystem_Scope, TPascalKindOfType::ktInterface);
    EXPECT_EQ(PredefRootInterface(), intf);
    EXPECT_EQ(intf->Owner(), nullptr);
    // The two roots are kept apart: taking the interface root must not replace the class root.
    EXPECT_EQ(PredefRootClass(), obj);
    TPascalType* cls =
        TakePooledType("TFoo", BuildLoc(2, 3), EF::efInterfaced_Scope, TPascalKindOfType::ktClass);
    // No owner is passed in; it follows from the kind, ktClass leading to TObject and ktInterface
    // to IInterface. The roots therefore have to be taken before these types.
    EXPECT_EQ(cls->Owner(), obj);
    TPascalType* i2 =
        TakePooledType("IFoo", BuildLoc(2, 3), EF::efInterfaced_Scope, TPascalKindOfType::ktInterface);
    EXPECT_EQ(i2->Owner(), intf);
}

TEST_F(ElementPools, ReleaseAndSetUpStartAfresh) {
    for (int i = 0; i < 10; ++i)
        TakePooledVariable("V", BuildLoc(2, i), EF::efLocal_Scope);
    // Gives the second set-up a root reference to clear; without it the nullptr check below would
    // prove nothing.
    TakePooledRootType("TObject", BuildLoc(1, 0), EF::efSystem_Scope, TPascalKindOfType::ktClass);
    EXPECT_EQ(ElementPoolNumUsed(EC::ecPascalVariable), 10);
    // A second set-up without a release frees the elements of the first (the sanitizers watch) and
    // empties the references to them.
    SetUpElementPools();
    EXPECT_EQ(ElementPoolNumUsed(EC::ecPascalVariable), 0);
    EXPECT_EQ(PredefRootClass(), nullptr);
    TPascalVariable* v = TakePooledVariable("W", BuildLoc(2, 1), EF::efLocal_Scope);
    EXPECT_EQ(v->Name(), "W");
    EXPECT_EQ(v->PasType(), nullptr) << "a fresh object, not a reused one";
    ReleaseElementPools();
    EXPECT_FALSE(ElementPoolsSetUp());
    // With no pools in place the size query still answers, with 0.
    EXPECT_EQ(ElementPoolSize(EC::ecPascalVariable), 0);
    SetUpElementPools();
    EXPECT_EQ(ElementPoolSize(EC::ecPascalVariable), 8192);
}

// The pool makes its objects in blocks that grow with it; a capacity and growth step that are no
// multiple of any block size show a block cut short or a slot handed out twice.
TEST(ObjectPool, HandsOutDistinctFreshObjectsAcrossGrowingBlocks) {
    // Static because the member functions of a local struct cannot use an automatic variable of
    // the enclosing function. It holds constructions minus destructions.
    static int alive = 0;
    struct TCounted {
        int Value = 7;
        TCounted() { ++alive; }
        ~TCounted() { --alive; }
    };
    // Declared before the pool and so destroyed after it, since the pool is given this arena to
    // work with.
    TChunkArena memory;
    TObjectPool<TCounted> pool;
    pool.SetUp(21, 13, memory);
    std::set<TCounted*> seen;
    for (int i = 0; i < 700; ++i) {
        TCounted* c = pool.Take();
        // The default 7 tells a fresh object from a used one. The next statement writes -i, which
        // is 0 or less and never 7, so a slot handed out again would fail here.
        ASSERT_EQ(c->Value, 7) << "take " << i << " gets a fresh object";
        c->Value = -i;
        seen.insert(c);
    }
    EXPECT_EQ(seen.size(), 700u);
    EXPECT_EQ(pool.NumUsed(), 700);
    // 52 steps give 21 + 676 = 697, too few for 700 takes; step 53 gives 710.
    EXPECT_EQ(pool.Size(), 21 + 13 * 53) << "the capacity still grows by whole steps";
    // At least 700 and not exactly 700, as a block may hold objects that no take has reached yet.
    EXPECT_GE(alive, 700);
    pool.Release();
    EXPECT_EQ(pool.Size(), 0);
    EXPECT_EQ(alive, 0) << "every object made is destroyed once";
}

} // namespace
} // namespace rux
