// After parsing, worker threads only read the elements: every query must leave the model as it was
// (no list created on read) and be free of data races.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/model/elements/element_debug_text.h"
#include "tests/support/element_world.h"

namespace rux::test {

using EF = TElementFlags;
using PKT = TPascalKindOfType;
using KT = TKindType;

// Builds a small model on one thread, marks parsing as finished, then lets four threads put the
// same queries to the shared elements 200 times each. The writes to the model come before the
// first thread starts; after that the threads share only the elements and one atomic sum. Once the
// threads are joined, the lists of an element that was never filled must still be null.
TEST(ElementsThreaded, ReadingQueriesCreateNothing) {
    ElementWorld w;
    auto* integer = w.Type("Integer", PKT::ktInt32);
    auto* cls = w.Type("TFoo", PKT::ktClass);
    auto* rec = w.Type("TRec", PKT::ktRecord);
    auto* field = w.Declare<TPascalField>("A", 2);
    field->SetPasType(integer);
    field->SetOwner(rec);
    auto* method = w.Declare<TPascalStrucFunction>("Get", 3);
    method->SetOwner(cls);
    auto* unused = w.Declare<TPascalProcedure>("Unused", 4);
    auto* r = w.Declare<TPascalVariable>("R", 5);
    r->SetPasType(rec);
    field->CreateFieldInstance(r)->AddRef(L(20), Kinds({KT::kfSet}), nullptr);
    r->AddRef(L(20), Kinds({KT::kfRead, KT::kfAlsoMemberAccess}), nullptr);
    method->AddRef(L(21), Kinds({KT::kfRead}), nullptr);
    w.Globals->SetAfterParsing(true);

    std::atomic<int> answers{0};
    auto reader = [&] {
        for (int i = 0; i < 200; ++i) {
            int n = 0;
            n += unused->Used() + unused->NumReads() + unused->NumParameters() + unused->NumCalls() +
                 unused->NumCalledBy() + unused->AnyRefs();
            n += r->AllFieldsSet(r->RefsOrNil(), L(30));
            n += r->IsSet() + r->IsReadOnce() + (r->DereferencedType() != nullptr);
            n += cls->GetTypeMember(method->NameKey(), nullptr, {}, true, -1, false) == method;
            n += method->CalledAsFunc() + method->IsRead();
            n += static_cast<int>(DebugForElem(r).size() > 0) + static_cast<int>(cls->Name().size());
            // Relaxed order is enough: only the total matters, and it is read after the threads
            // are joined.
            answers.fetch_add(n, std::memory_order_relaxed);
        }
    };
    std::vector<std::jthread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(reader);
    // Destroying a jthread joins it, so the checks below run after the last query.
    threads.clear();

    EXPECT_GT(answers.load(), 0);
    // Nothing added a reference, parameter or call to this element, so a list found here would
    // come from a counting query.
    EXPECT_EQ(unused->RefsOrNil(), nullptr);
    EXPECT_EQ(unused->Params(), nullptr);
    EXPECT_EQ(unused->Calls(), nullptr);
    EXPECT_EQ(unused->CalledBy(), nullptr);
    EXPECT_EQ(r->NumRefs(), 1);
}

} // namespace rux::test
