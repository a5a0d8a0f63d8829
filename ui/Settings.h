#pragma once
// The printing house's addresses and telephone numbers. They are the only
// values of the program that a branch office would change.

namespace ui::settings {

// The sales department; the request letter goes here.
inline constexpr char SalesEmailAddress[] = "zakaz@vedran-print.example";
// The web site as a bare host name; the window opens it over https.
inline constexpr char WebSiteAddress[] = "vedran-print.example";
// The numbers that follow "Тел.: " in the window's footer.
inline constexpr char FooterPhoneNumbers[] = "(000) 000-00-00, 000-00-01";

}  // namespace ui::settings
