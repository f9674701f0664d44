// The queue editor's previews (the queued and the browsed picture with their information, the
// calendar's font sample) and its two pickers (font and background colour).
#include <windows.h>
#include <commdlg.h>
#include <objbase.h>
#include <gdiplus.h>

#include <algorithm>
#include <climits>
#include <memory>

#include "app/QueueEditor.h"
#include "calendar/PreviewRules.h"
#include "platform/Handles.h"
#include "platform/TextConvert.h"
#include "resources/ResourceIds.h"
#include "translation/Translator.h"
#include "wallpaper/picture/CrashMarker.h"
#include "wallpaper/picture/PictureFile.h"
#include "wallpaper/picture/Resampler.h"

// The controls of one preview: its list, thumbnail and three information labels.
struct CQueueEditor::PreviewControls {
    int list;
    int thumbnail;
    // The three label ids serve twice: PreviewPicture sets the text of these controls and also
    // hands the same ids to the translator along with the captions.
    int widthLabel;
    int heightLabel;
    int typeLabel;
};

namespace {

constexpr CQueueEditor::PreviewControls kQueuedPreview{IDC_QUEUE_LIST, IDC_QUEUE_PREVIEW, IDC_QUEUE_WIDTH,
                                                       IDC_QUEUE_HEIGHT, IDC_QUEUE_TYPE};
constexpr CQueueEditor::PreviewControls kFolderPreview{IDC_FOLDER_LIST, IDC_FOLDER_PREVIEW, IDC_FOLDER_WIDTH,
                                                       IDC_FOLDER_HEIGHT, IDC_FOLDER_TYPE};

// The "Type:" text of a picture stored with this many bits per pixel.
UINT BitsName(uint32_t bits)
{
    switch (bits) {
    case 1: return IDS_FORMAT_1BPP;
    case 4: return IDS_FORMAT_4BPP;
    case 8: return IDS_FORMAT_8BPP;
    case 16: return IDS_FORMAT_16BPP;
    case 24: return IDS_FORMAT_24BPP;
    case 32: return IDS_FORMAT_32BPP;
    case 48: return IDS_FORMAT_48BPP;
    case 64: return IDS_FORMAT_64BPP;
    // Depths without a text of their own, such as 2 bits per pixel, end here.
    default: return IDS_FORMAT_UNKNOWN;
    }
}

// The thumbnail at (x, y) of the DC, over the preview's white.
void DrawThumbnail(HDC dc, int x, int y, const picture::Pixels& pixels)
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = static_cast<LONG>(pixels.size.width);
    // A negative height declares the rows top-down, so the first row in the pixel data is the top
    // one. With a positive height the thumbnail would appear upside down.
    info.bmiHeader.biHeight = -static_cast<LONG>(pixels.size.height);
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // Copies pixel for pixel without scaling, so the picture must already have its thumbnail size.
    // 32-bit rows need no padding, which lets the data be passed as one block.
    SetDIBitsToDevice(dc, x, y, pixels.size.width, pixels.size.height, 0, 0, 0, pixels.size.height,
                      pixels.data.data(), &info, DIB_RGB_COLORS);
}

// The list's selected item: the one with the focus when it is selected, else the first selected.
LRESULT SelectedItem(HWND list)
{
    // In a multiple-selection list the caret can rest on an item that is not selected, for
    // instance after Ctrl+click has switched it off. LB_GETSEL therefore has to confirm it.
    const LRESULT focus = SendMessageW(list, LB_GETCARETINDEX, 0, 0);
    if (focus >= 0 && SendMessageW(list, LB_GETSEL, static_cast<WPARAM>(focus), 0) > 0)
        return focus;
    // Asking for at most one index yields the topmost selected item. A return other than 1 means
    // there is no selection, and the caller gets LB_ERR.
    int first = -1;
    if (SendMessageW(list, LB_GETSELITEMS, 1, reinterpret_cast<LPARAM>(&first)) == 1)
        return first;
    return LB_ERR;
}

} // namespace

// The queue's entry, or the folder's picture file, of a list item.
std::wstring CQueueEditor::PreviewedPath(const PreviewControls& controls, int item) const
{
    // The item's index is used directly as the queue's index, so the list must hold the entries in
    // the queue's order.
    if (controls.list == IDC_QUEUE_LIST)
        return platform::ToWide(m_queue.At(item).path);
    // Folder items are bare file names. The join works because ListPictures leaves lastPath ending
    // in a backslash.
    return m_settings.grid.lastPath + platform::ListBoxText(::GetDlgItem(m_dialog, controls.list), item);
}

// Paints straight into the thumbnail control, starting from white, and then ends in one of several
// ways: captions alone, a notice with captions, or the thumbnail with captions and values. The
// cheap checks come first, so that the decoder is reached only by a path that opens and is not
// known to crash.
void CQueueEditor::PreviewPicture(const PreviewControls& controls)
{
    // While the dialog is hidden nothing is drawn and no file is opened.
    if (!::IsWindowVisible(m_dialog))
        return;
    HWND thumbnail = ::GetDlgItem(m_dialog, controls.thumbnail);
    HWND list = ::GetDlgItem(m_dialog, controls.list);
    if (!thumbnail || !list)
        return;
    platform::WindowDC dc(thumbnail, platform::WindowDC::Whole);
    RECT client{};
    ::GetClientRect(thumbnail, &client);
    // Leaves a one-pixel rim of the control unpainted on each side: a client area of 100 by 80
    // gives a drawing area of 98 by 78.
    RECT area{1, 1, client.right - 1, client.bottom - 1};
    const int aw = area.right - area.left;
    const int ah = area.bottom - area.top;
    if (aw <= 0 || ah <= 0)
        return;
    Gdiplus::Graphics graphics(dc.Get());
    Gdiplus::SolidBrush white(Gdiplus::Color(255, 255, 255));
    graphics.FillRectangle(&white, area.left, area.top, aw, ah);

    if (SendMessageW(list, LB_GETCOUNT, 0, 0) <= 0)
        return;
    const LRESULT selected = SelectedItem(list);
    // No selection becomes an empty path, which further down leads to captions without values.
    const std::wstring path = selected == LB_ERR ? std::wstring() : PreviewedPath(controls, static_cast<int>(selected));

    std::wstring width = L"Width:";
    std::wstring height = L"Height:";
    std::wstring type = L"Type:";
    g_translator.Translate(controls.widthLabel, width);
    g_translator.Translate(controls.heightLabel, height);
    g_translator.Translate(controls.typeLabel, type);
    const auto captionsOnly = [&] {
        SetDlgItemTextW(m_dialog, controls.widthLabel, width.c_str());
        SetDlgItemTextW(m_dialog, controls.heightLabel, height.c_str());
        SetDlgItemTextW(m_dialog, controls.typeLabel, type.c_str());
    };
    // Writes a short text into the thumbnail area in place of a picture. Transparent mode keeps
    // the white behind the letters, and the DC's former colour and mode are put back afterwards.
    const auto notice = [&](UINT textId, COLORREF colour) {
        const std::wstring text = g_translator.LoadText(textId);
        const COLORREF previous = SetTextColor(dc.Get(), colour);
        const int mode = SetBkMode(dc.Get(), TRANSPARENT);
        RECT box = area;
        DrawTextW(dc.Get(), text.c_str(), -1, &box, DT_CENTER | DT_WORDBREAK);
        SetBkMode(dc.Get(), mode);
        SetTextColor(dc.Get(), previous);
    };
    if (path.empty()) {
        captionsOnly();
        return;
    }
    // Only tests whether the file can be opened. The temporary handle is gone before the decoder
    // opens the path itself. Every failure counts as missing, including a file another program
    // holds open for writing, because only read sharing is granted.
    if (!platform::UniqueFile(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                          FILE_ATTRIBUTE_NORMAL, nullptr))) {
        notice(IDS_FILE_MISSING, RGB(255, 0, 0));
        captionsOnly();
        return;
    }

    // A picture whose decoding once ended the program is not opened again.
    if (picture::KnownToCrash(path)) {
        notice(IDS_PICTURE_UNREADABLE, RGB(255, 0, 0));
        captionsOnly();
        return;
    }
    // Must exist before the decoder touches the file. As a local declared ahead of the decoder it
    // lasts until the function returns, so it spans the rendering below as well as the opening.
    const picture::ReadingMark mark(path);
    const auto decoder = picture::OpenPictureFile(path);
    // The size from the header alone, as the picture shows (its orientation applied).
    const picture::Size shown = decoder ? picture::ShownSize(*decoder) : picture::Size{};
    // Caps the unsigned size before the cast, since a width of 3000000000 would otherwise turn
    // negative; it becomes 2147483647. Without a decoder the size is empty, and the test below
    // returns before the decoder is dereferenced.
    const int32_t w = static_cast<int32_t>(std::min<uint32_t>(shown.width, INT32_MAX));
    const int32_t h = static_cast<int32_t>(std::min<uint32_t>(shown.height, INT32_MAX));
    // A file that opens but is no picture: its captions and a short word instead of a thumbnail.
    if (w <= 0 || h <= 0) {
        notice(IDS_FORMAT_UNKNOWN, RGB(0, 0, 0));
        captionsOnly();
        return;
    }
    const calendar::Thumbnail fit = calendar::FitThumbnail(w, h, aw, ah);
    picture::Pixels small;
    // If a side of the fitted size is zero or rendering fails, the area stays white. The labels
    // are still filled in, because their values come from the header and not from the rendered
    // pixels.
    if (fit.width > 0 && fit.height > 0 &&
        picture::Render(*decoder, picture::Size{static_cast<uint32_t>(fit.width), static_cast<uint32_t>(fit.height)},
                        small)) {
        // SetDIBitsToDevice does no alpha blending, so transparent parts are blended here with the
        // same white that fills the area.
        picture::CompositeOver(small, RGB(255, 255, 255));
        DrawThumbnail(dc.Get(), fit.x, fit.y, small);
    }
    // The labels give the picture's own dimensions, not those of the thumbnail.
    SetDlgItemTextW(m_dialog, controls.widthLabel, (width + L" " + std::to_wstring(w)).c_str());
    SetDlgItemTextW(m_dialog, controls.heightLabel, (height + L" " + std::to_wstring(h)).c_str());
    SetDlgItemTextW(m_dialog, controls.typeLabel,
                    (type + L" " + g_translator.LoadText(BitsName(decoder->BitsPerPixel()))).c_str());
}

void CQueueEditor::PreviewQueuedPicture() { PreviewPicture(kQueuedPreview); }

void CQueueEditor::PreviewFolderPicture() { PreviewPicture(kFolderPreview); }

// Draws the sample word in the calendar's font, colour and background, all read from the settings
// at each call. The pickers therefore store their choice first and call this afterwards.
void CQueueEditor::DrawFontSample()
{
    HWND sample = ::GetDlgItem(m_dialog, IDC_FONT_SAMPLE);
    if (!sample)
        return;
    platform::WindowDC dc(sample);
    platform::UniqueFont font(CreateFontW(m_settings.calendar.textSize, 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                          OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                          DEFAULT_PITCH | FF_DONTCARE, m_settings.calendar.fontName.c_str()));
    // Declared after the font so that it is destroyed before it: a font must not be deleted while
    // it is selected into a DC. The metrics below also depend on the selection having been made.
    platform::SelectGuard selected(dc.Get(), font.Get());
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc.Get(), &metrics);
    SetBkMode(dc.Get(), TRANSPARENT);
    SetTextColor(dc.Get(), m_settings.calendar.textColor);
    RECT client{};
    ::GetClientRect(sample, &client);
    // The box is sized from the font and then centred. With a maximum width of 20 and an average
    // of 8 it is 6 * 20 + 12 * 8 = 216 wide; in a client width of 200 that gives left = -8, which
    // is replaced by 2 so that the word's beginning stays visible.
    const int boxWidth = 6 * metrics.tmMaxCharWidth + 12 * metrics.tmAveCharWidth;
    const int boxHeight = metrics.tmHeight + 4;
    int left = (client.right - boxWidth) / 2;
    int top = (client.bottom - boxHeight) / 2;
    if (left < 0)
        left = 2;
    if (top < 0)
        top = 2;
    platform::UniqueBrush background(CreateSolidBrush(m_settings.calendar.backColor));
    FillRect(dc.Get(), &client, background.Get());
    RECT box{left, top, left + boxWidth, top + boxHeight};
    const std::wstring word = g_translator.LoadText(IDS_SAMPLE_WORD);
    DrawTextW(dc.Get(), word.c_str(), -1, &box, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
}

// Changes the settings only after the font dialog returns success; cancelling leaves them as they
// were. Name, size and colour are kept, while other choices such as bold or italic are not stored.
void CQueueEditor::PickFont()
{
    LOGFONTW font{};
    {
        // The block releases the DC before the modal dialog opens; it is needed only for the
        // vertical resolution.
        platform::WindowDC dc(m_dialog);
        font.lfHeight = calendar::FontHeightForPoints(m_settings.calendar.textSize, GetDeviceCaps(dc.Get(), LOGPIXELSY));
    }
    // The face name field holds LF_FACESIZE characters including the terminator, so a longer name
    // is cut and still terminated.
    lstrcpynW(font.lfFaceName, m_settings.calendar.fontName.c_str(), LF_FACESIZE);
    CHOOSEFONTW choose{};
    choose.lStructSize = sizeof(choose);
    choose.hwndOwner = m_dialog;
    choose.lpLogFont = &font;
    // CF_INITTOLOGFONTSTRUCT makes the dialog start from the font filled in above, and CF_EFFECTS
    // adds the colour choice that travels through rgbColors in both directions.
    choose.Flags = CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT;
    choose.rgbColors = m_settings.calendar.textColor;
    if (!ChooseFontW(&choose))
        return;
    m_settings.calendar.fontName = font.lfFaceName;
    // The dialog reports tenths of a point: 120 stands for 12 points.
    m_settings.calendar.textSize = calendar::PointsFromTenths(choose.iPointSize);
    m_settings.calendar.textColor = choose.rgbColors;
    DrawFontSample();
    m_edited();
}

void CQueueEditor::PickBackColor()
{
    // Static, so that custom colours mixed in the dialog are offered again at the next opening
    // during the same run. The dialog writes into this array, and nothing here saves it.
    static COLORREF customColours[16] = {};
    CHOOSECOLORW choose{};
    choose.lStructSize = sizeof(choose);
    choose.hwndOwner = m_dialog;
    choose.rgbResult = m_settings.calendar.backColor;
    choose.lpCustColors = customColours;
    // Without CC_RGBINIT the dialog would ignore rgbResult as its starting colour.
    choose.Flags = CC_RGBINIT;
    if (!ChooseColorW(&choose))
        return;
    m_settings.calendar.backColor = choose.rgbResult;
    DrawFontSample();
    m_edited();
}

// False tells the caller that the control is not one of the two previews, so the message is still
// open for others.
bool CQueueEditor::OnDrawItem(UINT id)
{
    // The two owner-drawn previews paint through the dialog.
    if (id == IDC_QUEUE_PREVIEW)
        PreviewQueuedPicture();
    else if (id == IDC_FOLDER_PREVIEW)
        PreviewFolderPicture();
    else
        return false;
    return true;
}

// RDW_UPDATENOW without RDW_INVALIDATE only carries out paints that are already pending, and does
// so before RedrawWindow returns. That is what puts the controls' own painting ahead of the three
// draw calls.
void CQueueEditor::Paint()
{
    // The controls paint themselves after the dialog; they go first, so that the previews drawn
    // over them stay.
    for (int id : {IDC_QUEUE_PREVIEW, IDC_FOLDER_PREVIEW, IDC_FONT_SAMPLE})
        RedrawWindow(::GetDlgItem(m_dialog, id), nullptr, nullptr, RDW_UPDATENOW);
    PreviewQueuedPicture();
    PreviewFolderPicture();
    DrawFontSample();
}
