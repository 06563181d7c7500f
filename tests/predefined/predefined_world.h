// A run's worth of state for the builder tests: fresh string tables, set-up pools and an initialized
// identifier-lists record; everything is released again at the end of the test.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/model/elements/abs_element.h"
#include "engine/model/elements/identifier_lists.h"
#include "engine/model/elements/pascal_type.h"
#include "engine/model/elements/subprogram.h"
#include "engine/model/elements/variables.h"
#include "engine/predefined/element_pools.h"
#include "engine/predefined/predefined_builder.h"
#include "engine/predefined/predefined_state.h"
#include "foundation/string_table.h"

namespace rux::testing {

class PredefinedWorld : public ::testing::Test {
protected:
    void SetUp() override { StartRun(); }
    void TearDown() override { EndRun(); }

    void StartRun() {
        ResetNameTable();
        ResetTextTable();
        SetUpElementPools();
        Lists.Initialize();
    }
    void EndRun() {
        ReleaseElementPools();
        Lists.Finalize();
    }
    void Build(TCompilerVersion Target) { BuildPredefinedIdentifiers(Lists, Target); }

    // The top-level predefined element of a name (its name-key slot), or nil.
    TAbsElement* ByName(std::string_view Name) const {
        const int32_t key = KeyOfName(Name);
        TDynPointerArray& ids = PredefinedIdsByNameKey();
        if (key < 0 || key >= ids.Count()) return nullptr;
        return static_cast<TAbsElement*>(ids.GetListValue(key));
    }
    // The first element of a list with that name (exact spelling), or nil; Nth counts from 0.
    static TAbsElement* Find(const TIdList& List, std::string_view Name, int Nth = 0) {
        for (TAbsElement* e : List)
            if (e->Name() == Name && Nth-- == 0) return e;
        return nullptr;
    }
    TPascalType* Type(std::string_view Name, int Nth = 0) const {
        return static_cast<TPascalType*>(Find(*Lists.TypesList, Name, Nth));
    }
    static int Count(const TIdList& List, std::string_view Name) {
        int n = 0;
        for (TAbsElement* e : List)
            if (e->Name() == Name) ++n;
        return n;
    }

    TIdentifierLists Lists;
};

} // namespace rux::testing
