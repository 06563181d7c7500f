// The run's index of interface implementers answers exactly what the walk over the type list answers,
// also when types gain interfaces after they were indexed and when the list is edited.
#include <gtest/gtest.h>

#include <random>

#include "engine/model/elements/element_relations.h"
#include "tests/support/element_world.h"

namespace rux::test {

using PKT = TPascalKindOfType;

namespace {

TPascalType* Indexed(ElementWorld& w, const TPascalType* Intf) {
    TPascalType* impl = nullptr;
    w.Globals->Implementers().SingleImplementingType(Intf, *w.Ids().TypesList, impl);
    return impl;
}

TPascalType* Walked(ElementWorld& w, const TPascalType* Intf) {
    TPascalType* impl = nullptr;
    SingleImplementingType(Intf, *w.Ids().TypesList, impl);
    return impl;
}

} // namespace

TEST(ImplementerIndex, FollowsLateInterfacesDuplicatesAndEdits) {
    ElementWorld w;
    auto* intf = w.Type("IFoo", PKT::ktInterface);
    auto* other = w.Type("IBar", PKT::ktInterface);
    auto* a = w.Type("TA", PKT::ktClass);
    EXPECT_EQ(Indexed(w, intf), nullptr);
    // A forward declaration completed later: the type is in the list before it lists the interface.
    a->AddInterface(intf);
    EXPECT_EQ(Indexed(w, intf), a);
    EXPECT_EQ(Indexed(w, other), nullptr);
    // The same interface twice in one type still makes one implementer.
    a->AddInterface(intf);
    EXPECT_EQ(Indexed(w, intf), a);
    // A second implementer appended after the first question.
    auto* b = w.Type("TB", PKT::ktClass);
    b->AddInterface(intf);
    EXPECT_EQ(Indexed(w, intf), nullptr);
    // Dropped from the list by a filter pass: one implementer again.
    TIdList& types = *w.Ids().TypesList;
    for (int32_t i = 0; i < types.NumItems(); ++i)
        if (types.GetListValue(i) == b) types.SetListValue(i, nullptr);
    types.RemoveNilPointers();
    EXPECT_EQ(Indexed(w, intf), a);
    // A type entered twice counts twice, as the walk counts it.
    types.AddId(a);
    EXPECT_EQ(Indexed(w, intf), nullptr);
    // A type whose interfaces were cleared no longer counts.
    b->Clear();
    types.AddId(b);
    EXPECT_EQ(Indexed(w, intf), nullptr);
    EXPECT_EQ(Walked(w, intf), nullptr);
}

TEST(ImplementerIndex, AgreesWithTheWalkOverRandomHistories) {
    ElementWorld w;
    std::vector<TPascalType*> intfs;
    // Many interfaces, so that many of them have exactly one implementer at a time.
    for (int i = 0; i < 60; ++i)
        intfs.push_back(w.Type("IFoo", PKT::ktInterface));
    std::vector<TPascalType*> classes;
    std::mt19937 rng(7);
    TIdList& types = *w.Ids().TypesList;
    for (int step = 0; step < 400; ++step) {
        switch (rng() % 6) {
        case 0:
        case 1:
            classes.push_back(w.Type("TImpl", PKT::ktClass));
            break;
        case 2:
        case 3:
            if (!classes.empty()) classes[rng() % classes.size()]->AddInterface(intfs[rng() % intfs.size()]);
            break;
        case 4:
            if (types.NumItems() > 0 && rng() % 10 == 0) {
                types.SetListValue(static_cast<int32_t>(rng() % static_cast<uint32_t>(types.NumItems())),
                                   nullptr);
                types.RemoveNilPointers();
            } else if (!classes.empty()) {
                types.AddId(classes[rng() % classes.size()]);
            }
            break;
        default:
            for (TPascalType* intf : intfs)
                ASSERT_EQ(Indexed(w, intf), Walked(w, intf)) << "step " << step;
        }
    }
}

} // namespace rux::test
