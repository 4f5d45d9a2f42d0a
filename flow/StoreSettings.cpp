/*
 * Joins host, path and encoded id into a store link, so ids can be kept as plain readable text.
 */
#include "flow/StoreSettings.h"

namespace sh::store {

std::string EncodeQueryValue(const std::string& value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(value.size());
  // Going byte by byte as unsigned keeps bytes above 0x7F positive, so the shift below stays
  // within kHex.
  for (unsigned char c : value) {
    bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                      c == '.' || c == '_' || c == '~';
    if (unreserved) {
      out += static_cast<char>(c);
    } else {
      // A space (0x20) gives "%20": the high half picks '2', the low half '0'.
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0x0F];
    }
  }
  return out;
}

std::string Link(const std::string& path, const std::string& id) {
  return std::string(kHost) + path + "?id=" + EncodeQueryValue(id);
}

std::string DeveloperPageLink() { return Link(kDeveloperPath, kDeveloperId); }
std::string DetailsPageLink() { return Link(kDetailsPath, kPackageId); }

}  // namespace sh::store
