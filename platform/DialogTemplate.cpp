#include "platform/DialogTemplate.h"

#include <utility>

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
    // The menu, class and title fields: none (0), an ordinal (0xFFFF and a number) or a string,
    // which `text` gets when given.
    bool StringOrOrdinal(std::u16string* text = nullptr)
    {
        const size_t start = m_offset;
        std::uint16_t first = 0;
        if (!Word(first))
            return false;
        if (first == 0)
            return true;
        if (first == 0xFFFF)
            return Word(first);
        m_offset = start;
        return String(text);
    }
    bool Skip(size_t bytes)
    {
        if (m_offset > m_size || m_size - m_offset < bytes)
            return false;
        m_offset += bytes;
        return true;
    }
    // Every control of a template starts on a DWORD boundary of the template.
    void AlignToDword() { m_offset = (m_offset + 3) & ~static_cast<size_t>(3); }
    void Seek(size_t offset) { m_offset = offset; }
    size_t Offset() const { return m_offset; }

private:
    const std::uint8_t* m_data;
    size_t m_size;
    size_t m_offset = 0;
};

// The fields before the menu: the form, the style, the number of controls and the size.
struct Header {
    bool extended = false;
    std::uint32_t style = 0;
    std::uint16_t items = 0;
    std::uint16_t cx = 0;
    std::uint16_t cy = 0;
};

// Leaves the reader at the menu field.
bool ReadHeader(Reader& reader, Header& header)
{
    std::uint16_t version = 0;
    std::uint16_t signature = 0;
    if (!reader.Word(version) || !reader.Word(signature))
        return false;
    header.extended = version == 1 && signature == kExtendedSignature;
    reader.Seek(header.extended ? 12 : 0);  // past dlgVer, signature, helpID and exStyle
    if (!reader.Dword(header.style))
        return false;
    if (!header.extended && !reader.Skip(4))  // exStyle
        return false;
    if (!reader.Word(header.items))
        return false;
    reader.Seek((header.extended ? kExtendedHeaderSize : kHeaderSize) - 4);
    return reader.Word(header.cx) && reader.Word(header.cy);
}

} // namespace

std::optional<std::u16string> DialogTemplateTexts::ItemText(std::int32_t id) const
{
    for (const Item& item : items) {
        if (item.id == id)
            return item.text;
    }
    return std::nullopt;
}

std::optional<DialogTemplateTexts> ReadDialogTemplateTexts(const std::uint8_t* data, size_t size)
{
    if (!data)
        return std::nullopt;
    Reader reader(data, size);
    Header header;
    if (!ReadHeader(reader, header))
        return std::nullopt;
    DialogTemplateTexts texts;
    if (!reader.StringOrOrdinal() || !reader.StringOrOrdinal() || !reader.String(&texts.caption))
        return std::nullopt;
    if (header.style & kSetFont) {
        // Point size; the extended form adds weight, italic and charset.
        if (!reader.Skip(header.extended ? 6 : 2) || !reader.String(nullptr))
            return std::nullopt;
    }
    for (std::uint16_t i = 0; i < header.items; ++i) {
        reader.AlignToDword();
        DialogTemplateTexts::Item item;
        std::uint16_t extraBytes = 0;
        if (header.extended) {
            std::uint32_t id = 0;
            // helpID, exStyle, style, then x, y, cx and cy
            if (!reader.Skip(20) || !reader.Dword(id))
                return std::nullopt;
            item.id = static_cast<std::int32_t>(id);
        } else {
            std::uint16_t id = 0;
            // style, exStyle, then x, y, cx and cy
            if (!reader.Skip(16) || !reader.Word(id))
                return std::nullopt;
            item.id = id;
        }
        if (!reader.StringOrOrdinal() || !reader.StringOrOrdinal(&item.text) || !reader.Word(extraBytes) ||
            !reader.Skip(extraBytes))
            return std::nullopt;
        texts.items.push_back(std::move(item));
    }
    return texts;
}

std::optional<DialogTemplateFont> ReadDialogTemplateFont(const std::uint8_t* data, size_t size)
{
    if (!data)
        return std::nullopt;
    Reader reader(data, size);
    Header header;
    if (!ReadHeader(reader, header))
        return std::nullopt;
    if (!(header.style & kSetFont))
        return std::nullopt;
    if (!reader.StringOrOrdinal() || !reader.StringOrOrdinal() || !reader.String(nullptr))
        return std::nullopt;

    DialogTemplateFont font;
    font.width = static_cast<std::int16_t>(header.cx);
    font.height = static_cast<std::int16_t>(header.cy);
    font.pointSizeOffset = reader.Offset();
    if (!reader.Word(font.pointSize))
        return std::nullopt;
    if (header.extended) {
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
