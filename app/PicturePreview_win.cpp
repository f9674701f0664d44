// The picture preview: the labels from the picture's header at a selection, the thumbnail made
// once by the worker and kept, drawn in the control's WM_DRAWITEM.
#include "app/PicturePreview.h"

#include <algorithm>
#include <climits>

#include "app/Messages.h"
#include "platform/Handles.h"
#include "platform/Sessions.h"
#include "platform/TextConvert.h"
#include "platform/Trace.h"
#include "resources/ResourceIds.h"
#include "translation/Translator.h"
#include "wallpaper/picture/CrashMarker.h"
#include "wallpaper/picture/DrawPixels.h"
#include "wallpaper/picture/PictureFile.h"
#include "wallpaper/picture/Resampler.h"

namespace {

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
    default: return IDS_FORMAT_UNKNOWN;
    }
}

// A short text in place of the thumbnail, centred at the top of the drawing area.
void DrawNotice(HDC dc, RECT area, UINT textId, COLORREF colour)
{
    const std::wstring text = g_translator.LoadText(textId);
    const COLORREF previousColour = SetTextColor(dc, colour);
    const int previousMode = SetBkMode(dc, TRANSPARENT);
    DrawTextW(dc, text.c_str(), -1, &area, DT_CENTER | DT_WORDBREAK);
    SetBkMode(dc, previousMode);
    SetTextColor(dc, previousColour);
}

// The file's length and last write, which tell a kept thumbnail from a stale one; false when the
// file cannot be asked.
bool FileStamp(const std::wstring& path, uint64_t& size, uint64_t& lastWrite)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
        return false;
    size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    lastWrite = (static_cast<uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
    return true;
}

} // namespace

CPicturePreview::CPicturePreview(const Controls& controls, app::ThumbnailCache& thumbnails)
    : m_controls(controls), m_thumbnails(thumbnails),
      m_worker(
          [this](uint32_t) {
              // The worker thread touches no window: it only tells the dialog's thread.
              PostMessageW(m_dialog, WM_THUMBNAILMADE, static_cast<WPARAM>(m_controls.thumbnail), 0);
          },
          // WIC and the OLE loader need COM on the thread that decodes.
          [] { return std::make_shared<platform::ComSession>(COINIT_MULTITHREADED); })
{
}

void CPicturePreview::Exchange(platform::CDataExchange& dx)
{
    dx.Control(m_controls.thumbnail, m_thumbnail);
    dx.Control(m_controls.widthLabel, m_widthLabel);
    dx.Control(m_controls.heightLabel, m_heightLabel);
    dx.Control(m_controls.typeLabel, m_typeLabel);
}

void CPicturePreview::SetLabels(const std::wstring& width, const std::wstring& height, const std::wstring& type) const
{
    m_widthLabel.SetWindowText(width);
    m_heightLabel.SetWindowText(height);
    m_typeLabel.SetWindowText(type);
}

void CPicturePreview::Show(const std::optional<std::wstring>& path)
{
    if (!::IsWindowVisible(::GetParent(m_thumbnail.GetSafeHwnd()))) {
        m_noted = path;
        return;
    }
    Read(path);
}

void CPicturePreview::ShowNoted()
{
    // WM_SHOWWINDOW comes before the dialog is visible: no second look at it.
    if (m_noted)
        Read(*m_noted);
}

void CPicturePreview::Read(std::optional<std::wstring> path)
{
    m_noted.reset();
    m_path = path.value_or(std::wstring());
    m_width = 0;
    m_height = 0;
    // A thumbnail still being made for an earlier selection is no longer shown.
    ++m_ticket;
    m_shown.reset();
    Repaint();
    if (!path) {
        m_content = Content::Blank;
        return;
    }
    std::wstring width = L"Width:";
    std::wstring height = L"Height:";
    std::wstring type = L"Type:";
    g_translator.Translate(m_controls.widthLabel, width);
    g_translator.Translate(m_controls.heightLabel, height);
    g_translator.Translate(m_controls.typeLabel, type);
    const auto captionsOnly = [&](Content content) {
        m_content = content;
        SetLabels(width, height, type);
    };
    if (m_path.empty())
        return captionsOnly(Content::CaptionsOnly);
    if (!platform::UniqueFile(CreateFileW(m_path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                          FILE_ATTRIBUTE_NORMAL, nullptr)))
        return captionsOnly(Content::Missing);
    // A picture whose decoding once ended the program is not opened again.
    if (picture::KnownToCrash(m_path))
        return captionsOnly(Content::Unreadable);
    const picture::ReadingMark mark(m_path);
    const auto decoder = picture::OpenPictureFile(m_path);
    // The size from the header alone, as the picture shows (its orientation applied).
    const picture::Size shown = decoder ? picture::ShownSize(*decoder) : picture::Size{};
    const int32_t w = static_cast<int32_t>(std::min<uint32_t>(shown.width, INT32_MAX));
    const int32_t h = static_cast<int32_t>(std::min<uint32_t>(shown.height, INT32_MAX));
    // A file that opens but is no picture: its captions and a short word instead of a thumbnail.
    if (w <= 0 || h <= 0)
        return captionsOnly(Content::NotAPicture);
    m_content = Content::Picture;
    m_width = w;
    m_height = h;
    SetLabels(width + L" " + std::to_wstring(w), height + L" " + std::to_wstring(h),
              type + L" " + g_translator.LoadText(BitsName(decoder->BitsPerPixel())));
    FindThumbnail();
}

void CPicturePreview::Repaint() const
{
    // The whole control: the old thumbnail must not stay beside the new one.
    ::InvalidateRect(m_thumbnail.GetSafeHwnd(), nullptr, FALSE);
}

void CPicturePreview::FindThumbnail()
{
    // The control's client rectangle is the item the paint is given.
    const RECT client = m_thumbnail.GetClientRect();
    const int aw = client.right - client.left - 2;
    const int ah = client.bottom - client.top - 2;
    m_fit = calendar::Thumbnail{};
    if (aw <= 0 || ah <= 0)
        return;
    m_fit = calendar::FitThumbnail(m_width, m_height, aw, ah);
    app::ThumbnailKey key{platform::ToU16(m_path), 0, 0, m_fit.width, m_fit.height};
    // A file that cannot be asked for its stamp is not kept: made again at each selection.
    const bool stamped = FileStamp(m_path, key.fileSize, key.lastWrite);
    if (stamped) {
        if (app::ThumbnailPixels kept = m_thumbnails.Find(key)) {
            m_shown = std::move(kept);
            return;
        }
    } else {
        key.path.clear();
    }
    // Once, before the first request: the worker reads it from then on.
    if (!m_dialog)
        m_dialog = ::GetParent(m_thumbnail.GetSafeHwnd());
    const uint32_t ticket = m_ticket;
    const std::wstring path = m_path;
    const int width = m_fit.width;
    const int height = m_fit.height;
    m_worker.Request(ticket, std::move(key), [path, width, height]() -> app::ThumbnailPixels {
        auto pixels = std::make_shared<picture::Pixels>();
        if (!MakeThumbnail(path, width, height, *pixels))
            *pixels = picture::Pixels{};
        return pixels;
    });
    // Most pictures are made within a moment: shown with their labels, without a white flash.
    if (auto made = m_worker.WaitFor(ticket, std::chrono::milliseconds(kThumbnailPatienceMs))) {
        if (!made->key.path.empty())
            m_thumbnails.Keep(made->key, made->pixels);
        m_shown = std::move(made->pixels);
    }
}

void CPicturePreview::OnThumbnailMade()
{
    for (app::ThumbnailWorker::Finished& made : m_worker.Take()) {
        if (!made.key.path.empty())
            m_thumbnails.Keep(made.key, made.pixels);
        if (made.ticket == m_ticket && m_content == Content::Picture) {
            m_shown = std::move(made.pixels);
            Repaint();
        }
    }
}

bool CPicturePreview::MakeThumbnail(const std::wstring& path, int width, int height, picture::Pixels& pixels)
{
    if (picture::KnownToCrash(path))
        return false;
    picture::ReadingMark mark(path);
    const auto decoder = picture::OpenPictureFile(path);
    if (!decoder)
        return false;
    const bool rendered =
        picture::Render(*decoder, picture::Size{static_cast<uint32_t>(width), static_cast<uint32_t>(height)}, pixels);
    mark.DecodedWhole();
    if (!rendered)
        return false;
    picture::CompositeOver(pixels, RGB(255, 255, 255));
    return true;
}

void CPicturePreview::PaintContent(HDC dc, const RECT& item) const
{
    // The whole control white, the pictures in its client rectangle shrunk by one pixel.
    FillRect(dc, &item, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    const RECT area{item.left + 1, item.top + 1, item.right - 1, item.bottom - 1};
    const int aw = area.right - area.left;
    const int ah = area.bottom - area.top;
    if (aw <= 0 || ah <= 0)
        return;
    switch (m_content) {
    case Content::Blank:
    case Content::CaptionsOnly: return;
    case Content::Missing: return DrawNotice(dc, area, IDS_FILE_MISSING, RGB(255, 0, 0));
    case Content::Unreadable: return DrawNotice(dc, area, IDS_PICTURE_UNREADABLE, RGB(255, 0, 0));
    case Content::NotAPicture: return DrawNotice(dc, area, IDS_FORMAT_UNKNOWN, RGB(0, 0, 0));
    case Content::Picture: break;
    }
    // The fit places the thumbnail in an area whose corner is (1, 1). Nothing is decoded here:
    // a thumbnail still being made shows when it is.
    if (m_shown && !m_shown->size.Empty())
        picture::DrawPixels(dc, item.left + m_fit.x, item.top + m_fit.y, *m_shown);
}

bool CPicturePreview::OnDrawItem(const DRAWITEMSTRUCT& item) const
{
    if (item.hwndItem != m_thumbnail.GetSafeHwnd() || !item.hwndItem)
        return false;
    PaintContent(item.hDC, item.rcItem);
    return true;
}
