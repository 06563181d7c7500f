// Form controls: accelerators, missing OnClick handlers, overlapping controls, focus controls.
#include <gtest/gtest.h>

#include "tests/support/element_world.h"

namespace rux::test {

using K = TPascalKindOfType;

namespace {

struct Form {
    explicit Form(ElementWorld& W) : World(W) {
        for (const char* n : {"TButton", "TMenuItem", "TLabel", "TTabSheet", "TBevel", "TForm1"})
            Types[n] = W.Type(n, K::ktClass);
        FormObj = Control("Form1", "TForm1", nullptr);
        FormObj->SetOwnerForm(nullptr);
    }
    TDfmObject* Control(std::string_view Name, const char* Type, TDfmObject* Parent,
                        std::string_view Caption = "") {
        auto* o = World.Make<TDfmObject>(Name, L(1));
        o->SetDfmType(Types[Type]);
        o->SetOwnerForm(FormObj);
        o->SetParent(Parent);
        if (!Caption.empty()) o->SetCaptionKeyCS(InternText(Caption));
        World.Ids().DfmObjectsList->AddId(o);
        return o;
    }
    static void Place(TDfmObject* O, int Left, int Top, int Width, int Height) {
        O->SetLeft(Left);
        O->SetTop(Top);
        O->SetWidth(Width);
        O->SetHeight(Height);
    }
    ElementWorld& World;
    std::map<std::string, TPascalType*> Types;
    TDfmObject* FormObj = nullptr;
};

} // namespace

TEST(DfmObjects, Accelerators) {
    struct Case {
        const char* Caption;
        const char* Accelerator;
    };
    for (const Case& c : {Case{"Save && &Close", "C"}, Case{"Save && Close", "S"}, Case{"Ends&", ""},
                          Case{"", ""}, Case{"&open", "O"}, Case{"&äpfel", "ä"}})
        EXPECT_EQ(TDfmObject::AcceleratorOf(c.Caption), c.Accelerator) << c.Caption;

    ElementWorld w;
    Form f(w);
    EXPECT_TRUE(f.Control("B1", "TButton", f.FormObj, "Save && &Close")->HasAccelChar());
    EXPECT_FALSE(f.Control("B2", "TButton", f.FormObj, "Save && Close")->HasAccelChar());
    auto* hidden = f.Control("B3", "TButton", f.FormObj, "&Go");
    hidden->SetShowAccelChar(false);
    EXPECT_FALSE(hidden->HasAccelChar());
    EXPECT_FALSE(f.Control("B4", "TBevel", f.FormObj, "&Go")->HasAccelChar());
}

TEST(DfmObjects, ConflictingAccelerators) {
    ElementWorld w;
    Form f(w);
    auto* sheet1 = f.Control("Sheet1", "TTabSheet", f.FormObj);
    auto* sheet2 = f.Control("Sheet2", "TTabSheet", f.FormObj);
    struct Case {
        const char* Name;
        TDfmObject* ParentA;
        TDfmObject* ParentB;
        const char* Type;
        bool Conflict;
    };
    const Case cases[] = {
        {"same form", f.FormObj, f.FormObj, "TButton", true},
        {"different tab sheets", sheet1, sheet2, "TButton", false},
        {"one tab sheet", sheet1, sheet1, "TButton", true},
        {"one on a sheet", sheet1, f.FormObj, "TButton", true},
        {"menu items under one parent", f.FormObj, f.FormObj, "TMenuItem", true},
        {"menu items under two parents", sheet1, sheet2, "TMenuItem", false},
    };
    for (const Case& c : cases) {
        auto* a = f.Control("A", c.Type, c.ParentA, "&Open");
        auto* b = f.Control("B", c.Type, c.ParentB, "&Options");
        const TDfmObjectList accel{a, b};
        TDfmObject* x = nullptr;
        EXPECT_EQ(a->COWA3_ConflictingAccelerator(accel, x), c.Conflict) << c.Name;
        EXPECT_EQ(x, b) << c.Name;
        EXPECT_FALSE(b->COWA3_ConflictingAccelerator(accel, x)) << c.Name; // only later objects are compared
    }
    // The same action on both is no conflict.
    auto* a = f.Control("A", "TButton", f.FormObj, "&Open");
    auto* b = f.Control("B", "TButton", f.FormObj, "&Options");
    a->SetActionKey(7);
    b->SetActionKey(7);
    TDfmObject* x = nullptr;
    EXPECT_FALSE(a->COWA3_ConflictingAccelerator(TDfmObjectList{a, b}, x));
}

TEST(DfmObjects, OnClickEventMissing) {
    ElementWorld w;
    Form f(w);
    EXPECT_TRUE(f.Control("B", "TButton", f.FormObj, "Go")->OnClickEventMissing());
    auto* withModal = f.Control("Ok", "TButton", f.FormObj, "OK");
    withModal->SetModalResult(1);
    EXPECT_FALSE(withModal->OnClickEventMissing());
    EXPECT_FALSE(f.Control("Sep", "TMenuItem", f.FormObj, "-")->OnClickEventMissing());
    auto* parent = f.Control("Panel", "TButton", f.FormObj);
    parent->SetIsParent(true);
    EXPECT_FALSE(parent->OnClickEventMissing());
    auto* handled = f.Control("H", "TButton", f.FormObj, "Go");
    handled->SetHasOnClickEvent(true);
    EXPECT_FALSE(handled->OnClickEventMissing());
    TDfmObject untyped;
    EXPECT_FALSE(untyped.OnClickEventMissing());
}

TEST(DfmObjects, OverlappingControls) {
    ElementWorld w;
    Form f(w);
    auto* wincontrol = w.Type("TWinControl", K::ktClass);
    f.Types["TButton"]->SetOwner(wincontrol);
    auto* a = f.Control("A", "TButton", f.FormObj);
    auto* b = f.Control("B", "TButton", f.FormObj);
    auto* c = f.Control("C", "TButton", f.FormObj);
    auto* unplaced = f.Control("D", "TButton", f.FormObj);
    Form::Place(a, 10, 10, 100, 20);
    Form::Place(b, 50, 15, 100, 20); // overlaps A
    Form::Place(c, 110, 10, 50, 20); // touches A's right edge only
    TDfmObjectList found, found2;
    EXPECT_TRUE(a->COWA1_Overlapping(*w.Ids().DfmObjectsList, found, found2));
    EXPECT_EQ(found, (TDfmObjectList{a}));
    EXPECT_EQ(found2, (TDfmObjectList{b}));
    EXPECT_FALSE(unplaced->Visual());
    EXPECT_FALSE(f.FormObj->COWA1_Overlapping(*w.Ids().DfmObjectsList, found, found2));
    EXPECT_FALSE(FormControlsIntersect(*a, *a)); // identical rectangles do not count
}

TEST(DfmObjects, PropertyValuesAndFocusControls) {
    ElementWorld w;
    Form f(w);
    auto* label = f.Control("Label1", "TLabel", f.FormObj, "&Name");
    label->SetPropValues({"Left;8", "Caption;'OK'"});
    EXPECT_TRUE(label->HasPropValue("caption"));
    EXPECT_FALSE(label->HasPropValue("Capt"));
    const TDfmObjectList forms{f.FormObj};
    const TDfmObjectList labels{label};
    EXPECT_TRUE(label->COWA4_FocusControlMissing(forms, labels));
    label->SetHasFocusControl(true);
    EXPECT_FALSE(label->COWA4_FocusControlMissing(forms, labels));

    // An inherited form whose ancestor's same-named label has a focus control.
    auto* derivedType = w.Type("TForm2", K::ktClass);
    derivedType->SetOwner(f.Types["TForm1"]);
    auto* form2 = w.Make<TDfmObject>("Form2", L(1));
    form2->SetDfmType(derivedType);
    form2->SetIsFormInherited(true);
    auto* inherited = w.Make<TDfmObject>("Label1", L(1));
    inherited->SetDfmType(f.Types["TLabel"]);
    inherited->SetOwnerForm(form2);
    inherited->SetIsFormInherited(true);
    inherited->SetCaptionKeyCS(InternText("&Name"));
    EXPECT_TRUE(EffectiveHasFocusControl(*inherited, forms, labels));
    EXPECT_FALSE(inherited->COWA4_FocusControlMissing(forms, labels));
    EXPECT_EQ(FindDfmParentOfType(inherited, "ttabsheet"), nullptr);
}

} // namespace rux::test
