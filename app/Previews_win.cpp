// The queue editor's previews (the queued and the browsed picture with their information, the
// calendar's font sample) and its two pickers (font and background colour).
#include <windows.h>
#include <commdlg.h>
#include <objbase.h>
#include <gdiplus.h>

#include <memory>

#include "app/QueueEditor.h"
#include "calendar/PreviewRules.h"
#include "platform/Handles.h"
#include "platform/TextConvert.h"
#include "resources/ResourceIds.h"
#include "translation/Translator.h"

// The controls of one preview: its list, thumbnail and three information labels.
struct CQueueEditor::PreviewControls {
    int list;
    int thumbnail;
    int widthLabel;
    int heightLabel;
    int typeLabel;
};

namespace {

constexpr CQueueEditor::PreviewControls kQueuedPreview{IDC_QUEUE_LIST, IDC_QUEUE_PREVIEW, IDC_QUEUE_WIDTH,
                                                       IDC_QUEUE_HEIGHT, IDC_QUEUE_TYPE};
constexpr CQueueEditor::PreviewControls kFolderPreview{IDC_FOLDER_LIST, IDC_FOLDER_PREVIEW, IDC_FOLDER_WIDTH,
                                                       IDC_FOLDER_HEIGHT, IDC_FOLDER_TYPE};

UINT PixelFormatName(Gdiplus::PixelFormat format)
{
    switch (format) {
    case PixelFormat1bppIndexed: return IDS_FORMAT_1BPP;
    case PixelFormat4bppIndexed: return IDS_FORMAT_4BPP;
    case PixelFormat8bppIndexed: return IDS_FORMAT_8BPP;
    case PixelFormat16bppRGB555:
    case PixelFormat16bppRGB565:
    case PixelFormat16bppARGB1555:
    case PixelFormat16bppGrayScale: return IDS_FORMAT_16BPP;
    case PixelFormat24bppRGB: return IDS_FORMAT_24BPP;
    case PixelFormat32bppRGB:
    case PixelFormat32bppARGB:
    case PixelFormat32bppPARGB: return IDS_FORMAT_32BPP;
    case PixelFormat48bppRGB: return IDS_FORMAT_48BPP;
    case PixelFormat64bppARGB:
    case PixelFormat64bppPARGB: return IDS_FORMAT_64BPP;
    default: return IDS_FORMAT_UNKNOWN;
    }
}

// The list's selected item: the one with the focus when it is selected, else the first selected.
LRESULT SelectedItem(HWND list)
{
    const LRESULT focus = SendMessageW(list, LB_GETCARETINDEX, 0, 0);
    if (focus >= 0 && SendMessageW(list, LB_GETSEL, static_cast<WPARAM>(focus), 0) > 0)
        return focus;
    int first = -1;
    if (SendMessageW(list, LB_GETSELITEMS, 1, reinterpret_cast<LPARAM>(&first)) == 1)
        return first;
    return LB_ERR;
}

} // namespace

// The queue's entry, or the folder's picture file, of a list item.
std::wstring CQueueEditor::PreviewedPath(const PreviewControls& controls, int item) const
{
    if (controls.list == IDC_QUEUE_LIST)
        return platform::ToWide(m_queue.At(item).path);
    return m_settings.grid.lastPath + platform::ListBoxText(::GetDlgItem(m_dialog, controls.list), item);
}

void CQueueEditor::PreviewPicture(const PreviewControls& controls)
{
    if (!::IsWindowVisible(m_dialog))
        return;
    HWND thumbnail = ::GetDlgItem(m_dialog, controls.thumbnail);
    HWND list = ::GetDlgItem(m_dialog, controls.list);
    if (!thumbnail || !list)
        return;
    platform::WindowDC dc(thumbnail, platform::WindowDC::Whole);
    RECT client{};
    ::GetClientRect(thumbnail, &client);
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
    if (!platform::UniqueFile(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                          FILE_ATTRIBUTE_NORMAL, nullptr))) {
        notice(IDS_FILE_MISSING, RGB(255, 0, 0));
        captionsOnly();
        return;
    }

    Gdiplus::Image image(path.c_str());
    const int32_t w = image.GetLastStatus() == Gdiplus::Ok ? static_cast<int32_t>(image.GetWidth()) : 0;
    const int32_t h = image.GetLastStatus() == Gdiplus::Ok ? static_cast<int32_t>(image.GetHeight()) : 0;
    // A file that opens but is no picture: its captions and a short word instead of a thumbnail.
    if (w <= 0 || h <= 0) {
        notice(IDS_FORMAT_UNKNOWN, RGB(0, 0, 0));
        captionsOnly();
        return;
    }
    const calendar::Thumbnail fit = calendar::FitThumbnail(w, h, aw, ah);
    std::unique_ptr<Gdiplus::Image> small(image.GetThumbnailImage(static_cast<UINT>(fit.width),
                                                                  static_cast<UINT>(fit.height), nullptr, nullptr));
    if (small && small->GetLastStatus() == Gdiplus::Ok)
        graphics.DrawImage(small.get(), fit.x, fit.y, static_cast<INT>(small->GetWidth()),
                           static_cast<INT>(small->GetHeight()));
    SetDlgItemTextW(m_dialog, controls.widthLabel, (width + L" " + std::to_wstring(w)).c_str());
    SetDlgItemTextW(m_dialog, controls.heightLabel, (height + L" " + std::to_wstring(h)).c_str());
    SetDlgItemTextW(m_dialog, controls.typeLabel,
                    (type + L" " + g_translator.LoadText(PixelFormatName(image.GetPixelFormat()))).c_str());
}

void CQueueEditor::PreviewQueuedPicture() { PreviewPicture(kQueuedPreview); }

void CQueueEditor::PreviewFolderPicture() { PreviewPicture(kFolderPreview); }

void CQueueEditor::DrawFontSample()
{
    HWND sample = ::GetDlgItem(m_dialog, IDC_FONT_SAMPLE);
    if (!sample)
        return;
    platform::WindowDC dc(sample);
    platform::UniqueFont font(CreateFontW(m_settings.calendar.textSize, 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                          OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                          DEFAULT_PITCH | FF_DONTCARE, m_settings.calendar.fontName.c_str()));
    platform::SelectGuard selected(dc.Get(), font.Get());
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc.Get(), &metrics);
    SetBkMode(dc.Get(), TRANSPARENT);
    SetTextColor(dc.Get(), m_settings.calendar.textColor);
    RECT client{};
    ::GetClientRect(sample, &client);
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

void CQueueEditor::PickFont()
{
    LOGFONTW font{};
    {
        platform::WindowDC dc(m_dialog);
        font.lfHeight = calendar::FontHeightForPoints(m_settings.calendar.textSize, GetDeviceCaps(dc.Get(), LOGPIXELSY));
    }
    lstrcpynW(font.lfFaceName, m_settings.calendar.fontName.c_str(), LF_FACESIZE);
    CHOOSEFONTW choose{};
    choose.lStructSize = sizeof(choose);
    choose.hwndOwner = m_dialog;
    choose.lpLogFont = &font;
    choose.Flags = CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT;
    choose.rgbColors = m_settings.calendar.textColor;
    if (!ChooseFontW(&choose))
        return;
    m_settings.calendar.fontName = font.lfFaceName;
    m_settings.calendar.textSize = calendar::PointsFromTenths(choose.iPointSize);
    m_settings.calendar.textColor = choose.rgbColors;
    DrawFontSample();
    m_edited();
}

void CQueueEditor::PickBackColor()
{
    static COLORREF customColours[16] = {};
    CHOOSECOLORW choose{};
    choose.lStructSize = sizeof(choose);
    choose.hwndOwner = m_dialog;
    choose.rgbResult = m_settings.calendar.backColor;
    choose.lpCustColors = customColours;
    choose.Flags = CC_RGBINIT;
    if (!ChooseColorW(&choose))
        return;
    m_settings.calendar.backColor = choose.rgbResult;
    DrawFontSample();
    m_edited();
}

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
