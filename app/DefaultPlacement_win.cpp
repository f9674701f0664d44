// The placement a newly queued picture gets, from its size (its header alone, orientation
// applied) and the screen's.
#include <windows.h>

#include "app/QueueEditor.h"
#include "platform/Handles.h"
#include "platform/TextConvert.h"
#include "wallpaper/QueuePicking.h"
#include "wallpaper/picture/PictureFile.h"

std::vector<wallpaper::QueueEntry> CQueueEditor::WithDefaultPlacements(const std::vector<std::u16string>& paths) const
{
    platform::WindowDC dc(m_dialog);
    const auto screenWidth = static_cast<uint32_t>(GetDeviceCaps(dc.Get(), HORZRES));
    const auto screenHeight = static_cast<uint32_t>(GetDeviceCaps(dc.Get(), VERTRES));
    std::vector<wallpaper::QueueEntry> entries;
    entries.reserve(paths.size());
    for (const std::u16string& path : paths) {
        const picture::Size size = picture::ShownSizeOfFile(platform::ToWide(path));
        entries.push_back({path, wallpaper::DefaultPlacementFor(size.width, size.height, screenWidth, screenHeight)});
    }
    return entries;
}
