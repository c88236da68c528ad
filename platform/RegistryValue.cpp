/*
 * Converts registry values to and from the "value" elements of a key file. Writing puts the type's
 * name in a "type" attribute and the content as text: a DWORD in decimal, binary data in base64,
 * and a string as it is unless IsXmlText rejects it, in which case it is stored as base64 and
 * marked by an "encoding" attribute. Reading reverses each of these steps and refuses an unknown
 * type name or content that does not parse for its type, so ReadValueElement takes apart the forms
 * MakeValueElement builds.
 */
#include "platform/RegistryValue.h"

#include <charconv>
#include <sodium.h>
#include <utility>

#include "platform/xml/Utf8.h"

namespace pixtora {
namespace {

// The names of the types in a key file.
constexpr std::string_view kStringType = "string";
constexpr std::string_view kExpandableStringType = "expandable-string";
constexpr std::string_view kDwordType = "dword";
constexpr std::string_view kBinaryType = "binary";
// The encoding attribute's value for text kept as base64.
constexpr std::string_view kBase64 = "base64";

std::string_view TypeName(RegistryType type) {
    switch (type) {
        case RegistryType::String: return kStringType;
        case RegistryType::ExpandableString: return kExpandableStringType;
        case RegistryType::Dword: return kDwordType;
        case RegistryType::Binary: return kBinaryType;
    }
    // A value outside the enumeration is written as a plain string, a name that TypeNamed accepts.
    return kStringType;
}

// The match is exact and case-sensitive; any other name, including the "" of a missing attribute,
// gives no type, and ReadValueElement then yields no value.
std::optional<RegistryType> TypeNamed(std::string_view name) {
    if (name == kStringType) return RegistryType::String;
    if (name == kExpandableStringType) return RegistryType::ExpandableString;
    if (name == kDwordType) return RegistryType::Dword;
    if (name == kBinaryType) return RegistryType::Binary;
    return std::nullopt;
}

std::string ToBase64(std::string_view bytes) {
    // sodium_base64_ENCODED_LEN counts the terminating null that sodium_bin2base64 writes, e.g. 5
    // bytes give 8 characters plus the null, so the string is one longer than the text until the
    // resize below.
    std::string text(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(text.data(), text.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                      sodium_base64_VARIANT_ORIGINAL);
    text.resize(text.size() - 1);  // the terminating null
    return text;
}

std::optional<std::string> FromBase64(std::string_view text) {
    // Every 4 characters decode to at most 3 bytes, and the extra 3 cover a final group shorter
    // than 4; e.g. 10 characters get room for 9 bytes.
    std::string bytes(text.size() / 4 * 3 + 3, '\0');
    std::size_t length = 0;
    const char* end = nullptr;
    // Blanks anywhere in the text are skipped; the end check refuses text with characters left
    // over after a valid prefix, instead of cutting it off.
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), text.data(), text.size(),
                          " \t\r\n", &length, &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
        end != text.data() + text.size()) {
        return std::nullopt;
    }
    bytes.resize(length);
    return bytes;
}

std::optional<std::uint32_t> ReadDword(std::string_view text) {
    // The same blanks base64 decoding skips are trimmed from both ends, so digits on their own
    // indented line still read.
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    std::uint32_t number = 0;
    // For an unsigned type from_chars takes only decimal digits, with no sign; a number past
    // 4294967295 fails with result_out_of_range and is refused.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // Text that was only blanks is refused, and so is text with a trailing character such as
    // "12x", where end stops short of the text's end.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return number;
}

}  // namespace

RegistryValue RegistryValue::String(std::string text) {
    RegistryValue value;
    value.type = RegistryType::String;
    value.data = std::move(text);
    return value;
}

RegistryValue RegistryValue::Dword(std::uint32_t number) {
    RegistryValue value;
    value.type = RegistryType::Dword;
    value.dword = number;
    return value;
}

RegistryValue RegistryValue::Binary(std::string bytes) {
    RegistryValue value;
    value.type = RegistryType::Binary;
    value.data = std::move(bytes);
    return value;
}

bool IsStringType(RegistryType type) {
    return type == RegistryType::String || type == RegistryType::ExpandableString;
}

bool IsXmlText(std::string_view text) {
    // Kept whole exactly when it is well-formed and holds nothing a document cannot.
    return XmlSafeText(text) == text;
}

std::optional<RegistryValue> ReadValueElement(const XmlNode& element) {
    const auto type = TypeNamed(element.attribute("type").value_or(""));
    if (!type) return std::nullopt;
    RegistryValue value;
    value.type = *type;
    const std::string content = element.text();
    if (*type == RegistryType::Dword) {
        const auto number = ReadDword(content);
        if (!number) return std::nullopt;
        value.dword = *number;
        return value;
    }
    // Binary data is base64 whatever its attributes; a string is decoded only when marked so,
    // otherwise its text is taken as it stands.
    if (*type == RegistryType::Binary || element.attribute("encoding") == kBase64) {
        auto bytes = FromBase64(content);
        if (!bytes) return std::nullopt;
        value.data = std::move(*bytes);
        return value;
    }
    value.data = content;
    return value;
}

XmlNode MakeValueElement(const XmlDocument& document, std::string_view name, const RegistryValue& value) {
    XmlNode element = document.createElement("value");
    element.setAttribute("name", name);
    element.setAttribute("type", TypeName(value.type));
    if (value.type == RegistryType::Dword) {
        // Decimal digits with no sign or leading zeros, e.g. 4294967295 becomes "4294967295",
        // which ReadDword reads back.
        element.setText(std::to_string(value.dword));
    } else if (value.type == RegistryType::Binary) {
        element.setText(ToBase64(value.data));
    } else if (IsXmlText(value.data)) {
        element.setText(value.data);
    } else {
        element.setAttribute("encoding", kBase64);
        element.setText(ToBase64(value.data));
    }
    return element;
}

}  // namespace pixtora
