// The title of the program's windows, chosen by the user's locale: Persian
// when the locale (or LANGUAGE) names Persian, else English. Reads the
// environment at each call and keeps no state. Any thread.
#pragma once

#include <string>

namespace tovik::app {

inline constexpr char kEnglishTitle[] = "Keyboard Typing Tutor";
inline constexpr char kPersianTitle[] = "آموزش نوشتن ده انگشتی";

std::string window_title();

}  // namespace tovik::app
