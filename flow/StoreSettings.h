#pragma once
// Where the main menu's store links lead: the app store, the maker's developer id and this game's
// package id. Change them here; the links are built from them.
#include <string>

namespace sh::store {

inline constexpr const char* kHost = "https://play.google.com";
inline constexpr const char* kDeveloperPath = "/store/apps/developer";
inline constexpr const char* kDetailsPath = "/store/apps/details";
inline constexpr const char* kDeveloperId = "Savanna Hunt Studio";
inline constexpr const char* kPackageId = "com.savannahunt.game";

// Percent-encodes a query value: everything but unreserved characters becomes %XX.
std::string EncodeQueryValue(const std::string& value);
// kHost + path + "?id=" + the encoded id.
std::string Link(const std::string& path, const std::string& id);
std::string DeveloperPageLink();
std::string DetailsPageLink();

}  // namespace sh::store
