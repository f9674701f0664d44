// The parts of a dialog template that decide its size on screen: the size in dialog units and
// the font, whose point size the dialog manager scales with the screen's DPI. Reads both template
// forms (DLGTEMPLATE and DLGTEMPLATEEX) from their bytes, and writes a new point size into a copy,
// so that a dialog too large for the screen can be made with a smaller font. Also reads the texts
// the template gives its title and its controls: the program's own texts, whatever a dialog made
// from it shows later.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct DialogTemplateFont {
    int width = 0;   // cx, dialog units
    int height = 0;  // cy, dialog units
    std::uint16_t pointSize = 0;
    size_t pointSizeOffset = 0;  // where the point size is, in bytes from the template's start
    std::u16string face;
};

// The title and the controls' texts of a template, as written in it.
struct DialogTemplateTexts {
    struct Item {
        std::int32_t id = 0;
        std::u16string text;  // empty for a control whose title is a resource number (an icon's)
    };
    std::u16string caption;
    std::vector<Item> items;  // in the template's order

    // The text of the first control with this id; nothing when the template has none.
    std::optional<std::u16string> ItemText(std::int32_t id) const;
};

// Nothing when the bytes are not a whole template.
std::optional<DialogTemplateTexts> ReadDialogTemplateTexts(const std::uint8_t* data, size_t size);

// Nothing when the bytes are not a whole template or the template names no font (DS_SETFONT).
std::optional<DialogTemplateFont> ReadDialogTemplateFont(const std::uint8_t* data, size_t size);

// A copy of the template with the font at `pointSize`; the template must have a font.
std::vector<std::uint8_t> WithPointSize(const std::uint8_t* data, size_t size, const DialogTemplateFont& font,
                                        std::uint16_t pointSize);

} // namespace platform
