/*
 * Checks the texts made from elements: the display name that joins an element's name with its
 * type, and the crash context a thread keeps for error reports. The crash context is built in two
 * steps, first the code and the element, then the element's text on demand, so the order of the
 * calls matters in that test. The stored text is read back through ThreadErrorContext after each
 * step.
 */
#include "engine/checks/element_texts.h"

#include <gtest/gtest.h>

#include "engine/model/elements/element_debug_text.h"
#include "foundation/crash_context.h"
#include "tests/support/element_world.h"

namespace rux {

using PKT = TPascalKindOfType;

// A named type wins, and a bare kind is spelled out instead. With neither, a variable shows
// "Simple (unknown)" but a constant shows its name alone. Types are joined with " = ", other
// elements with " : ".
TEST(ElementTexts, DisplayNames) {
    test::ElementWorld W;
    TPascalType* integer = W.Type("Integer", PKT::ktInt32);
    auto* count = W.Declare<TPascalVariable>("Count", 1);
    count->SetPasType(integer);
    auto* untypedVar = W.Declare<TPascalVariable>("Untyped", 1);
    auto* kindOnly = W.Declare<TPascalVariable>("Flags", 1);
    kindOnly->SetPasTypeKind(PKT::ktSet);
    auto* untypedConst = W.Declare<TPascalConstant>("Max", 1);
    auto* kindConst = W.Declare<TPascalConstant>("Ratio", 1);
    kindConst->SetPasTypeKind(PKT::ktFloat);
    TPascalType* simple = W.Type("TAlias", PKT::ktSimple);
    TPascalType* aliased = W.Type("TCount", PKT::ktSimple);
    aliased->SetPasType(integer);
    TPascalType* enumType = W.Type("TColor", PKT::ktEnum);
    auto* param = W.Declare<TPascalParameter>("Value", 1, TElementFlags::efLocal_Scope);
    param->SetPasTypeKind(PKT::ktInt64);

    const std::pair<const TAbsElement*, const char*> cases[] = {
        {count, "Count : Integer"},
        {untypedVar, "Untyped : Simple (unknown)"},
        {kindOnly, "Flags : Set"},
        {untypedConst, "Max"},
        {kindConst, "Ratio : Float"},
        {simple, "TAlias"},
        {aliased, "TCount = Integer"},
        {enumType, "TColor = Enumerated"},
        {param, "Value : Signed 64-bit Integer"},
        {W.Declare<TPascalProcedure>("Run", 1), "Run"},
    };
    for (const auto& [element, text] : cases)
        EXPECT_EQ(ElementDisplayName(element), text);
    EXPECT_EQ(ElementDisplayName(nullptr), "");
}

TEST(ElementTexts, FieldInstancesAndModuleBlocks) {
    test::ElementWorld W;
    TPascalType* rec = W.Type("TPoint", PKT::ktRecord);
    auto* field = W.Declare<TPascalField>("X", 1);
    field->SetOwner(rec);
    auto* var = W.Declare<TPascalVariable>("P", 2);
    var->SetPasType(rec);
    TPascalFieldInstance* inst = field->CreateFieldInstance(var);
    ASSERT_NE(inst, nullptr);
    // The compared prefix is exactly 10 characters long, so the type text after it is left open.
    EXPECT_EQ(ElementDisplayName(inst).substr(0, 10), "X (P.X) : ");
    auto* block = W.Declare<TModuleBlock>("", 3);
    // The block's name is empty, so the displayed word has to come from its block type.
    block->SetBlockType(TElementFlags::efInit_Block);
    EXPECT_EQ(ElementDisplayName(block), "initialization");
}

TEST(ElementTexts, CrashContext) {
    test::ElementWorld W;
    // Without an element the context stays the bare code, with no line break added.
    StoreCrashContext("WARN42", nullptr);
    MaterializeCrashContext();
    EXPECT_EQ(ThreadErrorContext(), "WARN42");
    auto* v = W.Declare<TPascalVariable>("Counter", 1);
    // The code at once, the element's text when a failure asks for it.
    StoreCrashContext("MEMO1", v);
    EXPECT_EQ(ThreadErrorContext(), "MEMO1");
    MaterializeCrashContext();
    EXPECT_EQ(ThreadErrorContext(), "MEMO1\n" + v->DebugDisplayAsString(0));
    // A second call must leave the text as it is, not append it again.
    MaterializeCrashContext();
    EXPECT_EQ(ThreadErrorContext(), "MEMO1\n" + v->DebugDisplayAsString(0));
    // A hot element's text is cut by the buffer; the text made for it is the start of the whole text.
    for (int i = 0; i < 2000; ++i) {
        TRef r;
        r.Loc = test::L(10 + i);
        r.Kind = {TKindType::kfRead};
        v->Refs().Add(r);
    }
    StoreCrashContext("MEMO2", v);
    MaterializeCrashContext();
    EXPECT_EQ(ThreadErrorContext().size(), kCrashContextChars);
    const std::string whole = "MEMO2\n" + v->DebugDisplayAsString(0);
    EXPECT_EQ(ThreadErrorContext(), whole.substr(0, kCrashContextChars));
    // The text built for a crash must stay under a tenth of the full one, so the 2000 references
    // may not all be written out first and cut afterwards.
    EXPECT_LT(CrashContextDebugText(v).size(), whole.size() / 10);
    StoreCrashContextText("detail");
    EXPECT_EQ(ThreadErrorDetail(), "detail");
}

} // namespace rux
