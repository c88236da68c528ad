#pragma once

// format-number with a picture of bounded length. libxslt formats a number in one XPath
// step, going through the picture a character at a time: a picture of megabytes takes
// seconds that neither the transformation's budgets nor Stop can end, as no step of it
// is counted or asked about. Real pictures are a few characters long.

struct _xsltTransformContext;

namespace pixtora::xml_detail {

// The longest picture format-number takes, in bytes; a longer one fails the expression.
inline constexpr int kLongestPicture = 4096;

// Makes the transformation's format-number refuse pictures longer than kLongestPicture.
void BoundFormatNumber(_xsltTransformContext* context);

}  // namespace pixtora::xml_detail
