// The form checks' decisions on form objects built by hand: overlapping controls, conflicting
// accelerators and shortcuts, focus controls and OnClick handlers taken from ancestor forms, and the
// walk over ancestor types that ends where an ancestor is missing. The fixtures under
// tests/fixtures/checks show the checks on parsed forms, text and binary.
#include "engine/checks/form_control_checks.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tests/support/element_world.h"

namespace rux {
namespace {

using test::ElementWorld;
using test::L;
using PKT = TPascalKindOfType;

struct Forms {
    explicit Forms(ElementWorld& W) : World(W) {
        auto* winControl = W.Type("TWinControl", PKT::ktClass);
        for (const char* n : {"TButton", "TMenuItem", "TLabel", "TTabSheet", "TBevel", "TForm1"}) {
            Types[n] = W.Type(n, PKT::ktClass);
            Types[n]->SetOwner(winControl);
        }
        Form1 = Form("Form1", "TForm1");
    }
    TDfmObject* Form(std::string_view Name, const char* Type) {
        auto* o = World.Make<TDfmObject>(Name, L(1));
        o->SetDfmType(Types.contains(Type) ? Types[Type] : nullptr);
        World.Ids().DfmObjectsList->AddId(o);
        return o;
    }
    TDfmObject* Control(std::string_view Name, const char* Type, TDfmObject* Owner, TDfmObject* Parent,
                        std::string_view Caption = "") {
        auto* o = World.Make<TDfmObject>(Name, L(1));
        o->SetDfmType(Types[Type]);
        o->SetOwnerForm(Owner);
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
    TFormObjectList All() const { return TFormObjectList(World.Ids().DfmObjectsList->Items()); }

    ElementWorld& World;
    std::map<std::string, TPascalType*> Types;
    TDfmObject* Form1 = nullptr;
};

// Every control is compared with every later control of its form and parent, not only the next one.
TEST(FormControlChecks, OverlapsWithEveryLaterSibling) {
    ElementWorld w;
    Forms f(w);
    auto* a = f.Control("A", "TButton", f.Form1, f.Form1);
    auto* b = f.Control("B", "TButton", f.Form1, f.Form1);
    auto* c = f.Control("C", "TButton", f.Form1, f.Form1);
    auto* d = f.Control("D", "TButton", f.Form1, f.Form1);
    auto* elsewhere = f.Control("E", "TButton", f.Form1, a); // another parent
    auto* bevel = f.Control("F", "TBevel", f.Form1, f.Form1);
    Forms::Place(a, 10, 10, 100, 20);
    Forms::Place(b, 50, 15, 100, 20); // overlaps A
    Forms::Place(c, 110, 10, 50, 20); // touches A's right edge only, overlaps B
    Forms::Place(d, 60, 12, 30, 10);  // inside A, overlaps B
    Forms::Place(elsewhere, 60, 12, 30, 10);
    Forms::Place(bevel, 60, 12, 30, 10); // a bevel never overlaps a button
    const TFormObjectList all = f.All();
    TDfmObjectList found, found2;
    EXPECT_TRUE(COWA1_Overlapping(*a, all, found, found2));
    EXPECT_EQ(found2, (TDfmObjectList{b, d}));
    EXPECT_EQ(found, (TDfmObjectList{a, a}));
    found.clear();
    found2.clear();
    EXPECT_TRUE(COWA1_Overlapping(*b, all, found, found2));
    EXPECT_EQ(found2, (TDfmObjectList{c, d}));
    found2.clear();
    EXPECT_FALSE(COWA1_Overlapping(*d, all, found, found2)); // the last of its siblings
    EXPECT_FALSE(COWA1_Overlapping(*f.Form1, all, found, found2));
    EXPECT_FALSE(FormControlsIntersect(*a, *a)); // identical rectangles do not count
}

TEST(FormControlChecks, ConflictingAccelerators) {
    ElementWorld w;
    Forms f(w);
    auto* sheet1 = f.Control("Sheet1", "TTabSheet", f.Form1, f.Form1);
    auto* sheet2 = f.Control("Sheet2", "TTabSheet", f.Form1, f.Form1);
    struct Case {
        const char* Name;
        TDfmObject* ParentA;
        TDfmObject* ParentB;
        const char* Type;
        bool Conflict;
    };
    const Case cases[] = {
        {"same form", f.Form1, f.Form1, "TButton", true},
        {"different tab sheets", sheet1, sheet2, "TButton", false},
        {"one tab sheet", sheet1, sheet1, "TButton", true},
        {"one on a sheet", sheet1, f.Form1, "TButton", true},
        {"menu items under one parent", f.Form1, f.Form1, "TMenuItem", true},
        {"menu items under two parents", sheet1, sheet2, "TMenuItem", false},
    };
    for (const Case& c : cases) {
        auto* a = f.Control("A", c.Type, f.Form1, c.ParentA, "&Open");
        auto* b = f.Control("B", c.Type, f.Form1, c.ParentB, "&Options");
        TFormObjectList accel;
        accel.Add(a);
        accel.Add(b);
        TDfmObject* x = nullptr;
        EXPECT_EQ(COWA3_ConflictingAccelerator(*a, accel, x), c.Conflict) << c.Name;
        EXPECT_EQ(x, b) << c.Name;
        EXPECT_FALSE(COWA3_ConflictingAccelerator(*b, accel, x)) << c.Name; // only later objects are compared
    }
    // The same action on both is no conflict; nor is the same accelerator on another form.
    auto* a = f.Control("A", "TButton", f.Form1, f.Form1, "&Open");
    auto* b = f.Control("B", "TButton", f.Form1, f.Form1, "&Options");
    auto* form2 = f.Form("Form2", "TForm1");
    auto* c = f.Control("C", "TButton", form2, form2, "&Own");
    a->SetActionKey(7);
    b->SetActionKey(7);
    TFormObjectList accel;
    for (TDfmObject* o : {a, c, b})
        accel.Add(o);
    TDfmObject* x = nullptr;
    EXPECT_FALSE(COWA3_ConflictingAccelerator(*a, accel, x));
}

TEST(FormControlChecks, ConflictingShortcutsOnOneFormOnly) {
    ElementWorld w;
    Forms f(w);
    auto* form2 = f.Form("Form2", "TForm1");
    auto* open = f.Control("Open", "TMenuItem", f.Form1, f.Form1, "Open");
    auto* other = f.Control("Other", "TMenuItem", form2, form2, "Open");
    auto* again = f.Control("Again", "TButton", f.Form1, f.Form1, "Again");
    auto* none = f.Control("None", "TMenuItem", f.Form1, f.Form1, "None");
    for (TDfmObject* o : {open, other, again})
        o->SetShortCut(16463);
    TDfmObjectList found;
    const TFormObjectList all = f.All();
    EXPECT_TRUE(COWA5_ConflictingShortcuts(*open, all, found));
    EXPECT_EQ(found,
              (TDfmObjectList{again})); // not the item of the other form; the other need be no menu item
    found.clear();
    EXPECT_FALSE(COWA5_ConflictingShortcuts(*again, all, found)); // a button is not asked
    EXPECT_FALSE(COWA5_ConflictingShortcuts(*none, all, found));
}

// Form2 (TForm2) inherits Form1 (TForm1), whose controls answer for Form2's same-named controls.
struct InheritedForms : Forms {
    explicit InheritedForms(ElementWorld& W) : Forms(W) {
        Types["TForm2"] = W.Type("TForm2", PKT::ktClass);
        Types["TForm2"]->SetOwner(Types["TForm1"]);
        Form2 = Form("Form2", "TForm2");
        Form2->SetIsFormInherited(true);
        Form2->SetAncestorForm(Form1);
    }
    TDfmObject* Inherited(std::string_view Name, const char* Type, std::string_view Caption = "") {
        auto* o = Control(Name, Type, Form2, Form2, Caption);
        o->SetIsFormInherited(true);
        return o;
    }
    TDfmObject* Form2 = nullptr;
};

TEST(FormControlChecks, FocusControlsAndClickEventsOfAncestorForms) {
    ElementWorld w;
    InheritedForms f(w);
    auto* label = f.Control("Label1", "TLabel", f.Form1, f.Form1, "&Name");
    auto* item = f.Control("Item1", "TMenuItem", f.Form1, f.Form1, "Open");
    auto* label2 = f.Inherited("Label1", "TLabel", "&Name");
    auto* item2 = f.Inherited("Item1", "TMenuItem", "Open");
    TFormObjectList forms;
    forms.Add(f.Form1);
    forms.Add(f.Form2);
    TFormObjectList labels;
    TFormObjectList clickables;
    clickables.Add(item);
    clickables.Add(item2);

    EXPECT_TRUE(COWA4_FocusControlMissing(*label, forms, labels));
    EXPECT_TRUE(COWA4_FocusControlMissing(*label2, forms, labels));
    label->SetHasFocusControl(true);
    labels.Add(label);
    EXPECT_FALSE(COWA4_FocusControlMissing(*label, forms, labels));
    EXPECT_TRUE(EffectiveHasFocusControl(*label2, forms, labels));
    EXPECT_FALSE(COWA4_FocusControlMissing(*label2, forms, labels));

    const TFormObjectList all = f.All();
    EXPECT_TRUE(COWA6_OnClickUnassigned(*item2, all, forms, clickables));
    item->SetHasOnClickEvent(true);
    EXPECT_TRUE(EffectiveHasClickEvent(*item2, forms, clickables));
    EXPECT_FALSE(COWA6_OnClickUnassigned(*item2, all, forms, clickables));
    EXPECT_EQ(FindDfmParentOfType(label2, "ttabsheet"), nullptr);
}

// An inherited form whose type's ancestor comes from a unit that was not found: the ancestor type is
// a placeholder without ancestor, and a form whose type is unknown must not stand for it.
TEST(FormControlChecks, AncestorWalksStopWhereTheAncestorIsMissing) {
    ElementWorld w;
    Forms f(w);
    auto* missing = w.Type("TMissingBase", PKT::ktClass); // no ancestor of its own
    missing->SetOwner(nullptr);
    auto* mainType = w.Type("TMainForm", PKT::ktClass);
    mainType->SetOwner(missing);
    f.Types["TMainForm"] = mainType;
    f.Types["TMissingBase"] = missing;
    auto* unknown = f.Form("Unknown", "no such type"); // a form whose type is unknown
    auto* base = f.Form("Base", "TMissingBase");
    auto* main = f.Form("MainForm", "TMainForm");
    main->SetIsFormInherited(true);
    auto* item = f.Control("Item1", "TMenuItem", main, main, "Open");
    item->SetIsFormInherited(true);
    auto* label = f.Control("Label1", "TLabel", main, main, "&Name");
    label->SetIsFormInherited(true);
    TFormObjectList forms;
    for (TDfmObject* o : {unknown, base, main})
        forms.Add(o);
    TFormObjectList clickables;
    clickables.Add(item);
    const TFormObjectList labels;
    // Form Base has the missing type: the walk reaches it, finds no control, and its type has no
    // ancestor: the walk ends instead of taking the form of unknown type.
    EXPECT_FALSE(EffectiveHasClickEvent(*item, forms, clickables));
    EXPECT_FALSE(EffectiveHasFocusControl(*label, forms, labels));
    EXPECT_TRUE(COWA6_OnClickUnassigned(*item, f.All(), forms, clickables));
    // Without a form of the missing type the walk ends at once.
    TFormObjectList noBase;
    noBase.Add(unknown);
    noBase.Add(main);
    EXPECT_FALSE(EffectiveHasClickEvent(*item, noBase, clickables));
}

TEST(FormControlChecks, PropertiesOfAncestorFormsAndButtonsWithModalResults) {
    ElementWorld w;
    InheritedForms f(w);
    f.Types["TBitBtn"] = w.Type("TBitBtn", PKT::ktClass);
    f.Types["TBitBtn"]->SetOwner(f.Types["TButton"]);
    auto* ok = f.Control("Ok", "TButton", f.Form1, f.Form1, "OK");
    auto* ok2 = f.Inherited("Ok", "TButton", "OK");
    auto* bit = f.Control("Bit", "TBitBtn", f.Form1, f.Form1, "Bit");
    TFormObjectList all = f.All();
    EXPECT_TRUE(PropertyMissing(*ok, "OnClick", all));
    EXPECT_TRUE(PropertyMissing(*ok2, "OnClick", all));
    ok->SetPropValues({"OnClick;OkClick"});
    all = f.All();
    EXPECT_FALSE(PropertyMissing(*ok, "OnClick", all));
    EXPECT_FALSE(PropertyMissing(*ok2, "OnClick", all)); // its ancestor form's Ok has the handler
    EXPECT_TRUE(PropertyMissing(*bit, "OnClick", all));
    bit->SetPropValues({"Kind;bkOK"});
    EXPECT_FALSE(PropertyMissing(*bit, "OnClick", all)); // a TBitBtn's Kind stands for a handler
    EXPECT_TRUE(FormInheritsFrom(f.Form1, f.Form2));
    EXPECT_FALSE(FormInheritsFrom(f.Form2, f.Form1));
    EXPECT_FALSE(FormInheritsFrom(f.Form2, f.Form2));
    EXPECT_TRUE(InheritedControlPair(*ok, *ok2));
    EXPECT_FALSE(InheritedControlPair(*ok, *ok));
    EXPECT_FALSE(InheritedControlPair(*ok, *bit));
}

} // namespace
} // namespace rux
