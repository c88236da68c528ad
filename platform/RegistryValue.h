#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/xml/XmlDocument.h"

namespace pixtora {

// The types a registry value can have.
enum class RegistryType { String, ExpandableString, Dword, Binary };

// One registry value with its type.
struct RegistryValue {
    RegistryType type = RegistryType::String;
    // The text of a string (without its terminating null) or the bytes of binary data.
    std::string data;
    // The number of a DWORD value.
    std::uint32_t dword = 0;

    // A plain string value.
    static RegistryValue String(std::string text);
    // A DWORD value.
    static RegistryValue Dword(std::uint32_t number);
    // A binary value.
    static RegistryValue Binary(std::string bytes);
};

// True for the two string types, plain and expandable.
bool IsStringType(RegistryType type);

// The value that a value element of a key file holds: its type comes from the "type"
// attribute. No value when the type is unknown or the content does not suit it.
std::optional<RegistryValue> ReadValueElement(const XmlNode& element);

// A new value element of document that holds value under name. Text that XML cannot
// carry (control characters, a null, bytes that are not UTF-8) is kept as base64.
XmlNode MakeValueElement(const XmlDocument& document, std::string_view name, const RegistryValue& value);

// True when the text consists of characters that an XML document can carry as they are.
bool IsXmlText(std::string_view text);

}  // namespace pixtora
