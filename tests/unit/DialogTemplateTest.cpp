// Reading the size and the font of a dialog template from its bytes, in both template forms,
// and writing a new point size into a copy.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/DialogTemplate.h"

namespace {

using platform::ReadDialogTemplateFont;

class Bytes {
public:
    Bytes& Word(std::uint16_t value)
    {
        data.push_back(static_cast<std::uint8_t>(value & 0xFF));
        data.push_back(static_cast<std::uint8_t>(value >> 8));
        return *this;
    }
    Bytes& Dword(std::uint32_t value) { return Word(value & 0xFFFF).Word(static_cast<std::uint16_t>(value >> 16)); }
    Bytes& Text(const std::u16string& text)
    {
        for (char16_t c : text)
            Word(static_cast<std::uint16_t>(c));
        return Word(0);
    }
    // Controls start on a DWORD boundary; the resource compiler pads with zeros.
    Bytes& Align()
    {
        while (data.size() % 4)
            data.push_back(0);
        return *this;
    }
    std::vector<std::uint8_t> data;
};

constexpr std::uint32_t kStyle = 0x80C800C0;  // DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU

// A DIALOGEX as the resource compiler writes it: 565 x 522 units, "MS Shell Dlg" at 8 points.
Bytes ExtendedTemplate(std::uint32_t style = kStyle)
{
    Bytes b;
    b.Word(1).Word(0xFFFF).Dword(0).Dword(0).Dword(style).Word(3);
    b.Word(0).Word(0).Word(565).Word(522);
    b.Word(0xFFFF).Word(110);  // a menu by number
    b.Text(u"QuillonClass");    // a class by name
    b.Text(u"Brindle");
    b.Word(8).Word(400).Word(0x0100);  // point size, weight, italic and charset
    b.Text(u"MS Shell Dlg");
    return b;
}

// A DIALOG: no menu, no class, the font's size and face only.
Bytes PlainTemplate()
{
    Bytes b;
    b.Dword(kStyle).Dword(0).Word(2).Word(10).Word(20).Word(222).Word(120);
    b.Word(0).Word(0).Text(u"Brindle Options");
    b.Word(9).Text(u"Tahoma");
    return b;
}

TEST(DialogTemplate, ReadsSizeAndFontOfBothForms)
{
    struct Case {
        const char* name;
        Bytes bytes;
        int width, height, pointSize;
        std::u16string face;
    };
    const Case cases[] = {
        {"extended", ExtendedTemplate(), 565, 522, 8, u"MS Shell Dlg"},
        {"plain", PlainTemplate(), 222, 120, 9, u"Tahoma"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto font = ReadDialogTemplateFont(c.bytes.data.data(), c.bytes.data.size());
        ASSERT_TRUE(font);
        EXPECT_EQ(font->width, c.width);
        EXPECT_EQ(font->height, c.height);
        EXPECT_EQ(font->pointSize, c.pointSize);
        EXPECT_EQ(font->face, c.face);
    }
}

TEST(DialogTemplate, APointSizeWrittenIntoACopyReadsBack)
{
    const Bytes original = ExtendedTemplate();
    const auto font = ReadDialogTemplateFont(original.data.data(), original.data.size());
    ASSERT_TRUE(font);
    const auto copy = platform::WithPointSize(original.data.data(), original.data.size(), *font, 6);
    ASSERT_EQ(copy.size(), original.data.size());
    const auto reread = ReadDialogTemplateFont(copy.data(), copy.size());
    ASSERT_TRUE(reread);
    EXPECT_EQ(reread->pointSize, 6);
    EXPECT_EQ(reread->face, u"MS Shell Dlg");
    // Only the point size differs: 8 to 6 changes its low byte alone.
    size_t differing = 0;
    for (size_t i = 0; i < copy.size(); ++i)
        differing += copy[i] != original.data[i];
    EXPECT_EQ(differing, 1u);
}

TEST(DialogTemplate, NoFontOrCutShortIsNothing)
{
    const Bytes withoutFont = ExtendedTemplate(kStyle & ~0x40u);
    EXPECT_FALSE(ReadDialogTemplateFont(withoutFont.data.data(), withoutFont.data.size()));
    const Bytes whole = ExtendedTemplate();
    for (size_t size = 0; size < whole.data.size(); ++size)
        EXPECT_FALSE(ReadDialogTemplateFont(whole.data.data(), size)) << "cut at " << size;
    EXPECT_FALSE(ReadDialogTemplateFont(nullptr, 0));
}

// A DIALOGEX with four controls: a button, a static without id, a tree view by class name whose
// title is a resource number and which carries three bytes of creation data (so the next control
// needs padding), and a check box.
Bytes ExtendedTemplateWithControls()
{
    Bytes b;
    b.Word(1).Word(0xFFFF).Dword(0).Dword(0).Dword(kStyle).Word(4);
    b.Word(0).Word(0).Word(568).Word(522);
    b.Word(0).Word(0).Text(u"Brindle");
    b.Word(8).Word(400).Word(0x0100).Text(u"MS Shell Dlg");
    const auto control = [&b](std::uint32_t id, std::uint16_t classOrdinal, const char16_t* className) {
        b.Align().Dword(0).Dword(0).Dword(0x50010000).Word(1).Word(2).Word(3).Word(4).Dword(id);
        if (className)
            b.Text(className);
        else
            b.Word(0xFFFF).Word(classOrdinal);
    };
    control(1008, 0x80, nullptr);
    b.Text(u"Queue Images").Word(0);
    control(0xFFFFFFFF, 0x82, nullptr);
    b.Text(u"Screen Resolution:").Word(0);
    control(1001, 0, u"SysTreeView32");
    b.Word(0xFFFF).Word(108).Word(3);
    b.data.insert(b.data.end(), {7, 7, 7});
    control(1073, 0x80, nullptr);
    b.Text(u"Enable").Word(0);
    return b;
}

// A DIALOG without a font: 16-bit control ids.
Bytes PlainTemplateWithControls()
{
    Bytes b;
    b.Dword(kStyle & ~0x40u).Dword(0).Word(2).Word(10).Word(20).Word(222).Word(135);
    b.Word(0).Word(0).Text(u"Brindle Options");
    const auto control = [&b](std::uint16_t id, const char16_t* text) {
        b.Align().Dword(0x50010003).Dword(0).Word(7).Word(7).Word(151).Word(10).Word(id);
        b.Word(0xFFFF).Word(0x80).Text(text).Word(0);
    };
    control(1025, u"Run at system startup");
    control(2, u"Cancel");
    return b;
}

TEST(DialogTemplate, ReadsTheTitleAndTheControlsTextsOfBothForms)
{
    struct Expected {
        std::int32_t id;
        std::u16string text;
    };
    struct Case {
        const char* name;
        Bytes bytes;
        std::u16string caption;
        std::vector<Expected> items;
    };
    const Case cases[] = {
        {"extended", ExtendedTemplateWithControls(), u"Brindle",
         {{1008, u"Queue Images"}, {-1, u"Screen Resolution:"}, {1001, u""}, {1073, u"Enable"}}},
        {"plain without font", PlainTemplateWithControls(), u"Brindle Options",
         {{1025, u"Run at system startup"}, {2, u"Cancel"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto texts = platform::ReadDialogTemplateTexts(c.bytes.data.data(), c.bytes.data.size());
        ASSERT_TRUE(texts);
        EXPECT_EQ(texts->caption, c.caption);
        ASSERT_EQ(texts->items.size(), c.items.size());
        for (size_t i = 0; i < c.items.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(texts->items[i].id, c.items[i].id);
            EXPECT_EQ(texts->items[i].text, c.items[i].text);
            EXPECT_EQ(texts->ItemText(c.items[i].id), c.items[i].text);
        }
        EXPECT_FALSE(texts->ItemText(4321)) << "a control the template does not have";
    }
}

TEST(DialogTemplate, TextsOfATemplateCutShortAreNothing)
{
    const Bytes whole = ExtendedTemplateWithControls();
    ASSERT_TRUE(platform::ReadDialogTemplateTexts(whole.data.data(), whole.data.size()));
    for (size_t size = 0; size < whole.data.size(); ++size)
        EXPECT_FALSE(platform::ReadDialogTemplateTexts(whole.data.data(), size)) << "cut at " << size;
    EXPECT_FALSE(platform::ReadDialogTemplateTexts(nullptr, 0));
}

} // namespace
