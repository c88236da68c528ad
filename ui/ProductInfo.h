#pragma once

namespace pixtora {

// The product's name as the About box shows it.
inline constexpr const char* kProductName = "Pixtora";
// The version the About box shows.
inline constexpr const char* kProductVersion = "0.7.3.1 beta";
// The product's home page.
inline constexpr const char* kHomePageUrl = "https://pixtora.example/";
// The product's discussion group.
inline constexpr const char* kDiscussionGroupUrl = "https://pixtora.example/discuss/";
// The About box's line crediting the authors.
inline constexpr const char* kAuthorLine = "By the Pixtora developers";

}  // namespace pixtora
