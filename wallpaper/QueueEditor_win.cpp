// Handlers of the queue editor: the folder tree, the folder's pictures and the queue selection.
#include "app/BrindleDlg.h"

// Browsing folders, the previews and the placement box arrive with the queue editor work; until
// then the folder list stays empty and a queue selection shows nothing more.
void CBrindleDlg::FillFolderList(const std::wstring&) {}

void CBrindleDlg::OnQueueSelChange() {}

void CBrindleDlg::SetUpFolderTree() {}

void CBrindleDlg::OpenTreeAlongPath(const std::wstring&) {}

// Folder items carry no record yet.
void CBrindleDlg::FreeTreeItemData(HTREEITEM) {}
