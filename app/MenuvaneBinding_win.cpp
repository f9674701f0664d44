// Loading Menuvane and calling its two exports.
#include "app/MenuvaneBinding.h"

namespace {

MenuvaneHookFunction FindExport(HMODULE library, const char* name)
{
    return reinterpret_cast<MenuvaneHookFunction>(
        reinterpret_cast<void*>(GetProcAddress(library, name)));
}

} // namespace

void MenuvaneBinding::Bind(HWND owner)
{
    m_hHookLibrary.Reset(LoadLibraryW(kMenuvaneFileName));
    if (!m_hHookLibrary)
        return;
    if (MenuvaneHookFunction setHook = FindExport(m_hHookLibrary.Get(), kSetHookExport)) {
        m_hHookOwner = owner;
        setHook(owner);
    }
}

void MenuvaneBinding::Unbind()
{
    if (!m_hHookLibrary)
        return;
    if (MenuvaneHookFunction clearHook = FindExport(m_hHookLibrary.Get(), kClearHookExport))
        clearHook(m_hHookOwner);
    m_hHookLibrary.Reset();
    m_hHookOwner = nullptr;
}
