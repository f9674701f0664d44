#include "platform/DialogTemplate.h"

namespace platform {
namespace {

constexpr std::uint32_t kSetFont = 0x40;  // DS_SETFONT; DS_SHELLFONT includes it
constexpr std::uint16_t kExtendedSignature = 0xFFFF;
constexpr size_t kExtendedHeaderSize = 26;  // dlgVer .. cy of DLGTEMPLATEEX
constexpr size_t kHeaderSize = 18;          // style .. cy of DLGTEMPLATE

// Reads little-endian values at a moving offset; every read checks the end first.
class Reader {
public:
    Reader(const std::uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    bool Word(std::uint16_t& value)
    {
        if (m_offset > m_size || m_size - m_offset < 2)
            return false;
        value = static_cast<std::uint16_t>(m_data[m_offset] | (m_data[m_offset + 1] << 8));
        m_offset += 2;
        return true;
    }
    bool Dword(std::uint32_t& value)
    {
        std::uint16_t low = 0;
        std::uint16_t high = 0;
        if (!Word(low) || !Word(high))
            return false;
        value = low | (static_cast<std::uint32_t>(high) << 16);
        return true;
    }
    // A zero-terminated UTF-16 string; `text` gets it without the zero.
    bool String(std::u16string* text)
    {
        for (std::uint16_t c = 0;;) {
            if (!Word(c))
                return false;
            if (c == 0)
                return true;
            if (text)
                text->push_back(static_cast<char16_t>(c));
        }
    }
    // The menu and class fields: none (0), an ordinal (0xFFFF and a number) or a string.
    bool StringOrOrdinal()
    {
        std::uint16_t first = 0;
        if (!Word(first))
            return false;
        if (first == 0)
            return true;
        if (first == 0xFFFF)
            return Word(first);
        return String(nullptr);
    }
    void Seek(size_t offset) { m_offset = offset; }
    size_t Offset() const { return m_offset; }

private:
    const std::uint8_t* m_data;
    size_t m_size;
    size_t m_offset = 0;
};

} // namespace

std::optional<DialogTemplateFont> ReadDialogTemplateFont(const std::uint8_t* data, size_t size)
{
    if (!data)
        return std::nullopt;
    Reader reader(data, size);
    std::uint16_t version = 0;
    std::uint16_t signature = 0;
    if (!reader.Word(version) || !reader.Word(signature))
        return std::nullopt;
    const bool extended = version == 1 && signature == kExtendedSignature;

    std::uint32_t style = 0;
    std::uint16_t cx = 0;
    std::uint16_t cy = 0;
    if (extended) {
        reader.Seek(12);  // dlgVer, signature, helpID, exStyle
        if (!reader.Dword(style))
            return std::nullopt;
        reader.Seek(kExtendedHeaderSize - 4);
    } else {
        reader.Seek(0);
        if (!reader.Dword(style))
            return std::nullopt;
        reader.Seek(kHeaderSize - 4);
    }
    if (!reader.Word(cx) || !reader.Word(cy))
        return std::nullopt;
    if (!(style & kSetFont))
        return std::nullopt;
    if (!reader.StringOrOrdinal() || !reader.StringOrOrdinal() || !reader.String(nullptr))
        return std::nullopt;

    DialogTemplateFont font;
    font.width = static_cast<std::int16_t>(cx);
    font.height = static_cast<std::int16_t>(cy);
    font.pointSizeOffset = reader.Offset();
    if (!reader.Word(font.pointSize))
        return std::nullopt;
    if (extended) {
        std::uint16_t weightAndStyle = 0;
        if (!reader.Word(weightAndStyle) || !reader.Word(weightAndStyle))  // weight; italic and charset
            return std::nullopt;
    }
    if (!reader.String(&font.face))
        return std::nullopt;
    return font;
}

std::vector<std::uint8_t> WithPointSize(const std::uint8_t* data, size_t size, const DialogTemplateFont& font,
                                        std::uint16_t pointSize)
{
    std::vector<std::uint8_t> copy(data, data + size);
    if (font.pointSizeOffset + 2 <= copy.size()) {
        copy[font.pointSizeOffset] = static_cast<std::uint8_t>(pointSize & 0xFF);
        copy[font.pointSizeOffset + 1] = static_cast<std::uint8_t>(pointSize >> 8);
    }
    return copy;
}

} // namespace platform
