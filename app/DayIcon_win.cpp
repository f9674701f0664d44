// The day-of-month tray icon and its date tooltip.
#include "app/DateTooltip.h"
#include "app/Messages.h"
#include "calendar/Calendar.h"
#include "platform/Dialog.h"
#include "platform/LocalTime.h"
#include "platform/TextConvert.h"
#include "resources/ResourceIds.h"
#include "translation/Translator.h"

void CCalendar::UpdateDayIcon()
{
    const platform::LocalDateTime now = platform::CurrentLocalTime();
    const std::u16string tip = app::CutToTip(app::TranslateDate(app::FormatEnglishDate(now.year, now.month, now.day),
                                                                platform::ToU16(g_translator.LoadText(IDS_DAY_NAMES)),
                                                                platform::ToU16(g_translator.LoadText(IDS_MONTH_NAMES))));
    // A day outside 1..31 asks for icon 125, which does not exist: the tray keeps what it shows.
    const int iconId = (now.day >= 1 && now.day <= 31) ? IDI_DAY_BASE + now.day : IDI_DAY_BASE;
    HICON icon = static_cast<HICON>(LoadImageW(platform::ResourceModule(), MAKEINTRESOURCEW(iconId), IMAGE_ICON,
                                               GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
    if (!icon)
        return;
    if (m_hDayIcon)
        DestroyIcon(m_hDayIcon);
    m_hDayIcon = icon;

    static_assert(sizeof(NOTIFYICONDATAW) == 956, "the full layout of the tray record");
    m_trayData = NOTIFYICONDATAW{};
    m_trayData.cbSize = sizeof(NOTIFYICONDATAW);
    m_trayData.hWnd = m_hOwner;
    m_trayData.uID = kTrayIconId;
    m_trayData.hIcon = m_hDayIcon;
    const std::wstring text = platform::ToWide(tip);
    lstrcpynW(m_trayData.szTip, text.c_str(), 128);
    m_trayData.uCallbackMessage = WM_TRAYNOTIFY;
    m_trayData.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    // Deleted and added anew, so the shell may put it elsewhere among the icons.
    Shell_NotifyIconW(NIM_DELETE, &m_trayData);
    Shell_NotifyIconW(NIM_ADD, &m_trayData);
}
