/*
 * Lays out the about dialog as labels and one button, shows it modally, and can give the same
 * content as plain text. The constructor ties the two link labels to handlers that pass an address
 * to the opener, which is held by reference and so must outlive the box. ShowAboutBox keeps the
 * box on the stack while RunModal runs; AboutText builds no form and needs no host.
 */
#include "plugin/about_box.h"

#include <exception>

#include "plugin/maker_sites.h"

namespace rux {

TAppAboutBox::TAppAboutBox(std::string_view Product, std::string_view Version, TShellOpener& Opener)
    : TForm("AppAboutBox", "About " + std::string(Product)),
      lblAppName("lblAppName", std::string(Product), {64, 13, 0, 0}),
      lblVer("lblVer", "Version " + std::string(Version), {64, 38, 0, 0}),
      lblWeb("lblWeb", "Visit Torvane on the Internet:", {64, 78, 174, 20}),
      LblWebLink("LblWebLink", "Torvane Web Site", {64, 94, 121, 20}),
      lblMail("lblMail", "Send a mail to Torvane:", {64, 118, 144, 20}),
      LblMailLink("LblMailLink", SupportMailAddress(), {65, 134, 150, 20}),
      OKButton("OKButton", "Close", {64, 258, 60, 20}), FOpener(Opener) {
    // One button answers both Enter and Esc. Its mrCancel is also what RunModal gives when the
    // host returns without a result, so the ways of closing look alike to a caller.
    OKButton.Default = true;
    OKButton.Cancel = true;
    OKButton.ModalResult = TModalResult::mrCancel;
    LblWebLink.Hint = MakerWebSite();
    LblMailLink.Hint = "mailto:" + SupportMailAddress();
    // The form stores pointers to these members, and their order here is the tab order.
    for (TControl* c : std::initializer_list<TControl*>{&lblAppName, &lblVer, &lblWeb, &LblWebLink, &lblMail,
                                                        &LblMailLink, &OKButton})
        Add(*c);
    // A label can take the focus only when it has an OnClick, so these assignments also make the
    // links reachable by keyboard.
    LblWebLink.OnClick = [this] { LblWebLinkClick(); };
    LblMailLink.OnClick = [this] { LblMailLinkClick(); };
}

void TAppAboutBox::LblWebLinkClick() {
    try {
        FOpener.Open(MakerWebSite());
    } catch (const std::exception&) {
        // A failing opener shows nothing.
    }
}

void TAppAboutBox::LblMailLinkClick() {
    try {
        FOpener.Open("mailto:" + SupportMailAddress());
    } catch (const std::exception&) {
    }
}

void ShowAboutBox(TDialogHost& Host, std::string_view Product, std::string_view Version,
                  TShellOpener& Opener) {
    TAppAboutBox box(Product, Version, Opener);
    RunModal(Host, box);
}

std::string AboutText(std::string_view Product, std::string_view Version) {
    std::string text = "About " + std::string(Product) + "\n\n";
    text += std::string(Product) + "\n";
    text += "Version " + std::string(Version) + "\n\n";
    text += "Visit Torvane on the Internet:\n";
    text += "Torvane Web Site: " + MakerWebSite() + "\n";
    text += "Send a mail to Torvane:\n";
    text += SupportMailAddress() + "\n";
    return text;
}

} // namespace rux
