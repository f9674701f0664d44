// The placement a newly queued picture gets, from its size through GDI+ and the screen's.
#include <objbase.h>
#include <gdiplus.h>

#include "app/QueueEditor.h"
#include "platform/Handles.h"
#include "wallpaper/QueuePicking.h"

int CQueueEditor::DefaultPlacement(const std::wstring& path) const
{
    Gdiplus::Image image(path.c_str());
    const bool readable = image.GetLastStatus() == Gdiplus::Ok;
    platform::WindowDC dc(m_dialog);
    return wallpaper::DefaultPlacementFor(readable ? image.GetWidth() : 0, readable ? image.GetHeight() : 0,
                                          static_cast<uint32_t>(GetDeviceCaps(dc.Get(), HORZRES)),
                                          static_cast<uint32_t>(GetDeviceCaps(dc.Get(), VERTRES)));
}
