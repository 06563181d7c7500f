// Form controls: accelerators, missing OnClick handlers, property values, visual controls.
#include <gtest/gtest.h>

#include "tests/support/element_world.h"

namespace rux::test {

using PKT = TPascalKindOfType;

namespace {

// A small form for the tests below: one form object and the controls a test adds to it. It keeps a
// reference to the world, so the ElementWorld has to be declared first and outlive it.
struct Form {
    explicit Form(ElementWorld& W) : World(W) {
        // The types must be registered before the first Control call, which looks them up by name.
        // The map's operator[] would quietly give a null type for a name that is not in this list.
        for (const char* n : {"TButton", "TMenuItem", "TLabel", "TTabSheet", "TBevel", "TForm1"})
            Types[n] = W.Type(n, PKT::ktClass);
        // FormObj is still null while Control runs for the form itself, so the form gets no owner
        // form. The next line states that explicitly.
        FormObj = Control("Form1", "TForm1", nullptr);
        FormObj->SetOwnerForm(nullptr);
    }
    TDfmObject* Control(std::string_view Name, const char* Type, TDfmObject* Parent,
                        std::string_view Caption = "") {
        auto* o = World.Make<TDfmObject>(Name, L(1));
        o->SetDfmType(Types[Type]);
        o->SetOwnerForm(FormObj);
        o->SetParent(Parent);
        // Without a caption the key stays as the new object has it, so a control without a caption
        // differs from one with an interned text.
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
    // "&&" stands for a literal ampersand and marks nothing. Without a mark the first letter is
    // returned, as "S" for "Save && Close", while a lone "&" at the end gives nothing. ASCII
    // letters come back in upper case, but "ä" stays as it is.
    for (const Case& c : {Case{"Save && &Close", "C"}, Case{"Save && Close", "S"}, Case{"Ends&", ""},
                          Case{"", ""}, Case{"&open", "O"}, Case{"&äpfel", "ä"}})
        EXPECT_EQ(TDfmObject::AcceleratorOf(c.Caption), c.Accelerator) << c.Caption;

    ElementWorld w;
    Form f(w);
    EXPECT_TRUE(f.Control("B1", "TButton", f.FormObj, "Save && &Close")->HasAccelChar());
    // AcceleratorOf answers "S" for this caption, but that letter is not marked, so the control
    // itself has no accelerator.
    EXPECT_FALSE(f.Control("B2", "TButton", f.FormObj, "Save && Close")->HasAccelChar());
    auto* hidden = f.Control("B3", "TButton", f.FormObj, "&Go");
    hidden->SetShowAccelChar(false);
    EXPECT_FALSE(hidden->HasAccelChar());
    // The caption is marked as in B3, but a TBevel is not a control that takes an accelerator.
    EXPECT_FALSE(f.Control("B4", "TBevel", f.FormObj, "&Go")->HasAccelChar());
}

TEST(DfmObjects, OnClickEventMissing) {
    ElementWorld w;
    Form f(w);
    EXPECT_TRUE(f.Control("B", "TButton", f.FormObj, "Go")->OnClickEventMissing());
    auto* withModal = f.Control("Ok", "TButton", f.FormObj, "OK");
    // A button with a modal result closes its dialog without a handler, so a missing OnClick is no
    // finding.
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

TEST(DfmObjects, PropertyValuesAndVisualControls) {
    ElementWorld w;
    Form f(w);
    auto* label = f.Control("Label1", "TLabel", f.FormObj, "&Name");
    label->SetPropValues({"Left;8", "Caption;'OK'"});
    // Entries have the form "Name;Value". The name is matched without regard to case but as a
    // whole, so "caption" is found and the prefix "Capt" is not.
    EXPECT_TRUE(label->HasPropValue("caption"));
    EXPECT_FALSE(label->HasPropValue("Capt"));

    auto* wincontrol = w.Type("TWinControl", PKT::ktClass);
    // For a class type the owner serves as its ancestor. Without this link TButton would not
    // descend from a standard control class and neither button could count as visual.
    f.Types["TButton"]->SetOwner(wincontrol);
    auto* placed = f.Control("A", "TButton", f.FormObj);
    auto* unplaced = f.Control("D", "TButton", f.FormObj);
    placed->SetLeft(10);
    placed->SetTop(10);
    placed->SetWidth(100);
    placed->SetHeight(20);
    EXPECT_TRUE(placed->Visual());
    // Of the same type as the placed button, but its coordinates were not set.
    EXPECT_FALSE(unplaced->Visual());
    EXPECT_FALSE(label->Visual()); // TLabel of this world descends from no standard control class
}

} // namespace rux::test
