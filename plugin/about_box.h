// TAppAboutBox (unit Torvane.AboutDialog): the product's name and version, a link to the maker's web
// site and one that starts a mail to its support address. The links open through the desktop's opener;
// what the opener does is not looked at.
#pragma once

#include <string>
#include <string_view>

#include "plugin/dialog_controls.h"
#include "plugin/dialog_host.h"
#include "plugin/shell_open.h"

namespace rux {

inline constexpr std::string_view kProductName = "Ruleguard";

class TAppAboutBox : public TForm {
public:
    TAppAboutBox(std::string_view Product, std::string_view Version, TShellOpener& Opener);

    void LblWebLinkClick();
    void LblMailLinkClick();

    TLabel lblAppName;
    TLabel lblVer;
    TLabel lblWeb;
    TLabel LblWebLink;
    TLabel lblMail;
    TLabel LblMailLink;
    TButton OKButton;

private:
    TShellOpener& FOpener;
};

// Shows the box modally and frees it, also when showing it raises.
void ShowAboutBox(TDialogHost& Host, std::string_view Product, std::string_view Version,
                  TShellOpener& Opener = DesktopOpener());

// The box as text, one line per label, the links with their addresses: "About Ruleguard", the name,
// "Version 9.12.10", the web site and the mail address.
std::string AboutText(std::string_view Product, std::string_view Version);

} // namespace rux
