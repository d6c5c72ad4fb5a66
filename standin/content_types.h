#pragma once
// The content types the stand-in's web servers give their text replies.

namespace standin::content {

inline constexpr const char* kText = "text/plain; charset=utf-8";
inline constexpr const char* kXml = "text/xml; charset=utf-8";

}  // namespace standin::content
