// The placement a newly queued picture gets, from its size (its header alone, orientation
// applied) and the screen's.
#include <windows.h>

#include "app/BrindleDlg.h"
#include "platform/Handles.h"
#include "wallpaper/QueuePicking.h"
#include "wallpaper/picture/PictureFile.h"

int CBrindleDlg::DefaultPlacement(const std::wstring& path)
{
    const picture::Size size = picture::ShownSizeOfFile(path);
    platform::WindowDC dc(m_hWnd);
    return wallpaper::DefaultPlacementFor(size.width, size.height,
                                          static_cast<uint32_t>(GetDeviceCaps(dc.Get(), HORZRES)),
                                          static_cast<uint32_t>(GetDeviceCaps(dc.Get(), VERTRES)));
}
