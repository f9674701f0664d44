// Translation of the main dialog and publication of the system-menu texts for Menuvane.
#include <string>

#include "app/BrindleDlg.h"
#include "resources/ResourceIds.h"
#include "settings/SettingsStore.h"
#include "translation/Translator.h"
#include "wallpaper/CellGeometry.h"

namespace {

// The main dialog's controls with texts, in the order they are translated.
constexpr int kTranslatedControls[] = {
    IDC_QUEUE_IMAGES,       IDC_RESOLUTION_LABEL,  IDC_COLOR_DEPTH_LABEL,  IDC_QUEUE_INFO_GROUP, IDC_QUEUE_WIDTH,
    IDC_QUEUE_HEIGHT,       IDC_FOLDER_INFO_GROUP, IDC_FOLDER_WIDTH,       IDC_FOLDER_HEIGHT,    IDC_QUEUED_LABEL,
    IDC_QUEUE_TYPE,         IDC_FOLDER_TYPE,       IDC_POSITION_LABEL,     IDC_RANDOMIZE,        IDC_ROWS_LABEL,
    IDC_COLS_LABEL,         IDC_SET_CURRENT,       IDC_DELETE_SELECTED,    IDC_DELETE_ALL,       IDC_WALLPAPER_GROUP,
    IDC_CALENDAR_GROUP,     IDC_CALENDAR_ENABLE,   IDC_START_X_LABEL,      IDC_START_Y_LABEL,    IDC_FONT_LABEL,
    IDC_COLOR_LABEL,        IDC_TRANSPARENCY_LABEL, IDC_TRANSPARENT_BACK,  IDC_WEEK_STARTS_SUNDAY, IDOK,
    IDC_CANCEL,             IDC_APPLY,             IDC_NO_REPEATS,
};

// Placement styles in the order of their codes.
constexpr UINT kPlacementNames[] = {IDS_TILED, IDS_CENTER, IDS_STRETCH, IDS_ADJUST, IDS_FILL};
static_assert(sizeof(kPlacementNames) / sizeof(kPlacementNames[0]) == wallpaper::kPlacementStyleCount,
              "one name per placement code");

// Menuvane reads these texts from the registry as "T%d" of the string id.
constexpr UINT kSystemMenuTexts[] = {IDS_ALWAYS_ON_TOP, IDS_TRAY_ME, IDS_SEND_TO_MONITOR};

} // namespace

void CBrindleDlg::TranslateMainDialog()
{
    g_translator.TranslateWindowText(m_hWnd, IDD_BRINDLE_DIALOG);
    for (int id : kTranslatedControls)
        g_translator.TranslateDlgItem(m_hWnd, IDD_BRINDLE_DIALOG, id);

    HWND placement = GetDlgItem(IDC_PLACEMENT);
    ::SendMessageW(placement, CB_RESETCONTENT, 0, 0);
    for (UINT id : kPlacementNames) {
        const std::wstring name = g_translator.LoadText(id);
        ::SendMessageW(placement, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    }

    for (UINT id : kSystemMenuTexts)
        settings::SaveSystemMenuText(id, g_translator.LoadText(id));
}
