// Owner and type links with their registration, member lookup through ancestors and helpers, and the
// guards that keep lookups finite when broken code makes the type graph cyclic.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/model/elements/element_relations.h"
#include "engine/model/elements/member_name_keys.h"
#include "engine/model/elements/record_layout.h"
#include "tests/support/element_world.h"

namespace rux::test {

using EF = TElementFlags;
using PKT = TPascalKindOfType;

namespace {

template <typename T>
T* Member(ElementWorld& W, TPascalType* Owner, std::string_view Name, EF Visibility, int NumParams = 0,
          TModuleIndex Module = 2) {
    auto* m = W.Declare<T>(Name, 20, EF::efInterfaced_Scope, Module);
    m->SetClassScope(Visibility);
    if constexpr (std::is_base_of_v<TAbsSubprog, T>) {
        for (int i = 0; i < NumParams; ++i) {
            auto* p = W.Declare<TPascalParameter>(std::string("P").append(std::to_string(i)), 20,
                                                  EF::efLocal_Scope, Module);
            p->SetParamType(EF::efValue_Param);
            p->SetSubProgOwner(m);
            m->AddParam(p);
        }
    }
    m->SetOwner(Owner);
    return m;
}

} // namespace

TEST(ElementLinks, OwnerRegistersMembersWhereTheyBelong) {
    ElementWorld w;
    auto* rec = w.Type("TRec", PKT::ktRecord);
    auto* field = Member<TPascalField>(w, rec, "A", EF::efPublic_Member);
    auto* classVar = w.Declare<TPascalField>("Count", 3);
    classVar->SetClassData(true);
    classVar->SetOwner(rec);
    auto* op = Member<TPascalOperator>(w, rec, "Add", EF::efPublic_Member);
    EXPECT_EQ(rec->Members().Items(), (std::vector<TAbsBaseElement*>{field}));
    EXPECT_EQ(rec->ClassMembers().Items(), (std::vector<TAbsBaseElement*>{classVar, op}));

    // Setting the same owner again registers nothing more.
    field->SetOwner(rec);
    EXPECT_EQ(rec->Members().Count(), 1);

    // A member of a type of another kind is linked but not registered.
    auto* alias = w.Type("TInt", PKT::ktInt32);
    auto* stray = w.Declare<TPascalVariable>("V", 3);
    stray->SetOwner(alias);
    EXPECT_EQ(stray->Owner(), alias);
    EXPECT_FALSE(alias->HasMembers());
}

// A record takes the room of its fields: not of its properties or methods, and of the largest branch of
// a variant part.
TEST(ElementLinks, RecordSizeCountsFieldsAndTheLargestVariant) {
    ElementWorld w;
    auto* int32 = w.Type("Integer", PKT::ktInt32);
    auto* int64 = w.Type("Int64", PKT::ktInt64);
    w.Pools.Sizes[int32] = 4;
    w.Pools.Sizes[int64] = 8;
    auto* rec = w.Type("TRec", PKT::ktRecord);
    auto field = [&](std::string_view name, TPascalType* type, int branch) {
        auto* f = Member<TPascalField>(w, rec, name, EF::efPublic_Member);
        f->SetPasType(type);
        f->SetCaseBranchIndex(branch);
        f->SetIsVariantField(branch > 0);
    };
    field("Tag", int32, 0);
    field("Wide", int64, 1);
    field("Low", int32, 2);
    field("Mid", int32, 2);
    field("High", int32, 2);
    Member<TPascalProperty>(w, rec, "Value", EF::efPublic_Member)->SetPasType(int64);
    Member<TPascalStrucFunction>(w, rec, "Get", EF::efPublic_Member)->SetPasType(int64);
    // Tag, padding to the variant part's alignment of 8, and the 12 bytes of the largest branch, rounded
    // up to 8.
    EXPECT_EQ(rec->GetTotalMembersSize(), 24);
}

// Each field sits at an offset of its alignment (none in a packed record), a variant part after the
// fixed fields, the whole rounded up to the largest alignment; a field of unknown size leaves the
// record's size unknown, as does a variant part inside a variant branch.
TEST(ElementLinks, RecordLayoutAlignsFieldsAndVariantParts) {
    struct TField {
        char Type; // b Byte, w Word, i Integer, d Double, p pointer, r the record of Byte and Integer, a
                   // static array of Bytes
        int Branch;
    };
    struct TCase {
        const char* What;
        bool Packed;
        std::vector<TField> Fields;
        bool Known;
        int32_t Size, Align;
    };
    const TCase cases[] = {
        {"Byte, Integer", false, {{'b', 0}, {'i', 0}}, true, 8, 4},
        {"packed Byte, Integer", true, {{'b', 0}, {'i', 0}}, true, 5, 1},
        {"Double, Byte", false, {{'d', 0}, {'b', 0}}, true, 16, 8},
        {"Byte, Word, Byte", false, {{'b', 0}, {'w', 0}, {'b', 0}}, true, 6, 2},
        {"Byte, pointer", false, {{'b', 0}, {'p', 0}}, true, 16, 8},
        {"Byte, nested record", false, {{'b', 0}, {'r', 0}}, true, 12, 4},
        {"Byte, case of Integers or Double", false, {{'b', 0}, {'i', 1}, {'i', 1}, {'d', 2}}, true, 16, 8},
        {"case of Byte or Word", false, {{'b', 1}, {'w', 2}}, true, 2, 2},
        {"packed Byte, case of Double", true, {{'b', 0}, {'d', 1}}, true, 9, 1},
        {"Integer, static array", false, {{'i', 0}, {'a', 0}}, false, 0, 0},
        // case of 0: (A: Integer; case B: Integer of 1: (C: Double); 2: (D: Byte)); 1: (E: Double): the
        // inner part numbers its branches again and its tag has none, so the outer branches are lost.
        {"variant part inside a branch",
         false,
         {{'i', 1}, {'i', 0}, {'d', 1}, {'b', 2}, {'d', 2}},
         false,
         0,
         0},
        {"no fields", false, {}, true, 0, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        ElementWorld w;
        std::map<char, TPascalType*> types;
        auto simple = [&](char key, const char* name, PKT kind, int32_t size) {
            types[key] = w.Type(name, kind);
            if (size > 0) w.Pools.Sizes[types[key]] = size;
        };
        simple('b', "Byte", PKT::ktUInt8, 1);
        simple('w', "Word", PKT::ktUInt16, 2);
        simple('i', "Integer", PKT::ktInt32, 4);
        simple('d', "Double", PKT::ktFloat, 8);
        simple('p', "Pointer", PKT::ktPointer, 8);
        simple('a', "TBytes4", PKT::ktArrayStat, 0);
        w.Pools.Predefined[PKT::ktPointer] = types['p'];
        auto* inner = w.Type("TInner", PKT::ktRecord);
        Member<TPascalField>(w, inner, "Tag", EF::efPublic_Member)->SetPasType(types['b']);
        Member<TPascalField>(w, inner, "Value", EF::efPublic_Member)->SetPasType(types['i']);
        w.Pools.Sizes[inner] = inner->GetTotalMembersSize();
        types['r'] = inner;

        auto* rec = w.Type("TRec", PKT::ktRecord);
        rec->SetPackedRecord(c.Packed);
        const char* names[] = {"A", "B", "C", "D", "E", "F"};
        std::size_t n = 0;
        for (const TField& f : c.Fields) {
            auto* field = Member<TPascalField>(w, rec, names[n++], EF::efPublic_Member);
            field->SetPasType(types[f.Type]);
            field->SetCaseBranchIndex(f.Branch);
            field->SetIsVariantField(f.Branch > 0);
        }
        TRecordLayout layout;
        ASSERT_EQ(LayOutRecord(*rec, layout), c.Known);
        if (!c.Known) continue;
        EXPECT_EQ(layout.Size, c.Size);
        EXPECT_EQ(layout.Align, c.Align);
    }
}

TEST(ElementLinks, EnumerationValuesGetTheirOrdinals) {
    ElementWorld w;
    auto* colors = w.Type("TColor", PKT::ktEnum);
    std::vector<TPascalConstant*> values;
    for (const char* n : {"Red", "Green", "Blue"}) {
        auto* c = w.Declare<TPascalConstant>(n, 2);
        c->SetIsEnumerated(true);
        c->SetOwner(colors);
        values.push_back(c);
    }
    EXPECT_EQ(values[0]->EnumOrdinal(), 0u);
    EXPECT_EQ(values[2]->EnumOrdinal(), 2u);
    // Subprograms are not registered with an enumeration.
    auto* p = w.Declare<TPascalProcedure>("Stray", 2);
    p->SetOwner(colors);
    EXPECT_EQ(colors->Members().Count(), 3);
}

TEST(ElementLinks, NumGenericParamsRenamesAndRegistersAgain) {
    ElementWorld w;
    auto* cls = w.Type("TOuter", PKT::ktClass);
    auto* inner = Member<TPascalStrucFunction>(w, cls, "Map", EF::efPublic_Member);
    const int32_t plainKey = inner->NameKey();
    inner->SetNumGenericParams(2);
    EXPECT_EQ(inner->Name(), "Map<2>");
    EXPECT_NE(inner->NameKey(), plainKey);
    TAbsBaseElement* found = nullptr;
    ASSERT_TRUE(cls->Members().GetMember(inner->NameKey(), found, TPascalIdKind::ikUnknown, -1, false));
    EXPECT_EQ(found, inner);
    // Setting the same count again changes nothing.
    inner->SetNumGenericParams(2);
    EXPECT_EQ(cls->Members().Count(), 2);
    // A name that already carries the count keeps one entry per key: the old one is replaced.
    auto* typed = Member<TPascalStrucProcedure>(w, cls, "Each<1>", EF::efPublic_Member);
    typed->SetNumGenericParams(1);
    int entries = 0;
    for (TAbsBaseElement* m : cls->Members().Items())
        entries += m == typed;
    EXPECT_EQ(entries, 1);
}

namespace {

// The newest entry of the name that takes NumCallParams arguments (-1: any), walking the whole list.
TAbsBaseElement* NewestByWalk(const TMembers& List, int32_t Key, int32_t NumCallParams) {
    const auto& items = List.Items();
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        TAbsBaseElement* e = *it;
        if (!e || e->NameKey() != Key) continue;
        if (NumCallParams != -1 && e->IsSubprog() &&
            !CallParamCountFits(static_cast<const TAbsSubprog*>(e), NumCallParams))
            continue;
        return e;
    }
    return nullptr;
}

} // namespace

// Long member lists answer lookups from a name index; it must give what the walk from the newest entry
// gives, also after entries are renamed, removed, copied and cleared.
TEST(ElementLinks, LongMemberListsAnswerAsTheWalk) {
    ElementWorld w;
    auto* cls = w.Type("TBig", PKT::ktClass);
    std::vector<TAbsSubprog*> subs;
    for (int i = 0; i < 90; ++i) {
        // Twelve names, each with overloads of 0, 1 and 2 parameters and with fields of the same name.
        const std::string name = std::string("M").append(std::to_string(i % 12));
        if (i % 5 == 4)
            Member<TPascalField>(w, cls, name, EF::efPublic_Member);
        else
            subs.push_back(Member<TPascalStrucProcedure>(w, cls, name, EF::efPublic_Member, i % 3));
    }
    std::vector<int32_t> keys;
    for (TAbsBaseElement* e : cls->Members().Items())
        keys.push_back(e->NameKey());
    auto* fresh = Member<TPascalField>(w, cls, "NotYetAsked", EF::efPublic_Member);
    keys.push_back(fresh->NameKey());
    keys.push_back(keys.back() + 1000); // a key no entry has

    const auto expectSameAsWalk = [&](const TMembers& list, const char* stage) {
        for (int32_t key : keys)
            for (int32_t n : {-1, 0, 1, 2, 3}) {
                TAbsBaseElement* found = nullptr;
                const bool ok = list.GetMember(key, found, TPascalIdKind::ikUnknown, n, false);
                EXPECT_EQ(found, NewestByWalk(list, key, n)) << stage << " key " << key << " n " << n;
                EXPECT_EQ(ok, found != nullptr) << stage;
            }
    };
    expectSameAsWalk(cls->Members(), "registered");

    // Renaming held entries (a generic parameter count) moves them to another name.
    subs[7]->SetNumGenericParams(1);
    subs[30]->SetNumGenericParams(2);
    keys.push_back(subs[7]->NameKey());
    keys.push_back(subs[30]->NameKey());
    expectSameAsWalk(cls->Members(), "renamed");
    Member<TPascalStrucProcedure>(w, cls, "M3", EF::efPublic_Member, 1);
    expectSameAsWalk(cls->Members(), "added after renaming");

    cls->RemoveMember(keys[0]);
    cls->RemoveMember(keys[5]);
    expectSameAsWalk(cls->Members(), "removed");

    TMembers copy(false, nullptr);
    copy.Assign(cls->Members());
    EXPECT_EQ(copy.Items(), cls->Members().Items());
    expectSameAsWalk(copy, "copied");
    copy.Clear();
    expectSameAsWalk(copy, "cleared");
}

TEST(ElementLinks, PasTypeGivesKindAndAliasMembers) {
    ElementWorld w;
    auto* rec = w.Type("TRec", PKT::ktRecord);
    auto* f = Member<TPascalField>(w, rec, "A", EF::efPublic_Member);
    auto* alias = w.Type("TRecAlias", PKT::ktUnknown);
    alias->SetPasType(rec);
    EXPECT_EQ(alias->PasTypeKind(), PKT::ktRecord);
    EXPECT_EQ(alias->Members().Items(), (std::vector<TAbsBaseElement*>{f}));
    EXPECT_TRUE(alias->IsTypeAlias(rec));
    auto* v = w.Declare<TPascalVariable>("R", 3);
    v->SetPasType(alias);
    EXPECT_EQ(v->PasTypeKind(), PKT::ktRecord);
    EXPECT_EQ(v->BottomType(), rec);
    EXPECT_EQ(alias->BottomType(), rec);
}

TEST(ElementLinks, ClassKindGivesTheRootAncestor) {
    ElementWorld w;
    auto* root = w.Declare<TPascalType>("TObject", 0, EF::efSystem_Scope, 1);
    SetPredefRootClass(root);
    root->SetPasTypeKind(PKT::ktClass);
    EXPECT_EQ(root->Owner(), nullptr);
    auto* cls = w.Type("TFoo", PKT::ktClass);
    EXPECT_EQ(cls->Ancestor(), root);
    auto* intf = w.Type("IFoo", PKT::ktInterface);
    EXPECT_EQ(intf->Ancestor(), nullptr); // no root interface in this run
}

TEST(TypeMembers, OwnMembersHideAncestorsUnlessTheKindDiffers) {
    ElementWorld w;
    auto* base = w.Type("TBase", PKT::ktClass);
    auto* derived = w.Type("TDerived", PKT::ktClass);
    derived->SetOwner(base);
    auto* baseRun = Member<TPascalStrucFunction>(w, base, "Run", EF::efPublic_Member);
    auto* ownRun = Member<TPascalStrucProcedure>(w, derived, "Run", EF::efPublic_Member);
    TAbsBaseElement* found = nullptr;
    ASSERT_TRUE(derived->Members().GetMember(ownRun->NameKey(), found, TPascalIdKind::ikUnknown, -1, true));
    EXPECT_EQ(found, ownRun);
    ASSERT_TRUE(derived->Members().GetMember(ownRun->NameKey(), found, TPascalIdKind::ikFunc, -1, true));
    EXPECT_EQ(found, baseRun);
    EXPECT_FALSE(derived->Members().GetMember(ownRun->NameKey(), found, TPascalIdKind::ikFunc, -1, false));
    EXPECT_EQ(found, nullptr);
    EXPECT_TRUE(derived->Members().ExistsMember(baseRun->NameKey()));
}

TEST(TypeMembers, OverloadsByArgumentCount) {
    ElementWorld w;
    auto* cls = w.Type("TFoo", PKT::ktClass);
    auto* one = Member<TPascalStrucProcedure>(w, cls, "Put", EF::efPublic_Member, 1);
    auto* two = Member<TPascalStrucProcedure>(w, cls, "Put", EF::efPublic_Member, 2);
    auto* three = Member<TPascalStrucProcedure>(w, cls, "Put", EF::efPublic_Member, 3);
    three->GetParam(1)->SetIsDefaultParam(true);
    three->GetParam(2)->SetIsDefaultParam(true);
    const int32_t key = one->NameKey();
    struct Case {
        int32_t Args;
        TAbsBaseElement* Expected;
    };
    // The newest entry that accepts the argument count wins.
    for (const Case& c :
         {Case{-1, three}, Case{1, three}, Case{2, three}, Case{3, three}, Case{0, nullptr}}) {
        TAbsBaseElement* found = nullptr;
        cls->Members().GetMember(key, found, TPascalIdKind::ikUnknown, c.Args, false);
        EXPECT_EQ(found, c.Expected) << c.Args;
    }
    cls->Members().RemoveFirst(key); // drops "one"
    three->GetParam(1)->SetIsDefaultParam(false);
    three->GetParam(2)->SetIsDefaultParam(false);
    TAbsBaseElement* found = nullptr;
    cls->Members().GetMember(key, found, TPascalIdKind::ikUnknown, 2, false);
    EXPECT_EQ(found, two);
    EXPECT_EQ(cls->GetTypeMember(key, nullptr, {}, true, 2, false), two);
}

TEST(TypeMembers, VisibilityMatrix) {
    ElementWorld w;
    auto* base = w.Type("TBase", PKT::ktClass, 1, 2);
    auto* derived = w.Type("TDerived", PKT::ktClass, 1, 3);
    derived->SetOwner(base);
    auto* other = w.Type("TOther", PKT::ktClass, 1, 2);

    struct MemberCase {
        const char* Name;
        EF Visibility;
        bool Nested;
    };
    const MemberCase members[] = {
        {"FPub", EF::efPublic_Member, false},          {"FPubl", EF::efPublished_Member, false},
        {"FPriv", EF::efPrivate_Member, false},        {"FProt", EF::efProtected_Member, false},
        {"FSPriv", EF::efStrictPrivate_Member, false}, {"FSProt", EF::efStrictProtected_Member, false},
        {"CNested", EF::efPrivate_Member, true},
    };
    std::vector<TAbsBaseElement*> made;
    for (const MemberCase& m : members) {
        if (m.Nested) {
            auto* c = w.Declare<TPascalConstant>(m.Name, 5);
            c->SetClassScope(m.Visibility);
            c->SetNestedConstant(true);
            c->SetOwner(base);
            made.push_back(c);
        } else {
            made.push_back(Member<TPascalField>(w, base, m.Name, m.Visibility));
        }
    }
    // Callers: a method of TBase, a method of a descendant in another unit, a method of an unrelated
    // class of the same unit, a plain routine of another unit.
    auto* baseMethod = Member<TPascalStrucProcedure>(w, base, "DoBase", EF::efPublic_Member);
    auto* derivedMethod = Member<TPascalStrucProcedure>(w, derived, "DoDerived", EF::efPublic_Member, 0, 3);
    auto* sameUnitMethod = Member<TPascalStrucProcedure>(w, other, "DoOther", EF::efPublic_Member);
    auto* foreign = w.Declare<TPascalProcedure>("Foreign", 5, EF::efModuleGlobal_Scope, 4);
    const TAbsSubprog* callers[] = {baseMethod, derivedMethod, sameUnitMethod, foreign};

    // Rows follow `members`, columns follow `callers`.
    const bool visible[][4] = {
        {true, true, true, true},    // public
        {true, true, true, true},    // published
        {true, false, true, false},  // private: own class or same unit
        {true, true, true, false},   // protected: own class, descendants or same unit
        {true, false, false, false}, // strict private
        {true, true, false, false},  // strict protected
        {true, true, true, true},    // nested constant
    };
    for (std::size_t m = 0; m < made.size(); ++m)
        for (std::size_t c = 0; c < 4; ++c) {
            const TAbsBaseElement* found =
                base->GetTypeMember(made[m]->NameKey(), callers[c], {}, true, -1, false);
            EXPECT_EQ(found == made[m], visible[m][c]) << members[m].Name << " from caller " << c;
            EXPECT_EQ(made[m]->IsAccessibleMember(callers[c]), visible[m][c]) << members[m].Name << " " << c;
        }
    // Without a calling subprogram nothing is filtered.
    for (TAbsBaseElement* m : made)
        EXPECT_EQ(base->GetTypeMember(m->NameKey(), nullptr, {}, true, -1, false), m);
}

TEST(TypeMembers, RecordsAndInterfacesShowEverything) {
    ElementWorld w;
    auto* rec = w.Type("TRec", PKT::ktRecord, 1, 2);
    auto* priv = Member<TPascalField>(w, rec, "Hidden", EF::efStrictPrivate_Member);
    auto* foreign = w.Declare<TPascalProcedure>("Foreign", 5, EF::efModuleGlobal_Scope, 4);
    EXPECT_EQ(rec->GetTypeMember(priv->NameKey(), foreign, {}, true, -1, false), priv);
}

TEST(TypeMembers, HelperMethodsByModule) {
    ElementWorld w;
    auto* cls = w.Type("TTarget", PKT::ktClass, 1, 2);
    auto* sub = w.Type("TSub", PKT::ktClass, 2, 2);
    sub->SetOwner(cls);
    // Helpers of TTarget in unit 2 (its own), 4 and 6, each declaring Extra.
    std::map<TModuleIndex, TAbsBaseElement*> extra;
    for (TModuleIndex m : {4, 6}) {
        auto* h = w.Type(std::string("THelper").append(std::to_string(m)), PKT::ktClass, 1, m);
        h->SetHelps(cls);
        cls->AddHelpedBy(h);
        extra[m] = Member<TPascalStrucProcedure>(w, h, "Extra", EF::efPublic_Member, 0, m);
    }
    const int32_t key = extra[4]->NameKey();
    auto* callerIn4 = w.Declare<TPascalProcedure>("InFour", 9, EF::efModuleGlobal_Scope, 4);
    auto* callerIn7 = w.Declare<TPascalProcedure>("InSeven", 9, EF::efModuleGlobal_Scope, 7);

    struct Case {
        const TAbsSubprog* Caller;
        std::vector<TModuleIndex> Uses;
        TAbsBaseElement* Expected;
    };
    const Case cases[] = {
        {callerIn4, {}, extra[4]},                               // the caller's own module
        {callerIn7, {4}, extra[4]},                              // a used module
        {callerIn7, {4, 6}, extra[6]},                           // the last used module first
        {callerIn7, {6, 4}, extra[4]}, {callerIn7, {}, nullptr}, // not in scope
        {nullptr, {}, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cls->GetTypeMember(key, c.Caller, c.Uses, true, -1, false), c.Expected);
        // The descendant inherits the helpers.
        EXPECT_EQ(sub->GetTypeMember(key, c.Caller, c.Uses, true, -1, false), c.Expected);
        // Without helpers nothing is found.
        EXPECT_EQ(cls->GetTypeMember(key, c.Caller, c.Uses, false, -1, false), nullptr);
    }
    // A helper in the type's own module wins over the used ones.
    auto* own = w.Type("TOwnHelper", PKT::ktClass, 1, 2);
    own->SetHelps(cls);
    cls->AddHelpedBy(own);
    auto* ownExtra = Member<TPascalStrucProcedure>(w, own, "Extra", EF::efPublic_Member);
    EXPECT_EQ(cls->GetTypeMember(key, callerIn7, std::vector<TModuleIndex>{4, 6}, true, -1, false), ownExtra);
    // A helper reaches the helped type's members.
    auto* target = Member<TPascalStrucProcedure>(w, cls, "Native", EF::efPublic_Member);
    EXPECT_EQ(own->GetTypeMember(target->NameKey(), nullptr, {}, true, -1, false), target);
}

// A look-up of a name that no member list has held ends at once; a member renamed after it was listed
// (a generic parameter count) must still be found under its new name, in its type, through a
// descendant and through a helper, even when no member had that name before. (Whether a key is
// marked is process-wide, so only the marks of members are asserted.)
TEST(TypeMembers, NamesNoMemberHasAndRenamedMembers) {
    ElementWorld w;
    auto* cls = w.Type("TFilterBase", PKT::ktClass);
    auto* sub = w.Type("TFilterSub", PKT::ktClass);
    sub->SetOwner(cls);
    auto* helper = w.Type("TFilterHelper", PKT::ktClass);
    helper->SetHelps(cls);
    cls->AddHelpedBy(helper);
    auto* plain = w.Declare<TPascalVariable>("NoMemberIsCalledSo", 3);
    EXPECT_EQ(sub->GetTypeMember(plain->NameKey(), nullptr, {}, true, -1, false), nullptr);

    auto* own = Member<TPascalStrucFunction>(w, cls, "Convert", EF::efPublic_Member);
    auto* helped = Member<TPascalStrucProcedure>(w, helper, "Visit", EF::efPublic_Member);
    EXPECT_TRUE(MayBeMemberNameKey(own->NameKey()));
    own->SetNumGenericParams(3);
    helped->SetNumGenericParams(4);
    for (TAbsBaseElement* m : {static_cast<TAbsBaseElement*>(own), static_cast<TAbsBaseElement*>(helped)}) {
        EXPECT_TRUE(MayBeMemberNameKey(m->NameKey())) << m->Name();
        EXPECT_EQ(cls->GetTypeMember(m->NameKey(), nullptr, {}, true, -1, false), m) << m->Name();
        EXPECT_EQ(sub->GetTypeMember(m->NameKey(), nullptr, {}, true, -1, false), m) << m->Name();
    }
    TAbsBaseElement* found = nullptr;
    EXPECT_TRUE(sub->Members().GetMember(own->NameKey(), found, TPascalIdKind::ikUnknown, -1, true));
    EXPECT_EQ(found, own);
}

TEST(TypeMembers, AddHelpedByReachesExistingDescendants) {
    ElementWorld w;
    auto* a = w.Type("TA", PKT::ktClass);
    auto* b = w.Type("TB", PKT::ktClass);
    auto* c = w.Type("TC", PKT::ktClass);
    b->SetOwner(a);
    c->SetOwner(b);
    auto* helper = w.Type("TAHelper", PKT::ktClass);
    helper->SetHelps(a);
    a->AddHelpedBy(helper);
    for (TPascalType* t : {a, b, c})
        EXPECT_EQ(t->HelpedBy(), (std::vector<TPascalType*>{helper})) << t->Name();
    // A helper never gets helpers, and a type never helps itself.
    helper->AddHelpedBy(a);
    a->AddHelpedBy(a);
    EXPECT_TRUE(helper->HelpedBy().empty());
    EXPECT_EQ(a->HelpedBy().size(), 1u);
    auto* m = w.Declare<TPascalStrucProcedure>("M", 3);
    m->SetOwner(helper);
    EXPECT_TRUE(c->IsMethodOfMe(m));
    EXPECT_TRUE(c->IsMethodOfMeOrAncestor(m));
    auto* ownOfC = w.Declare<TPascalStrucProcedure>("N", 3);
    ownOfC->SetOwner(c);
    EXPECT_TRUE(a->IsMethodOfMeOrDescendant(ownOfC));
    EXPECT_FALSE(c->IsMethodOfMe(w.Declare<TPascalProcedure>("Plain", 3)));
}

TEST(TypeMembers, CyclicTypeGraphsEndTheirWalks) {
    ElementWorld w;
    auto* a = w.Type("TA", PKT::ktClass);
    auto* b = w.Type("TB", PKT::ktClass);
    a->SetOwner(b);
    b->SetOwner(a);
    auto* helper = w.Type("THelper", PKT::ktClass);
    helper->SetHelps(a);
    a->AddHelpedBy(helper); // descendants of A include B, whose descendant is A
    EXPECT_EQ(b->HelpedBy().size(), 1u);
    TAbsBaseElement* found = nullptr;
    EXPECT_FALSE(a->Members().GetMember(InternName("missing"), found, TPascalIdKind::ikUnknown, -1, true));
    EXPECT_FALSE(a->IsDescendantByName(InternName("missing")));
    EXPECT_TRUE(a->IsDescendantByName(b->NameKey()));
    EXPECT_EQ(a->GetTypeMember(InternName("missing"), nullptr, {}, true, -1, false), nullptr);

    // Alias chains that loop still give a bottom type.
    auto* x = w.Type("TX", PKT::ktUnknown);
    auto* y = w.Type("TY", PKT::ktUnknown);
    x->SetPasType(y);
    y->SetPasType(x);
    EXPECT_NE(x->BottomType(), nullptr);

    // Records that contain each other still have a size.
    auto* r1 = w.Type("TR1", PKT::ktRecord);
    auto* r2 = w.Type("TR2", PKT::ktRecord);
    auto* f1 = Member<TPascalField>(w, r1, "B", EF::efPublic_Member);
    f1->SetPasType(r2);
    auto* f2 = Member<TPascalField>(w, r2, "A", EF::efPublic_Member);
    f2->SetPasType(r1);
    EXPECT_EQ(r1->GetTotalMembersSize(), 0);

    // Owner chains of field instances.
    auto* i1 = w.Declare<TPascalFieldInstance>("I1", 3);
    auto* i2 = w.Declare<TPascalFieldInstance>("I2", 3);
    i1->SetOwner(i2);
    i2->SetOwner(i1);
    EXPECT_FALSE(i1->Used());
    EXPECT_FALSE(i1->HasParameterOwner());
    EXPECT_FALSE(i1->QualifiedName().empty());
}

TEST(TypeMembers, ImplementedMethodsConstructorsAndOperators) {
    ElementWorld w;
    auto* cls = w.Type("TFoo", PKT::ktClass);
    auto* ctor0 = Member<TPascalConstructor>(w, cls, "Create", EF::efPublic_Member, 0);
    auto* ctor2 = Member<TPascalConstructor>(w, cls, "Create", EF::efPublic_Member, 2);
    EXPECT_EQ(cls->GetConstructor(0), ctor0);
    EXPECT_EQ(cls->GetConstructor(2), ctor2);
    EXPECT_EQ(cls->GetConstructor(1), nullptr);
    auto* classProc = Member<TPascalStrucProcedure>(w, cls, "Reset", EF::efPublic_Member);
    // Registered as an instance method before the class flag was known; a class method is found in
    // the class members.
    auto* classFunc = w.Declare<TPascalStrucFunction>("Reset", 4);
    classFunc->SetClassMethod(true);
    classFunc->SetOwner(cls);
    EXPECT_EQ(cls->GetImplementedMethod(classProc->NameKey(), TPascalIdKind::ikProc, false), classProc);
    EXPECT_EQ(cls->GetImplementedMethod(classProc->NameKey(), TPascalIdKind::ikFunc, false), classFunc);
    EXPECT_EQ(cls->GetImplementedMethod(classProc->NameKey(), TPascalIdKind::ikProc, true), nullptr);

    auto* rec = w.Type("TRec", PKT::ktRecord);
    auto* init = w.Declare<TPascalOperator>("Initialize", 2);
    init->SetOwner(rec);
    EXPECT_TRUE(rec->HasOperator(init->NameKey()));
    EXPECT_FALSE(rec->HasOperator(ctor0->NameKey()));
    auto* v = w.Declare<TPascalVariable>("R", 3);
    v->SetPasType(rec);
    w.Globals->SetCompiler(TCompilerVersion::D104Win32);
    EXPECT_TRUE(rec->IsInitCustomManagedRecord());
    EXPECT_TRUE(v->IsInitCustomManagedRecord());
    w.Globals->SetCompiler(TCompilerVersion::D103Win32);
    EXPECT_FALSE(v->IsInitCustomManagedRecord());
}

TEST(TypeMembers, ManagedFields) {
    ElementWorld w;
    struct Case {
        std::vector<PKT> Fields;
        bool WithManaged;
        bool Managed;
    };
    const Case cases[] = {
        {{PKT::ktUnicodeString, PKT::ktInt32}, true, false},
        {{PKT::ktUnicodeString, PKT::ktArrayDyn}, true, true},
        {{PKT::ktInt32}, false, false},
        {{}, false, false}, // a record of methods only is not managed
    };
    int n = 0;
    for (const Case& c : cases) {
        auto* rec = w.Type(std::string("TRec").append(std::to_string(n++)), PKT::ktRecord);
        for (PKT k : c.Fields)
            Member<TPascalField>(w, rec, "F", EF::efPublic_Member)->SetPasTypeKind(k);
        Member<TPascalStrucProcedure>(w, rec, "M", EF::efPublic_Member);
        rec->CheckManagedFields();
        EXPECT_EQ(rec->HasFlag(EF::efRecordWithManagedField), c.WithManaged) << n;
        EXPECT_EQ(rec->HasFlag(EF::efManagedRecord), c.Managed) << n;
    }
}

TEST(TypeMembers, ClassNameTestsFollowAncestors) {
    ElementWorld w;
    auto* button = w.Type("TButton", PKT::ktClass);
    auto* mine = w.Type("TMyButton", PKT::ktClass);
    mine->SetOwner(button);
    EXPECT_TRUE(mine->IsButtonClass());
    EXPECT_FALSE(mine->IsLabelClass());
    auto* form = w.Type("TForm", PKT::ktClass);
    auto* mainForm = w.Type("TMainForm", PKT::ktClass);
    mainForm->SetOwner(form);
    EXPECT_TRUE(mainForm->IsClassWithFormRef());
    auto* plain = w.Type("TPlain", PKT::ktClass);
    EXPECT_FALSE(plain->IsClassWithFormRef());
    Member<TPascalStrucProcedure>(w, plain, "ButtonClick", EF::efPublished_Member)->SetFormRef(true);
    EXPECT_TRUE(plain->IsClassWithFormRef());
}

TEST(TypeMembers, CloneOfAGenericTypeClonesItsMembers) {
    ElementWorld w;
    struct Factory : IElementFactory {
        ElementWorld* W;
        std::vector<TAbsBaseElement*> Made;
        TAbsBaseElement* AddAnObject(TElementClass Class, std::string_view Name, TLoc Loc,
                                     TElementFlags ClassScope, bool) override {
            auto owned = CreateEmptyElement(Class);
            auto* e = static_cast<TAbsBaseElement*>(owned.get());
            W->Store.push_back(std::move(owned));
            e->SetName(Name);
            e->SetDeclarationBeginsLoc(Loc);
            e->SetClassScope(ClassScope);
            Made.push_back(e);
            return e;
        }
    } factory;
    factory.W = &w;
    auto* tmpl = w.Type("TBox", PKT::ktClass);
    auto* t = w.Declare<TPascalType>("T", 1);
    tmpl->AddGenericParam(t);
    tmpl->SetNumGenericParams(1);
    auto* value = Member<TPascalField>(w, tmpl, "Value", EF::efPrivate_Member);
    value->SetPasType(t);
    auto* get = Member<TPascalStrucFunction>(w, tmpl, "Get", EF::efPublic_Member);

    auto* inst = w.Declare<TPascalType>("TBox<Integer>", 40);
    inst->Clone(*tmpl, &factory, L(40), nullptr);
    EXPECT_TRUE(inst->Declared());
    EXPECT_EQ(inst->BaseGenericType(), tmpl);
    ASSERT_EQ(inst->Members().Count(), 2);
    ASSERT_EQ(factory.Made.size(), 2u);
    EXPECT_NE(inst->Members().Item(0), value);
    EXPECT_EQ(inst->Members().Item(0)->Owner(), inst);
    EXPECT_EQ(inst->Members().Item(0)->BaseGenericType(), value);
    EXPECT_EQ(inst->Members().Item(1)->BaseGenericType(), get);
    EXPECT_EQ(tmpl->Members().Count(), 2);
    auto* integer = w.Type("Integer", PKT::ktInt32);
    inst->ReplaceMemberType(t, integer);
    EXPECT_EQ(inst->Members().Item(0)->PasType(), integer);
    EXPECT_EQ(value->PasType(), t);
    EXPECT_THROW(inst->Clone(*value, &factory, L(41), nullptr), EInternalError);
}

} // namespace rux::test

namespace rux::test {

TEST(TypeMembers, OverridesOfOverloadedMethods) {
    ElementWorld w;
    auto* base = w.Type("TBase", PKT::ktClass);
    auto* derived = w.Type("TDerived", PKT::ktClass);
    derived->SetOwner(base);
    auto* baseRun = Member<TPascalStrucProcedure>(w, base, "Run", EF::efPublic_Member);
    auto* run = Member<TPascalStrucProcedure>(w, derived, "Run", EF::efPublic_Member);
    run->SetDirective(TDirective::pdOverride, true);
    w.Ids().StrucProcsList->AddId(baseRun);
    w.Ids().StrucProcsList->AddId(run);
    EXPECT_FALSE(run->IsOverriddenOverloaded(w.Ids()));
    baseRun->SetDirective(TDirective::pdOverload, true);
    EXPECT_TRUE(run->IsOverriddenOverloaded(w.Ids()));
    EXPECT_FALSE(baseRun->IsOverriddenOverloaded(w.Ids()));
    // For Borland Pascal 7 a virtual method counts as overriding.
    auto* virt = Member<TPascalStrucProcedure>(w, derived, "Draw", EF::efPublic_Member);
    virt->SetDirective(TDirective::pdVirtual, true);
    EXPECT_FALSE(virt->IsOverriding());
    w.Globals->SetCompiler(TCompilerVersion::BP7);
    EXPECT_TRUE(virt->IsOverriding());
}

TEST(ElementLinks, ScopeEndsAndLocalSubprograms) {
    ElementWorld w;
    auto* outer = w.Declare<TPascalProcedure>("Outer", 10);
    outer->SetCodeEndsLoc(L(40));
    auto* inner = w.Declare<TPascalProcedure>("Inner", 12, EF::efLocal_Scope);
    inner->SetSubProgOwner(outer);
    auto* v = w.Declare<TPascalVariable>("V", 13, EF::efLocal_Scope);
    v->SetSubProgOwner(inner);
    EXPECT_EQ(v->GetTopSubProgOwner(), outer);
    EXPECT_EQ(inner->ScopeEnds(), L(40));
    EXPECT_EQ(v->ScopeEnds(), UndefinedLoc); // the body of its subprogram is not known yet
    auto* global = w.Declare<TPascalVariable>("G", 3);
    EXPECT_EQ(global->ScopeEnds(), L(999999));
    EXPECT_TRUE(outer->IsDirectLocalSubToMe(inner));
    auto* sibling = w.Declare<TPascalProcedure>("Sibling", 20, EF::efLocal_Scope);
    sibling->SetSubProgOwner(outer);
    EXPECT_TRUE(inner->IsLocalSubSibling(sibling));
    EXPECT_FALSE(outer->IsLocalSubSibling(sibling));
}

} // namespace rux::test
