#pragma once
// The edition's own string table: the texts that belong to this edition rather than to
// every game of the template. The language object looks keys up here before the common
// table, and store asset generation writes the app names into its files.
#include <functional>
#include <map>
#include <string>

namespace res_algebra {

// Language code ("en", "es", "zh-CN", ...) -> key -> UTF-8 text.
using StringTable =
    std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>>;

// One key, app_name, in every language of the common table.
const StringTable& strings();

}  // namespace res_algebra
