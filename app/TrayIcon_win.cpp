// The tray icon's record: the program's icon first, then the day of the month with its date tip.
#include "app/TrayIcon.h"

#include <string>

#include "app/DateTooltip.h"
#include "app/Messages.h"
#include "platform/Dialog.h"
#include "platform/LocalTime.h"
#include "platform/TextConvert.h"
#include "resources/ResourceIds.h"
#include "translation/Translator.h"

static_assert(sizeof(NOTIFYICONDATAW) == 956, "the full layout of the tray record");

void CTrayIcon::Add(HWND owner, HICON programIcon)
{
    m_record = NOTIFYICONDATAW{};
    // The first, smallest layout of the record, which every shell accepts.
    m_record.cbSize = NOTIFYICONDATAW_V1_SIZE;
    m_record.hWnd = owner;
    m_record.uID = kTrayIconId;
    m_record.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    m_record.uCallbackMessage = WM_TRAYNOTIFY;
    m_record.hIcon = programIcon;
    lstrcpynW(m_record.szTip, L"Brindle", 64);
    Shell_NotifyIconW(NIM_ADD, &m_record);
    ShowDay();
}

void CTrayIcon::ShowDay()
{
    if (!m_record.hWnd)
        return;
    const platform::LocalDateTime now = platform::CurrentLocalTime();
    const std::u16string tip = app::CutToTip(app::TranslateDate(app::FormatEnglishDate(now.year, now.month, now.day),
                                                                platform::ToU16(g_translator.LoadText(IDS_DAY_NAMES)),
                                                                platform::ToU16(g_translator.LoadText(IDS_MONTH_NAMES))));
    // A day outside 1..31 asks for icon 125, which does not exist: the tray keeps what it shows.
    const int iconId = (now.day >= 1 && now.day <= 31) ? IDI_DAY_BASE + now.day : IDI_DAY_BASE;
    platform::UniqueIcon icon(static_cast<HICON>(LoadImageW(platform::ResourceModule(), MAKEINTRESOURCEW(iconId),
                                                            IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                                            GetSystemMetrics(SM_CYSMICON), 0)));
    if (!icon)
        return;

    m_record.cbSize = sizeof(NOTIFYICONDATAW);
    m_record.hIcon = icon.Get();
    const std::wstring text = platform::ToWide(tip);
    lstrcpynW(m_record.szTip, text.c_str(), 128);
    // Deleted and added anew, so the shell may put it elsewhere among the icons.
    Shell_NotifyIconW(NIM_DELETE, &m_record);
    Shell_NotifyIconW(NIM_ADD, &m_record);
    // The shell has its own copy of the new icon by now; the old one may go.
    m_dayIcon = std::move(icon);
}

void CTrayIcon::OnTaskbarCreated()
{
    if (!m_record.hWnd)
        return;
    // A restarted shell has forgotten every icon.
    Shell_NotifyIconW(NIM_ADD, &m_record);
    ShowDay();
}

void CTrayIcon::Remove()
{
    if (m_record.hWnd)
        Shell_NotifyIconW(NIM_DELETE, &m_record);
    m_record.hWnd = nullptr;
}
